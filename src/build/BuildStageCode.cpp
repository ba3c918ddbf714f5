// Share codes in the build stage: the build as it stands written as a code, and a pasted code
// turned into the build, when the level can take it.
#include "build/BuildCode.h"
#include "build/BuildGrid.h"
#include "build/BuildStageScript.h"
#include "build/BuildStageUtil.h"
#include "platform/app/Clipboard.h"
#include "platform/data/GameApi.h"
#include "platform/ui/Text.h"

namespace gr {
using namespace buildstage;

namespace {
// Slot numbers for restoreSingle(), not the values of buildcode::Kind, where Booster is 3 and Grav
// is 4; casting a Kind would pick the wrong slot. Portals go through restorePair() instead.
constexpr int kSlope = 0, kJumper = 1, kBooster = 4, kGrav = 5;

Vec2 at(const SceneObject* o) {
    const Vec3 p = o->transform().position();
    return {p.x, p.y};
}

// Does nothing when the scene has no such text line, so copying and pasting work without one.
void say(const Ref<Text>& line, const std::string& text) {
    if (Text* t = line.get()) t->setText(text);
}
}  // namespace

// Reads the build from the placed objects, not from saved data. Pieces come out in child order, so
// the same layout placed in another order gives another code. Without a parent object the result
// has a level name and no pieces.
buildcode::Build BuildStageScript::currentBuild() const {
    using buildcode::Kind;
    buildcode::Build build;
    build.level = engine().scenes().activeName();
    SceneObject* parent = buildObjectsParent.get();
    const int n = parent ? parent->childCount() : 0;
    for (int k = 0; k < n; ++k) {
        const SceneObject* child = parent->child(k);
        if (child->destroying()) continue;  // erased this frame
        buildcode::Piece piece;
        const std::string& tag = child->tag;
        if (tag == "Slope") piece.kind = Kind::Slope;
        else if (tag == "Jumper") piece.kind = Kind::Jumper;
        else if (tag == "Booster") piece.kind = Kind::Booster;
        else if (tag == "GravityPlatform") piece.kind = Kind::Grav;
        else {
            // Any other tag is taken for a portal pair, whose cells come from its two children and
            // not from the parent's own position.
            const SceneObject* first = child->child(0);
            const SceneObject* second = child->child(1);
            if (!first || !second) continue;  // a pair a bullet broke in play
            piece.kind = Kind::Portal;
            piece.cell = buildcode::cellOf(at(first));
            piece.cell2 = buildcode::cellOf(at(second));
            build.pieces.push_back(piece);
            continue;
        }
        piece.cell = buildcode::cellOf(at(child));
        build.pieces.push_back(piece);
    }
    return build;
}

std::string BuildStageScript::applyBuild(const buildcode::Build& build) {
    if (!enabled() || placingSecondPortal) return "the build can change only in the build stage";
    // The starting stock is used, not what is left, because the standing build is erased first:
    // with two slopes in stock and both placed, a code with two slopes still fits.
    const buildcode::Counts stock{startSlopes, startJumpers, startPortals, startBoosters, startGravs};
    std::string why = buildcode::refusal(build, engine().scenes().activeName(), stock);
    if (!why.empty()) return why;
    // Comes after every check, so a refused code leaves the standing build untouched.
    eraseBuild();
    for (const buildcode::Piece& p : build.pieces) {
        switch (p.kind) {
            case buildcode::Kind::Slope: restoreSingle(kSlope, p.cell); break;
            case buildcode::Kind::Jumper: restoreSingle(kJumper, p.cell); break;
            case buildcode::Kind::Booster: restoreSingle(kBooster, p.cell); break;
            case buildcode::Kind::Grav: restoreSingle(kGrav, p.cell); break;
            case buildcode::Kind::Portal: restorePair(p.cell, p.cell2); break;
        }
    }
    writeCounters();
    return {};
}

void BuildStageScript::copyBuildCode() {
    playIfSet(clickSound);
    std::string error;
    const std::string code = buildcode::encode(currentBuild(), error);
    // An empty string can only mean failure, since a written code holds at least the level name
    // and a colon. The clipboard then keeps what it had.
    if (code.empty()) {
        say(buildCodeText, error);
        return;
    }
    clipboard::setText(code);
    // Shown as well, for a player whose device gives the game no clipboard.
    say(buildCodeText, code);
    trace().emit("code", code);
}

void BuildStageScript::pasteBuildCode() {
    const std::optional<std::string> text = clipboard::text();
    buildcode::Build build;
    std::string why;
    if (!text) why = "nothing to paste: copy a build code first";
    else if (buildcode::decode(*text, build, why)) why = applyBuild(build);
    // An empty `why` means success. Each failing path fills it: no clipboard text, a code decode()
    // cannot read, or a build applyBuild() turns down.
    if (!why.empty()) {
        playIfSet(errorSound);
        say(buildCodeText, why);
        trace().log("build code refused: " + why);
        return;
    }
    playIfSet(clickSound);
    say(buildCodeText, "build pasted");
}

}  // namespace gr
