// The menu scenes the game ships: a fresh installation's first main menu, the developer-only
// coin control, the menu music kept once through every menu (and the copies never heard), the
// scene names on the buttons, the screen transition covering everything on screen, titles that
// stand out from the backdrop, and level buttons locked while their level is not in the build.
#include <stdlib.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flow/LevelSelect.h"
#include "flow/LocationTileInfo.h"
#include "flow/MainMenu.h"
#include "flow/MenuNavigation.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/GameApi.h"
#include "platform/data/SceneManager.h"
#include "platform/render/Animator.h"
#include "platform/render/Png.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiRect.h"

namespace gr::test {
namespace {

const std::vector<std::string> kMenus = {"MainMenu", "Menu", "LevelsDesert", "LevelsCity", "Shop", "SettingsOk"};

class ShippedMenus : public ::testing::Test {
protected:
    ShippedMenus() : eng(EngineConfig{GRIDRUN_DATA_DIR}) {
        eng.trace().setQuiet(true);
        // The menus alone, so that these tests do not depend on the levels of the build.
        eng.scenes().setBuildOrder(kMenus);
    }
    void open(const std::string& scene) {
        std::string err;
        ASSERT_TRUE(eng.scenes().loadNow(scene, err)) << err;
        eng.frame(1.0 / 60);
    }
    /// Every button call in the active scene, inactive objects included, as (object, call).
    std::vector<std::pair<SceneObject*, const OpBinding*>> calls() {
        std::vector<std::pair<SceneObject*, const OpBinding*>> out;
        eng.scene().forEachObject([&](SceneObject& o) {
            for (Button* b : o.getComponents<Button>())
                for (const OpBinding& c : b->onClick.calls) out.push_back({&o, &c});
        });
        return out;
    }
    int musicObjects() {
        return static_cast<int>(eng.scene().findAllWithTag("MenuMusic").size() +
                                eng.keptScene().findAllWithTag("MenuMusic").size());
    }
    /// A player's tap on the middle of a control: pressed for a frame, released the next.
    void tap(const SceneObject& control) {
        const UiBox box = uiBox(control);
        const Vec2 at = CanvasViewport::forScreen().toPixels({(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2});
        eng.input().pressPointer(at);
        eng.frame(1.0 / 60);
        eng.input().releasePointer(at);
        eng.frame(1.0 / 60);
    }
    float db(const char* param) {
        float v = 123;
        EXPECT_TRUE(mixer().getFloat(param, v));
        return v;
    }
    Engine eng;
};

TEST_F(ShippedMenus, FreshInstallationStartsAtFullVolume) {
    mixer().setFloat("SoundsVolume", -40);
    mixer().setFloat("MusicVolume", -40);
    open("MainMenu");
    EXPECT_NEAR(db("SoundsVolume"), 0.0f, 1e-5);
    EXPECT_NEAR(db("MusicVolume"), 0.0f, 1e-5);
    EXPECT_EQ(eng.prefs().getInt("FirstEnter"), 1);
    SceneObject* music = findWithTag("MenuMusic");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->getComponent<AudioSource>()->isPlaying());
}

TEST_F(ShippedMenus, LaterLaunchKeepsTheChosenVolumes) {
    eng.prefs().setInt("FirstEnter", 1);
    eng.prefs().setFloat("SoundsVolumeSave", 0.1f);
    eng.prefs().setFloat("MusicVolumeSave", 0.0f);
    open("MainMenu");
    EXPECT_NEAR(db("SoundsVolume"), -20.0f, 1e-4);
    EXPECT_EQ(db("MusicVolume"), -std::numeric_limits<float>::infinity());
}

TEST_F(ShippedMenus, CoinControlOnlyWithTheDeveloperOption) {
    for (const std::string& scene : kMenus) {
        open(scene);
        for (auto [o, c] : calls())
            if (c->op->name == "coins") {
                EXPECT_TRUE(scene == "MainMenu" && o->name == "DevCoinsButton") << scene << ": " << o->name;
            }
    }
    ::unsetenv("GRIDRUN_DEVELOPER");
    eng.prefs().setInt("Coins", 3);
    open("MainMenu");
    SceneObject* dev = eng.scene().findIncludingInactive("DevCoinsButton");
    ASSERT_NE(dev, nullptr);
    EXPECT_FALSE(dev->activeInHierarchy()) << "a player never meets it";

    ::setenv("GRIDRUN_DEVELOPER", "1", 1);
    open("MainMenu");
    ::unsetenv("GRIDRUN_DEVELOPER");
    dev = eng.scene().find("DevCoinsButton");
    ASSERT_NE(dev, nullptr);
    tap(*dev);
    EXPECT_EQ(eng.prefs().getInt("Coins"), 700);
}

TEST_F(ShippedMenus, EveryMenuLoadsAndTheMusicPlaysOnOnce) {
    open("MainMenu");
    Ref<SceneObject> music(findWithTag("MenuMusic"));
    ASSERT_TRUE(music);
    for (const char* scene : {"Menu", "LevelsDesert", "LevelsCity", "Shop", "SettingsOk", "MainMenu", "Shop"}) {
        SCOPED_TRACE(scene);
        open(scene);
        eng.frame(1.0 / 60);
        EXPECT_TRUE(music) << "the first music object lives on";
        EXPECT_EQ(musicObjects(), 1);
    }
}

TEST_F(ShippedMenus, TheMusicCopyOfALaterMenuIsNeverHeard) {
    open("MainMenu");
    for (const char* scene : {"Menu", "LevelsDesert", "LevelsCity", "Shop", "SettingsOk", "MainMenu"}) {
        SCOPED_TRACE(scene);
        std::string err;
        ASSERT_TRUE(eng.scenes().loadNow(scene, err)) << err;
        // The scene's own copy waits for its removal until the end of the frame; the mixer must
        // not play its first notes over the music that is already running.
        SceneObject* copy = eng.scene().findIncludingInactive("MenuMusic");
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->getComponent<AudioSource>()->isPlaying());
        eng.frame(1.0 / 60);
        EXPECT_EQ(musicObjects(), 1);
    }
}

TEST_F(ShippedMenus, TheTransitionCoversTheWholeScreen) {
    for (const std::string& scene : kMenus) {
        SCOPED_TRACE(scene);
        open(scene);
        // The animator the screen's own scene change triggers.
        Animator* transition = nullptr;
        eng.scene().forEachObject([&](SceneObject& o) {
            if (transition) return;
            if (auto* m = o.getComponent<MainMenu>()) transition = m->transition.get();
            else if (auto* n = o.getComponent<MenuNavigation>()) transition = n->transition.get();
            else if (auto* l = o.getComponent<LevelSelect>()) transition = l->transition.get();
        });
        ASSERT_NE(transition, nullptr);
        for (int i = 0; i < 60; ++i) eng.frame(1.0 / 60);
        transition->setTrigger("Start");
        for (int i = 0; i < 45; ++i) eng.frame(1.0 / 60);  // the 0.75 s before a menu's load
        PngImage img;
        std::string err;
        ASSERT_TRUE(renderFrameImage(img, 1200, 540, err)) << err;
        int lit = 0;
        for (uint32_t p : img.rgba)
            if ((p >> 24) > 12 || ((p >> 16) & 255) > 12 || ((p >> 8) & 255) > 12) ++lit;
        EXPECT_EQ(lit, 0) << "buttons and texts stay visible over the closed transition";
    }
}

TEST_F(ShippedMenus, TitlesStandOutFromTheBackdrop) {
    for (const std::string& scene : kMenus) {
        SCOPED_TRACE(scene);
        open(scene);
        for (int i = 0; i < 60; ++i) eng.frame(1.0 / 60);  // the opening fade is over
        SceneObject* title = eng.scene().find("Title");
        ASSERT_NE(title, nullptr);
        const UiBox box = uiBox(*title);
        const CanvasViewport view = CanvasViewport::forTarget(1200, 540);
        const Vec2 a = view.toPixels({box.x0, box.y1}), b = view.toPixels({box.x1, box.y0});
        PngImage img;
        std::string err;
        ASSERT_TRUE(renderFrameImage(img, 1200, 540, err)) << err;
        // White letters need dark pixels next to them; a light sky alone gives almost none.
        int white = 0, dark = 0;
        for (int y = std::max(0, int(a.y)); y < std::min(img.h, int(b.y)); ++y)
            for (int x = std::max(0, int(a.x)); x < std::min(img.w, int(b.x)); ++x) {
                const uint32_t p = img.rgba[size_t(y) * img.w + x];
                const int r = p >> 24, g = (p >> 16) & 255, bl = (p >> 8) & 255;
                if (r > 235 && g > 235 && bl > 235) ++white;
                if (r * 3 + g * 6 + bl < 1000) ++dark;  // luminance below about 0.4
            }
        EXPECT_GT(white, 500) << "the title is drawn";
        EXPECT_GT(dark, white / 3) << "white " << white << ", dark " << dark;
    }
}

TEST_F(ShippedMenus, LevelButtonsOfLevelsNotInTheBuildAreLocked) {
    // A build with the first two desert levels: the other ten buttons have nothing to open.
    std::vector<std::string> order = kMenus;
    order.insert(order.begin() + 2, {"Desert1", "Desert2"});
    eng.scenes().setBuildOrder(order);
    open("LevelsDesert");
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        SceneObject* tile = eng.scene().find("Level" + std::to_string(n));
        ASSERT_NE(tile, nullptr);
        const bool inBuild = n <= 2;
        EXPECT_EQ(tile->getComponent<Button>()->enabled(), inBuild);
        EXPECT_EQ(tile->getComponent<Image>()->frame(), inBuild ? "unlocked" : "locked");
        SceneObject* number = eng.scene().findIncludingInactive("L" + std::to_string(n) + "Number");
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->activeSelf(), inBuild);
    }
    // A tap on a locked button starts nothing: no transition, the menu music keeps its volume.
    auto tap = [&](const char* name) {
        const UiBox box = uiBox(*eng.scene().find(name));
        const Vec2 at = CanvasViewport::forScreen().toPixels({(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2});
        eng.input().pressPointer(at);
        eng.frame(1.0 / 60);
        eng.input().releasePointer(at);
        eng.frame(1.0 / 60);
    };
    Animator* transition = eng.scene().find("LevelsManager")->getComponent<LevelSelect>()->transition.get();
    ASSERT_NE(transition, nullptr);
    tap("Level5");
    for (int i = 0; i < 30; ++i) eng.frame(1.0 / 60);
    EXPECT_EQ(transition->currentState(), "open");
    EXPECT_FLOAT_EQ(findWithTag("MenuMusic")->getComponent<AudioSource>()->volume(), 1.0f);
    tap("Level2");
    EXPECT_EQ(transition->currentState(), "cover");
}

