/*
 * Turns a JSON replay into time-ordered steps and plays them against the engine at a fixed 60
 * frames per second. parseReplay() checks and sorts the steps; a ReplayRun is then started with
 * one of its begin or resume methods, and advance() is called until it returns false. Each
 * advance() lifts a due pointer press, dispatches the steps that have come due, and then runs one
 * engine frame. The result gathers in out_, and a step that fails ends the run with a message
 * naming it.
 */
#include "platform/replay/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/OpBinding.h"
#include "platform/data/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"

namespace gr {

namespace {
// Replay time is the frame number times this, not a measured clock: frame 90 is 1.5 s however long
// the frames took to compute.
constexpr double kFrame = 1.0 / 60.0;

std::string fmtTime(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", t);
    return buf;
}

// Reads one step into s. False leaves a message in error that starts with the step's place in the
// list, and s may then be partly filled. Keys are checked before values, so a misspelt key is
// reported rather than ignored.
bool parseStep(const nlohmann::json& j, size_t index, ReplayStep& s, std::string& error) {
    std::string where = "steps[" + std::to_string(index) + "]";
    if (!j.is_object()) { error = where + ": a step must be an object"; return false; }
    // Times must be finite and not negative: orderSteps() sorts by them, and a step at infinity
    // would never come due, so the run would not reach its end.
    if (!j.contains("at") || !j["at"].is_number() || !std::isfinite(j["at"].get<double>()) || j["at"].get<double>() < 0) {
        error = where + ": \"at\" must be a number of seconds, 0 or more";
        return false;
    }
    s.at = j["at"].get<double>();
    s.index = index;
    // Only keys that choose what the step does are counted; modifiers such as "hold" are accepted
    // without counting. {"at": 1, "press": [0, 0], "hold": 0.5} counts one and passes, while a
    // step with both "press" and "axis" counts two and is refused.
    int kinds = 0;
    for (auto& [k, v] : j.items()) {
        (void)v;
        if (k == "call" || k == "press" || k == "hover" || k == "axis" || k == "expect" || k == "load") ++kinds;
        else if (k != "at" && k != "object" && k != "arg" && k != "hold" && k != "release" && k != "comment") {
            error = where + ": unknown key '" + k + "'";
            return false;
        }
    }
    if (kinds != 1) { error = where + ": needs exactly one of call, press, hover, axis, expect, load"; return false; }
    if (j.contains("hold") && !j.contains("press")) { error = where + ": \"hold\" belongs to a press"; return false; }
    if (j.contains("release") && !j.contains("press")) { error = where + ": \"release\" belongs to a press"; return false; }
    if (j.contains("call")) {
        s.kind = ReplayStep::Kind::Call;
        if (!j["call"].is_string()) { error = where + ": \"call\" must be \"Behaviour.Operation\""; return false; }
        std::string e;
        if (!parseCall(j["call"].get<std::string>(), s.type, s.op, e)) { error = where + ": " + e; return false; }
        // The operation has to be resolved first, because its declared argument type decides how
        // "arg" is read. Without "arg" the step keeps its default argument.
        if (j.contains("arg") && !argFromJson(j["arg"], s.op->arg, s.arg, e)) { error = where + ": arg: " + e; return false; }
        if (j.contains("object")) {
            if (!j["object"].is_string()) { error = where + ": \"object\" must be an object name"; return false; }
            s.object = j["object"].get<std::string>();
        }
    } else if (j.contains("press") || j.contains("hover")) {
        const bool press = j.contains("press");
        s.kind = press ? ReplayStep::Kind::Press : ReplayStep::Kind::Hover;
        const char* key = press ? "press" : "hover";
        const auto& p = j[key];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
            !std::isfinite(p[0].get<double>()) || !std::isfinite(p[1].get<double>())) {
            error = where + ": \"" + key + "\" must be a world point [x, y]";
            return false;
        }
        s.point = {p[0].get<float>(), p[1].get<float>()};
        if (j.contains("hold")) {
            const auto& h = j["hold"];
            if (!h.is_number() || !std::isfinite(h.get<double>()) || h.get<double>() < 0 || h.get<double>() > 60) {
                error = where + ": \"hold\" must be seconds from 0 to 60";
                return false;
            }
            s.hold = h.get<double>();
        }
        if (j.contains("release")) {
            const auto& r = j["release"];
            if (!r.is_array() || r.size() != 2 || !r[0].is_number() || !r[1].is_number() ||
                !std::isfinite(r[0].get<double>()) || !std::isfinite(r[1].get<double>())) {
                error = where + ": \"release\" must be a world point [x, y]";
                return false;
            }
            s.release = Vec2{r[0].get<float>(), r[1].get<float>()};
        }
    } else if (j.contains("axis")) {
        s.kind = ReplayStep::Kind::Axis;
        if (!j["axis"].is_number() || !std::isfinite(j["axis"].get<double>())) {
            error = where + ": \"axis\" must be a number from -1 to 1";
            return false;
        }
        // A finite value outside the range is clamped, not refused: 2 becomes 1.
        s.axis = std::clamp(j["axis"].get<float>(), -1.0f, 1.0f);
    } else if (j.contains("load")) {
        s.kind = ReplayStep::Kind::Load;
        if (!j["load"].is_string()) { error = where + ": \"load\" must be a scene name"; return false; }
        s.scene = j["load"].get<std::string>();
    } else {
        s.kind = ReplayStep::Kind::Expect;
        const auto& e = j["expect"];
        if (!e.is_object()) { error = where + ": \"expect\" must be an object"; return false; }
        // Only the outer shapes are checked here. The entries inside "prefs", "events" and
        // "noEvents" are checked by checkExpect() when the step runs, so a wrong entry there fails
        // the run and not the parse.
        for (auto& [k, v] : e.items()) {
            if (k == "prefs" && !v.is_object()) { error = where + ": expect.prefs must map keys to values"; return false; }
            if (k == "scene" && !v.is_string()) { error = where + ": expect.scene must be a scene name"; return false; }
            if (k == "events" && !v.is_array()) { error = where + ": expect.events must be a list of names"; return false; }
            if (k == "noEvents" && !v.is_array()) { error = where + ": expect.noEvents must be a list of names"; return false; }
            if (k != "prefs" && k != "scene" && k != "events" && k != "noEvents") {
                error = where + ": expect: unknown key '" + k + "'";
                return false;
            }
        }
        s.expect = e;
    }
    return true;
}

std::string jsonShort(const nlohmann::json& j) { return j.dump(); }

/// The first failed expectation, or empty when all hold.
std::string checkExpect(Engine& eng, const ReplayStep& s) {
    const auto& e = s.expect;
    if (e.contains("scene")) {
        std::string want = e["scene"].get<std::string>();
        if (eng.scenes().activeName() != want)
            return stepLabel(s) + ": expected scene \"" + want + "\", the active scene is \"" + eng.scenes().activeName() + "\"";
    }
    if (e.contains("prefs")) {
        for (auto& [key, want] : e["prefs"].items()) {
            Prefs& p = eng.prefs();
            bool ok = true;
            std::string got;
            // The way the number is written picks the getter: 3 is read with getInt() and compared
            // exactly, 3.0 with getFloat(). Integers have to be tested first because is_number()
            // is true for them too.
            if (want.is_number_integer()) {
                int v = p.getInt(key);
                ok = v == want.get<int>();
                got = std::to_string(v);
            } else if (want.is_number()) {
                float v = p.getFloat(key);
                // The tolerance is absolute up to 1 and relative above it: an expected 0.5 allows
                // a difference of 0.0001, an expected 250 allows 0.025.
                ok = std::fabs(v - want.get<float>()) <= 1e-4f * std::max(1.0f, std::fabs(want.get<float>()));
                got = std::to_string(v);
            } else if (want.is_string()) {
                std::string v = p.getString(key);
                ok = v == want.get<std::string>();
                got = "\"" + v + "\"";
            } else {
                return stepLabel(s) + ": expect.prefs." + key + " must be an int, a float or a string";
            }
            if (!ok) return stepLabel(s) + ": expected prefs " + key + " = " + jsonShort(want) + ", got " + got;
        }
    }
    if (e.contains("events")) {
        for (const auto& n : e["events"]) {
            if (!n.is_string()) return stepLabel(s) + ": expect.events must hold names";
            if (!eng.trace().seen(n.get<std::string>()))
                return stepLabel(s) + ": expected event \"" + n.get<std::string>() + "\", not seen";
        }
    }
    if (e.contains("noEvents")) {
        for (const auto& n : e["noEvents"]) {
            if (!n.is_string()) return stepLabel(s) + ": expect.noEvents must hold names";
            if (eng.trace().seen(n.get<std::string>()))
                return stepLabel(s) + ": event \"" + n.get<std::string>() + "\" was seen but must not be";
        }
    }
    return {};
}

// World point to screen pixels, through the main camera when there is one. Without a camera y is
// flipped by hand: on a 1280 x 720 screen, (1, 2) lands at (740, 160).
Vec2 worldToScreen(Engine& eng, Vec2 world) {
    if (Camera* cam = Camera::main()) return cam->worldToScreen(Vec3{world, 0});
    // No camera: the screen centre is the world origin, 100 px per unit.
    return {eng.screen().width * 0.5f + world.x * 100.0f, eng.screen().height * 0.5f - world.y * 100.0f};
}
}  // namespace

