#include "platform/replay/RunRecorder.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/FloatText.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneManager.h"
#include "platform/prefs/DurableFile.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/replay/RunPlayback.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/UiSystem.h"

namespace gr {

namespace {
constexpr double kFrame = 1.0 / 60.0;
/// How long a recording goes on after the run ended: the panel is up, the runner has settled.
constexpr long kFramesAfterOutcome = 30;

/// A float as the shortest decimal that reads back as the same float, so "press": [2.5, -0.5]
/// stays readable and replays the very same point.
double tidy(float v) {
    char buf[32];
    auto r = float_text::toChars(buf, buf + sizeof buf - 1, v);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

/// Seconds of frame `frame`, rounded down to 0.1 ms: never later than the frame, always after the
/// one before, so the replay runner runs the step on that very frame.
double frameTime(long frame) { return std::floor(frame * kFrame * 1e4) / 1e4; }

nlohmann::json point(Vec2 p) { return nlohmann::json::array({tidy(p.x), tidy(p.y)}); }

std::optional<Vec2> pointFrom(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return std::nullopt;
    Vec2 p{j[0].get<float>(), j[1].get<float>()};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    return p;
}

// A list longer than the recorder ever writes is damage: drawn, it would cost the build stage
// every frame.
bool pointsFrom(const nlohmann::json& j, std::vector<Vec2>& out) {
    if (!j.is_array() || j.size() > RunRecorder::kMaxPathPoints) return false;
    for (const auto& p : j) {
        auto v = pointFrom(p);
        if (!v) return false;
        out.push_back(*v);
    }
    return true;
}

Vec2 screenToWorld(Vec2 px) {
    if (Camera* cam = Camera::main()) {
        Vec3 w = cam->screenToWorld(px);
        return {w.x, w.y};
    }
    // The replay runner's convention without a camera: the screen centre is the origin, 100 px a unit.
    const Screen& s = engine().screen();
    return {(px.x - s.width * 0.5f) / 100.0f, (s.height * 0.5f - px.y) / 100.0f};
}

nlohmann::json prefsToJson(const PrefMap& values) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, v] : values) {
        if (const int* i = std::get_if<int>(&v)) out[key] = *i;
        else if (const float* f = std::get_if<float>(&v)) out[key] = static_cast<double>(*f);
        else out[key] = std::get<std::string>(v);
    }
    return out;
}

bool onSteeringButton(Engine& e, Vec2 px) {
    UiSystem* ui = e.findSystem<UiSystem>();
    if (!ui) return false;
    UiHit hit = ui->hitTest(px);
    return hit.interactable && dynamic_cast<HoldButton*>(hit.control) != nullptr;
}
}  // namespace

std::optional<RunPath> runPathFromJson(const nlohmann::json& run) {
    if (!run.is_object() || !run.contains("path")) return std::nullopt;
    RunPath out;
    if (!pointsFrom(run["path"], out.points)) return std::nullopt;
    if (run.contains("coins") && !pointsFrom(run["coins"], out.coins)) return std::nullopt;
    if (run.contains("outcome")) {
        if (!run["outcome"].is_string()) return std::nullopt;
        out.outcome = run["outcome"].get<std::string>();
        if (out.outcome != "finish" && out.outcome != "death" && !out.outcome.empty()) return std::nullopt;
    }
    if (run.contains("end")) {
        auto v = pointFrom(run["end"]);
        if (!v) return std::nullopt;
        out.end = *v;
    } else if (!out.points.empty()) {
        out.end = out.points.back();
    }
    return out;
}

nlohmann::json runPathToJson(const RunPath& path) {
    nlohmann::json pts = nlohmann::json::array(), coins = nlohmann::json::array();
    for (Vec2 p : path.points) pts.push_back(point(p));
    for (Vec2 p : path.coins) coins.push_back(point(p));
    return {{"outcome", path.outcome}, {"end", point(path.end)}, {"coins", coins}, {"path", pts}};
}

void RunRecorder::onSceneLoaded(Scene&) {
    Engine& e = engine();
    if (!heard_) {
        heard_ = std::make_shared<Heard>();
        e.trace().listen([heard = heard_](const TraceEvent& ev) {
            if (ev.name == "coin") ++heard->coins;
            else if ((ev.name == "finish" || ev.name == "death") && heard->outcome.empty()) heard->outcome = ev.name;
        });
    }
    *heard_ = Heard{};
    // A run watched again is the recording itself playing; the run it shows stays the last run.
    const RunPlayback* playback = e.findSystem<RunPlayback>();
    recording_ = !(playback && playback->watching());
    level_ = false;
    full_ = false;
    scene_ = e.scenes().activeName();
    prefs_ = prefsToJson(e.prefs().values());
    screenW_ = e.screen().width;
    screenH_ = e.screen().height;
    frame_ = 0;
    axis_ = 0;
    held_.reset();
    pressSkipped_ = false;
    steps_.clear();
    path_ = RunPath{};
    outcomeFrame_ = -1;
}

void RunRecorder::onSceneUnloading(Scene&) { finish(); }

void RunRecorder::addStep(nlohmann::json step) {
    if (outcomeFrame_ >= 0 && frame_ > outcomeFrame_ + kFramesAfterOutcome) return;
    if (steps_.size() >= kMaxSteps) {
        full_ = true;
        return;
    }
    steps_.push_back(std::move(step));
}

void RunRecorder::closePress(long frame, Vec2 world) {
    Press p = *held_;
    held_.reset();
    nlohmann::json step = {{"at", frameTime(p.frame)}, {"press", point(p.world)}};
    const long frames = std::max(1L, frame - p.frame);
    // The runner takes holds up to a minute; a finger resting longer is kept as a minute.
    if (frames > 1) step["hold"] = std::min(frames / 60.0, 60.0);
    if (std::fabs(world.x - p.world.x) > 1e-4f || std::fabs(world.y - p.world.y) > 1e-4f) step["release"] = point(world);
    const long keep = frame_;
    frame_ = p.frame;  // judged by when it began
    addStep(std::move(step));
    frame_ = keep;
}

