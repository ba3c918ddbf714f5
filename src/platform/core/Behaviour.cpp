/*
 * Passes a behaviour's sequence calls to the runtime reached through its object's scene, so the
 * behaviour must already be attached to an object.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace gr {

SequenceHandle Behaviour::start(Sequence s) { return object().scene().runtime().startSequence(*this, std::move(s)); }

void Behaviour::stop(SequenceHandle h) { object().scene().runtime().stopSequence(h); }

void Behaviour::stopAllSequences() { object().scene().runtime().stopSequencesOf(*this); }

}  // namespace gr
