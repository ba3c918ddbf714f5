// The coin economy as the shipped scenes set it: what the city and the skins cost against the coins
// the level screens' levels hold, and the prices the buttons show against what they charge (the
// choice of location's tile is held to the city's price by the menu tests).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kScenes = fs::path(GRIDRUN_DATA_DIR) / "scenes";

json readScene(const std::string& name) {
    std::ifstream in(kScenes / (name + ".json"));
    return json::parse(in, nullptr, false);
}

/// Calls `visit` on every object of a scene, children included.
void forEachObject(const json& node, const std::function<void(const json&)>& visit) {
    if (node.is_object()) {
        if (node.contains("name")) visit(node);
        for (const char* key : {"objects", "children"})
            if (node.contains(key)) forEachObject(node[key], visit);
    } else if (node.is_array()) {
        for (const auto& n : node) forEachObject(n, visit);
    }
}

/// The onClick calls of every button in a scene whose call is `call`.
std::vector<json> buttonCalls(const json& scene, const std::string& call) {
    std::vector<json> out;
    forEachObject(scene, [&](const json& o) {
        for (const auto& c : o.value("components", json::array()))
            if (c.value("type", "") == "Button" && c.contains("onClick") && c["onClick"].value("call", "") == call)
                out.push_back(c["onClick"]);
    });
    return out;
}

/// The text of the object named `name`, or "" when it has none.
std::string textOf(const json& scene, const std::string& name) {
    std::string text;
    forEachObject(scene, [&](const json& o) {
        if (o.value("name", "") != name) return;
        for (const auto& c : o.value("components", json::array()))
            if (c.value("type", "") == "Text") text = c.value("text", "");
    });
    return text;
}

json shopScript(const json& shop) {
    json found;
    forEachObject(shop, [&](const json& o) {
        for (const auto& c : o.value("components", json::array()))
            if (c.value("type", "") == "ShopScript") found = c;
    });
    return found;
}

int levelTiles(const std::string& levelsScene) {
    return static_cast<int>(buttonCalls(readScene(levelsScene), "DesertLevelChooseManagment.LoadLevelFunc").size());
}

}  // namespace

TEST(Economy, PriceLabelsShowWhatTheButtonsCharge) {
    const json city = readScene("LevelsCity");
    const auto buys = buttonCalls(city, "DesertLevelChooseManagment.BuyMap");
    ASSERT_EQ(buys.size(), 1u) << "LevelsCity has one buy button";
    const int cityPrice = buys[0].value("arg", -1);
    EXPECT_EQ(textOf(city, "BuyPriceLabel"), std::to_string(cityPrice));


    const json shop = readScene("Shop");
    const json script = shopScript(shop);
    ASSERT_TRUE(script.contains("price") && script.contains("buyButton")) << "Shop has no ShopScript with prices";
    for (size_t skin = 0; skin < script["buyButton"].size(); ++skin) {
        if (script["buyButton"][skin].is_null()) continue;
        SCOPED_TRACE("skin " + std::to_string(skin));
        const std::string button = script["buyButton"][skin].get<std::string>();
        EXPECT_EQ(textOf(shop, button + "Price"), std::to_string(script["price"][skin].get<int>()));
    }
}

TEST(Economy, EveryCoinBuysEverythingAndTwoAPerLevelOpenTheCity) {
    const int desertLevels = levelTiles("LevelsDesert");
    const int cityLevels = levelTiles("LevelsCity");
    ASSERT_EQ(desertLevels, 12);
    ASSERT_EQ(cityLevels, 12);

    const auto buys = buttonCalls(readScene("LevelsCity"), "DesertLevelChooseManagment.BuyMap");
    ASSERT_EQ(buys.size(), 1u);
    const int cityPrice = buys[0].value("arg", 0);

    const json script = shopScript(readScene("Shop"));
    int skins = 0;
    for (size_t skin = 0; skin < script["buyButton"].size(); ++skin)
        if (!script["buyButton"][skin].is_null()) skins += script["price"][skin].get<int>();

    // A player who takes every coin of every level can afford the city and every skin for sale.
    EXPECT_LE(cityPrice + skins, 3 * (desertLevels + cityLevels)) << "city " << cityPrice << ", skins " << skins;
    // One who takes two coins a level opens the city before the desert's last level.
    EXPECT_LE(cityPrice, 2 * (desertLevels - 1));
    EXPECT_GT(cityPrice, 0) << "the city is bought, not given";
}
