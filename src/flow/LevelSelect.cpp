/*
 * Runs a level-selection screen for one location. Creation picks the music to fade and decides
 * between level icons and the buy icon; start then fills in coins and check marks from the saved
 * preferences. Opening a level or the menu first checks that the scene exists, then runs a timed
 * transition before loading. Buying a location updates the same preferences and the same icons, so
 * screen and saved state change together.
 */
#include "flow/LevelSelect.h"

#include "progress/PrefKeys.h"
#include "flow/SceneChange.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MusicFade.h"
#include "platform/data/GameApi.h"
#include "platform/data/OpBinding.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/Animator.h"
#include "platform/ui/Text.h"

namespace gr {

using Self = LevelSelect;

// Maps level n to entry n - 1 as pointers to members, so registration and onStart can loop over
// fields that are separately named. The order of the rows is therefore the level numbering.
const std::array<Self::LevelSlot, Self::kLevelSlots>& Self::levelSlots() {
    static const std::array<LevelSlot, kLevelSlots> slots = {{
        {&Self::lvl1Check, &Self::grayCoin1L1, &Self::grayCoin2L1, &Self::grayCoin3L1},
        {&Self::lvl2Check, &Self::grayCoin1L2, &Self::grayCoin2L2, &Self::grayCoin3L2},
        {&Self::lvl3Check, &Self::grayCoin1L3, &Self::grayCoin2L3, &Self::grayCoin3L3},
        {&Self::lvl4Check, &Self::grayCoin1L4, &Self::grayCoin2L4, &Self::grayCoin3L4},
        {&Self::lvl5Check, &Self::grayCoin1L5, &Self::grayCoin2L5, &Self::grayCoin3L5},
        {&Self::lvl6Check, &Self::grayCoin1L6, &Self::grayCoin2L6, &Self::grayCoin3L6},
        {&Self::lvl7Check, &Self::grayCoin1L7, &Self::grayCoin2L7, &Self::grayCoin3L7},
        {&Self::lvl8Check, &Self::grayCoin1L8, &Self::grayCoin2L8, &Self::grayCoin3L8},
        {&Self::lvl9Check, &Self::grayCoin1L9, &Self::grayCoin2L9, &Self::grayCoin3L9},
        {&Self::lvl10Check, &Self::grayCoin1L10, &Self::grayCoin2L10, &Self::grayCoin3L10},
        {&Self::lvl11Check, &Self::grayCoin1L11, &Self::grayCoin2L11, &Self::grayCoin3L11},
        {&Self::lvl12Check, &Self::grayCoin1L12, &Self::grayCoin2L12, &Self::grayCoin3L12},
        {&Self::lvl13Check, &Self::grayCoin1L13, &Self::grayCoin2L13, &Self::grayCoin3L13},
        {&Self::lvl14Check, &Self::grayCoin1L14, &Self::grayCoin2L14, &Self::grayCoin3L14},
    }};
    return slots;
}

GR_REGISTER_AS(LevelSelect, "DesertLevelChooseManagment") {
    t.field("clickSound", &Self::clickSound);
    t.field("errorSound", &Self::errorSound);
    t.field("transition", &Self::transition);
    t.field("LocationName", &Self::locationName);
    t.field("levelIcons", &Self::levelIcons);
    t.field("buyIcon", &Self::buyIcon);
    const auto& slots = Self::levelSlots();
    // Builds the field names from the number: n = 3 gives lvl3Check and grayCoin1L3 to
    // grayCoin3L3. Scene data is matched by these names, so they must keep this spelling.
    for (int n = 1; n <= Self::kLevelSlots; ++n) {
        const Self::LevelSlot& s = slots[static_cast<size_t>(n - 1)];
        const std::string num = std::to_string(n);
        t.field(("lvl" + num + "Check").c_str(), s.check);
        t.field(("grayCoin1L" + num).c_str(), s.cover1);
        t.field(("grayCoin2L" + num).c_str(), s.cover2);
        t.field(("grayCoin3L" + num).c_str(), s.cover3);
    }
    t.field("menuMusic", &Self::menuMusic);
    t.field("coinsAmText", &Self::coinsText);
    t.op("LoadLevelFunc", &Self::openLevel);
    t.op("LoadMenu", &Self::openMenu);
    t.op("BuyMap", &Self::buyLocation);
}

// Returns the scene name held inside the binding itself, so the pointer is valid only as long as
// that binding is. Null means another operation, or an argument that is not a string.
const std::string* Self::levelOpenedBy(const OpBinding& call) {
    if (!call.op || !opCalls(*call.op, &Self::openLevel)) return nullptr;
    return std::get_if<std::string>(&call.arg);
}

namespace {
/// Locations that are never sold, whatever their unlock flag holds.
bool alwaysUnlocked(const std::string& location) { return location == "BaW" || location == "Pack4"; }

/// The menu music object. The kept objects are searched first: when this scene brings its own copy
/// of the music while the kept one plays on, the copy is about to remove itself, and fading it would
/// leave the music that is heard untouched.
SceneObject* findMenuMusic() {
    if (SceneObject* kept = engine().keptScene().findWithTag("MenuMusic")) return kept;
    return findWithTag("MenuMusic");
}
}  // namespace

void Self::onCreated() {
    // The music playing since the main menu wins over whatever the scene set.
    if (SceneObject* music = findMenuMusic())
        if (auto* source = music->getComponent<AudioSource>()) menuMusic = Ref<AudioSource>(source);
    // Set before the early return below because buyLocation writes to this key later.
    boughtKey = prefkeys::locationBuy(locationName);
    // Without a buy icon there is nothing to sell, and the level icons stay as the scene set them.
    if (!buyIcon) return;
    const bool unlocked = alwaysUnlocked(locationName) || prefs().getInt(boughtKey) == 1;
    setShown(levelIcons, unlocked);
    setShown(buyIcon, !unlocked);
}

void Self::onStart() {
    const auto& slots = levelSlots();
    // The table is indexed up to kShownLevels - 1, so that constant must not exceed kLevelSlots.
    for (int n = 1; n <= kShownLevels; ++n) {
        const LevelSlot& s = slots[static_cast<size_t>(n - 1)];
        levelCoins((this->*s.cover1).get(), (this->*s.cover2).get(), (this->*s.cover3).get(), (this->*s.check).get(),
                   n);
    }
    showCoins();
    // openLevel hands this to the music fade, so it holds from start onwards.
    fadeOutSpeed = 0.05f;
}

void Self::levelCoins(SceneObject* grayCoin1, SceneObject* grayCoin2, SceneObject* grayCoin3, SceneObject* lvlCheck,
                      int levelNumber) {
    const int record = prefs().getInt(prefkeys::levelRecord(locationName, levelNumber));
    const int finished = prefs().getInt(prefkeys::levelCheck(locationName, levelNumber));
    auto hide = [](SceneObject* o) {
        if (o) o->setActive(false);
    };
    // A record of 1 uncovers the first coin, 2 the first two, 3 all three; anything else none.
    if (record == 3) hide(grayCoin3);
    if (record == 2 || record == 3) hide(grayCoin2);
    if (record >= 1 && record <= 3) hide(grayCoin1);
    if (finished == 1 && lvlCheck) lvlCheck->setActive(true);
}

void Self::showCoins() {
    if (Text* t = coinsText.get()) t->setText(std::to_string(prefs().getInt(prefkeys::kCoins)));
}

void Self::openLevel(const std::string& levelNumberF) {
    // Checked before anything starts, so a wrong name leaves the music playing and the screen as
    // it was.
    if (!sceneInBuild(levelNumberF, callName(&Self::openLevel))) return;
    // The fade and the load are started as two separate sequences; neither is awaited here.
    start(fadeOutAndRemove(menuMusic, fadeOutSpeed));
    start(LoadLevel(levelNumberF));
}

void Self::openMenu(const std::string& levelNumberM) {
    if (!sceneInBuild(levelNumberM, callName(&Self::openMenu))) return;
    // Unlike openLevel, this starts no fade of the menu music.
    start(LoadLevel(levelNumberM));
}

void Self::buyLocation(int mapPrice) {
    const int total = prefs().getInt(prefkeys::kCoins);
    // A total equal to the price is enough: 100 coins at a price of 100 buy the location and leave
    // 0.
    if (total < mapPrice) {
        if (AudioSource* e = errorSound.get()) e->play();
        return;
    }
    if (AudioSource* c = clickSound.get()) c->play();
    setShown(levelIcons, true);
    setShown(buyIcon, false);
    // The flag and the reduced total are both set before the single save, so the purchase and its
    // payment are saved together.
    prefs().setInt(boughtKey, 1);
    prefs().setInt(prefkeys::kCoins, total - mapPrice);
    prefs().save();
    showCoins();
}

// The name is taken by value because the sequence outlives its caller: a reference could dangle by
// the time the wait ends and loadScene reads it.
Sequence Self::LoadLevel(std::string LevelName) {
    announceSceneChange(clickSound.get(), transition.get());
    co_await seconds(1.0f);
    loadScene(LevelName);
}

}  // namespace gr
