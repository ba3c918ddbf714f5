/*
 * Fills a location's tile from the stored preferences and the build order. The lock follows from
 * the price and the purchase entry, while both coin figures walk the same level numbers and count
 * a level only if its scene, named location plus number, is in the build. No result is kept, so
 * each call reads its sources again.
 */
#include "flow/LocationTileInfo.h"

#include <algorithm>

#include "progress/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/data/GameApi.h"
#include "platform/data/SceneManager.h"
#include "platform/data/TypeBuilder.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"

namespace gr {

GR_REGISTER(LocationTileInfo) {
    t.field("locationName", &LocationTileInfo::locationName);
    t.field("price", &LocationTileInfo::price);
    t.field("lockedBadge", &LocationTileInfo::lockedBadge);
    t.field("priceText", &LocationTileInfo::priceText);
    t.field("coinsText", &LocationTileInfo::coinsText);
}

namespace {
constexpr int kMaxLevels = 12;
constexpr int kCoinsPerLevel = 3;

bool inBuild(const std::string& scene) {
    const auto& order = engine().scenes().buildOrder();
    return std::find(order.begin(), order.end(), scene) != order.end();
}
}  // namespace

// A price of 0 or less skips the store; otherwise only a stored 1 counts as bought.
bool LocationTileInfo::locked() const {
    return price > 0 && prefs().getInt(prefkeys::locationBuy(locationName)) != 1;
}

// Each record is held to 0..3 before adding, so a stored 7 counts as 3 and the sum cannot exceed
// coinsInAll().
int LocationTileInfo::coinsWon() const {
    int won = 0;
    for (int n = 1; n <= kMaxLevels; ++n)
        if (inBuild(locationName + std::to_string(n)))
            won += std::clamp(prefs().getInt(prefkeys::levelRecord(locationName, n)), 0, kCoinsPerLevel);
    return won;
}

int LocationTileInfo::coinsInAll() const {
    int levels = 0;
    // The bool adds 0 or 1, so five levels in the build give 15 coins.
    for (int n = 1; n <= kMaxLevels; ++n) levels += inBuild(locationName + std::to_string(n));
    return levels * kCoinsPerLevel;
}

void LocationTileInfo::onStart() {
    const bool isLocked = locked();
    if (SceneObject* badge = lockedBadge.get()) badge->setActive(isLocked);
    if (Text* t = priceText.get()) t->setText(std::to_string(price));
    if (Text* t = coinsText.get()) t->setText(std::to_string(coinsWon()) + "/" + std::to_string(coinsInAll()));
}

}  // namespace gr
