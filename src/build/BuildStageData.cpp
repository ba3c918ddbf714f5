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
    t.field("startSlopesAm", &B::startSlopes);
    t.field("startJumpersAm", &B::startJumpers);
    t.field("startPortalsAm", &B::startPortals);
    t.field("startBoostersAm", &B::startBoosters);
    t.field("startGravsAm", &B::startGravs);
    t.field("portalsZeroOnStart", &B::portalsZeroOnStart);
    // Interface objects.
    t.field("SlopesTextAm", &B::slopesText);
    t.field("JumpersTextAm", &B::jumpersText);
    t.field("PortalsTextAm", &B::portalsText);
    t.field("BoostersTextAm", &B::boostersText);
    t.field("GravsTextAm", &B::gravsText);
    t.field("SlopBut", &B::slopeButton);
    t.field("JumperBut", &B::jumperButton);
    t.field("PortalBut", &B::portalButton);
    t.field("BoosterBut", &B::boosterButton);
    t.field("GravBut", &B::gravButton);
    t.field("eraserBut", &B::eraserButton);
    t.field("noMoreObjectsColor", &B::noMoreObjectsColor);
    t.field("slopeImage", &B::slopeImage);
    t.field("jumperImage", &B::jumperImage);
    t.field("portalImage", &B::portalImage);
    t.field("boosterImage", &B::boosterImage);
    t.field("gravImage", &B::gravImage);
    t.field("inventoryObj", &B::inventory);
    t.field("invButtonObject", &B::inventoryButton);
    t.field("invButtonReal", &B::inventoryButtonWidget);
    t.field("startButton", &B::startButton);
    t.field("BuildStage", &B::buildInterface);
    t.field("RotateButtons", &B::playControls);
    t.field("pauseButton", &B::pauseButton);
    t.field("buildStageText", &B::buildStageText);
    t.field("playStageText", &B::playStageText);
    t.field("boxColInv", &B::inventoryCollider);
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
    t.field("BuildObjects", &B::buildTemplates);
    t.field("buildObjectsParent", &B::buildObjectsParent);
    t.field("buildObjectsParentObject", &B::buildObjectsParentObject);
    t.field("portalsParent", &B::portalsParent);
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

void BuildStageScript::reportMissingData() const {
    std::vector<std::pair<const char*, bool>> required = {
        {"SlopesTextAm", bool(slopesText)},   {"JumpersTextAm", bool(jumpersText)},
        {"PortalsTextAm", bool(portalsText)}, {"BoostersTextAm", bool(boostersText)},
        {"GravsTextAm", bool(gravsText)},     {"SlopBut", bool(slopeButton)},
        {"JumperBut", bool(jumperButton)},         {"PortalBut", bool(portalButton)},
        {"BoosterBut", bool(boosterButton)},       {"GravBut", bool(gravButton)},
        {"eraserBut", bool(eraserButton)},         {"slopeImage", bool(slopeImage)},
        {"jumperImage", bool(jumperImage)},     {"portalImage", bool(portalImage)},
        {"boosterImage", bool(boosterImage)},   {"gravImage", bool(gravImage)},
        {"inventoryObj", bool(inventory)},   {"invButtonObject", bool(inventoryButton)},
        {"invButtonReal", bool(inventoryButtonWidget)}, {"startButton", bool(startButton)},
        {"BuildStage", bool(buildInterface)},       {"RotateButtons", bool(playControls)},
        {"pauseButton", bool(pauseButton)},     {"buildStageText", bool(buildStageText)},
        {"playStageText", bool(playStageText)}, {"boxColInv", bool(inventoryCollider)},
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
    if (buildTemplates.size() != 6) {
        trace().error(where + "field 'BuildObjects' needs 6 templates (slope, jumper, portal 1, portal 2, booster, "
                              "gravity platform), has " + std::to_string(buildTemplates.size()));
    } else {
        for (size_t k = 0; k < buildTemplates.size(); ++k)
            if (!buildTemplates[k]) trace().error(where + "field 'BuildObjects' element " + std::to_string(k) + " is not set");
    }
    if (playerSkins.empty()) trace().error(where + "field 'playerSkins' is empty");
    if (!gameMusic) trace().error(where + "no object tagged \"LevelMusic\"");
    else if (!gameMusic->getComponent<LowPassFilter>())
        trace().error(where + "the \"LevelMusic\" object has no LowPassFilter");
}

}  // namespace gr
