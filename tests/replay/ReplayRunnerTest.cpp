// The headless replay runner, run as the real executable on a small fixture data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunGridrun.h"

namespace fs = std::filesystem;

namespace {
// Starts the gridrun executable as a separate process for each run and judges it from outside, by
// its exit code, its output and the files it leaves. The fixture builds a small data folder under
// the temp directory before each test; replay() writes a JSON replay beside it and runs it
// headless, and tests needing another command line call runGridrun() directly. Runs share nothing
// but files, so one run can affect the next only through that folder. A failed expectation gives
// exit code 1, an unusable command line or data folder gives 2.
struct Outcome {
    int exitCode = -1;
    std::string out;
};

// The arguments travel as one string joined with spaces; `before` is a command prefix, such as the
// env and timeout that the display test puts in front.
Outcome runGridrun(const std::string& args, const std::string& before = "") {
    const gr::test::GridrunExit run = gr::test::runGridrun(args, before);
    return {run.code, run.out};
}

// Parent folders are made on demand, so a test can name a deep path at once. The stream is a
// temporary that closes at the end of its statement, so the text is on disk before a process
// started afterwards reads it.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// The folder name joins the process id and the test name, so tests running at the same time in
// separate processes do not overwrite each other's data.
struct ReplayRunner : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gridrun-replay-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An interrupted earlier run may have left a folder of the same name; its files, a stored
        // prefs file for instance, would otherwise leak into this test.
        fs::remove_all(dir);
        write(dir / "data/build-order.json", R"({"scenes": ["Counter", "Other"]})");
        // The clock that the expectations are worked out from: 60 frames a second go into Frames,
        // and a step every 0.5 s into Steps. At 1.0 s that makes 60 and 2.
        write(dir / "data/scenes/Counter.json", R"({"objects": [{"name": "Clock", "components": [
            {"type": "FrameCounter", "wait": 0.5, "framesKey": "Frames", "stepsKey": "Steps"}]}]})");
        write(dir / "data/scenes/Other.json", R"({"objects": []})");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Each call overwrites r.json. `extra` goes last on the command line, which lets a test pass
    // an option with its value left out.
    Outcome replay(const std::string& json, const std::string& extra = "") {
        write(dir / "r.json", json);
        return runGridrun("--headless --data " + (dir / "data").string() + " --replay " + (dir / "r.json").string() +
                          " " + extra);
    }
};
}  // namespace

TEST_F(ReplayRunner, ExpectationsHoldAndTheRunIsDeterministic) {
    // StopCounting ends the steps but not the frames: at 2.0 s Steps is still 2, where it would
    // have been 4, while Frames has gone on to 120. Each check shares its moment with the action
    // listed after it and describes the state before that action.
    const std::string r = R"({"steps": [
        {"at": 1.0, "expect": {"prefs": {"Frames": 60, "Steps": 2}, "scene": "Counter", "events": ["step"]}},
        {"at": 1.0, "call": "FrameCounter.StopCounting"},
        {"at": 2.0, "expect": {"prefs": {"Steps": 2, "Frames": 120}}},
        {"at": 2.0, "load": "Other"},
        {"at": 2.1, "expect": {"scene": "Other"}}]})";
    Outcome a = replay(r, "--trace");
    EXPECT_EQ(a.exitCode, 0) << a.out;
    Outcome b = replay(r, "--trace");
    // The whole trace is compared as text, so anything that varies from run to run, such as a
    // wall-clock time or an address, must stay out of the output.
    EXPECT_EQ(a.out, b.out);
    // Guards the comparison above: two runs that traced nothing would also be equal.
    EXPECT_NE(a.out.find("\"event\":\"scene\""), std::string::npos) << a.out;
}

TEST_F(ReplayRunner, AFailedExpectationIsNamed) {
    Outcome a = replay(R"({"steps": [{"at": 0.5, "expect": {"prefs": {"Frames": 1000}}}]})");
    EXPECT_EQ(a.exitCode, 1);
    // Half a second at 60 frames a second is 30 frames, hence the "got 30". The message must carry
    // the step's index, its time, and both values.
    EXPECT_NE(a.out.find("steps[0] at 0.50 s: expected prefs Frames = 1000, got 30"), std::string::npos) << a.out;
    Outcome b = replay(R"({"steps": [{"at": 0.1, "expect": {"scene": "Other"}}]})");
    EXPECT_EQ(b.exitCode, 1);
    EXPECT_NE(b.out.find("expected scene \"Other\""), std::string::npos) << b.out;
    // Steps are taken in time order but named by their place in the file.
    Outcome c = replay(R"({"steps": [{"at": 1.0, "expect": {}}, {"at": 0.5, "expect": {"prefs": {"Frames": 1000}}}]})");
    // The step at 0.5 s runs first but is second in the list, so it must be reported as steps[1],
    // not steps[0].
    EXPECT_EQ(c.exitCode, 1);
    EXPECT_NE(c.out.find("steps[1] at 0.50 s: expected prefs Frames = 1000, got 30"), std::string::npos) << c.out;
}

