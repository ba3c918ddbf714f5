#pragma once
// The skin shop: a carousel of the six skins with left and right arrows, a buy button while a skin
// is not owned and a choose button once it is.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "progress/Skins.h"

namespace gr {

class AudioSource;
class Image;

/// On the shop scene's object, next to the MainMenu whose `coinsAmount` shows the coin
/// total. Owned by its SceneObject; the handlers run on the game thread from the shop's buttons.
class ShopScript : public Behaviour {
public:
    /// Width of one skin panel on the strip, in canvas units.
    static constexpr float kPanelWidth = 2400;

    /// One image per skin; its length is the number of skins.
    std::vector<Ref<Image>> skins;
    /// Choose button of each skin, by skin index.
    std::vector<Ref<SceneObject>> selectButton;
    /// Buy button of each skin, by skin index; laid over its choose button.
    std::vector<Ref<SceneObject>> buyButton;
    Ref<AudioSource> click;
    Ref<AudioSource> errorSound;
    /// The carousel strip; skin i's panel sits at 2400 * i along x.
    Ref<SceneObject> shop;
    /// Set by the first arrow press; from then on the strip glides toward finalShopPos.
    bool swapBegin = false;
    /// Glide speed of the strip in units per second.
    float swapTime = 7200;
    /// Local x the strip glides to.
    float finalShopPos = 0;
    Ref<SceneObject> leftButton;
    Ref<SceneObject> rightButton;
    /// Coin price of each skin, by skin index.
    std::vector<int> price;

    /// Sets up the carousel on the chosen skin.
    void onStart() override;
    /// The glide.
    void onPhysicsStep() override;

    /// Chooses a skin (saved).
    void skinChange(int skin);
    /// Buys a skin with coins (saved), or plays the error sound.
    void buySkin(int skin);
    void swapRight();
    void swapLeft();

private:
    bool validSkin(int skin) const;
    void showCoins(int total);
};

}  // namespace gr
