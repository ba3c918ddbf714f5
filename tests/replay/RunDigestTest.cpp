// A replay's run does not depend on what else the machine or the process is doing: the same
// replay gives the same state on every frame, whether it runs first in a process, after other
// levels have churned the heap (so objects sit at other addresses), or beside threads that keep
// every core busy. Runs of the real shipped levels, compared frame by frame by a digest of every
// object's name, activity and position.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/SceneManager.h"
#include "platform/replay/Replay.h"

namespace gr {
namespace {

const std::filesystem::path kData = GRIDRUN_DATA_DIR;
const std::filesystem::path kSkins = std::filesystem::path(GRIDRUN_TEST_DIR) / ".." / "solutions" / "skins";

struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void add(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void add(float f) { add(&f, sizeof f); }
    void add(const std::string& s) { add(s.data(), s.size()); }
};

std::uint64_t sceneDigest(Engine& eng) {
    Digest d;
    for (Scene* s : {&eng.scene(), &eng.keptScene()})
        s->forEachObject([&](SceneObject& o) {
            d.add(o.name);
            const char active = o.activeInHierarchy() ? 1 : 0;
            d.add(&active, 1);
            const Vec3 p = o.transform().position();
            d.add(p.x);
            d.add(p.y);
        });
    return d.h;
}

struct PlayedRun {
    bool ok = false;
    std::string message;
    std::vector<std::uint64_t> frames;  // the digest after every frame
    std::vector<std::string> events;    // "t name detail"
};

PlayedRun play(const std::filesystem::path& file) {
    PlayedRun r;
    std::ifstream in(file);
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    Replay replay;
    std::string error;
    if (doc.is_discarded() || !parseReplay(doc, replay, error)) {
        r.message = file.string() + ": " + error;
        return r;
    }
    EngineConfig config;
    config.dataDir = kData;
    config.headless = true;
    Engine eng(config);
    eng.trace().setQuiet(true);
    if (!eng.scenes().loadBuildOrder(error)) {
        r.message = error;
        return r;
    }
    const ReplayOutcome out = runReplay(eng, replay, [&](double) { r.frames.push_back(sceneDigest(eng)); });
    r.ok = out.ok;
    r.message = out.message;
    for (const TraceEvent& e : eng.trace().events())
        r.events.push_back(std::to_string(e.time) + " " + e.name + " " + e.detail);
    return r;
}

/// Keeps every core busy and the allocator churning until stopped.
class Load {
public:
    Load() {
        const unsigned n = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            threads_.emplace_back([this, i] {
                std::vector<std::unique_ptr<char[]>> held(64);
                for (std::size_t k = i; !stop_.load(std::memory_order_relaxed); ++k)
                    held[k % held.size()] = std::make_unique<char[]>(16 + (k * 7919) % 4096);
            });
    }
    ~Load() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

void expectSameRun(const PlayedRun& a, const PlayedRun& b, const std::string& what) {
    EXPECT_EQ(a.ok, b.ok) << what << ": " << b.message;
    EXPECT_EQ(a.events, b.events) << what;
    ASSERT_EQ(a.frames.size(), b.frames.size()) << what;
    for (std::size_t f = 0; f < a.frames.size(); ++f)
        if (a.frames[f] != b.frames[f]) {
            ADD_FAILURE() << what << ": the state first differs after frame " << f + 1;
            return;
        }
}

// Desert12 is the desert's finale (booster, portals, slope, the cannon's rhythm) and the level whose
// timing once seemed to depend on load; City12 has saws and lasers; skin 5 is the fastest runner.
TEST(RunDigest, AReplayRunsTheSameWhateverRanBeforeItAndBesideIt) {
    const std::vector<std::filesystem::path> replays = {kData / "solutions" / "Desert12.json",
                                                        kSkins / "Desert12-skin5.json",
                                                        kData / "solutions" / "City12.json"};
    std::vector<PlayedRun> first;
    for (const auto& file : replays) {
        first.push_back(play(file));
        ASSERT_TRUE(first.back().ok) << file << ": " << first.back().message;
        ASSERT_GT(first.back().frames.size(), 600u);
    }
    // Again in the other order, so each level follows other levels' allocations.
    for (std::size_t i = replays.size(); i-- > 0;) expectSameRun(first[i], play(replays[i]), replays[i].string() + ", rerun");
    Load busy;
    for (std::size_t i = 0; i < replays.size(); ++i)
        expectSameRun(first[i], play(replays[i]), replays[i].string() + ", beside busy threads");
}

}  // namespace
}  // namespace gr