TEST_F(ReplayRunner, PrefsAreWrittenFirstAndStoredOnlyWhenAsked) {
    fs::path store = dir / "store.json";
    // One pref of each kind, integer, fraction and text, is set by the replay itself and must be
    // readable by 0.1 s.
    Outcome a = replay(R"({"prefs": {"Coins": 40, "Volume": 0.5, "Name": "x"},
                       "steps": [{"at": 0.1, "expect": {"prefs": {"Coins": 40, "Volume": 0.5, "Name": "x"}}}]})",
                   "--prefs " + store.string());
    EXPECT_EQ(a.exitCode, 0) << a.out;
    EXPECT_TRUE(fs::exists(store));
    // This replay sets no prefs, so the 40 can only come from the file the first run stored.
    Outcome b = replay(R"({"steps": [{"at": 0.1, "expect": {"prefs": {"Coins": 40}}}]})", "--prefs " + store.string());
    EXPECT_EQ(b.exitCode, 0) << b.out;
    Outcome c = replay(R"({"steps": [{"at": 0.1, "expect": {"prefs": {"Coins": 0}}}]})");
    EXPECT_EQ(c.exitCode, 0) << "without --prefs the store starts empty: " << c.out;
}

TEST_F(ReplayRunner, BadReplaysAndUnknownScenesAreRefused) {
    struct Case { const char* json; const char* message; };
    // Each replay has one mistake and is paired with a fragment of the message expected for it.
    // The screen of [100, 100] has the right form and is still refused, so the values are checked
    // as well as the shape.
    const Case cases[] = {
        {R"({"steps": [{"at": 0.1, "call": "Nobody.Nothing"}]})", "steps[0]: unknown behaviour 'Nobody'"},
        {R"({"steps": [{"at": -1, "axis": 1}]})", "steps[0]: \"at\" must be a number of seconds"},
        {R"({"steps": [{"at": 0.1, "press": [1]}]})", "\"press\" must be a world point"},
        {R"({"steps": [{"at": 0.1, "axis": 1, "load": "Other"}]})", "needs exactly one of"},
        {R"({"steps": [{"at": 0.1, "press": [1, 2], "hold": -0.5}]})", "\"hold\" must be seconds"},
        {R"({"steps": [{"at": 0.1, "axis": 1, "hold": 0.5}]})", "\"hold\" belongs to a press"},
        {R"({"steps": [{"at": 0.1, "hover": "here"}]})", "\"hover\" must be a world point"},
        {R"({"scene": "../secret", "steps": []})", "scene '../secret' is not in the build order"},
        {R"({"stepz": []})", "unknown replay key 'stepz'"},
        {R"({"steps": [{"at": 0.1, "load": "Nowhere"}]})", "scene \"Nowhere\" is not in the build order"},
        {R"({"steps": [{"at": 0.1, "press": [1, 1], "release": [1]}]})", "\"release\" must be a world point"},
        {R"({"screen": [100, 100], "steps": []})", "\"screen\" must be [width, height]"},
        {R"({"screen": [1920.5, 1080], "steps": []})", "\"screen\" must be [width, height]"},
    };
    for (const auto& c : cases) {
        Outcome r = replay(c.json);
        EXPECT_NE(r.exitCode, 0) << c.json;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.json << "\n" << r.out;
    }
}

// Whatever is wrong with the command line or the data, the run ends with 2 and one line naming it,
// never with a crash, a hang or a silent success.
TEST_F(ReplayRunner, BadOptionsAndUnusableDataExitTwoNamingTheProblem) {
    // A replay that is valid and would pass, so that a failure below comes from the options or the
    // data folder and not from the replay.
    const std::string ok = R"({"steps": [{"at": 0.2, "expect": {"scene": "Counter"}}]})";
    write(dir / "r.json", ok);
    const std::string replayArg = " --replay " + (dir / "r.json").string();
    write(dir / "bare/build-order.json", R"({"scenes": ["Counter"]})");  // no scenes folder
    const fs::path shot = dir / "late.png";
    struct Case { std::string args; std::string says; };
    // The quotes after --prefs stand for an empty argument, which is different from leaving the
    // option out. In the last case the replay ends at 0.2 s, so a picture at 5 s can never be
    // taken, and the run must fail although its expectation holds.
    const Case cases[] = {
        {"--headless --data " + (dir / "nowhere").string() + replayArg,
         "data folder " + (dir / "nowhere").string() + " does not exist"},
        {"--headless --data " + (dir / "r.json").string() + replayArg, "is not a folder"},
        {"--headless --data " + (dir / "bare").string() + replayArg, "Counter"},
        {"--headless --data " + (dir / "data").string() + " --scene Other" + replayArg, "--scene is for the window"},
        {"--headless --data " + (dir / "data").string() + " --prefs ''" + replayArg, "--prefs needs the path of a file"},
        {"--headless --data " + (dir / "data").string() + " --screenshot " + shot.string() + " --at 5" + replayArg,
         "--at 5.000 s is past the end of the replay"},
    };
    for (const Case& c : cases) {
        Outcome o = runGridrun(c.args);
        EXPECT_EQ(o.exitCode, 2) << c.args << "\n" << o.out;
        EXPECT_NE(o.out.find(c.says), std::string::npos) << c.args << "\n" << o.out;
    }
    EXPECT_FALSE(fs::exists(shot)) << "no picture of a moment the replay never reached";
}