// Fills out as it goes and appends to out.steps, so pass a fresh Replay and discard it when this
// returns false. The first problem found stops the parse.
bool parseReplay(const nlohmann::json& doc, Replay& out, std::string& error) {
    if (!doc.is_object()) { error = "a replay must be a JSON object"; return false; }
    for (auto& [k, v] : doc.items()) {
        (void)v;
        if (k != "scene" && k != "prefs" && k != "steps" && k != "comment" && k != "screen" && k != "run") {
            error = "unknown replay key '" + k + "'";
            return false;
        }
    }
    if (doc.contains("scene")) {
        if (!doc["scene"].is_string()) { error = "\"scene\" must be a scene name"; return false; }
        out.scene = doc["scene"].get<std::string>();
    }
    if (doc.contains("prefs")) {
        if (!doc["prefs"].is_object()) { error = "\"prefs\" must map keys to values"; return false; }
        out.prefs = doc["prefs"];
    }
    if (doc.contains("screen")) {
        const auto& sc = doc["screen"];
        if (!sc.is_array() || sc.size() != 2 || !sc[0].is_number_integer() || !sc[1].is_number_integer() ||
            sc[0].get<int>() < 320 || sc[1].get<int>() < 240 || sc[0].get<int>() > 8192 || sc[1].get<int>() > 8192) {
            error = "\"screen\" must be [width, height] in pixels, 320x240 to 8192x8192";
            return false;
        }
        out.screenWidth = sc[0].get<int>();
        out.screenHeight = sc[1].get<int>();
    }
    if (doc.contains("run")) out.run = doc["run"];
    if (!doc.contains("steps") || !doc["steps"].is_array()) { error = "\"steps\" must be a list"; return false; }
    for (size_t i = 0; i < doc["steps"].size(); ++i) {
        ReplayStep s;
        if (!parseStep(doc["steps"][i], i, s, error)) return false;
        out.steps.push_back(std::move(s));
    }
    // Playback needs time order: advance() looks only at the next step, and the end time is read
    // from the last one. Each step keeps its original index, so messages still point to its place
    // in the written list.
    orderSteps(out.steps);
    return true;
}