// The choice of location tells each location's lock, price and coins won; the price is the one its
// level selection asks.
TEST_F(ShippedMenus, LocationTilesShowLockPriceAndCoinsWon) {
    std::vector<std::string> order = kMenus;
    order.insert(order.begin() + 2, {"Desert1", "Desert2", "City1"});
    eng.scenes().setBuildOrder(order);
    eng.prefs().setInt("Desert1", 3);
    eng.prefs().setInt("Desert2", 1);
    eng.prefs().setInt("Desert5", 3);  // not in this build: not counted
    open("LevelsCity");
    int cityPrice = -1;
    for (auto& [object, call] : calls())
        if (call->op->name == "BuyMap" && std::holds_alternative<int>(call->arg)) cityPrice = std::get<int>(call->arg);
    ASSERT_GT(cityPrice, 0) << "the city is sold on its level selection";

    open("Menu");
    auto text = [&](const char* name) { return eng.scene().findIncludingInactive(name)->getComponent<Text>()->text(); };
    auto shown = [&](const char* name) { return eng.scene().findIncludingInactive(name)->activeInHierarchy(); };
    EXPECT_EQ(text("DesertTileCoinsText"), "4/6");
    EXPECT_FALSE(shown("DesertTileLocked"));
    EXPECT_EQ(text("CityTileCoinsText"), "0/3");
    EXPECT_TRUE(shown("CityTileLocked"));
    EXPECT_EQ(text("CityTilePrice"), std::to_string(cityPrice));
    EXPECT_EQ(eng.scene().find("CityTile")->getComponent<LocationTileInfo>()->price, cityPrice);

    eng.prefs().setInt("CityBuy", 1);
    open("Menu");
    EXPECT_FALSE(shown("CityTileLocked"));
}

