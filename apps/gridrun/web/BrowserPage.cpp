#include "BrowserPage.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Registry.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiRect.h"

namespace gr::app {

namespace {
Engine* attached = nullptr;

struct FrameStats {
    long frames = 0;
    double totalMs = 0;
    double longestMs = 0;
} stats;

// The drawable pixel at the middle of an object's UI box.
std::string boxCentre(const SceneObject& o) {
    const UiBox box = uiBox(o);
    const Vec2 px = CanvasViewport::forScreen().toPixels(Vec2{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2});
    return "[" + std::to_string(px.x) + "," + std::to_string(px.y) + "]";
}

// The first active, interactable button of the active scene whose click makes `call`.
const SceneObject* buttonFor(const std::string& call) {
    const SceneObject* found = nullptr;
    attached->scene().forEachObject([&](SceneObject& o) {
        const Button* b = found || !o.activeInHierarchy() ? nullptr : o.getComponent<Button>();
        if (!b || !b->interactable()) return;
        for (const OpBinding& binding : b->onClick.calls)
            if (binding && binding.type->name + "." + binding.op->name == call) found = &o;
    });
    return found;
}
}  // namespace

std::filesystem::path browserPrefsFile() { return "/save/prefs.json"; }

void browserViewportSize(int& width, int& height) {
    width = EM_ASM_INT({ return window.innerWidth; });
    height = EM_ASM_INT({ return window.innerHeight; });
}

void attachToPage(Engine& engine) { attached = &engine; }

void frameDone(double milliseconds) {
    static bool shown = false;
    if (!shown) {
        // The first frame belongs to the start-up (the page's figure); the frame figures begin
        // once the menu is on screen.
        shown = true;
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
        return;
    }
    ++stats.frames;
    if (milliseconds > 50) std::printf("gridrun: frame %ld took %.0f ms\n", stats.frames, milliseconds);
    stats.totalMs += milliseconds;
    if (milliseconds > stats.longestMs) stats.longestMs = milliseconds;
}

}  // namespace gr::app

// Called by the page on "visibilitychange" and "pagehide". A tab never quits: being hidden is the
// last moment the game is sure to run, so the writes that wait for a quit are saved now; the game
// stands still while nobody sees it, as a phone's game does behind the home screen (the page
// silences the sound itself).
extern "C" EMSCRIPTEN_KEEPALIVE void gridrun_page_visibility(int visible) {
    gr::Engine* engine = gr::app::attached;
    if (!engine) return;
    if (visible) {
        emscripten_resume_main_loop();
        return;
    }
    engine->prefs().flush();
    emscripten_pause_main_loop();
}

// Where a player taps, in drawable pixels ("[x,y]", or "" when there is no such thing on screen):
// "call:Behaviour.Operation" is the button that makes that call, "object:Name" the middle of a
// UI object, "world:x,y" a point of the level through the main camera. The browser test
// (web/test) plays the game by touch with it, the way a player who sees the screen would.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gridrun_locate(const char* what) {
    static std::string answer;
    answer.clear();
    const std::string query = what ? what : "";
    if (!gr::app::attached) return answer.c_str();
    if (query.rfind("call:", 0) == 0) {
        if (const gr::SceneObject* o = gr::app::buttonFor(query.substr(5))) answer = gr::app::boxCentre(*o);
    } else if (query.rfind("object:", 0) == 0) {
        if (const gr::SceneObject* o = gr::app::attached->scene().find(query.substr(7))) answer = gr::app::boxCentre(*o);
    } else if (float x = 0, y = 0; query.rfind("world:", 0) == 0 && std::sscanf(query.c_str() + 6, "%f,%f", &x, &y) == 2) {
        if (gr::Camera* cam = gr::Camera::main()) {
            const gr::Vec2 px = cam->worldToScreen(gr::Vec3{x, y, 0});
            answer = "[" + std::to_string(px.x) + "," + std::to_string(px.y) + "]";
        }
    }
    return answer.c_str();
}

// The game's frame figures since the first menu frame or the last reset, as JSON: frames, the mean
// and the longest frame in milliseconds (the game's work, not the browser's wait for the display).
// For benchmarks and the browser test; a frame over 50 ms is also named in the console.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gridrun_frame_stats(int reset) {
    static std::string answer;
    const auto& s = gr::app::stats;
    answer = "{\"frames\":" + std::to_string(s.frames) + ",\"meanMs\":" +
             std::to_string(s.frames ? s.totalMs / s.frames : 0.0) + ",\"longestMs\":" + std::to_string(s.longestMs) + "}";
    if (reset) gr::app::stats = {};
    return answer.c_str();
}
