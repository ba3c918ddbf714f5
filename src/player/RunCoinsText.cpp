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
    // The character is inactive while the player builds and switched off after its death.
    SceneObject* player = findWithTag("Player");
    const PlayerCollisions* pc = player ? player->getComponent<PlayerCollisions>() : nullptr;
    const bool running = pc && pc->isAlive;
    if (SceneObject* p = panel.get(); p && p->activeSelf() != running) p->setActive(running);
    if (!running || pc->levelCoins == shownCoins_) return;
    shownCoins_ = pc->levelCoins;
    if (Text* t = text.get()) t->setText(std::to_string(shownCoins_) + "/" + std::to_string(kLevelCoins));
}

}  // namespace gr
