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

void RunCoinsText::onStart() {
    // The level's characters (one a skin) are in its data from the start, all inactive while the
    // player builds: note them once, so that the frames of the build stage and the switch to play
    // look at these few instead of searching the whole scene for an active one every frame.
    Engine& e = Engine::current();
    for (Scene* s : {&e.scene(), &e.keptScene()})
        s->forEachObject([&](SceneObject& o) {
            if (o.tag == "Player") characters_.emplace_back(&o);
        });
    onUpdate();
}

void RunCoinsText::onUpdate() {
    // The character stays the same object for the whole level: wait for one to appear, then keep it.
    if (!player_) player_ = Ref<SceneObject>(firstActiveCharacter());
    SceneObject* player = player_.get();
    const PlayerCollisions* pc = player && player->activeInHierarchy() ? player->getComponent<PlayerCollisions>() : nullptr;
    const bool running = pc && pc->isAlive;
    if (SceneObject* p = panel.get(); p && p->activeSelf() != running) p->setActive(running);
    if (!running || pc->levelCoins == shownCoins_) return;
    shownCoins_ = pc->levelCoins;
    if (Text* t = text.get()) t->setText(std::to_string(shownCoins_) + "/" + std::to_string(kLevelCoins));
}

SceneObject* RunCoinsText::firstActiveCharacter() const {
    for (const Ref<SceneObject>& c : characters_)
        if (SceneObject* o = c.get(); o && o->activeInHierarchy() && !o->destroying()) return o;
    return nullptr;
}

}  // namespace gr
