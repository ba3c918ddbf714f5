#pragma once
// Animation descriptions: parameters, states (frame sequences of a sprite sheet) and the rules that
// move between states. Written as JSON in data/animations/<name>.json (docs/rendering.md).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"

namespace gr {

enum class AnimParamType { Bool, Float, Trigger };

/// A parameter and the value it starts with (bools and triggers as 0 or 1).
struct AnimParam {
    std::string name;
    AnimParamType type = AnimParamType::Bool;
    float initial = 0;
};

/// One test on a parameter. All conditions of a transition must hold.
struct AnimCondition {
    enum class Op { IsTrue, IsFalse, Greater, Less, Trigger };
    int param = 0;  ///< index into AnimationController::params
    Op op = Op::IsTrue;
    float value = 0;
};

/// A state: a sequence of frames of one sheet, or "keep" (leave the picture as it is).
struct AnimState {
    std::string name;
    std::string sheet;               ///< empty: the sheet the sprite shows when the state starts
    std::string clip;                ///< frames named clip, clip0, clip1, ... (SpriteSheet::clip)
    std::vector<std::string> frames; ///< or an explicit list of frame names
    bool keep = false;               ///< shows nothing new: the current picture stays
    bool loop = true;
    bool reverse = false;            ///< play the frames last to first
    float fps = 0;                   ///< frames per second; 0 = each frame's own time from the sheet
    bool hasColor = false;           ///< the state tints the sprite...
    Color color;                     ///< ...to this colour
    float fade = 0;                  ///< over this many seconds, from the colour it had
};

/// A move from one state (or any state, from = -1) to another when every condition holds.
struct AnimTransition {
    int from = -1;
    int to = 0;
    std::vector<AnimCondition> when;
    bool afterClip = false;          ///< only once the state's frames have played through once
};

/// A whole description. Plain value, shared read-only by the animators that use it.
struct AnimationController {
    std::string name;
    std::string sheet;               ///< default sheet of the states that name none
    std::vector<AnimParam> params;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    int start = 0;                   ///< index of the first state

    int findParam(const std::string& n) const;
    int findState(const std::string& n) const;
};

/// Reads a description from JSON (the file format) into `out`, on top of what `out` holds already:
/// parameters and states are added (a state or parameter of the same name is replaced), transitions
/// appended, "start" and "sprite" replaced. On failure returns false with `error` naming the place
/// ("states.walk.fps: expected a number").
bool parseAnimation(const nlohmann::json& doc, AnimationController& out, std::string& error);

/// Every description of one folder, found by name (the file name without .json). Read-only once loaded.
class AnimationLibrary {
public:
    /// Loads every *.json file directly in `folder` (a missing folder is empty, not an error).
    /// Stops at the first bad file: false with `error` as "file: place: message".
    bool loadFolder(const std::string& folder, std::string& error);
    /// Adds one description (tests). False with `error` when it does not parse.
    bool add(const std::string& name, const nlohmann::json& doc, std::string& error);
    const AnimationController* find(const std::string& name) const;
    size_t size() const { return byName_.size(); }

private:
    std::map<std::string, std::shared_ptr<const AnimationController>> byName_;

public:
    /// The shared description (animators keep it alive).
    std::shared_ptr<const AnimationController> share(const std::string& name) const;
};

}  // namespace gr
