// The scene-data face of the build stage controller: its registered fields and operations, and the
// check that a level gave it everything it needs.
#include <string>
#include <utility>
#include <vector>

#include "build/BuildStageScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/LowPassFilter.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/physics/Collider2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace gr {

GR_REGISTER(BuildStageScript) {
    using B = BuildStageScript;
    // Stock.
    t.field("slopesAmount", &B::slopesAmount);
    t.field("jumpersAmount", &B::jumpersAmount);
    t.field("portalsAmount", &B::portalsAmount);
    t.field("boostersAmount", &B::boostersAmount);
    t.field("gravsAmount", &B::gravsAmount);
    t.field("startSlopesAm", &B::startSlopesAm);
    t.field("startJumpersAm", &B::startJumpersAm);
    t.field("startPortalsAm", &B::startPortalsAm);
    t.field("startBoostersAm", &B::startBoostersAm);
    t.field("startGravsAm", &B::startGravsAm);
    t.field("portalsZeroOnStart", &B::portalsZeroOnStart);
    // Interface objects.
    t.field("SlopesTextAm", &B::SlopesTextAm);
    t.field("JumpersTextAm", &B::JumpersTextAm);
    t.field("PortalsTextAm", &B::PortalsTextAm);
    t.field("BoostersTextAm", &B::BoostersTextAm);
    t.field("GravsTextAm", &B::GravsTextAm);
    t.field("SlopBut", &B::SlopBut);
    t.field("JumperBut", &B::JumperBut);
    t.field("PortalBut", &B::PortalBut);
    t.field("BoosterBut", &B::BoosterBut);
    t.field("GravBut", &B::GravBut);
    t.field("eraserBut", &B::eraserBut);
    t.field("noMoreObjectsColor", &B::noMoreObjectsColor);
    t.field("slopeImage", &B::slopeImage);
    t.field("jumperImage", &B::jumperImage);
    t.field("portalImage", &B::portalImage);
    t.field("boosterImage", &B::boosterImage);
    t.field("gravImage", &B::gravImage);
    t.field("inventoryObj", &B::inventoryObj);
    t.field("invButtonObject", &B::invButtonObject);
    t.field("invButtonReal", &B::invButtonReal);
    t.field("startButton", &B::startButton);
    t.field("BuildStage", &B::BuildStage);
    t.field("RotateButtons", &B::RotateButtons);
    t.field("pauseButton", &B::pauseButton);
    t.field("buildStageText", &B::buildStageText);
    t.field("playStageText", &B::playStageText);
    t.field("boxColInv", &B::boxColInv);
    t.field("collidersToRemove", &B::collidersToRemove);
    t.field("noBuildColliders", &B::noBuildColliders);
    t.field("tilemapCol", &B::tilemapCol);
    t.field("portalNotAllowedZones", &B::portalNotAllowedZones);
    t.field("portalGrid", &B::portalGrid);
    t.field("gridBuild", &B::gridBuild);
    t.field("saw", &B::saw);
    t.field("playerSkins", &B::playerSkins);
    t.field("clickSound", &B::clickSound);
    t.field("errorSound", &B::errorSound);
    t.field("removeSound", &B::removeSound);
    t.field("removePressSeconds", &B::removePressSeconds);
    // Placing.
    t.field("BuildObjects", &B::BuildObjects);
    t.field("buildObjectsParent", &B::buildObjectsParent);
    t.field("buildObjectsParentObject", &B::buildObjectsParentObject);
    t.field("portalsParent", &B::portalsParent);
    // State the controller keeps; settable so that tools and tests can start from any state.
    t.field("gameMusic", &B::gameMusic);
    t.field("musicFilter", &B::musicFilter);
    t.field("lightWallsParent", &B::lightWallsParent);
    t.field("playerBS", &B::playerBS);
    t.field("SlopeBool", &B::SlopeBool);
    t.field("JumperBool", &B::JumperBool);
    t.field("PortalBool", &B::PortalBool);
    t.field("BoosterBool", &B::BoosterBool);
    t.field("GravBool", &B::GravBool);
    t.field("anyBuildObjectBool", &B::anyBuildObjectBool);
    t.field("tapCounter", &B::tapCounter);
    t.field("mapTouch", &B::mapTouch);
    t.field("secondPortalBool", &B::secondPortalBool);
    t.field("eraserBool", &B::eraserBool);
    t.field("portalsParentObject", &B::portalsParentObject);
    t.field("instSlop", &B::instSlop);
    t.field("instJumper", &B::instJumper);
    t.field("instBooster", &B::instBooster);
    t.field("instGrav", &B::instGrav);
    t.field("instPortal", &B::instPortal);
    t.field("instPortalSec", &B::instPortalSec);
    t.field("builderCheck", &B::builderCheck);
    t.field("CheckCounter", &B::CheckCounter);
    t.field("i", &B::i);
    t.field("roundPosX", &B::roundPosX);
    t.field("roundPosY", &B::roundPosY);
    t.field("successPortalBuild", &B::successPortalBuild);
    t.field("portalsDestroyed", &B::portalsDestroyed);
    // Button operations, and the save the level manager calls.
    t.op("OpenInventory", &B::OpenInventory);
    t.op("closeInv", &B::closeInv);
    t.op("StartLevelButton", &B::StartLevelButton);
    t.op("SlopeFunc", &B::SlopeFunc);
    t.op("JumperFunc", &B::JumperFunc);
    t.op("PortalFunc", &B::PortalFunc);
    t.op("BoosterFunc", &B::BoosterFunc);
    t.op("GravityFunc", &B::GravityFunc);
    t.op("EraseBut", &B::EraseBut);
    t.op("UndoLast", &B::UndoLast);
    t.op("SaveBuild", &B::SaveBuild);
    // Share codes.
    t.field("buildCodeText", &B::buildCodeText);
    t.op("CopyBuildCode", &B::CopyBuildCode);
    t.op("PasteBuildCode", &B::PasteBuildCode);
}

