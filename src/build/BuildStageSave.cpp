// The saved build: the placed objects written to the preferences store before a restart, and
// recreated when the level opens again.
#include <cmath>
#include <string>

#include "build/BuildGrid.h"
#include "build/BuildStageScript.h"
#include "build/BuildStageUtil.h"
#include "flow/PrefKeys.h"
#include "platform/data/GameApi.h"

namespace gr {
using namespace buildstage;
using buildgrid::kBuildZ;

namespace {
constexpr int kSlope = 0, kJumper = 1, kPortal1 = 2, kPortal2 = 3, kBooster = 4, kGrav = 5;

bool finite(float a, float b) { return std::isfinite(a) && std::isfinite(b); }
}  // namespace

void BuildStageScript::SaveBuild() {
    Prefs& store = prefs();
    SceneObject* parent = buildObjectsParent.get();
    const int n = parent ? parent->childCount() : 0;
    for (int k = 0; k < n; ++k) {
        SceneObject* child = parent->child(k);
        const std::string& tag = child->tag;
        std::string type;
        if (tag == "Slope" || tag == "Jumper" || tag == "Booster" || tag == "GravityPlatform") {
            const Vec3 p = child->transform().position();
            store.setFloat(prefkeys::buildPosX(k), p.x);
            store.setFloat(prefkeys::buildPosY(k), p.y);
            type = tag == "GravityPlatform" ? "Grav" : tag;
        } else {
            SceneObject* first = child->child(0);
            SceneObject* second = child->child(1);
            if (first && second) {
                const Vec3 a = first->transform().position();
                const Vec3 b = second->transform().position();
                store.setFloat(prefkeys::buildPosX1(k), a.x);
                store.setFloat(prefkeys::buildPosY1(k), a.y);
                store.setFloat(prefkeys::buildPosX2(k), b.x);
                store.setFloat(prefkeys::buildPosY2(k), b.y);
                type = "Portal";
            }
            // A pair that lost a portal in play is written with an empty type: it restores as
            // nothing, instead of leaving an older save's entry at this index to be read.
        }
        store.setString(prefkeys::buildType(k), type);
    }
    store.setInt(prefkeys::kSlopesAm, slopesAmount);
    store.setInt(prefkeys::kJumpersAm, jumpersAmount);
    store.setInt(prefkeys::kPortalsAm, portalsAmount);
    store.setInt(prefkeys::kBoostersAm, boostersAmount);
    store.setInt(prefkeys::kGravsAm, gravsAmount);
    store.setInt(prefkeys::kObjectsAmount, n);
}

void BuildStageScript::LoadBuild() {
    Prefs& store = prefs();
    const int n = store.getInt(prefkeys::kObjectsAmount);
    // Every entry of a save made in this level took one item of its stock, so a save can never hold
    // more entries than the level's whole stock. A larger number is damage; reading on would only
    // spend time on keys that cannot be sound.
    const int stock = std::max(0, startSlopesAm) + std::max(0, startJumpersAm) + std::max(0, startPortalsAm) +
                      std::max(0, startBoostersAm) + std::max(0, startGravsAm);
    const int entries = std::min(n, stock);
    SceneObject* parent = buildObjectsParent.get();

    for (int k = 0; k < entries; ++k) {
        const std::string type = store.getString(prefkeys::buildType(k));
        int* count = nullptr;
        int templateIndex = -1;
        if (type == "Slope") count = &slopesAmount, templateIndex = kSlope;
        else if (type == "Jumper") count = &jumpersAmount, templateIndex = kJumper;
        else if (type == "Booster") count = &boostersAmount, templateIndex = kBooster;
        else if (type == "Grav") count = &gravsAmount, templateIndex = kGrav;

        if (count) {
            const float x = store.getFloat(prefkeys::buildPosX(k));
            const float y = store.getFloat(prefkeys::buildPosY(k));
            // An entry the stock cannot pay for, or one with no usable position, is skipped.
            if (*count <= 0 || !finite(x, y)) continue;
            SceneObject* obj = createBuildObject(templateIndex, {x, y, kBuildZ});
            if (!obj) continue;
            adoptRestored(obj, parent);
            *count -= 1;
            if (templateIndex == kBooster) obj->transform().setLocalScale({0.8f, 0.8f, 1.0f});
            if (templateIndex == kGrav) obj->transform().setLocalScale({1.0f, 1.0f, 1.0f});
        } else if (type == "Portal") {
            const float x1 = store.getFloat(prefkeys::buildPosX1(k));
            const float y1 = store.getFloat(prefkeys::buildPosY1(k));
            const float x2 = store.getFloat(prefkeys::buildPosX2(k));
            const float y2 = store.getFloat(prefkeys::buildPosY2(k));
            // A level offers one pair at most; half a pair is never restored.
            if (portalsAmount <= 0 || !finite(x1, y1) || !finite(x2, y2)) continue;
            SceneObject* pair = portalsParent ? instantiate(portalsParent, Vec3{}, Quat{}) : nullptr;
            SceneObject* first = createBuildObject(kPortal1, {x1, y1, kBuildZ});
            SceneObject* second = createBuildObject(kPortal2, {x2, y2, kBuildZ});
            if (!pair || !first || !second) {  // broken level data, reported at set-up
                destroy(pair);
                destroy(first);
                destroy(second);
                continue;
            }
            portalsParentObject = pair;
            pair->setParent(parent);
            adoptRestored(first, pair);
            adoptRestored(second, pair);
            portalsZeroOnStart = false;
            portalsAmount -= 1;
        }
        // Any other type restores nothing for this index.
    }
    writeCounters();
}

void BuildStageScript::adoptRestored(SceneObject* obj, SceneObject* parent) {
    builderCheck.push_back(obj->transform().position());
    setSortingOrder(obj, 0);
    CheckCounter += 1;
    obj->setParent(parent);
}

}  // namespace gr