// A label set on the step wins; otherwise the text is like "steps[3] at 1.50 s", with the index
// counted from 0.
std::string stepLabel(const ReplayStep& step) {
    if (!step.label.empty()) return step.label;
    return "steps[" + std::to_string(step.index) + "] at " + fmtTime(step.at);
}

void orderSteps(std::vector<ReplayStep>& steps) {
    // Most lists are written in time order already; sorting them would only move every step twice.
    const auto earlier = [](const ReplayStep& a, const ReplayStep& b) { return a.at < b.at; };
    if (std::is_sorted(steps.begin(), steps.end(), earlier)) return;
    // The sort must be stable so that steps with equal times keep their written order; a call
    // listed before an expect at the same second has to run first.
    std::stable_sort(steps.begin(), steps.end(), earlier);
}

// Stores each value under the type its JSON form has, matching how checkExpect() reads it back: 5
// is stored as an int, 5.0 as a float. An unsupported value stops the loop, and the keys written
// before it stay written.
bool writeReplayPrefs(Engine& engine, const nlohmann::json& prefs, std::string& error) {
    for (auto& [key, v] : prefs.items()) {
        if (v.is_number_integer()) engine.prefs().setInt(key, v.get<int>());
        else if (v.is_number() && std::isfinite(v.get<double>())) engine.prefs().setFloat(key, v.get<float>());
        else if (v.is_string()) engine.prefs().setString(key, v.get<std::string>());
        else { error = "prefs." + key + ": must be an int, a float or a string"; return false; }
    }
    return true;
}

