// The replays in replays/: scripted taps and button calls on the fixture level, checked through the
// saved-build keys the build stage writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BuildWorld.h"

namespace fs = std::filesystem;

TEST(BuildReplays, EveryReplayHolds) {
    int ran = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(GRIDRUN_TEST_DIR) / "replays")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path());
        nlohmann::json doc = nlohmann::json::parse(in);
        gr::test::BuildWorld w;
        gr::ReplayOutcome out = w.replay(doc);
        EXPECT_TRUE(out.ok) << out.message;
        ++ran;
    }
    EXPECT_GT(ran, 0) << "no replays found";
}
