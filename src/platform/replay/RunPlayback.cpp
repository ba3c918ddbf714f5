#include "platform/replay/RunPlayback.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/data/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace gr {

RunPlayback::RunPlayback() = default;
RunPlayback::~RunPlayback() = default;

const std::string& RunPlayback::outcome() const {
    static const std::string none;
    return heard_ ? heard_->outcome : none;
}

bool RunPlayback::watch(const nlohmann::json& run, double settleSeconds, nlohmann::json keep, std::string& error) {
    if (watching()) {
        error = "a run is being watched already";
        return false;
    }
    Replay parsed;
    if (!parseReplay(run, parsed, error)) return false;
    if (parsed.scene.empty()) {
        error = "the run names no scene";
        return false;
    }
    // Taps are world points seen through this screen's camera and canvas: on a window of another
    // size they would land elsewhere, and the run shown would not be the run made.
    const Screen& screen = Engine::current().screen();
    if (parsed.screenWidth > 0 && (parsed.screenWidth != screen.width || parsed.screenHeight != screen.height)) {
        error = "the window has changed size since the run";
        return false;
    }
    // Only the inputs are played again. The run's own expectations judge the trace of a fresh
    // headless run; the window's trace holds the whole session, earlier runs included.
    double last = 0;
    for (const ReplayStep& s : parsed.steps) last = std::max(last, s.at);
    std::erase_if(parsed.steps, [](const ReplayStep& s) { return s.kind == ReplayStep::Kind::Expect; });
    ReplayStep rest;
    rest.at = last + std::max(0.0, settleSeconds);
    rest.kind = ReplayStep::Kind::Expect;
    rest.expect = nlohmann::json::object();
    rest.label = "the end of the watched run";
    parsed.steps.push_back(std::move(rest));
    replay_ = std::move(parsed);
    keep_ = std::move(keep);
    speed_ = kNormal;
    pending_ = true;
    return true;
}

void RunPlayback::faster() {
    if (!watching()) return;
    speed_ = speed_ == kNormal ? kDouble : kSkip;
}

void RunPlayback::begin(Engine& e) {
    pending_ = false;
    if (!heard_) {
        heard_ = std::make_shared<Heard>();
        e.trace().listen([heard = heard_](const TraceEvent& ev) {
            if (heard->listening && heard->outcome.empty() && (ev.name == "finish" || ev.name == "death"))
                heard->outcome = ev.name;
        });
    }
    heard_->outcome.clear();
    heard_->listening = true;
    // The player's store is flushed and set aside untouched; the run writes into a stand-in filled
    // with the store as the run began.
    ownStore_ = e.exchangePrefs(std::make_unique<Prefs>());
    // Neither the player's fingers and keys of a moment ago nor the run's own inputs outlast the change.
    e.input() = Input{};
    e.system<HeldPointers>().releaseAll();
    playerInput_ = Input{};
    playerHeld_.releaseAll();
    pressOnControl_ = false;
    playing_ = true;
    run_ = std::make_unique<ReplayRun>(e, replay_);
    if (!run_->begin()) {
        e.trace().log("watch again: " + run_->outcome().message);
        end(e);
    }
}

void RunPlayback::end(Engine& e) {
    run_.reset();
    playing_ = false;
    pending_ = false;
    if (heard_) heard_->listening = false;
    if (ownStore_) e.exchangePrefs(std::move(ownStore_));
    e.input() = Input{};
    e.system<HeldPointers>().releaseAll();
    speed_ = kNormal;
    control_ = {};
}

void RunPlayback::stop(Engine& e) {
    pending_ = false;
    if (playing_) end(e);
}

void RunPlayback::playerTaps(Engine& e) {
    const Input& in = playerInput_;
    if (in.backPressed()) skip();
    Button* control = control_.get();
    UiSystem* ui = e.findSystem<UiSystem>();
    auto onControl = [&](Vec2 px) {
        if (!control || !ui) return false;
        const UiHit hit = ui->hitTest(px);
        return hit.control == control && hit.interactable;
    };
    if (in.pointerPressed()) pressOnControl_ = onControl(in.pointerPosition());
    if (in.pointerReleased()) {
        // A tap that went down and came up on the control clicks it; every other touch is ignored.
        if (pressOnControl_ && onControl(in.pointerPosition())) control->click();
        pressOnControl_ = false;
    }
}

void RunPlayback::runFrame(Engine& e, double dt) {
    if (pending_) begin(e);
    if (!playing_) {
        e.frame(dt);
        return;
    }
    playerTaps(e);
    for (int i = 0; i < speed_ && playing_; ++i)
        if (!run_->advance()) end(e);
    playerInput_.beginFrame();
}

}  // namespace gr