// Starts from a scene load. The prefs are written first so that code running during the load
// already sees them. An empty scene name means the first scene of the build order.
bool ReplayRun::begin() {
    std::string error;
    // Set ahead of the checks so that every early return below reports a failed start; it is
    // cleared once the scene has loaded.
    out_.couldNotStart = true;
    if (!writeReplayPrefs(eng_, replay_.prefs, error)) { out_.message = error; over_ = true; return false; }
    std::string scene = replay_.scene;
    if (scene.empty()) {
        if (eng_.scenes().buildOrder().empty()) { out_.message = "the build order is empty"; over_ = true; return false; }
        scene = eng_.scenes().buildOrder().front();
    }
    if (!eng_.scenes().loadNow(scene, error)) { out_.message = error; over_ = true; return false; }
    out_.couldNotStart = false;
    end_ = replay_.steps.empty() ? 0.0 : replay_.steps.back().at;
    return true;
}

// Starts on the scene that is already active: nothing is loaded and the replay's prefs are not
// written. A replay that names no scene accepts whichever one is active.
bool ReplayRun::beginOnLoadedScene() {
    if (!replay_.scene.empty() && eng_.scenes().activeName() != replay_.scene) {
        out_.message = "the replay starts in \"" + replay_.scene + "\", the loaded scene is \"" +
                       eng_.scenes().activeName() + "\"";
        over_ = true;
        return false;
    }
    end_ = replay_.steps.empty() ? 0.0 : replay_.steps.back().at;
    return true;
}

// Continues after `frames` frames have already been played. Steps due in those frames are passed
// over without being dispatched, and one that is not a call refuses the resume.
bool ReplayRun::resumeOnLoadedScene(long frames) {
    if (!beginOnLoadedScene()) return false;
    // advance() takes a step before the first frame whose time is not earlier than the step's.
    const double lastPlayed = static_cast<double>(frames - 1) * kFrame;
    for (; next_ < replay_.steps.size() && replay_.steps[next_].at <= lastPlayed + 1e-9; ++next_)
        if (replay_.steps[next_].kind != ReplayStep::Kind::Call) {
            out_.message = stepLabel(replay_.steps[next_]) + ": only calls can be taken before a resumed run";
            over_ = true;
            return false;
        }
    frame_ = frames;
    return true;
}

