#pragma once
// Watching a run again in the window: the level is loaded afresh and the recorded inputs drive it frame
// by frame, while the player's own taps and keys are kept away from the game. The run plays on a
// stand-in store, so nothing it wins or writes reaches the player's progress.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/app/HeldPointers.h"
#include "platform/core/Object.h"
#include "platform/core/System.h"
#include "platform/input/Input.h"
#include "platform/replay/Replay.h"

namespace gr {

class Button;
class Prefs;

/// Plays a recorded run (docs/replays.md) back on the engine in place of the player's frames. The
/// game asks for it (`watch`); the window then runs each of its game frames through `runFrame`, and
/// feeds the player's events into `playerInput()` / `playerHeld()` while `watching()`. An engine
/// system; game thread only.
class RunPlayback : public EngineSystem {
public:
    /// Game frames played per frame of the window at each speed: normal, double, and the skip to the end.
    static constexpr int kNormal = 1;
    static constexpr int kDouble = 2;
    static constexpr int kSkip = 8;

    RunPlayback();
    ~RunPlayback() override;

    /// The game: watch `run` from the next frame on, at normal speed, playing on for `settleSeconds`
    /// after its last step so that what the run set going (panels, count-ups) comes to rest.
    /// `keep` is handed back by `kept()` to the game in the scene being watched. False (with
    /// `error`, and nothing changed) when the run cannot be played or one is being watched.
    bool watch(const nlohmann::json& run, double settleSeconds, nlohmann::json keep, std::string& error);
    /// A run is being watched (or will be from the next frame).
    bool watching() const { return pending_ || playing_; }
    /// Game frames per window frame now: kNormal, kDouble or kSkip.
    int speed() const { return speed_; }
    /// Normal speed becomes double; double becomes the skip to the end.
    void faster();
    /// Plays the rest of the run at once (the back key, leaving the game).
    void skip() { speed_ = kSkip; }
    /// What the game asked to keep across the watching (null before any).
    const nlohmann::json& kept() const { return keep_; }
    /// "finish" or "death": how the watched run ended so far ("" while it goes on).
    const std::string& outcome() const;
    /// The one control the player may use while watching (speed and skip); a tap on it clicks it.
    void setControl(Ref<Button> control) { control_ = control; }

    /// One game frame of `dt` seconds: the watched run's frames while watching, else the engine's own.
    void runFrame(Engine& engine, double dt);
    /// Ends the watching at once (the window closes): the player's store is put back.
    void stop(Engine& engine);

    /// Where the window feeds the player's input while a run is watched.
    Input& playerInput() { return playerInput_; }
    HeldPointers& playerHeld() { return playerHeld_; }

private:
    void begin(Engine& engine);
    void end(Engine& engine);
    void playerTaps(Engine& engine);

    Replay replay_;
    std::unique_ptr<ReplayRun> run_;
    std::unique_ptr<Prefs> ownStore_;  // the player's store, kept aside while a run is watched
    nlohmann::json keep_;
    bool pending_ = false;
    bool playing_ = false;
    int speed_ = kNormal;
    Ref<Button> control_;
    bool pressOnControl_ = false;
    Input playerInput_;
    HeldPointers playerHeld_;
    /// How the watched run ended, heard from the trace; shared with the trace's listener, which may
    /// outlive this system while the engine shuts down.
    struct Heard {
        bool listening = false;
        std::string outcome;
    };
    std::shared_ptr<Heard> heard_;
};

}  // namespace gr
