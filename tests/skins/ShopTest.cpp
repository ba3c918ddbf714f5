// Skin shop: the carousel on the chosen skin, buying and choosing, the arrows and the glide;
// and the skin showcase.
#include <string>

#include "support/MenuFixture.h"
#include "flow/MainMenu.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Text.h"
#include "skins/ShopScript.h"
#include "skins/SkinStats.h"
#include "skins/SkinShowAnim.h"

namespace gr::test {
namespace {

// Runs the skin shop and the skin showcase in small scenes built from JSON text, and checks which
// buttons show, where the strip of skins stands, and what is stored. shopScene() lays six skins
// 2400 units apart, so skin i is in view when the strip's x is -2400 * i. The shop takes its
// opening state from the store, so tests set prefs first, then call openShop(), then press buttons
// through the ShopScript methods. Frames must run before a glide shows in the strip's position. A
// separate table test covers the text of the skin factors.
std::string shopScene() {
    std::string skins, selects, buys, objects;
    for (int i = 0; i < 6; ++i) {
        std::string n = std::to_string(i);
        skins += std::string(i ? ", " : "") + "\"Skin" + n + "\"";
        selects += std::string(i ? ", " : "") + "\"Select" + n + "\"";
        buys += std::string(i ? ", " : "") + "\"Buy" + n + "\"";
        objects += R"(, { "name": "Skin)" + n + R"(", "position": [)" + std::to_string(2400 * i) +
                   R"(, 0], "components": [ { "type": "Image" } ], "children": [
                        { "name": "Select)" + n + R"(" }, { "name": "Buy)" + n + R"(" } ] })";
    }
    // The strip starts at x 777, a place no skin corresponds to, so a test can tell that the shop
    // has moved it. The price list runs by skin index: skin 2 costs 200.
    return R"({ "objects": [ )" + MenuFixture::commonObjects() + R"(
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
          { "name": "Coins", "components": [ { "type": "Text", "text": "?" } ] },
          { "name": "Left" }, { "name": "Right" },
          { "name": "Strip", "position": [777, 40, 3], "children": [ { "name": "Start" } )" + objects + R"( ] } ] },
      { "name": "ShopObject", "components": [
          { "type": "ShopScript", "skins": [)" + skins + R"(], "selectButton": [)" + selects + R"(],
            "buyButton": [)" + buys + R"(], "click": "Click", "errorSound": "Error", "shop": "Strip",
            "leftButton": "Left", "rightButton": "Right", "price": [0, 100, 200, 300, 300, 300] },
          { "type": "MainMenuManagment", "clickSound": "Click", "coinsAmount": "Coins" } ] } ] })";
}

class Shop : public MenuFixture {
protected:
    // Loads the scene afresh and runs one frame so that its behaviours have started before
    // anything is checked. The store keeps its values across calls, which is why the looping tests
    // set every pref they depend on before each opening.
    void openShop() {
        load(shopScene());
        frames(1);
    }
    ShopScript& shop() { return comp<ShopScript>("ShopObject"); }
    Vec3 strip() { return find("Strip")->transform().localPosition(); }
    // Joins the indices of the visible objects with this prefix: if only Buy0 and Buy2 show, the
    // result is "02". One comparison then covers all six buttons.
    std::string shownList(const char* prefix) {
        std::string s;
        for (int i = 0; i < 6; ++i)
            if (shown(prefix + std::to_string(i))) s += std::to_string(i);
        return s;
    }
};

TEST_F(Shop, FirstVisitOpensOnSkinZero) {
    openShop();
    EXPECT_FLOAT_EQ(strip().x, 0.0f);
    EXPECT_FLOAT_EQ(strip().y, 40.0f) << "only x is placed";
    EXPECT_FLOAT_EQ(strip().z, 0.0f);
    EXPECT_FLOAT_EQ(shop().finalShopPos, 0.0f);
    EXPECT_FALSE(shown("Left"));
    EXPECT_TRUE(shown("Right"));
    EXPECT_EQ(shownList("Buy"), "012") << "skins 3, 4 and 5 are owned from the start";
    // The chosen skin has no select button, and with nothing stored that is skin 0.
    EXPECT_EQ(shownList("Select"), "12345");
    EXPECT_FALSE(shop().swapBegin);
}

