#pragma once
// This run's coins out of the level's three ("1/3"), shown beside the coin total while the run goes
// on; the total itself only changes at the finish, so without this the player could not tell.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Text;

/// Sits on an always-active holder in the level interface; it shows `panel` while a live character
/// is in the level and writes the count into `text`. Owned by that SceneObject; game thread only.
class RunCoinsText : public Behaviour {
public:
    /// Level data: the counter's text and the panel around it.
    Ref<Text> text;
    Ref<SceneObject> panel;

    void onStart() override;
    void onUpdate() override;

private:
    /// The first of the level's characters that is active, as a tag search would find it.
    SceneObject* firstActiveCharacter() const;

    std::vector<Ref<SceneObject>> characters_;  ///< every object tagged "Player", active or not
    Ref<SceneObject> player_;  ///< the level's character, once it has appeared
    int shownCoins_ = -1;
};

}  // namespace gr
