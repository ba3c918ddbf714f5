/*
 * Fills an Options from the command line in two stages. The loop reads one word at a time and
 * checks the form of each value alone; the tests after it reject combinations that do not fit
 * together, so options may come in any order. The first problem ends parsing with a message in
 * error, and by then some options may already be set.
 */
#include "Options.h"

#include "CommandLine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace gr::app {

const char* usage() {
    return "usage: gridrun [--data DIR] [--prefs FILE] [--scene NAME] [--trace]\n"
           "       gridrun --headless --replay FILE [--prefs FILE] [--trace] [--size WxH]\n"
           "       gridrun --code-to-replay CODE     gridrun --replay-to-code FILE\n"
           "               [--screenshot OUT.png --at SECONDS]\n"
           "  --data DIR       game data folder (default: the data folder next to the program)\n"
           "  --prefs FILE     preferences store (default: $GRIDRUN_PREFS, else the user's data folder;\n"
           "                   headless runs without --prefs use a fresh store in memory)\n"
           "  --replay FILE    run a replay (docs/replays.md) and exit 0 when every expectation holds\n"
           "  --trace          print notable events as JSON lines\n"
           "  --screenshot OUT --at SECONDS   write what a player sees at that moment as a PNG\n"
           "  --size WxH       headless screen size in pixels (default 1200x540), e.g. 1920x1080 for 16:9\n"
           "  --code-to-replay CODE   print a replay that plays a build's share code (docs/build-codes.md)\n"
           "  --replay-to-code FILE   print the share code of the build a replay plays\n";
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    CommandLine line(argc, argv, error);
    while (line.next()) {
        const std::string_view a = line.word();
        if (a == "--headless") o.headless = true;
        else if (a == "--trace") o.trace = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--replay") { if (!line.value(o.replay)) return false; }
        else if (a == "--prefs") { if (!line.value(o.prefs)) return false; o.prefsGiven = true; }
        else if (a == "--code-to-replay") { if (!line.value(o.codeToReplay)) return false; }
        else if (a == "--replay-to-code") { if (!line.value(o.replayToCode)) return false; }
        else if (a == "--data") { if (!line.value(o.data)) return false; }
        else if (a == "--scene") { if (!line.value(o.scene)) return false; }
        else if (a == "--screenshot") { if (!line.value(o.screenshot)) return false; }
        else if (a == "--at") {
            std::string v;
            if (!line.value(v)) return false;
            char* end = nullptr;
            o.screenshotAt = std::strtod(v.c_str(), &end);
            // *end is not zero when text follows the number, as in "3s". Infinity and NaN pass
            // strtod, so isfinite refuses them. With negative values refused too, a negative
            // screenshotAt can only be the default, which the check for a missing --at relies on.
            if (!end || *end || !std::isfinite(o.screenshotAt) || o.screenshotAt < 0) {
                error = "--at needs a number of seconds";
                return false;
            }
        } else if (a == "--size") {
            std::string v;
            if (!line.value(v)) return false;
            // Between a phone's 320 px and a 4K screen on either side, so the frame stays drawable.
            int w = 0, h = 0;
            char x = 0, rest = 0;
            // The fourth conversion is there to catch trailing text: "1920x1080" fills three
            // fields and passes, "1920x1080p" fills four and "1920x" two, and both are refused.
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 320 || h < 240 ||
                w > 4096 || h > 4096) {
                error = "--size needs WIDTHxHEIGHT in pixels, 320x240 to 4096x4096 (e.g. 1920x1080)";
                return false;
            }
            o.width = w;
            o.height = h;
        } else {
            error = "unknown option " + std::string(a);
            return false;
        }
    }
    // Counts how many of the three runs were asked for. None is fine and one is fine; --headless
    // with --replay-to-code makes 2 and is refused.
    if (int(!o.codeToReplay.empty()) + int(!o.replayToCode.empty()) + int(o.headless) > 1) {
        error = "--code-to-replay, --replay-to-code and --headless are different runs: give one";
        return false;
    }
    if (o.headless && o.replay.empty()) { error = "--headless needs --replay FILE"; return false; }
    if (o.headless && !o.scene.empty()) { error = "--scene is for the window; a replay names its own \"scene\""; return false; }
    // An empty path alone would look like an option that was not given; prefsGiven tells the two
    // apart.
    if (o.prefsGiven && o.prefs.empty()) { error = "--prefs needs the path of a file"; return false; }
    if (!o.screenshot.empty() && o.screenshotAt < 0) { error = "--screenshot needs --at SECONDS"; return false; }
    // A width above 0 can only come from --size, which accepts nothing below 320.
    if (o.width > 0 && !o.headless) { error = "--size is for --headless runs (a window is sized by the player)"; return false; }
    return true;
}

}  // namespace gr::app