TEST_F(Shop, OpensOnTheChosenSkin) {
    struct Case {
        int skin;
        float x;
        bool left, right;
    };
    // The positions are -2400 times the skin: 5 gives -12000 and 2 gives -4800. The two ends each
    // lose the arrow that would lead past them, and skin 2 in the middle keeps both.
    const Case cases[] = {{5, -12000, true, false}, {2, -4800, true, true}, {0, 0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("skin " + std::to_string(c.skin));
        store().setInt("Skin", c.skin);
        store().setInt("1Buy", 1);
        openShop();
        EXPECT_FLOAT_EQ(strip().x, c.x);
        EXPECT_FLOAT_EQ(shop().finalShopPos, c.x);
        EXPECT_EQ(shown("Left"), c.left);
        EXPECT_EQ(shown("Right"), c.right);
        EXPECT_FALSE(shown("Select" + std::to_string(c.skin)));
        // Skin 1 was bought through "1Buy", and 3 to 5 are owned from the start. Choosing a skin
        // is not owning it: 2 and 0 keep their buy buttons even while chosen.
        EXPECT_EQ(shownList("Buy"), "02") << "a bought skin shows no buy button";
    }
}

TEST_F(Shop, BuyingWithCoins) {
    struct Case {
        const char* name;
        int coins;
        bool bought;
        int coinsAfter;
    };
    // Skin 2 costs 200, so the cases sit on both sides of the limit: 199 buys nothing, 200 leaves
    // 0 and 450 leaves 250.
    const Case cases[] = {{"one short", 199, false, 199}, {"exactly the price", 200, true, 0}, {"plenty", 450, true, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().setInt("Coins", c.coins);
        // The case before may have bought the skin, and the store outlives the scene, so ownership
        // is reset or the next purchase would start from an owned skin.
        store().setInt("2Buy", 0);
        openShop();
        EXPECT_EQ(comp<Text>("Coins").text(), std::to_string(c.coins)) << "the shop's main-menu behaviour shows it";
        store().setInt("Scheme", 0);  // something unsaved, so that a save shows
        shop().buySkin(2);
        EXPECT_EQ(store().getInt("Coins"), c.coinsAfter);
        EXPECT_EQ(store().getInt("2Buy"), c.bought ? 1 : 0);
        EXPECT_EQ(shown("Buy2"), !c.bought);
        EXPECT_EQ(comp<Text>("Coins").text(), std::to_string(c.coinsAfter));
        EXPECT_EQ(comp<AudioSource>("Click").isPlaying(), c.bought);
        EXPECT_EQ(comp<AudioSource>("Error").isPlaying(), !c.bought);
        // A purchase saves the store, and that clears the mark set by "Scheme" too; a refused one
        // saves nothing, so the mark stays.
        EXPECT_EQ(store().dirty(), !c.bought);
        EXPECT_EQ(store().getInt("Skin"), 0) << "a bought skin is not chosen by itself";
        EXPECT_TRUE(shown("Select2"));
    }
}

TEST_F(Shop, ChoosingASkin) {
    store().setInt("Skin", 1);
    openShop();
    // Leaves an unsaved change behind, so a clean store after skinChange shows that a save took
    // place.
    store().setInt("Scheme", 0);
    shop().skinChange(4);
    EXPECT_EQ(store().getInt("Skin"), 4);
    EXPECT_FALSE(store().dirty()) << "the choice is saved";
    EXPECT_TRUE(comp<AudioSource>("Click").isPlaying());
    // Only the newly chosen skin loses its select button; skin 1, chosen before, gets its own
    // back.
    EXPECT_EQ(shownList("Select"), "01235");
    shop().skinChange(0);
    EXPECT_EQ(shownList("Select"), "12345");
}

TEST_F(Shop, SkinIndexOutsideTheShopIsRefused) {
    store().setInt("Coins", 1000);
    openShop();
    // Valid indices are 0 to 5, so 6 is the first one past the end and -1 the first below. Both
    // calls must report an error and leave the choice and the coins alone.
    shop().skinChange(6);
    shop().buySkin(-1);
    EXPECT_EQ(store().getInt("Skin"), 0);
    EXPECT_EQ(store().getInt("Coins"), 1000);
    EXPECT_TRUE(errorMentions("skin 6"));
    EXPECT_TRUE(errorMentions("skin -1"));
}

TEST_F(Shop, TwoQuickRightPressesGlideStraightToTheSecondNextSkin) {
    openShop();
    runFor(0.2);
    EXPECT_FLOAT_EQ(strip().x, 0.0f) << "no glide before an arrow press";
    // Both presses come before any frame runs. Each moves the target by 2400 from the previous
    // target, not from where the strip stands, so together they give -4800.
    shop().swapRight();
    shop().swapRight();
    EXPECT_FLOAT_EQ(shop().finalShopPos, -4800.0f);
    EXPECT_TRUE(shop().swapBegin);
    EXPECT_TRUE(shown("Left"));
    EXPECT_TRUE(shown("Right"));
    float last = strip().x;
    bool passedFirst = false;
    for (int f = 0; f < 60; ++f) {
        frames(1);
        float x = strip().x;
        // Equality is allowed because the strip moves in physics steps: 7200 / 144 is 50 steps a
        // second, fewer than the 60 frames, so some frames move nothing.
        EXPECT_LE(x, last);
        EXPECT_LE(last - x, 144.0f + 0.01f) << "at most 7200 units a second: 144 per physics step";
        EXPECT_GE(x, -4800.0f) << "never beyond the target";
        // Seen strictly between the two skins, the strip has gone past -2400 and is still on its
        // way to -4800.
        if (x < -2400 && x > -4800) passedFirst = true;
        last = x;
    }
    EXPECT_TRUE(passedFirst) << "it does not stop at the skin in between";
    EXPECT_FLOAT_EQ(strip().x, -4800.0f);
    EXPECT_FLOAT_EQ(strip().y, 40.0f);
    EXPECT_FLOAT_EQ(strip().z, 0.0f);
}

TEST_F(Shop, ArrowsHideAtTheEnds) {
    openShop();
    // The fifth press reaches the last skin at -12000, so the right arrow must show after presses
    // 1 to 4 and vanish after 5.
    for (int i = 1; i <= 5; ++i) {
        shop().swapRight();
        EXPECT_EQ(shown("Right"), i < 5) << "after " << i << " presses";
    }
    EXPECT_FLOAT_EQ(shop().finalShopPos, -12000.0f);
    shop().swapLeft();
    EXPECT_TRUE(shown("Right"));
    // One left press has already been made, so four more lead back to skin 0. The left arrow is
    // checked before each press, as it may only vanish after the last.
    for (int i = 4; i >= 1; --i) {
        EXPECT_TRUE(shown("Left"));
        shop().swapLeft();
    }
    EXPECT_FLOAT_EQ(shop().finalShopPos, 0.0f);
    EXPECT_FALSE(shown("Left"));
    // No frame ran during the presses, so only the target travelled. It is back where the strip
    // stands, and two seconds of frames must not move the strip.
    runFor(2.0);
    EXPECT_FLOAT_EQ(strip().x, 0.0f);
}

TEST_F(Shop, ShortListsFailTheLoad) {
    std::string scene = shopScene();
    // 28 is the length of the price text being replaced. It leaves three prices for six skins, and
    // the load must fail with the field's name and the required count.
    scene.replace(scene.find("[0, 100, 200, 300, 300, 300]"), 28, "[0, 100, 200]");
    std::string err;
    EXPECT_FALSE(eng.scenes().loadFromJson("Fixture", nlohmann::json::parse(scene), err));
    EXPECT_NE(err.find("price"), std::string::npos) << err;
    EXPECT_NE(err.find("at least 6"), std::string::npos) << err;
}

std::string showcaseScene(int images) {
    std::string list, objects;
    for (int i = 0; i < images; ++i) {
        list += std::string(i ? ", " : "") + "\"P" + std::to_string(i) + "\"";
        // Every object ends with a comma because the Showcase object follows them in the same
        // list.
        objects += R"({ "name": "P)" + std::to_string(i) + R"(" }, )";
    }
    return R"({ "objects": [ )" + objects + R"(
        { "name": "Showcase", "components": [ { "type": "SkinShowAnim", "playerImages": [)" + list + "] } ] } ] }";
}

