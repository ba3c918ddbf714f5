// The scene-data face of the build stage controller: its registered fields with their rules, and
// its operations. A level that lacks what the build stage needs fails to load, naming the field.
#include <string>

#include "build/BuildStageScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/LowPassFilter.h"
#include "platform/data/GameApi.h"
#include "platform/data/Registry.h"
#include "platform/data/TypeBuilder.h"
#include "platform/physics/Collider2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/Skins.h"

namespace gr {

namespace {
/// The most of one kind a level may hand out.
constexpr int kMaxStock = 9;
/// Templates in BuildObjects: slope, jumper, first portal, second portal, booster, gravity platform.
constexpr size_t kBuildKinds = 6;
}  // namespace

GR_REGISTER(BuildStageScript) {
    using B = BuildStageScript;
    // Stock.
    t.field("slopesAmount", &B::slopesAmount).range(0, kMaxStock);
    t.field("jumpersAmount", &B::jumpersAmount).range(0, kMaxStock);
    t.field("portalsAmount", &B::portalsAmount).range(0, 1);  // at most one pair
    t.field("boostersAmount", &B::boostersAmount).range(0, kMaxStock);
    t.field("gravsAmount", &B::gravsAmount).range(0, kMaxStock);
    // Interface objects.
    t.field("SlopesTextAm", &B::slopesText).required();
    t.field("JumpersTextAm", &B::jumpersText).required();
    t.field("PortalsTextAm", &B::portalsText).required();
    t.field("BoostersTextAm", &B::boostersText).required();
    t.field("GravsTextAm", &B::gravsText).required();
    t.field("SlopBut", &B::slopeButton).required();
    t.field("JumperBut", &B::jumperButton).required();
    t.field("PortalBut", &B::portalButton).required();
    t.field("BoosterBut", &B::boosterButton).required();
    t.field("GravBut", &B::gravButton).required();
    t.field("eraserBut", &B::eraserButton).required();
    t.field("noMoreObjectsColor", &B::noMoreObjectsColor);
    t.field("slopeImage", &B::slopeImage).required();
    t.field("jumperImage", &B::jumperImage).required();
    t.field("portalImage", &B::portalImage).required();
    t.field("boosterImage", &B::boosterImage).required();
    t.field("gravImage", &B::gravImage).required();
    t.field("inventoryObj", &B::inventory).required();
    t.field("invButtonObject", &B::inventoryButton).required();
    t.field("invButtonReal", &B::inventoryButtonWidget).required();
    t.field("startButton", &B::startButton).required();
    t.field("BuildStage", &B::buildInterface).required();
    t.field("RotateButtons", &B::playControls).required();
    t.field("pauseButton", &B::pauseButton).required();
    t.field("buildStageText", &B::buildStageText).required();
    t.field("playStageText", &B::playStageText).required();
    t.field("boxColInv", &B::inventoryCollider).required();
    t.field("collidersToRemove", &B::collidersToRemove).required();
    t.field("noBuildColliders", &B::noBuildColliders).required();
    t.field("tilemapCol", &B::tilemapCol).required();
    t.field("portalNotAllowedZones", &B::portalNotAllowedZones).required();
    t.field("portalGrid", &B::portalGrid).required();
    t.field("gridBuild", &B::gridBuild).required();
    t.field("saw", &B::saw);
    t.field("playerSkins", &B::playerSkins).count(kSkinCount).required();
    t.field("clickSound", &B::clickSound).required();
    t.field("errorSound", &B::errorSound).required();
    t.field("removeSound", &B::removeSound);
    t.field("removePressSeconds", &B::removePressSeconds);
    // Placing.
    t.field("BuildObjects", &B::buildTemplates).count(kBuildKinds).required();
    t.field("buildObjectsParent", &B::buildObjectsParent).required();
    t.field("buildObjectsParentObject", &B::buildObjectsParentObject).required();
    t.field("portalsParent", &B::portalsParent).required();
    // Button operations, and the save the level manager calls.
    t.op("OpenInventory", &B::openInventory);
    t.op("closeInv", &B::closeInventory);
    t.op("StartLevelButton", &B::startPlay);
    t.op("SlopeFunc", &B::chooseSlope);
    t.op("JumperFunc", &B::chooseJumper);
    t.op("PortalFunc", &B::choosePortal);
    t.op("BoosterFunc", &B::chooseBooster);
    t.op("GravityFunc", &B::chooseGravityPlatform);
    t.op("EraseBut", &B::eraseBuild);
    t.op("UndoLast", &B::undoLast);
    t.op("SaveBuild", &B::saveBuild);
    // Share codes.
    t.field("buildCodeText", &B::buildCodeText);
    t.op("CopyBuildCode", &B::copyBuildCode);
    t.op("PasteBuildCode", &B::pasteBuildCode);
}

void BuildStageScript::reportMissingMusic() const {
    // Not a field: the level music is found by its tag when the scene starts.
    const std::string where = "scene '" + activeSceneName() + "': object '" + object().name + "': " + Registry::instance().nameOf(*this) + ": ";
    if (!gameMusic) trace().error(where + "no object tagged \"LevelMusic\"");
    else if (!gameMusic->getComponent<LowPassFilter>())
        trace().error(where + "the \"LevelMusic\" object has no LowPassFilter");
}

}  // namespace gr