TEST_F(ShippedMenus, TheShopTellsEachSkinsSpeedAndJump) {
    open("Shop");
    auto text = [&](const std::string& name) {
        SceneObject* o = eng.scene().findIncludingInactive(name);
        return o ? o->getComponent<Text>()->text() : std::string("(no " + name + ")");
    };
    EXPECT_EQ(text("SkinSpeed0"), "SPEED \u00d71");
    EXPECT_EQ(text("SkinJump0"), "JUMP \u00d71");
    EXPECT_EQ(text("SkinSpeed5"), "SPEED \u00d71.5");
    EXPECT_EQ(text("SkinJump5"), "JUMP \u00d71.45");
    for (int skin = 1; skin < 5; ++skin) EXPECT_NE(text("SkinSpeed" + std::to_string(skin)), "") << skin;
}

TEST_F(ShippedMenus, ButtonsNameScenesThatExist) {
    const std::set<std::string> menus(kMenus.begin(), kMenus.end());
    for (const std::string& scene : kMenus) {
        open(scene);
        for (auto [o, c] : calls()) {
            const std::string op = c->type->name + "." + c->op->name;
            if (op == "MainMenuManagment.ToLevels" || op == "DesertLevelChooseManagment.LoadMenu") {
                ASSERT_TRUE(std::holds_alternative<std::string>(c->arg)) << scene << ": " << o->name;
                EXPECT_TRUE(menus.count(std::get<std::string>(c->arg))) << scene << ": " << o->name;
            }
        }
    }
}

