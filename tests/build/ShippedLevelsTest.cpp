// Every level of the game gives its build stage all the objects and templates the stage needs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <nlohmann/json.hpp>

#include "build/BuildStageScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/GameApi.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/SpriteSheet.h"
#include "platform/render/Tilemap.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

using namespace gr;

namespace {
/// Loads every scene of the build order in turn, runs its first frame and, in a level (a scene
/// with a build stage), calls `check`. Skips the test when the build has no level yet.
template <class Check>
void forEachLevel(Check check) {
    Engine eng(EngineConfig{GRIDRUN_DATA_DIR});
    eng.trace().setQuiet(true);
    std::string err;
    ASSERT_TRUE(eng.scenes().loadBuildOrder(err)) << err;
    int levels = 0;
    for (const std::string& name : eng.scenes().buildOrder()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(eng.scenes().loadNow(name, err)) << err;
        eng.frame(1.0 / 60);
        auto* bs = eng.scene().findComponent<BuildStageScript>();
        if (!bs) continue;
        ++levels;
        check(eng, *bs);
    }
    if (levels == 0) GTEST_SKIP() << "no level scenes in the build order yet";
}
}  // namespace

TEST(ShippedLevels, EveryBuildStageIsFullyWired) {
    forEachLevel([](Engine& eng, BuildStageScript& stage) {
        BuildStageScript* bs = &stage;
        for (const TraceEvent& e : eng.trace().events())
            EXPECT_TRUE(e.name != "error" || e.detail.find("BuildStageScript") == std::string::npos) << e.detail;
        // Each kind's template can be placed in this level.
        for (size_t k = 0; k < bs->buildTemplates.size(); ++k) {
            SceneObject* o = instantiate(bs->buildTemplates[k], Vec3{0.5f, 0.5f, 7}, Quat{});
            EXPECT_NE(o, nullptr) << "BuildObjects[" << k << "]: " << (eng.trace().events().empty() ? "" : eng.trace().events().back().detail);
            destroy(o);
        }
        SceneObject* pair = instantiate(bs->portalsParent, Vec3{}, Quat{});
        EXPECT_NE(pair, nullptr) << "portalsParent";
        destroy(pair);
        eng.frame(1.0 / 60);
    });
}

// The start ghost shows the player where the run begins; a cactus or a rock on that cell hides it.
TEST(ShippedLevels, TheStartCellIsFreeOfDecoration) {
    forEachLevel([](Engine& eng, BuildStageScript& stage) {
        SceneObject* ghost = eng.scene().findIncludingInactive("StartGhost");
        ASSERT_NE(ghost, nullptr) << "the level's Characters have no StartGhost";
        const Tilemap* tiles = stage.object().getComponent<Tilemap>();
        ASSERT_NE(tiles, nullptr);
        const Vec3 start = ghost->transform().position();
        const TileCell cell = tiles->worldToCell({start.x, start.y});
        EXPECT_FALSE(tiles->hasTile(cell.cx, cell.cy))
            << "the start cell (" << start.x << ", " << start.y << ") holds " << tiles->frameAt(cell.cx, cell.cy);
    });
}

// A tutorial page turns with the "forward" glyph: the "next" glyph is the next level's, on the
// level-complete panel, and a player who learned one must not mistake the other.
TEST(ShippedLevels, TutorialPagesTurnWithTheirOwnGlyph) {
    forEachLevel([](Engine& eng, BuildStageScript&) {
        eng.scene().forEachObject([&](SceneObject& o) {
            for (Button* b : o.getComponents<Button>())
                for (const OpBinding& call : b->onClick.calls) {
                    if (!call.type || call.type->name != "Tutorial") continue;
                    for (Image* icon : o.getComponentsInChildren<Image>(true))
                        EXPECT_NE(icon->frame(), "next") << o.name << " turns a tutorial page";
                }
        });
    });
}

