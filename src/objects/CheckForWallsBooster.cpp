/*
 * Keeps `toWall` in step with the sensor's latest counted trigger contact. Begin and end pass
 * through the same tag filter, so an object whose tag cannot set the flag cannot clear it either.
 */
#include "objects/CheckForWallsBooster.h"

#include "platform/data/TypeBuilder.h"

namespace gr {

GR_REGISTER(CheckForWallsBooster) { t.field("speedBoosterObject", &CheckForWallsBooster::speedBoosterObject); }

namespace {
bool wallLike(const Contact& c) {
    if (!c.other) return false;
    const std::string& tag = c.other->tag;
    return tag == "Map" || tag == "LightWall" || tag == "Slope" || tag == "Portal1" || tag == "Portal2" ||
           tag == "Coin";
}
}  // namespace

void CheckForWallsBooster::onTriggerBegin(const Contact& c) {
    if (wallLike(c)) toWall = true;
}

void CheckForWallsBooster::onTriggerEnd(const Contact& c) {
    if (wallLike(c)) toWall = false;
}

}  // namespace gr