// The settings' switch of the last run's path: a tap on its button flips it, the store keeps it and
// the button says which way it stands, also when the screen is opened again.
TEST_F(ShippedMenus, TheLastRunPathSwitchFlipsAndIsKept) {
    open("SettingsOk");
    auto state = [&] { return eng.scene().find("LastRunPathState")->getComponent<Text>()->text(); };
    auto tapSwitch = [&] {
        SceneObject* button = eng.scene().find("LastRunPathButton");
        ASSERT_NE(button, nullptr);
        tap(*button);
    };
    EXPECT_EQ(state(), "On");
    tapSwitch();
    EXPECT_EQ(eng.prefs().getInt("HideLastRunPath"), 1);
    EXPECT_EQ(state(), "Off");
    open("SettingsOk");
    EXPECT_EQ(state(), "Off");
    tapSwitch();
    EXPECT_EQ(eng.prefs().getInt("HideLastRunPath"), 0);
    EXPECT_EQ(state(), "On");
}

// The second settings page: the arrows turn between the pages (the first page as it always was),
// and each switch there flips its own key, says which way it stands and is kept for the next visit.
TEST_F(ShippedMenus, TheComfortPageSwitchesFlipTheirOwnKeys) {
    open("SettingsOk");
    auto shownPanel = [&](const char* name) { return eng.scene().findIncludingInactive(name)->activeInHierarchy(); };
    auto tapNamed = [&](const char* name) {
        SceneObject* o = eng.scene().find(name);
        ASSERT_NE(o, nullptr) << name;
        tap(*o);
    };
    EXPECT_TRUE(shownPanel("SettingsPanel"));
    EXPECT_FALSE(shownPanel("ComfortPanel"));
    tapNamed("NextPageButton");
    EXPECT_FALSE(shownPanel("SettingsPanel"));
    EXPECT_TRUE(shownPanel("ComfortPanel"));
    EXPECT_EQ(eng.scene().find("PageNumber")->getComponent<Text>()->text(), "2 / 2");

    struct Case {
        const char* row;
        const char* key;
        const char* freshState;
        int storedAfterTap;
    };
    const Case cases[] = {{"LeftHanded", "LeftHanded", "Off", 1},
                          {"CalmMotion", "CalmMotion", "Off", 1},
                          {"Haptics", "HapticsOff", "On", 1},
                          {"HazardOutline", "HazardOutline", "Off", 1}};
    auto state = [&](const Case& c) {
        return eng.scene().findIncludingInactive(std::string(c.row) + "State")->getComponent<Text>()->text();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(state(c), c.freshState);
        tapNamed((std::string(c.row) + "Button").c_str());
        EXPECT_EQ(eng.prefs().getInt(c.key), c.storedAfterTap);
        EXPECT_NE(state(c), c.freshState);
    }
    open("SettingsOk");
    EXPECT_TRUE(shownPanel("SettingsPanel")) << "the screen opens on its first page";
    tapNamed("PreviousPageButton");
    EXPECT_TRUE(shownPanel("ComfortPanel")) << "the pages turn round";
    for (const Case& c : cases) EXPECT_NE(state(c), c.freshState) << c.row;
    EXPECT_EQ(eng.prefs().getInt("HideLastRunPath"), 0) << "the first page's switch is its own";
}

}  // namespace
}  // namespace gr::test
