#pragma once
// What a hazard is called when it ends a run: the game-over panel names it in one word.
#include <string>

#include "platform/core/Component.h"

namespace gr {

class SceneObject;

/// Sits on a hazard that kills the character (spikes, saw, bullet, laser shot). Plain data, owned
/// by that SceneObject.
class HazardName : public Component {
public:
    /// Level data: the one word the game-over panel shows.
    std::string word;
};

/// The word for what killed the character: the hazard's HazardName, or its tag for a hazard
/// without one.
std::string hazardWord(const SceneObject& hazard);

}  // namespace gr