void RunRecorder::onPointer(Engine& e) {
    if (!recording_) return;
    Input& in = e.input();
    // A release first: the translator never lets one press begin in the frame the last one ended.
    if (in.pointerReleased()) {
        if (held_) closePress(frame_, screenToWorld(in.pointerPosition()));
        pressSkipped_ = false;
    }
    if (in.pointerPressed()) {
        if (held_) closePress(frame_, held_->world);
        // Steering buttons only move the axis, which is recorded as it is.
        pressSkipped_ = onSteeringButton(e, in.pointerPosition());
        if (!pressSkipped_) held_ = Press{frame_, screenToWorld(in.pointerPosition())};
    }
    // The sum of keys and every held steering button, as the runner reads it this frame.
    const float a = in.axis("Horizontal");
    if (a != axis_) {
        axis_ = a;
        addStep({{"at", frameTime(frame_)}, {"axis", tidy(a)}});
    }
    if (e.screen().width != screenW_ || e.screen().height != screenH_) {
        // Presses are world points through this screen's camera and canvas: on another size they
        // would land elsewhere, so the run replays only as far as this.
        full_ = true;
    }
}

void RunRecorder::onFrameEnd(Engine&) {
    if (!recording_) return;
    if (heard_) {
        for (; heard_->coins > 0; --heard_->coins) path_.coins.push_back(path_.points.empty() ? Vec2{} : path_.points.back());
        if (!heard_->outcome.empty() && path_.outcome.empty()) {
            path_.outcome = heard_->outcome;
            path_.end = path_.points.empty() ? Vec2{} : path_.points.back();
            outcomeFrame_ = frame_;
        }
    }
    ++frame_;
}

void RunRecorder::playStarted() { level_ = recording_; }

void RunRecorder::runnerAt(Vec2 at) {
    if (!recording_ || !path_.outcome.empty() || !std::isfinite(at.x) || !std::isfinite(at.y)) return;
    if (!path_.points.empty()) {
        Vec2 d = at - path_.points.back();
        if (d.x * d.x + d.y * d.y < kPathSpacing * kPathSpacing) return;
    }
    if (path_.points.size() < kMaxPathPoints) path_.points.push_back(at);
}

nlohmann::json RunRecorder::currentRun() const {
    nlohmann::json steps = nlohmann::json::array();
    for (const auto& s : steps_) steps.push_back(s);
    // A press still down when the recording ends counts only if it began before the recording's end
    // (the tap on "watch again" itself must not be in the run it plays).
    if (held_ && !(outcomeFrame_ >= 0 && held_->frame > outcomeFrame_ + kFramesAfterOutcome)) {
        nlohmann::json open = {{"at", frameTime(held_->frame)}, {"press", point(held_->world)}};
        if (frame_ - held_->frame > 1) open["hold"] = std::min((frame_ - held_->frame) / 60.0, 60.0);
        if (steps_.size() < kMaxSteps) steps.push_back(open);
    }
    // The expectation closes the run: what ended it, and nothing else.
    const long end = outcomeFrame_ >= 0 ? outcomeFrame_ + kFramesAfterOutcome : frame_;
    nlohmann::json expect = nlohmann::json::object();
    if (path_.outcome == "finish") expect = {{"events", {"finish"}}, {"noEvents", {"death"}}};
    else if (path_.outcome == "death") expect = {{"events", {"death"}}, {"noEvents", {"finish"}}};
    else expect = {{"noEvents", {"finish", "death"}}};
    // A run cut short (too long, or the window resized) ends where its inputs end, unjudged.
    if (!full_) steps.push_back({{"at", frameTime(end)}, {"expect", expect}});
    nlohmann::json doc = {{"scene", scene_},
                          {"screen", {screenW_, screenH_}},
                          {"prefs", prefs_},
                          {"steps", steps},
                          {"run", runPathToJson(path_)}};
    return doc;
}

void RunRecorder::finish() {
    if (!recording_) return;
    recording_ = false;
    if (level_) keep(scene_, currentRun());
}

void RunRecorder::keep(const std::string& scene, nlohmann::json run) {
    std::string bytes = run.dump(1) + "\n";
    last_[scene] = std::move(run);
    if (folder_.empty()) return;
    if (bytes.size() > kMaxFileBytes) {
        engine().trace().log("runs: the run of " + scene + " is too long to keep on disk");
        return;
    }
    // The name comes from the build order, whose names are checked to be plain file names.
    std::string err = prefs_io::replaceDurably(folder_ / (scene + ".json"), bytes, false, {});
    if (!err.empty()) engine().trace().log("runs: " + err);
}

const nlohmann::json* RunRecorder::lastRun(const std::string& scene) {
    if (auto it = last_.find(scene); it != last_.end()) return &it->second;
    if (folder_.empty()) return nullptr;
    prefs_io::ReadResult r = prefs_io::readWhole(folder_ / (scene + ".json"), kMaxFileBytes);
    if (!r.bytes) return nullptr;
    auto doc = nlohmann::json::parse(*r.bytes, nullptr, false);
    // A damaged file is simply not a last run; the next run of the level writes over it.
    if (doc.is_discarded() || !doc.is_object() || doc.value("scene", std::string()) != scene ||
        !doc.contains("run") || !runPathFromJson(doc["run"]))
        return nullptr;
    return &(last_[scene] = std::move(doc));
}

}  // namespace gr