namespace {
struct Area {
    float x0, y0, x1, y1;
    std::string what;
    bool overlaps(const Area& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

std::string describe(const Area& a) {
    std::ostringstream s;
    s << a.what << " (" << a.x0 << ", " << a.y0 << ")-(" << a.x1 << ", " << a.y1 << ")";
    return s.str();
}

// Every cell a known build of the level places something on: the level's own solution, its
// replays for the other skins and the hold-right runs, and the builds the solver found winning.
std::vector<Area> buildCells(const std::string& level) {
    namespace fs = std::filesystem;
    const fs::path tests(GRIDRUN_TESTS_ROOT);
    std::vector<fs::path> files{fs::path(GRIDRUN_DATA_DIR) / "solutions" / (level + ".json")};
    for (const char* dir : {"skins", "holdright"})
        for (const auto& e : fs::directory_iterator(tests / "solutions" / dir))
            if (e.path().filename().string().rfind(level + "-", 0) == 0 || e.path().stem() == level)
                files.push_back(e.path());
    std::vector<Area> out;
    std::set<std::pair<float, float>> seen;
    auto cellAt = [&](const nlohmann::json& p, const std::string& from) {
        const float x = std::floor(p[0].get<float>()), y = std::floor(p[1].get<float>());
        if (seen.insert({x, y}).second) out.push_back({x, y, x + 1, y + 1, "a build cell of " + from});
    };
    for (const fs::path& f : files) {
        std::ifstream in(f);
        if (!in) continue;
        // Held in a variable: a range-for over a member of the parsed temporary reads freed memory.
        nlohmann::json replay = nlohmann::json::parse(in);
        for (const auto& step : replay["steps"])
            if (step.contains("press")) cellAt(step["press"], f.filename().string());
    }
    std::ifstream report(tests.parent_path() / "docs" / "levels" / "solver" / (level + ".json"));
    if (report) {
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
            if (j.is_object()) {
                for (const char* key : {"cell", "exit"})
                    if (j.contains(key) && j[key].is_array() && j[key].size() == 2 && j[key][0].is_number())
                        cellAt(j[key], "the solver report");
                for (const auto& [k, v] : j.items()) walk(v);
            } else if (j.is_array()) {
                for (const auto& v : j) walk(v);
            }
        };
        walk(nlohmann::json::parse(report));
    }
    return out;
}

// What a player must see unhidden: the coins, the flag, the hazards and the start with its arrow.
std::vector<Area> playAreas(Scene& scene) {
    std::vector<Area> out;
    scene.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy() && o.name != "StartGhost") return;
        const Vec3 p = o.transform().position();
        if (o.tag == "Coin") out.push_back({p.x - 0.5f, p.y - 0.5f, p.x + 0.5f, p.y + 0.5f, "coin " + o.name});
        else if (o.tag == "Finish") out.push_back({p.x - 0.6f, p.y, p.x + 0.6f, p.y + 2, "the flag"});
        else if (o.tag == "Spikes" || o.tag == "Saw" || o.tag == "Gun" || o.tag == "LightWall")
            // A cell of margin each side, so no prop stands against a hazard as if part of it.
            out.push_back({p.x - 1.5f, p.y - 1, p.x + 1.5f, p.y + 1, o.tag + " " + o.name});
        else if (o.name == "StartGhost") out.push_back({p.x - 0.5f, p.y - 0.5f, p.x + 1.5f, p.y + 0.5f, "the start"});
    });
    return out;
}

// The painted pixels of each decoration cell, in world units: a tile nothing collides with, on the
// level's map or on a decoration layer.
std::vector<Area> decorationAreas(const Tilemap& tiles) {
    std::vector<Area> out;
    const SpriteSheet* sheet = spriteLibrary().find(tiles.tileset());
    if (!sheet) return out;
    const Vec2 base = tiles.transform().position().xy() + tiles.origin();
    for (int cy = 0; cy < tiles.height(); ++cy)
        for (int cx = 0; cx < tiles.width(); ++cx) {
            if (!tiles.hasTile(cx, cy) || tiles.isSolid(cx, cy)) continue;
            const SpriteFrame* f = sheet->frame(tiles.frameAt(cx, cy));
            if (!f) continue;
            int left = f->w, right = -1, top = f->h, bottom = -1;
            for (int y = 0; y < f->h; ++y)
                for (int x = 0; x < f->w; ++x)
                    if (f->at(x, y) & 0xffu) {
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                    }
            if (right < 0) continue;
            const float ppu = sheet->ppu;
            out.push_back({base.x + cx + left / ppu, base.y + cy + (f->h - 1 - bottom) / ppu,
                           base.x + cx + (right + 1) / ppu, base.y + cy + (f->h - top) / ppu,
                           "'" + f->name + "' of " + tiles.object().name});
        }
    return out;
}
}  // namespace

// Props dress a level without misleading: nothing collides with them, they are drawn behind
// everything of play, and none of them covers a coin, the flag, a hazard, the start or a cell
// that a known build uses.
TEST(ShippedLevels, DecorationsKeepClearOfPlay) {
    forEachLevel([](Engine& eng, BuildStageScript&) {
        Scene& scene = eng.scene();
        const std::string level = scene.name();
        std::vector<Area> clear = playAreas(scene);
        for (Area& a : buildCells(level)) clear.push_back(std::move(a));
        int playOrder = 1 << 30;
        scene.forEachObject([&](SceneObject& o) {
            if (o.tag == "Coin" || o.tag == "Finish" || o.tag == "Player" || o.tag == "Spikes" || o.tag == "Saw")
                for (SpriteRenderer* r : o.getComponents<SpriteRenderer>()) playOrder = std::min(playOrder, r->sortingOrder());
        });
        int layers = 0;
        scene.forEachObject([&](SceneObject& o) {
            for (Tilemap* tiles : o.getComponents<Tilemap>()) {
                if (!tiles->solidCells().empty()) {
                    ASSERT_EQ(o.tag, "Map") << o.name << ": only the map's tilemap has ground";
                } else {
                    ++layers;
                    EXPECT_TRUE(o.getComponents<Collider2D>().empty()) << o.name << " is a decoration layer with a collider";
                    EXPECT_LT(tiles->sortingOrder(), playOrder) << o.name << " is drawn over the runner or a coin";
                }
                for (const Area& d : decorationAreas(*tiles))
                    for (const Area& c : clear)
                        EXPECT_FALSE(d.overlaps(c)) << level << ": " << describe(d) << " covers " << describe(c);
            }
        });
        EXPECT_LE(layers, 1) << "a level's props belong in one layer, not an object each";
    });
}
