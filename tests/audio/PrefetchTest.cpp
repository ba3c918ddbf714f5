// Clips rendered ahead on the library's worker come out as rendering them on demand does, and a bad
// definition is still reported when the clip is asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/audio/ClipLibrary.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

struct Prefetch : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("gridrun-prefetch-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        write("music/loop.json", R"({ "tempo": 120,
            "instruments": { "lead": { "wave": "square", "vibratoRate": 5, "vibratoDepth": 0.3 },
                             "kit": { "kit": { "h": { "wave": "noise", "duration": 0.02, "sustain": 0 } } } },
            "patterns": { "a": "C5 - E5 . G5 - E5 .", "b": "h . h h . h . h" },
            "tracks": [ { "instrument": "lead", "echo": 0.3, "sequence": ["a", "a"] },
                        { "instrument": "kit", "sequence": ["b"] } ] })");
        write("music/broken.json", R"({ "tempo": 120, "instruments": {}, "patterns": {}, "tracks": [] })");
        write("sounds/beep.json", R"({ "layers": [ { "wave": "sine", "note": "A4", "duration": 0.1 } ] })");
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }
};

TEST_F(Prefetch, GivesTheSameClipsAndTheSameErrorsAsRenderingOnDemand) {
    ClipLibrary onDemand(dir);
    ClipLibrary ahead(dir);
    EXPECT_EQ(ahead.names(), (std::vector<std::string>{"beep", "broken", "loop"}));
    ahead.prefetch({"loop", "broken", "beep", "nothing"});
    for (const char* name : {"loop", "beep"}) {
        std::string e1, e2;
        auto want = onDemand.get(name, e1);
        auto got = ahead.get(name, e2);
        ASSERT_TRUE(want) << e1;
        ASSERT_TRUE(got) << e2;
        EXPECT_EQ(got->channels, want->channels) << name;
        EXPECT_EQ(got->samples, want->samples) << name;
        EXPECT_EQ(ahead.get(name, e2), got) << "cached after the first get";
    }
    for (const char* name : {"broken", "nothing"}) {
        std::string e1, e2;
        EXPECT_FALSE(onDemand.get(name, e1));
        EXPECT_FALSE(ahead.get(name, e2));
        EXPECT_FALSE(e2.empty());
        EXPECT_EQ(e2, e1) << name;
    }
}

TEST_F(Prefetch, ALibraryGoneBeforeItsWorkerFinishesStopsCleanly) {
    for (int i = 0; i < 3; ++i) {
        ClipLibrary lib(dir);
        lib.prefetch({"loop", "beep", "loop"});
    }
    ClipLibrary lib(dir);
    lib.prefetch({"loop"});
    lib.prefetch({"beep"});  // a second batch while the first may still run
    std::string e;
    EXPECT_TRUE(lib.get("beep", e)) << e;
    EXPECT_TRUE(lib.get("loop", e)) << e;
}

// A request checks the definition at once, with get()'s errors, and knows the clip's length before
// its samples exist: the silent stand-in a run nobody hears plays is exactly as long.
TEST_F(Prefetch, RequestsCheckAtOnceAndKnowTheLengthAhead) {
    ClipLibrary lib(dir);
    std::string e;
    EXPECT_FALSE(lib.request("broken", e));
    EXPECT_NE(e.find("music/broken.json"), std::string::npos) << e;
    EXPECT_FALSE(lib.request("../sounds/beep", e));
    EXPECT_EQ(lib.silentStandIn("broken"), nullptr);
    EXPECT_EQ(lib.silentStandIn("beep"), nullptr) << "never requested";
    // A clip already on its way (the window prefetches everything) is still checked when a scene
    // names it.
    ClipLibrary prefetched(dir);
    prefetched.prefetch({"broken"});
    e.clear();
    EXPECT_FALSE(prefetched.request("broken", e));
    EXPECT_NE(e.find("music/broken.json"), std::string::npos) << e;

    for (const char* name : {"beep", "loop"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(lib.request(name, e)) << e;
        EXPECT_FALSE(lib.ready(name)) << "a request renders nothing";
        auto standIn = lib.silentStandIn(name);
        auto real = lib.get(name, e);
        ASSERT_TRUE(standIn && real) << e;
        EXPECT_EQ(standIn->channels, real->channels);
        EXPECT_EQ(standIn->frames(), real->frames());
        EXPECT_TRUE(std::all_of(standIn->samples.begin(), standIn->samples.end(), [](float v) { return v == 0.0f; }));
        EXPECT_EQ(lib.ready(name), real) << "taken by get, so ready";
    }
}

// Without threads (a browser) the game thread renders the prefetch a slice of time a call, sounds
// first. A loop can stand half rendered while another that something waits for goes first, or be
// finished by get(), and the samples are those of rendering it in one piece.
TEST_F(Prefetch, WithoutThreadsTheGameThreadRendersInSlicesOfTime) {
    write("music/other.json", R"({ "tempo": 140, "instruments": { "bass": { "wave": "saw", "lowpass": 900 } },
        "patterns": { "a": "C3 - - G2 . C3 . G2" }, "tracks": [ { "instrument": "bass", "echo": 0.2, "sequence": ["a"] } ] })");
    constexpr std::chrono::milliseconds kOneSlice{0};  // a call always renders a slice
    ClipLibrary onDemand(dir);
    ClipLibrary lib(dir, /*workerThreads=*/false);
    EXPECT_FALSE(lib.renderQueued(kOneSlice)) << "nothing queued";
    lib.prefetch({"loop", "other", "broken", "beep", "loop"});
    while (!lib.ready("beep")) ASSERT_TRUE(lib.renderQueued(kOneSlice));
    EXPECT_FALSE(lib.ready("loop")) << "the sound before the music";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(lib.renderQueued(kOneSlice));
    EXPECT_FALSE(lib.ready("loop")) << "a loop takes many slices";
    lib.expedite("other");
    while (!lib.ready("other")) ASSERT_TRUE(lib.renderQueued(kOneSlice));
    EXPECT_FALSE(lib.ready("loop")) << "the half-rendered loop waited";
    ASSERT_TRUE(lib.renderQueued(kOneSlice));
    std::string e;
    auto loop = lib.get("loop", e);  // still half rendered: finished here
    ASSERT_TRUE(loop) << e;
    EXPECT_EQ(loop->samples, onDemand.get("loop", e)->samples);
    EXPECT_EQ(lib.ready("other")->samples, onDemand.get("other", e)->samples);
    ASSERT_TRUE(lib.renderQueued(std::chrono::seconds(1))) << "the broken loop is still queued";
    EXPECT_FALSE(lib.renderQueued(std::chrono::seconds(1))) << "\"loop\" was taken out of the queue by get()";
    EXPECT_FALSE(lib.get("broken", e));
    EXPECT_NE(e.find("music/broken.json"), std::string::npos) << e;
}

}  // namespace
}  // namespace gr