TEST_F(Shop, ShowcasePilesUpImagesOneASecond) {
    load(showcaseScene(5));
    // The showcase works with four images, so the fifth is hidden beforehand; a "4" in the pile
    // would mean that it had been switched on.
    find("P4")->setActive(false);
    frames(1);
    auto pile = [&] {
        std::string s;
        for (int i = 0; i < 5; ++i)
            if (shown("P" + std::to_string(i))) s += std::to_string(i);
        return s;
    };
    EXPECT_EQ(pile(), "0");
    // One image is added each second up to four, then the pile falls back to the first, a cycle of
    // four seconds.
    const char* expected[] = {"0", "01", "012", "0123", "0", "01", "012"};
    // Moves the samples to the middle of each second, so a change landing a frame early or late
    // does not alter the result.
    runFor(0.5);
    for (const char* e : expected) {
        EXPECT_EQ(pile(), e) << "at " << eng.clock().time() << " s";
        runFor(1.0);
    }
}

TEST_F(Shop, ShowcaseNeedsFourImages) {
    std::string err;
    EXPECT_FALSE(eng.scenes().loadFromJson("Fixture", nlohmann::json::parse(showcaseScene(3)), err));
    EXPECT_NE(err.find("playerImages"), std::string::npos) << err;
}

}  // namespace
}  // namespace gr::test

// A skin's handling in the shop is told against the first runner's, from the table the level's
// characters use.
TEST(SkinStats, FactorsAgainstTheFirstRunner) {
    struct Case {
        float value, base;
        const char* shown;
    };
    // The ratio is shown with at most two decimals and no trailing zeros: 11.5 / 11 is 1.04545 and
    // becomes 1.05, 16 / 11 is 1.4545 and becomes 1.45, and an equal value is a plain 1. The
    // escape is the multiplication sign.
    const Case cases[] = {
        {1.0f, 1.0f, "\u00d71"}, {1.1f, 1.0f, "\u00d71.1"}, {11.5f, 11.0f, "\u00d71.05"}, {16.0f, 11.0f, "\u00d71.45"},
    };
    for (const Case& c : cases) EXPECT_EQ(gr::relativeFactor(c.value, c.base), c.shown) << c.value << " / " << c.base;
}