void BuildStageScript::reportMissingData() const {
    std::vector<std::pair<const char*, bool>> required = {
        {"SlopesTextAm", bool(SlopesTextAm)},   {"JumpersTextAm", bool(JumpersTextAm)},
        {"PortalsTextAm", bool(PortalsTextAm)}, {"BoostersTextAm", bool(BoostersTextAm)},
        {"GravsTextAm", bool(GravsTextAm)},     {"SlopBut", bool(SlopBut)},
        {"JumperBut", bool(JumperBut)},         {"PortalBut", bool(PortalBut)},
        {"BoosterBut", bool(BoosterBut)},       {"GravBut", bool(GravBut)},
        {"eraserBut", bool(eraserBut)},         {"slopeImage", bool(slopeImage)},
        {"jumperImage", bool(jumperImage)},     {"portalImage", bool(portalImage)},
        {"boosterImage", bool(boosterImage)},   {"gravImage", bool(gravImage)},
        {"inventoryObj", bool(inventoryObj)},   {"invButtonObject", bool(invButtonObject)},
        {"invButtonReal", bool(invButtonReal)}, {"startButton", bool(startButton)},
        {"BuildStage", bool(BuildStage)},       {"RotateButtons", bool(RotateButtons)},
        {"pauseButton", bool(pauseButton)},     {"buildStageText", bool(buildStageText)},
        {"playStageText", bool(playStageText)}, {"boxColInv", bool(boxColInv)},
        {"collidersToRemove", bool(collidersToRemove)}, {"noBuildColliders", bool(noBuildColliders)},
        {"tilemapCol", bool(tilemapCol)},       {"portalNotAllowedZones", bool(portalNotAllowedZones)},
        {"portalGrid", bool(portalGrid)},       {"gridBuild", bool(gridBuild)},
        {"clickSound", bool(clickSound)},       {"errorSound", bool(errorSound)},
        {"buildObjectsParent", bool(buildObjectsParent)},
        {"buildObjectsParentObject", bool(buildObjectsParentObject)},
        {"portalsParent", bool(portalsParent)},
    };
    const std::string where = "scene '" + activeSceneName() + "': object '" + object().name + "': BuildStageScript: ";
    for (auto& [name, set] : required)
        if (!set) trace().error(where + "field '" + name + "' is not set");
    if (BuildObjects.size() != 6) {
        trace().error(where + "field 'BuildObjects' needs 6 templates (slope, jumper, portal 1, portal 2, booster, "
                              "gravity platform), has " + std::to_string(BuildObjects.size()));
    } else {
        for (size_t k = 0; k < BuildObjects.size(); ++k)
            if (!BuildObjects[k]) trace().error(where + "field 'BuildObjects' element " + std::to_string(k) + " is not set");
    }
    if (playerSkins.empty()) trace().error(where + "field 'playerSkins' is empty");
    if (!gameMusic) trace().error(where + "no object tagged \"LevelMusic\"");
    else if (!gameMusic->getComponent<LowPassFilter>())
        trace().error(where + "the \"LevelMusic\" object has no LowPassFilter");
}

}  // namespace gr