// The windowed game on a machine without a display says so and ends, instead of running unseen.
TEST_F(ReplayRunner, WindowWithoutADisplayExitsTwo) {
    // Without --headless the game wants a window. The display variables are removed so that a
    // developer's own desktop cannot serve one, and SDL_VIDEODRIVER too, since an inherited
    // "dummy" would let a window open unseen.
    Outcome o = runGridrun("--prefs " + (dir / "p.json").string() + " --data " + (dir / "data").string(),
                           "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 ");
    EXPECT_EQ(o.exitCode, 2) << "124 is the timeout of a game that hung: " << o.out;
    EXPECT_NE(o.out.find("no display"), std::string::npos) << o.out;
}

// A data file's bytes need not be UTF-8; the trace line quoting them still goes out as JSON.
TEST_F(ReplayRunner, TraceQuotesBytesThatAreNotUtf8) {
    // Replaces the empty Other scene from SetUp with one whose AudioSource needs the clip written
    // below.
    write(dir / "data/scenes/Other.json",
          R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": "odd"}]}]})");
    // The byte E9 opens a three-byte UTF-8 sequence, but a quote follows it, so the text is
    // invalid UTF-8 and therefore invalid JSON.
    write(dir / "data/sounds/odd.json", "{\"layers\": \"Caf\xE9\"}");
    Outcome o = replay(R"({"steps": [{"at": 0.1, "load": "Other"}, {"at": 0.5, "expect": {"scene": "Other"}}]})",
                       "--trace");
    // Exit code 1 is that of an ordinary failed run, so the process got through reporting the bad
    // bytes instead of dying on them.
    EXPECT_EQ(o.exitCode, 1) << o.out;
    EXPECT_NE(o.out.find("\"event\":\"error\""), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("sounds/odd.json: not valid JSON"), std::string::npos) << o.out;
}

// Level designers look at other screen shapes with --size; the PNG header tells what was drawn.
TEST_F(ReplayRunner, SizeSetsTheHeadlessScreenAndBadSizesAreRefused) {
    // Reads the width and height from bytes 16 to 23 of the PNG. The buffer starts zeroed, so a
    // missing file yields 0 by 0 and fails the comparison.
    auto pngSize = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        unsigned char h[24] = {};
        in.read(reinterpret_cast<char*>(h), sizeof h);
        // PNG stores numbers with the highest byte first: 1920 is 00 00 07 80, that is 7 * 256 +
        // 128. The bytes are unsigned so that 80 is not read as a negative number.
        auto be = [&](int at) { return int(h[at]) << 24 | int(h[at + 1]) << 16 | int(h[at + 2]) << 8 | int(h[at + 3]); };
        return std::pair<int, int>(be(16), be(20));
    };
    const std::string r = R"({"steps": [{"at": 0.2, "expect": {"scene": "Counter"}}]})";
    const fs::path shot = dir / "shot.png";
    struct Case { std::string size; std::pair<int, int> expected; };
    for (const Case& c : {Case{"", {1200, 540}}, Case{"--size 1920x1080", {1920, 1080}}, Case{"--size 2560x1080", {2560, 1080}}}) {
        // Without this, a run that wrote no picture could pass on the one left by the case before.
        fs::remove(shot);
        Outcome o = replay(r, c.size + " --screenshot " + shot.string() + " --at 0.1");
        ASSERT_EQ(o.exitCode, 0) << c.size << "\n" << o.out;
        EXPECT_EQ(pngSize(shot), c.expected) << c.size;
    }
    // A recorded run carries its window's size; --size still wins.
    const std::string recorded = R"({"screen": [1334, 750], "steps": [{"at": 0.2, "expect": {"scene": "Counter"}}]})";
    for (const Case& c : {Case{"", {1334, 750}}, Case{"--size 1920x1080", {1920, 1080}}}) {
        fs::remove(shot);
        Outcome o = replay(recorded, c.size + " --screenshot " + shot.string() + " --at 0.1");
        ASSERT_EQ(o.exitCode, 0) << c.size << "\n" << o.out;
        EXPECT_EQ(pngSize(shot), c.expected) << c.size;
    }
    // In turn: too small, no height, a third number, a capital X as separator, and no value at
    // all. The last works because replay() puts the option at the very end.
    for (const char* bad : {"--size 100x100", "--size 1920", "--size 1920x1080x3", "--size 1920X1080", "--size"}) {
        Outcome o = replay(r, bad);
        EXPECT_EQ(o.exitCode, 2) << bad << "\n" << o.out;
        EXPECT_NE(o.out.find("gridrun: --size needs"), std::string::npos) << bad << "\n" << o.out;
    }
    Outcome windowed = runGridrun("--size 1920x1080");
    EXPECT_NE(windowed.exitCode, 0);
    EXPECT_NE(windowed.out.find("--size is for --headless runs"), std::string::npos) << windowed.out;
}
