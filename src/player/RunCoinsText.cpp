#include "player/RunCoinsText.h"

#include <string>

#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/ui/Text.h"
#include "player/PlayerCollisions.h"

namespace gr {

GR_REGISTER(RunCoinsText) {
    t.field("text", &RunCoinsText::text);
    t.field("panel", &RunCoinsText::panel);
}

namespace {
constexpr int kLevelCoins = 3;
}

void RunCoinsText::onStart() { onUpdate(); }

void RunCoinsText::onUpdate() {
    // The character is inactive while the player builds (a tag search finds only active objects),
    // and it stays the same object for the whole level: look it up until it appears, then keep it.
    if (!player_) player_ = Ref<SceneObject>(findWithTag("Player"));
    SceneObject* player = player_.get();
    const PlayerCollisions* pc = player && player->activeInHierarchy() ? player->getComponent<PlayerCollisions>() : nullptr;
    const bool running = pc && pc->isAlive;
    if (SceneObject* p = panel.get(); p && p->activeSelf() != running) p->setActive(running);
    if (!running || pc->levelCoins == shownCoins_) return;
    shownCoins_ = pc->levelCoins;
    if (Text* t = text.get()) t->setText(std::to_string(shownCoins_) + "/" + std::to_string(kLevelCoins));
}

}  // namespace gr
