#pragma once
// What the choice of location tells about each location before it is opened: whether it is locked
// and what it costs, and how many of its coins the player has won.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Text;

/// Sits on a location's tile in the "Menu" scene. Owned by that SceneObject; reads the store once,
/// before the first frame (nothing changes the store on this screen). Game thread only.
class LocationTileInfo : public Behaviour {
public:
    /// Scene data: the location's name as its levels and its level selection spell it ("City").
    std::string locationName;
    /// Scene data: the price its level selection asks; 0 for a location that is never sold.
    int price = 0;
    /// Scene data: shown while the location is locked (a lock and the price); may be empty.
    Ref<SceneObject> lockedBadge;
    Ref<Text> priceText;
    /// Scene data: "won/all" of the location's coins.
    Ref<Text> coinsText;

    void onStart() override;

    /// Whether the player still has to buy the location.
    bool locked() const;
    /// The coins of the location's records, and three for each of its levels in the build.
    int coinsWon() const;
    int coinsInAll() const;
};

}  // namespace gr
