// The saved build: the placed objects written to the preferences store before a restart, and
// recreated when the level opens again.
#include <cmath>
#include <string>

#include "build/BuildGrid.h"
#include "build/BuildStageScript.h"
#include "build/BuildStageUtil.h"
#include "progress/PrefKeys.h"
#include "platform/data/GameApi.h"

namespace gr {
using namespace buildstage;
using buildgrid::kBuildZ;

namespace {
constexpr int kSlope = 0, kJumper = 1, kPortal1 = 2, kPortal2 = 3, kBooster = 4, kGrav = 5;

bool finite(float a, float b) { return std::isfinite(a) && std::isfinite(b); }
}  // namespace

void BuildStageScript::saveBuild() {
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

void BuildStageScript::loadBuild() {
    Prefs& store = prefs();
    const int n = store.getInt(prefkeys::kObjectsAmount);
    // Every entry of a save made in this level took one item of its stock, so a save can never hold
    // more entries than the level's whole stock. A larger number is damage; reading on would only
    // spend time on keys that cannot be sound.
    const int stock = std::max(0, startSlopes) + std::max(0, startJumpers) + std::max(0, startPortals) +
                      std::max(0, startBoosters) + std::max(0, startGravs);
    const int entries = std::min(n, stock);

    for (int k = 0; k < entries; ++k) {
        const std::string type = store.getString(prefkeys::buildType(k));
        if (type == "Slope" || type == "Jumper" || type == "Booster" || type == "Grav") {
            const int templateIndex = type == "Slope" ? kSlope : type == "Jumper" ? kJumper : type == "Booster" ? kBooster : kGrav;
            restoreSingle(templateIndex, {store.getFloat(prefkeys::buildPosX(k)), store.getFloat(prefkeys::buildPosY(k))});
        } else if (type == "Portal") {
            restorePair({store.getFloat(prefkeys::buildPosX1(k)), store.getFloat(prefkeys::buildPosY1(k))},
                        {store.getFloat(prefkeys::buildPosX2(k)), store.getFloat(prefkeys::buildPosY2(k))});
        }
        // Any other type restores nothing for this index.
    }
    writeCounters();
}

bool BuildStageScript::restoreSingle(int templateIndex, Vec2 at) {
    int* count = templateIndex == kSlope     ? &slopesAmount
                 : templateIndex == kJumper  ? &jumpersAmount
                 : templateIndex == kBooster ? &boostersAmount
                 : templateIndex == kGrav    ? &gravsAmount
                                             : nullptr;
    // An entry the stock cannot pay for, or one with no usable position, is skipped.
    if (!count || *count <= 0 || !finite(at.x, at.y)) return false;
    SceneObject* obj = createBuildObject(templateIndex, {at.x, at.y, kBuildZ});
    if (!obj) return false;
    adoptRestored(obj, buildObjectsParent.get());
    *count -= 1;
    if (templateIndex == kBooster) obj->transform().setLocalScale({0.8f, 0.8f, 1.0f});
    if (templateIndex == kGrav) obj->transform().setLocalScale({1.0f, 1.0f, 1.0f});
    return true;
}

bool BuildStageScript::restorePair(Vec2 first, Vec2 second) {
    // A level offers one pair at most; half a pair is never restored.
    if (portalsAmount <= 0 || !finite(first.x, first.y) || !finite(second.x, second.y)) return false;
    SceneObject* pair = portalsParent ? instantiate(portalsParent, Vec3{}, Quat{}) : nullptr;
    SceneObject* a = createBuildObject(kPortal1, {first.x, first.y, kBuildZ});
    SceneObject* b = createBuildObject(kPortal2, {second.x, second.y, kBuildZ});
    if (!pair || !a || !b) {  // broken level data, reported at set-up
        destroy(pair);
        destroy(a);
        destroy(b);
        return false;
    }
    portalsParentObject = pair;
    pair->setParent(buildObjectsParent.get());
    adoptRestored(a, pair);
    adoptRestored(b, pair);
    portalsZeroOnStart = false;
    portalsAmount -= 1;
    return true;
}

void BuildStageScript::adoptRestored(SceneObject* obj, SceneObject* parent) {
    occupiedCells.push_back(obj->transform().position());
    setSortingOrder(obj, 0);
    occupiedCount += 1;
    obj->setParent(parent);
}

}  // namespace gr
