/*
 * Plays an animation description on a component that shows sprite frames and a colour. build()
 * makes the description from a named controller, inline fields or both, and orderTransitions() and
 * reset() then prepare it, in either order but before a state is entered. From there step() does
 * the work: it looks for one transition that holds, enters its target state, shows the frame and
 * tint for the current state time, and, if nothing fired, lets holdStill() note how long that
 * result stays valid. Parameter setters only store values; the next step() reads them. The frame
 * span, the picture version and the values version are kept so that unchanged results need no new
 * work.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/AnimationSystem.h"
#include "platform/render/AnimationTarget.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/SpriteRenderer.h"

namespace gr {

GR_REGISTER(Animator) { Animator::describe(t); }

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controllerName_);
    t.field("sprite", &Animator::sheet_);
    t.field("parameters", &Animator::parameters_);
    t.field("states", &Animator::states_);
    t.field("transitions", &Animator::transitions_);
    t.field("start", &Animator::start_);
    t.check(&Animator::checkFields);
}

namespace {
/// The inline part an error of the animation format is about: its text starts with the part's
/// key ("states[0]: ...", "transitions[1].to: ...").
std::string inlineFieldOf(const std::string& error) {
    // rfind with position 0 matches only at the beginning of the text, so a key quoted later in a
    // message does not count. "transitions[1].to: ..." gives "transitions".
    for (const char* key : {"sprite", "parameters", "states", "transitions", "start"})
        if (error.rfind(key, 0) == 0) return key;
    return "states";
}
}  // namespace

// The named description is the base and the inline fields are laid over it by parseAnimation(). On
// failure, p names the field to blame.
bool Animator::build(std::shared_ptr<const AnimationController>& out, FieldProblem& p) const {
    std::shared_ptr<const AnimationController> base;
    if (!controllerName_.empty()) {
        RenderAssets& assets = Engine::current().system<RenderAssets>();
        base = assets.animations().share(controllerName_);
        if (!base) {
            p = {"controller", "no animation named '" + controllerName_ + "' in animations/"};
            if (!assets.animationError().empty()) p.problem += " (" + assets.animationError() + ")";
            return false;
        }
    }
    nlohmann::json inlinePart = nlohmann::json::object();
    if (!sheet_.value.is_null()) inlinePart["sprite"] = sheet_.value;
    if (!parameters_.value.is_null()) inlinePart["parameters"] = parameters_.value;
    if (!states_.value.is_null()) inlinePart["states"] = states_.value;
    if (!transitions_.value.is_null()) inlinePart["transitions"] = transitions_.value;
    if (!start_.value.is_null()) inlinePart["start"] = start_.value;
    // With nothing inline, the library's description is shared as it is, without a copy.
    if (inlinePart.empty()) {
        out = base;
        if (!out) { p = {"controller", "needs a \"controller\" or inline \"states\""}; return false; }
        return true;
    }
    // The base is shared with other animators and read-only, so the inline part goes into a
    // private copy. A copy keeps the base's name in messages; a purely inline one is called
    // "(inline)".
    auto c = std::make_shared<AnimationController>(base ? *base : AnimationController{});
    if (c->name.empty()) c->name = "(inline)";
    std::string e;
    if (!parseAnimation(inlinePart, *c, e)) {
        p = {inlineFieldOf(e), "inline animation: " + e};
        return false;
    }
    out = std::move(c);
    return true;
}

// Builds the same description as onCreated() and then looks up its sheets, clips and frame names,
// without keeping the result.
bool Animator::checkFields(FieldProblem& p) const {
    std::shared_ptr<const AnimationController> c;
    if (!build(c, p)) return false;
    // Frames are checked against the sheet they will come from, where that is known now.
    const SpriteLibrary& lib = spriteLibrary();
    const SpriteRenderer* sprite = object().getComponent<SpriteRenderer>();
    const char* statesField = states_.value.is_null() ? "controller" : "states";
    for (const AnimState& s : c->states) {
        if (s.keep) continue;
        // Same order as in enter(): the state's sheet, the description's, then the one on the
        // sprite. If none is named the state is skipped here, because its sheet is only settled
        // when the state starts.
        std::string sheetName = !s.sheet.empty() ? s.sheet : !c->sheet.empty() ? c->sheet : sprite ? sprite->sprite() : "";
        if (sheetName.empty()) continue;
        const SpriteSheet* sheet = lib.find(sheetName);
        std::string where = "animation '" + c->name + "': state '" + s.name + "': ";
        if (!sheet) { p = {statesField, where + lib.missing(sheetName)}; return false; }
        if (!s.clip.empty() && sheet->clip(s.clip).empty()) {
            p = {statesField, where + "sheet '" + sheetName + "' has no clip '" + s.clip + "'"};
            return false;
        }
        for (const auto& f : s.frames)
            if (!sheet->frame(f)) { p = {statesField, where + "sheet '" + sheetName + "' has no frame '" + f + "'"}; return false; }
    }
    return true;
}

// Replaces whatever ran before; null is allowed and leaves nothing to play. The transition order
// and the parameter values must match the new description before enter() runs. On a disabled
// animator state_ stays -1, and onEnabled() starts it.
void Animator::setController(std::shared_ptr<const AnimationController> c) {
    controller_ = std::move(c);
    orderTransitions();
    reset();
    if (controller_ && isActiveAndEnabled()) enter(controller_->start);
}

void Animator::onCreated() {
    // A description already given through setController() wins over the fields.
    if (controller_) return;
    FieldProblem problem;
    std::shared_ptr<const AnimationController> c;
    if (!build(c, problem)) {
        Engine::current().trace().error("Animator on '" + object().name + "': field '" + problem.field +
                                        "': " + problem.problem);
        return;
    }
    controller_ = std::move(c);
    orderTransitions();
    reset();
}

void Animator::onEnabled() {
    Engine::current().system<AnimationSystem>().add(*this);
    // Show the first state's picture at once, not one frame late.
    if (controller_ && state_ < 0) {
        enter(controller_->start);
        show();
    }
}

// Resetting here means the next onEnabled() finds state_ at -1 and starts over from the start
// state, with the parameters at their initial values.
void Animator::onDisabled() {
    if (auto* s = Engine::current().findSystem<AnimationSystem>()) s->remove(*this);
    reset();
}

// values_ is filled in the order of params, so a condition's param index serves for both.
void Animator::reset() {
    values_.clear();
    if (controller_)
        for (const auto& p : controller_->params) values_.push_back(p.initial);
    // A new version marks anything holdStill() recorded against the old values as out of date.
    ++valuesVersion_;
    state_ = -1;
    stateTime_ = 0;
    frames_.clear();
    clipLength_ = 0;
    frameEnds_.clear();
    shownIndex_ = kNoFrame;
    stillUntil_ = -INFINITY;
}

// Lays out, state by state, the transitions to try, so that step() need not filter the whole list.
// State s owns the entries of tried_ from triedFrom_[s] up to triedFrom_[s + 1]. With two states
// and the transitions any to 1, 0 to 1 and 1 to 0, tried_ is 0, 1, 2 and triedFrom_ is 0, 2, 3.
void Animator::orderTransitions() {
    tried_.clear();
    triedFrom_.clear();
    if (!controller_) return;
    const auto& all = controller_->transitions;
    for (int s = 0; s < static_cast<int>(controller_->states.size()); ++s) {
        // A transition from any state is left out for the state it leads to, otherwise it could
        // restart that state again and again. One written with that state as its own "from" is
        // kept.
        triedFrom_.push_back(tried_.size());
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].from == -1 && all[i].to != s) tried_.push_back(static_cast<int>(i));
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].from == s) tried_.push_back(static_cast<int>(i));
    }
    // The closing entry gives the last state an end too.
    triedFrom_.push_back(tried_.size());
}

// Takes the first living component that can be driven and remembers it with its owner.
AnimationTarget* Animator::findTarget() {
    shownIndex_ = kNoFrame;  // a new target (or none) has been shown nothing yet
    for (const auto& c : object().components())
        if (c->alive())
            if (auto* t = componentCast<AnimationTarget>(c.get())) {
                targetOwner_ = c.get();
                target_ = t;
                return t;
            }
    targetOwner_ = nullptr;
    target_ = nullptr;
    return nullptr;
}

std::string Animator::currentState() const {
    if (!controller_ || state_ < 0) return {};
    return controller_->states[state_].name;
}

// A parameter of another type counts as missing. Each name and type is reported once per animator,
// as callers may ask every frame: a missing float "speed" is remembered as "speed/1". The callers
// treat -1 as nothing to set, or as false or 0.
int Animator::param(const std::string& name, AnimParamType type) const {
    if (controller_) {
        int i = controller_->findParam(name);
        if (i >= 0 && controller_->params[i].type == type) return i;
    }
    std::string key = name + "/" + std::to_string(static_cast<int>(type));
    if (std::find(reportedNames_.begin(), reportedNames_.end(), key) == reportedNames_.end()) {
        reportedNames_.push_back(key);
        // In the order of AnimParamType, whose value is the index.
        static const char* names[] = {"bool", "float", "trigger"};
        Engine::current().trace().error("Animator on '" + object().name + "': no " + names[static_cast<int>(type)] +
                                        " parameter '" + name + "'");
    }
    return -1;
}

void Animator::setBool(const std::string& name, bool value) {
    int i = param(name, AnimParamType::Bool);
    if (i >= 0) setValue(i, value ? 1.0f : 0.0f);
}

bool Animator::getBool(const std::string& name) const {
    int i = param(name, AnimParamType::Bool);
    return i >= 0 && values_[i] != 0;
}

void Animator::setFloat(const std::string& name, float value) {
    int i = param(name, AnimParamType::Float);
    if (i >= 0) setValue(i, value);
}

float Animator::getFloat(const std::string& name) const {
    int i = param(name, AnimParamType::Float);
    return i >= 0 ? values_[i] : 0.0f;
}

// The trigger stays set until a transition that tests it fires, or until resetTrigger() or a reset
// of the animator.
void Animator::setTrigger(const std::string& name) {
    int i = param(name, AnimParamType::Trigger);
    if (i >= 0) setValue(i, 1);
}

void Animator::resetTrigger(const std::string& name) {
    int i = param(name, AnimParamType::Trigger);
    if (i >= 0) setValue(i, 0);
}

bool Animator::getTrigger(const std::string& name) const {
    int i = param(name, AnimParamType::Trigger);
    return i >= 0 && values_[i] != 0;
}

void Animator::setValue(int i, float v) {
    // The transitions only compare values, so an equal one (0 for -0) changes none of their tests.
    if (!(values_[i] == v)) ++valuesVersion_;
    values_[i] = v;
}

// Makes a state current at time 0 and collects its frames, but shows nothing; that is left to
// show().
void Animator::enter(int state) {
    state_ = state;
    stateTime_ = 0;
    stillUntil_ = -INFINITY;  // the new state's transitions are yet to be tried
    frames_.clear();
    clipLength_ = 0;
    frameEnds_.clear();
    // Comparisons with NaN are false, so the first frameIndex() call cannot take an old span for a
    // valid one.
    spanFrom_ = spanUntil_ = std::nanf("");  // no frame worked out yet
    shownIndex_ = kNoFrame;
    const AnimState& s = controller_->states[state];
    AnimationTarget* t = target();
    // Read before show() sets any tint, so a fade begins at the colour visible now, even when it
    // cuts off another fade.
    if (t) fadeFrom_ = t->animationColor();
    // A keep state has no frames and a clip length of 0: show() leaves the picture alone, and
    // afterClip transitions may fire at once.
    if (s.keep) return;
    std::string sheetName = !s.sheet.empty() ? s.sheet : !controller_->sheet.empty() ? controller_->sheet
                            : t ? t->animationSheet() : "";
    const SpriteSheet* sheet = sheetName.empty() ? nullptr : spriteLibrary().find(sheetName);
    if (sheet) {
        if (!s.clip.empty()) frames_ = sheet->clip(s.clip);
        // Listed frames follow those of the clip, and names the sheet lacks are dropped. Reversing
        // comes before measureClip(), since the end times follow the final order.
        for (const auto& f : s.frames)
            if (const SpriteFrame* p = sheet->frame(f)) frames_.push_back(p);
        if (s.reverse) std::reverse(frames_.begin(), frames_.end());
    }
    measureClip(s);
    shownSheet_ = sheetName;
    if (frames_.empty()) {
        std::string key = "state/" + s.name + "/" + sheetName;
        if (std::find(reportedNames_.begin(), reportedNames_.end(), key) == reportedNames_.end()) {
            reportedNames_.push_back(key);
            Engine::current().trace().error("Animator on '" + object().name + "': state '" + s.name +
                                            "' has no frames in sprite sheet '" + sheetName + "'");
        }
    }
}

// A positive fps overrides the frames' own times. Three frames at 4 fps give a length of 0.75 and
// the ends 0.25, 0.5 and 0.75.
void Animator::measureClip(const AnimState& s) {
    if (s.fps > 0) {
        clipLength_ = frames_.size() / s.fps;
    } else {
        float total = 0;
        for (const SpriteFrame* f : frames_) total += f->seconds;
        clipLength_ = total;
    }
    float edge = 0;
    for (const SpriteFrame* f : frames_) {
        edge += s.fps > 0 ? 1.0f / s.fps : f->seconds;
        frameEnds_.push_back(edge);
    }
    // frameIndex() may reuse a span only if the ends never go down, which a negative or NaN frame
    // time would break.
    endsInOrder_ = true;
    float previous = -INFINITY;
    for (float end : frameEnds_) {
        if (!(end >= previous)) endsInOrder_ = false;  // NaN is out of order too
        previous = end;
    }
}

// Returns the index of the frame for the current state time and sets frameUntil_, the time until
// which it stands. For a one-shot with ends 0.25, 0.5 and 0.75, time 0.3 gives index 1 until 0.5,
// time 0.6 gives index 2 until 0.75, and from 0.75 on index 2 stands for good.
inline size_t Animator::frameIndex(const AnimState& s) {
    // A single frame, or a clip without length, never changes; frameUntil_ keeps the infinity
    // show() gave it.
    if (frames_.size() == 1 || !(clipLength_ > 0)) return 0;
    float at = s.loop ? loopTime_.wrap(stateTime_, clipLength_) : std::min(stateTime_, clipLength_);
    // The frame shown is the first whose end lies past the time, else the last (a finished one-shot
    // holds it). The ends only grow, so the same frame stands while the time is within its span.
    if (!(at >= spanFrom_ && at < spanUntil_)) {
        size_t last = frameEnds_.size() - 1, i = 0;
        while (i < last && !(at < frameEnds_[i])) ++i;
        // Without ordered ends no span can be trusted: the stored one stays NaN, so each call
        // searches again, and frameUntil_ rules out holding still.
        if (!endsInOrder_) {
            frameUntil_ = -INFINITY;
            return i;
        }
        spanIndex_ = i;
        spanFrom_ = i > 0 ? frameEnds_[i - 1] : -INFINITY;
        spanUntil_ = i < last ? frameEnds_[i] : INFINITY;
    }
    // The clip time grows with the state time, within one loop, or up to a one-shot's end, where it
    // stops: the frame stands until the clip time reaches the span's end.
    if (s.loop) frameUntil_ = loopTime_.stillBelow(spanUntil_);
    else frameUntil_ = stateTime_ < clipLength_ ? std::min(spanUntil_, clipLength_) : INFINITY;
    return spanIndex_;
}

// Sets the tint, then hands over the frame only if the index changed or something else changed the
// target's picture since the last time.
void Animator::show() {
    if (!controller_ || state_ < 0) return;
    frameUntil_ = INFINITY;  // unless a frame is looked for, none changes
    AnimationTarget* t = target();
    if (!t) return;
    const AnimState& s = controller_->states[state_];
    if (s.hasColor) t->setAnimationColor(tintAt(s));
    if (frames_.empty()) return;
    size_t index = frameIndex(s);
    if (index != shownIndex_ || t->pictureVersion() != shownVersion_) hand(*t, index);
}

Color Animator::tintAt(const AnimState& s) const {
    // With a fade of 0.5, time 0.2 gives k = 0.4. Without a fade the state's colour applies at
    // once.
    float k = s.fade > 0 ? std::min(1.0f, stateTime_ / s.fade) : 1.0f;
    return lerp(fadeFrom_, s.color, k);
}

void Animator::hand(AnimationTarget& t, size_t index) {
    t.showAnimationFrame(shownSheet_, frames_[index]->name);
    shownIndex_ = index;
    // Read after the call, because showing the frame moves the version on; an earlier value would
    // make every show() hand the frame over again.
    shownVersion_ = t.pictureVersion();
}

// A transition without conditions holds as soon as its afterClip test passes. That test uses the
// unwrapped state time, so in a loop it stays passed after the first round. Triggers are only read
// here; step() clears them.
inline bool Animator::holds(const AnimTransition& tr) const {
    if (tr.afterClip && stateTime_ < clipLength_) return false;
    for (const AnimCondition& c : tr.when) {
        float v = values_[c.param];
        switch (c.op) {
            case AnimCondition::Op::IsTrue: if (v == 0) return false; break;
            case AnimCondition::Op::IsFalse: if (v != 0) return false; break;
            case AnimCondition::Op::Greater: if (!(v > c.value)) return false; break;
            case AnimCondition::Op::Less: if (!(v < c.value)) return false; break;
            case AnimCondition::Op::Trigger: if (v == 0) return false; break;
        }
    }
    return true;
}

void Animator::step() {
    if (state_ < 0) enter(controller_->start);
    // Transitions from any state are tried first, then the current state's, in the order written;
    // the first that holds fires (one per frame) and uses up the triggers it tested.
    const AnimTransition* fired = nullptr;
    for (size_t k = triedFrom_[state_]; k < triedFrom_[state_ + 1]; ++k) {
        const AnimTransition& tr = controller_->transitions[tried_[k]];
        if (holds(tr)) { fired = &tr; break; }
    }
    if (fired) {
        // Cleared before entering, so the same trigger cannot fire a second transition in the new
        // state.
        for (const AnimCondition& c : fired->when)
            if (c.op == AnimCondition::Op::Trigger) setValue(c.param, 0);
        enter(fired->to);
    }
    show();
    // After a transition, stillUntil_ keeps the minus infinity set by enter(), because the new
    // state's own transitions have not been tried yet.
    if (!fired) holdStill();
}

// Records the state time until which another step would give the same result, provided the
// parameter values stay as they are. Only called when no transition held.
void Animator::holdStill() {
    const AnimState& s = controller_->states[state_];
    stillVersion_ = valuesVersion_;
    stillFrom_ = stateTime_;
    stillTints_ = s.hasColor;
    if (s.hasColor) {
        // The fade is over once the time has reached it (the quotient is then 1 or more), and
        // from then on the colour is the one just set.
        if (s.fade > 0 && !(stateTime_ >= s.fade)) {
            // During a fade the tint changes with time, so there is no still span.
            stillUntil_ = -INFINITY;
            return;
        }
        stillColor_ = tintAt(s);
    }
    // Reaching the clip's end can let an afterClip transition fire although the frame stays the
    // same, so the span may not run past it. Once the end has passed, only the frame limits it.
    double clipEnd = stateTime_ < clipLength_ ? clipLength_ : INFINITY;
    stillUntil_ = std::min(frameUntil_, clipEnd);
}

}  // namespace gr
