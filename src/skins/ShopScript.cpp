/*
 * Runs the skin shop: the arrows move a target position, and the physics step glides the strip
 * toward it. Choosing and buying write to the preferences and save at once, then adjust the
 * buttons to match. onStart must run before the arrows are used, because it places the strip on
 * the stored skin and takes the first target from there. Skin numbers passed in by buttons go
 * through validSkin before they index a list.
 */
#include "skins/ShopScript.h"

#include <cmath>

#include "flow/MainMenu.h"
#include "progress/PrefKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/GameApi.h"
#include "platform/data/Registry.h"
#include "platform/data/TypeBuilder.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace gr {

// The per-skin lists carry a count because the methods index them by skin without looking at their
// length. The quoted names are what scene data uses, so they stay even where a method is spelled
// differently.
GR_REGISTER(ShopScript) {
    t.field("skins", &ShopScript::skins).count(kSkinCount);
    t.field("selectButton", &ShopScript::selectButton).count(kSkinCount);
    t.field("buyButton", &ShopScript::buyButton).count(kSkinCount);
    t.field("click", &ShopScript::click);
    t.field("errorSound", &ShopScript::errorSound);
    t.field("shop", &ShopScript::shop);
    t.field("leftButton", &ShopScript::leftButton);
    t.field("rightButton", &ShopScript::rightButton);
    t.field("price", &ShopScript::price).count(kSkinCount);
    t.op("skinChange", &ShopScript::skinChange);
    t.op("BuySkins", &ShopScript::buySkin);
    t.op("SwapRight", &ShopScript::swapRight);
    t.op("SwapLeft", &ShopScript::swapLeft);
}

namespace {
/// The right arrow goes once the target passes this (between the last two panels' positions).
constexpr float kRightEnd = -10080;

/// Skins owned whatever their key holds.
bool ownedFromStart(int skin) { return skin >= 3 && skin <= 5; }


/// `from` moved toward `to` by at most `maxStep`, landing exactly on `to` when it is that close.
Vec2 moveTowards(Vec2 from, Vec2 to, float maxStep) {
    Vec2 d = to - from;
    float dist = d.length();
    if (dist <= maxStep || dist == 0) return to;
    // Scales the offset down to the length of maxStep: from 0 to -2400 with a step of 100 the
    // factor is 1/24, giving -100.
    return from + d * (maxStep / dist);
}
}  // namespace

void ShopScript::onStart() {
    for (int i = 0; i < kSkinCount; ++i)
        if (ownedFromStart(i) || prefs().getInt(prefkeys::skinBuy(i)) == 1) setShown(buyButton[i], false);
    const int a = storedSkin();
    setShown(selectButton[a], false);
    if (SceneObject* strip = shop.get()) {
        Vec3 p = strip->transform().localPosition();
        // Moving the strip left by the panel's own offset brings that panel to 0: skin 2 sits at
        // 4800, so the strip goes to -4800.
        strip->transform().setLocalPosition({-kPanelWidth * static_cast<float>(a), p.y, 0});
    }
    if (a == 0) setShown(leftButton, false);
    else if (a == static_cast<int>(skins.size()) - 1) setShown(rightButton, false);
    // Without this the first arrow press would count from 0 instead of from the panel on display.
    if (SceneObject* strip = shop.get()) finalShopPos = strip->transform().localPosition().x;
}

// The target is read afresh on each step, so a press during a glide simply redirects it. At the
// default speed one panel takes a third of a second, and once the strip has arrived the step
// leaves its x unchanged.
void ShopScript::onPhysicsStep() {
    if (!swapBegin) return;
    SceneObject* strip = shop.get();
    if (!strip) return;
    Vec3 p = strip->transform().localPosition();
    Vec2 next = moveTowards({p.x, p.y}, {finalShopPos, p.y}, gameTime().deltaTime() * swapTime);
    strip->transform().setLocalPosition({next.x, next.y, 0});
}

void ShopScript::skinChange(int skin) {
    if (!validSkin(skin)) return;
    prefs().setInt(prefkeys::kSkin, skin);
    prefs().save();
    playIfSet(click);
    // Exactly one choose button is hidden, that of the current skin; the previous skin gets its
    // button back.
    for (int i = 0; i < kSkinCount; ++i) setShown(selectButton[i], i != skin);
}

void ShopScript::buySkin(int skin) {
    if (!validSkin(skin)) return;
    const int total = prefs().getInt(prefkeys::kCoins);
    // A total equal to the price is enough, and the purchase then leaves 0 coins.
    if (total < price[skin]) {
        playIfSet(errorSound);
        return;
    }
    playIfSet(click);
    setShown(buyButton[skin], false);
    prefs().setInt(prefkeys::skinBuy(skin), 1);
    prefs().setInt(prefkeys::kCoins, total - price[skin]);
    // Saved once after both writes, so ownership and the reduced total go out together. Buying
    // does not choose the skin; that takes a separate skinChange.
    prefs().save();
    showCoins(total - price[skin]);
}

void ShopScript::swapRight() {
    finalShopPos -= kPanelWidth;
    swapBegin = true;
    setShown(leftButton, true);
    // From skin 4 the target goes from -9600 to -12000, past kRightEnd, and the arrow disappears;
    // at -9600 it still shows. The test uses the target, so the arrow goes at the press, not on
    // arrival.
    if (finalShopPos <= kRightEnd) setShown(rightButton, false);
}

void ShopScript::swapLeft() {
    finalShopPos += kPanelWidth;
    swapBegin = true;
    setShown(rightButton, true);
    if (finalShopPos >= 0) setShown(leftButton, false);
}

// Reports a bad index with the object's name, so the wrongly set button can be traced in the scene
// data.
bool ShopScript::validSkin(int skin) const {
    if (isSkinIndex(skin)) return true;
    trace().error("object '" + object().name + "': " + Registry::instance().nameOf(*this) + ": skin " +
                  std::to_string(skin) + " is not a skin index 0.." + std::to_string(kSkinCount - 1));
    return false;
}

// Only refreshes the display: without a MainMenu on this object or a text in it, the purchase
// still stands.
void ShopScript::showCoins(int total) {
    MainMenu* menu = object().getComponent<MainMenu>();
    if (!menu) return;
    if (Text* t = menu->coinsAmount.get()) t->setText(std::to_string(total));
}

}  // namespace gr
