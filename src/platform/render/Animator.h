#pragma once
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/render/AnimationLibrary.h"
#include "platform/render/AnimationTarget.h"
#include "platform/render/LoopTime.h"
#include "platform/data/FieldCodec.h"

namespace gr {

struct FieldProblem;

template <class T> class TypeBuilder;
struct SpriteFrame;

/// Raw JSON kept as scene data (inline parts of an animation description).
struct RawJson {
    nlohmann::json value;
};
template <>
struct FieldCodec<RawJson> {
    static bool read(const nlohmann::json& j, RawJson& v, LoadContext&, std::string&) { v.value = j; return true; }
    static void copy(RawJson& d, const RawJson& s, CopyContext&) { d = s; }
};

/// Plays the states of an animation description on the sprite of its object (the first component
/// there that is an AnimationTarget), moved between states by its parameters. Updated once per
/// frame after the late updates, in game time (a time scale of 0 holds it). While disabled it holds
/// its picture; disabling it returns it to its first state with its parameters at their start
/// values, so enabling it plays from the start again.
/// Scene fields: "controller" (a description in data/animations/), and inline parts in the same
/// format that extend it: "sprite", "parameters", "states", "transitions", "start".
/// Owned by its SceneObject; game thread only.
class Animator : public Component {
public:
    /// Parameters. Setting or reading one the description does not declare (or of another type)
    /// does nothing and is reported once per name (trace error); reads then give false / 0.
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;
    /// Sets a trigger: it stays set until a transition that tests it fires, or resetTrigger.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool getTrigger(const std::string& name) const;

    /// The current state's name (empty without a description).
    std::string currentState() const;
    /// Seconds spent in the current state.
    float stateTime() const { return stateTime_; }
    /// The description in use (null when none could be built).
    const AnimationController* controller() const { return controller_.get(); }
    /// Uses a description directly (tests, tools); restarts from its first state.
    void setController(std::shared_ptr<const AnimationController> c);

    /// One step of `dt` seconds: pick a transition, advance time, show the frame. The AnimationSystem
    /// calls it every frame for enabled animators on active objects. Inline, as most steps of most
    /// animators only add their time.
    void advance(float dt) {
        if (state_ >= 0) {
            stateTime_ += dt;
            if (standsStill()) return;
        } else if (!controller_) {
            return;
        }
        step();
    }

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;

    /// Registration only.
    static void describe(TypeBuilder<Animator>& t);

private:
    /// The description the fields give: the named controller extended by the inline parts. False
    /// with the field to blame and the problem otherwise.
    bool build(std::shared_ptr<const AnimationController>& out, FieldProblem& p) const;
    /// The load's check: the description builds and its states' sheets have their clips and frames.
    bool checkFields(FieldProblem& p) const;
    int param(const std::string& name, AnimParamType type) const;
    void reset();
    /// Which transitions each state tries, in the order tried (see advance()).
    void orderTransitions();
    void enter(int state);
    /// Works out the length and the frames' ends of the state just entered.
    void measureClip(const AnimState& s);
    void show();
    /// The rest of a step, once its time is added (see advance()).
    void step();
    /// The state's colour at its time.
    Color tintAt(const AnimState& s) const;
    /// Hands the target frame `index` of the state.
    void hand(AnimationTarget& t, size_t index);
    /// The frame of the current state at its time; sets frameUntil_.
    size_t frameIndex(const AnimState& s);
    bool holds(const AnimTransition& t) const;
    /// Stores a parameter's value, noting a change the transitions could see.
    void setValue(int i, float v);
    /// After a step that fired no transition: how long the next steps may only count time.
    void holdStill();
    /// True when this step can change nothing but the time (see holdStill()).
    bool standsStill() {
        if (!(stateTime_ >= stillFrom_ && static_cast<double>(stateTime_) < stillUntil_) ||
            valuesVersion_ != stillVersion_)
            return false;
        AnimationTarget* t = target();
        if (!t) return true;
        // A tint already there is set again to no effect (the same bits). A new target (found by
        // target()) has been shown no frame yet; anything else that set the picture moved its version.
        if (stillTints_) {
            Color c = t->animationColor();
            if (std::memcmp(&c, &stillColor_, sizeof(Color)) != 0) return false;
        }
        if (frames_.empty()) return true;
        return shownIndex_ != kNoFrame && t->pictureVersion() == shownVersion_;
    }
    AnimationTarget* target() {
        // Components are only ever appended, so the first target stays first while it lives.
        if (const Component* owner = targetOwner_.get(); owner && owner->alive() && &owner->object() == &object())
            return target_;
        return findTarget();
    }
    AnimationTarget* findTarget();

    std::string controllerName_;
    RawJson sheet_, parameters_, states_, transitions_, start_;
    std::shared_ptr<const AnimationController> controller_;
    std::vector<float> values_;
    int state_ = -1;
    float stateTime_ = 0;
    Color fadeFrom_;
    std::string shownSheet_;                // sheet used by the current state
    std::vector<const SpriteFrame*> frames_; // the current state's frames, in playing order
    // Fixed while a state lasts, so worked out once at enter(), by the very sums show() once did
    // every frame: the clip's length and where each frame ends, seconds into the clip.
    float clipLength_ = 0;
    std::vector<float> frameEnds_;
    bool endsInOrder_ = false;  // always, for frames of a loaded sheet (their times are > 0)
    LoopTime loopTime_;
    // The frame the clip time fell on last, and the times of the clip it spans: [from, until).
    size_t spanIndex_ = 0;
    float spanFrom_ = 0, spanUntil_ = 0;
    // For each state, the indices of the transitions it tries, in order: the any-state ones that
    // lead elsewhere, then its own. tried_[triedFrom_[s] .. triedFrom_[s + 1]).
    std::vector<int> tried_;
    std::vector<size_t> triedFrom_;
    mutable std::vector<std::string> reportedNames_;
    // The component the frames go to, found once: the lookup is a cross-cast over the object's
    // components, and show() runs for every animator every frame.
    Ref<Component> targetOwner_;
    AnimationTarget* target_ = nullptr;
    // The frame handed to the target last, and the target's picture version just after: while both
    // stand, the target shows that frame still and need not be told again.
    static constexpr size_t kNoFrame = static_cast<size_t>(-1);
    size_t shownIndex_ = kNoFrame;
    uint32_t shownVersion_ = 0;
    // Most steps change nothing: the time is short of the next frame and no parameter has moved.
    // A step that fired no transition and showed a frame notes how far that lasts: while the state
    // time stays in [stillFrom_, stillUntil_) (short of the next frame and of the clip's end, which
    // afterClip tests) and valuesVersion_ stays stillVersion_, the transitions fail as they just
    // did and show() would hand nothing, so a step only adds its time, by the very same sum.
    uint32_t valuesVersion_ = 0;  // moves on whenever a parameter's value changes
    uint32_t stillVersion_ = 0;
    float stillFrom_ = 0;
    double stillUntil_ = -INFINITY;
    // A tinting state stands still once its fade is over: the colour it sets each step is then this.
    bool stillTints_ = false;
    Color stillColor_;
    // Set by frameIndex(): the state time (exclusive) up to which the frame it found stays, from
    // the time it looked at; -INFINITY when it cannot tell.
    double frameUntil_ = -INFINITY;
};

}  // namespace gr
