#pragma once
// Every run is a replay: while a scene plays in the window, its inputs are written down in the replay
// format (docs/replays.md), so the run can be played again headless, drawn over the level, or shared.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/System.h"

namespace gr {

/// What a recorded run left to draw: where the runner went, the coins it took, and how it ended.
struct RunPath {
    std::vector<Vec2> points;  ///< the runner's positions, at least kPathSpacing apart
    std::vector<Vec2> coins;   ///< where the runner stood when it took each coin
    std::string outcome;       ///< "finish", "death", or empty (left before either)
    Vec2 end;                  ///< where it finished or died (the last point otherwise)
};

/// Parses the "run" block of a recorded replay; nullopt when it is missing or malformed.
std::optional<RunPath> runPathFromJson(const nlohmann::json& run);
nlohmann::json runPathToJson(const RunPath& path);

/// Records the window's primary-pointer presses (as world points, with how long they were held), the
/// steering axis and the store as the scene began, frame by frame from the moment a scene goes live.
/// The game marks a scene as a level run (`playStarted`) and reports the runner's position; when such
/// a scene is left, its recording becomes the last run of that level: kept in memory and, with a
/// folder set, in `<folder>/<scene>.json` (written atomically; bounded in size).
/// An engine system the windowed game creates; headless replays run without one. Game thread only.
class RunRecorder : public EngineSystem {
public:
    /// Most presses and axis changes one recording keeps; a longer run is kept as far as this.
    static constexpr size_t kMaxSteps = 20000;
    static constexpr size_t kMaxPathPoints = 4000;
    static constexpr float kPathSpacing = 0.1f;
    /// A run file larger than this is damage, never read.
    static constexpr size_t kMaxFileBytes = 2u << 20;

    /// After the UI has resolved the frame's press (and held its steering buttons), before the world's
    /// pointer picking.
    int order() const override { return -50; }
    void onPointer(Engine& engine) override;
    void onFrameEnd(Engine& engine) override;
    void onSceneLoaded(Scene& scene) override;
    void onSceneUnloading(Scene& scene) override;

    /// Where the last run of each level is kept on disk (empty: memory only).
    void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    const std::filesystem::path& folder() const { return folder_; }

    /// The game: play began in this scene, so it is a run worth keeping.
    void playStarted();
    /// The game: the runner stands at `at` (called every physics step of the run).
    void runnerAt(Vec2 at);

    /// The recording of the scene now playing, as a replay document so far (with its expectation).
    nlohmann::json currentRun() const;
    /// The last kept run of `scene`: from memory, else from its file. Null when there is none or its
    /// file is damaged (which is then left alone and overwritten by the next run).
    const nlohmann::json* lastRun(const std::string& scene);
    /// Ends the recording now, as leaving the scene would (the quit of the window).
    void finish();

private:
    struct Press {
        long frame = 0;
        Vec2 world;
    };
    void addStep(nlohmann::json step);
    void closePress(long frame, Vec2 world);
    void keep(const std::string& scene, nlohmann::json run);

    std::filesystem::path folder_;
    bool recording_ = false;
    bool level_ = false;
    bool full_ = false;
    std::string scene_;
    nlohmann::json prefs_;
    int screenW_ = 0, screenH_ = 0;
    long frame_ = 0;
    float axis_ = 0;
    std::optional<Press> held_;
    bool pressSkipped_ = false;  // the held press began on a steering button: its axis is recorded instead
    std::vector<nlohmann::json> steps_;
    RunPath path_;
    long outcomeFrame_ = -1;
    /// Outcome events of the trace since the last frame end; shared with the trace's listener, which
    /// may outlive this system while the engine shuts down.
    struct Heard {
        int coins = 0;
        std::string outcome;
    };
    std::shared_ptr<Heard> heard_;
    std::map<std::string, nlohmann::json> last_;
};

}  // namespace gr