// Carries out one step. False means the step failed and out_.message says why; advance() then ends
// the run.
bool ReplayRun::dispatch(const ReplayStep& s) {
    switch (s.kind) {
        case ReplayStep::Kind::Call: {
            Component* target = nullptr;
            if (!s.object.empty()) {
                SceneObject* o = eng_.scene().find(s.object);
                // The kept scene is searched only when the active scene has no object of that
                // name. If the object found lacks a live component of the type, the search does
                // not go on to another object.
                if (!o) o = eng_.keptScene().find(s.object);
                if (o)
                    for (auto& c : o->components())
                        if (c->alive() && s.type->isInstance(*c)) { target = c.get(); break; }
            } else {
                target = findFirstActive(*s.type);
            }
            if (!target) {
                out_.message = stepLabel(s) + ": no active object carries " + s.type->name +
                               (s.object.empty() ? "" : " named \"" + s.object + "\"");
                return false;
            }
            s.op->call(*target, s.arg);
            return true;
        }
        case ReplayStep::Kind::Press:
            // A press that comes while an earlier one is still held lifts that one first.
            if (releasePending_) eng_.input().releasePointer(releaseAt_);
            // The press point is converted now and kept, so without a "release" point the pointer
            // lifts at the same pixel even if the camera has moved meanwhile.
            releaseAt_ = worldToScreen(eng_, s.point);
            eng_.input().touchPointer();
            eng_.input().pressPointer(releaseAt_);
            releasePending_ = true;
            // Kept in world units and converted only when the release comes due, so it follows the
            // camera as it stands at that moment.
            releaseWorld_ = s.release;
            // Held for at least one frame, as a tap; a hold counts whole frames.
            releaseFrame_ = frame_ + std::max(1L, std::lround(s.hold / kFrame));
            return true;
        case ReplayStep::Kind::Hover:
            eng_.input().hoverPointer(worldToScreen(eng_, s.point));
            return true;
        case ReplayStep::Kind::Axis:
            eng_.input().setAxisSource("Horizontal", "replay", s.axis);
            return true;
        case ReplayStep::Kind::Load:
            if (!eng_.scenes().loadScene(s.scene)) {
                out_.message = stepLabel(s) + ": scene \"" + s.scene + "\" is not in the build order";
                return false;
            }
            return true;
        case ReplayStep::Kind::Expect:
            // An empty message is the sign that every expectation held.
            out_.message = checkExpect(eng_, s);
            return out_.message.empty();
    }
    return true;
}

// Plays one frame and returns true, or returns false without running a frame once the run is over.
// Steps are dispatched before the engine frame, so an expect sees the state left by the previous
// frame plus whatever earlier steps of the same frame did at once.
bool ReplayRun::advance() {
    if (over_) return false;
    double t = frame_ * kFrame;
    // The release comes before this frame's steps, so a press due in the same frame starts with
    // the pointer already up.
    if (releasePending_ && frame_ >= releaseFrame_) {
        eng_.input().releasePointer(releaseWorld_ ? worldToScreen(eng_, *releaseWorld_) : releaseAt_);
        releasePending_ = false;
    }
    // Takes every step that is due, not just one. The small margin keeps rounding in frame_ *
    // kFrame from pushing a step to the next frame. next_ moves on before the result is known, so
    // a failed step is not tried again.
    while (next_ < replay_.steps.size() && replay_.steps[next_].at <= t + 1e-9) {
        if (!dispatch(replay_.steps[next_++])) {
            out_.frames = frame_;
            over_ = true;
            return false;
        }
    }
    // With the last step at 1.0 s, frame 60 dispatches it and runs; the next call sees about 1.017
    // s and ends with 61 frames. A pending release keeps the run going past that. An empty list
    // still plays one frame.
    if (t > end_ + 1e-9 && !releasePending_) {  // one frame after the last step (and release) has run
        out_.frames = frame_;
        out_.ok = true;
        over_ = true;
        return false;
    }
    eng_.frame(kFrame);
    ++frame_;
    // A quit request ends the run as a success, and steps that have not come due by then are not
    // dispatched.
    if (eng_.quitRequested()) {  // this frame still counts; the next call reports the end
        out_.frames = frame_;
        out_.ok = true;
        over_ = true;
    }
    return true;
}

// Plays a replay from its scene load to its end. onFrame may be empty; otherwise it is called
// after each engine frame, including one that requested a quit, with the engine's unscaled time. A
// failed start returns its outcome without playing a frame.
ReplayOutcome runReplay(Engine& eng, const Replay& replay, const std::function<void(double)>& onFrame) {
    ReplayRun run(eng, replay);
    if (!run.begin()) return run.outcome();
    while (run.advance())
        if (onFrame) onFrame(eng.clock().unscaledTime());
    return run.outcome();
}

}  // namespace gr
