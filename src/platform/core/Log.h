#pragma once
// Log lines and trace events. The replay runner records them; --trace prints them as JSON lines.
#include <functional>
#include <string>
#include <vector>

namespace gr {

/// One notable event: "scene", "coin", "finish", "death", "ad", "log", ...
struct TraceEvent {
    double time = 0;  ///< unscaled seconds since start
    std::string name;
    std::string detail;
};

/// Collects trace events and forwards log lines. Owned by the Engine.
class Trace {
public:
    void emit(std::string name, std::string detail = {});
    /// A line of the game's log: printed to stderr, and traced as "log".
    void log(const std::string& line);
    /// An engine error (bad data, refused request): stderr, and traced as "error".
    void error(const std::string& line);
    bool seen(const std::string& name) const;
    const std::vector<TraceEvent>& events() const { return events_; }
    void setTimeSource(std::function<double()> f) { now_ = std::move(f); }
    /// Receives every event as it happens (the --trace printer).
    void setSink(std::function<void(const TraceEvent&)> f) { sink_ = std::move(f); }
    /// Also receives every event as it happens, for as long as the engine lives (the run recorder).
    void listen(std::function<void(const TraceEvent&)> f) { listeners_.push_back(std::move(f)); }
    void setQuiet(bool q) { quiet_ = q; }

private:
    std::vector<TraceEvent> events_;
    std::function<double()> now_;
    std::function<void(const TraceEvent&)> sink_;
    std::vector<std::function<void(const TraceEvent&)>> listeners_;
    bool quiet_ = false;
};

}  // namespace gr
