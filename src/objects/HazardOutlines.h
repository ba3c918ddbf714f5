#pragma once
// The high-contrast outline round hazards, for players who cannot rely on colour (or on a small
// phone in the sun): when the player switched it on, every object of the level carrying one of
// the hazard tags is drawn with a light ring and a dark ring around its picture. Drawing only:
// nothing of the play changes, so a run replays the same with it on or off.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

namespace gr {

/// Sits on the level's map and hands its tags to the renderer as the level is created, when the
/// choice is on; the renderer forgets them with the scene. Owned by that SceneObject; game thread only.
class HazardOutlines : public Behaviour {
public:
    /// Level data: the tags of the hazards to outline.
    std::vector<std::string> tags;

    void onCreated() override;
};

}  // namespace gr
