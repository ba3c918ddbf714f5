#pragma once
// This run's coins out of the level's three ("1/3"), shown beside the coin total while the run goes
// on; the total itself only changes at the finish, so without this the player could not tell.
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
    Ref<SceneObject> player_;  ///< the level's character, once it has appeared
    int shownCoins_ = -1;
};

}  // namespace gr
