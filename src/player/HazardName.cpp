/*
 * Looks up a hazard's display word, set per object in level data.
 */
#include "player/HazardName.h"

#include "platform/core/SceneObject.h"
#include "platform/data/TypeBuilder.h"

namespace gr {

GR_REGISTER(HazardName) { t.field("word", &HazardName::word); }

std::string hazardWord(const SceneObject& hazard) {
    // A blank word counts as none and falls through to the tag.
    if (const HazardName* n = hazard.getComponent<HazardName>(); n && !n->word.empty()) return n->word;
    return hazard.tag;
}

}  // namespace gr
