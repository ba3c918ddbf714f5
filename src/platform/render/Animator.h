#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/render/AnimationLibrary.h"
#include "platform/render/LoopTime.h"
#include "platform/data/FieldCodec.h"

namespace gr {

struct FieldProblem;

template <class T> class TypeBuilder;
class AnimationTarget;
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
    /// calls it every frame for enabled animators on active objects.
    void advance(float dt);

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
    /// The frame of the current state at its time.
    size_t frameIndex(const AnimState& s);
    bool holds(const AnimTransition& t) const;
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
    LoopTime loopTime_;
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
};

}  // namespace gr
