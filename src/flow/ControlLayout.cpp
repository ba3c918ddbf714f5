/*
 * Puts the player's stored placement on a level's controls and keeps it there when the screen
 * changes size. onStart() records where the scene put everything, and only then may layOut() run,
 * because it begins by going back to those records. From there it arranges the four controls for
 * the current screen shape and applies the result. The build stage's pause button and the
 * world-space guard are not part of that arrangement, so they are moved afterwards to match the
 * pause and start controls.
 */
#include "flow/ControlLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/data/TypeBuilder.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiGeometry.h"

namespace gr {

GR_REGISTER(ControlLayout) {
    t.field("leftButton", &ControlLayout::leftButton);
    t.field("rightButton", &ControlLayout::rightButton);
    t.field("startButton", &ControlLayout::startButton);
    t.field("pauseButton", &ControlLayout::pauseButton);
    t.field("buildPauseButton", &ControlLayout::buildPauseButton);
    t.field("startButtonGuard", &ControlLayout::startButtonGuard);
    t.field("fixedInBuildStage", &ControlLayout::fixedInBuildStage);
    t.field("fixedInPlayStage", &ControlLayout::fixedInPlayStage);
}

namespace {
// The lists passed to capture() in onStart() follow the same order, so a reordering has to change
// both.
constexpr size_t kStart = 2, kPause = 3;  // places in kLayoutControls
// World units the guard reaches past the start button's box on each side, as the level's own
// guard does past the corner button.
constexpr float kGuardMargin = 0.15f;
}  // namespace

void ControlLayout::onStart() {
    elements_.capture({leftButton, rightButton, startButton, pauseButton}, fixedInBuildStage, fixedInPlayStage);
    if (const SceneObject* b = buildPauseButton.get()) buildPauseOwn_ = capturePlacement(*b);
    if (const SceneObject* g = startButtonGuard.get()) {
        guardOwn_ = capturePlacement(*g);
        // Without a collider the size stays zero, which layOut() reads as nothing to put back.
        if (const auto* box = g->getComponent<BoxCollider2D>()) guardSize_ = box->size();
    }
    layOut();
}

void ControlLayout::onUpdate() {
    const Screen& s = engine().screen();
    if (s.width != screenW_ || s.height != screenH_) layOut();
}

void ControlLayout::layOut() {
    const Screen& s = engine().screen();
    // Recorded before the early return below, so an unusable viewport is not tried again every
    // frame.
    screenW_ = s.width;
    screenH_ = s.height;
    elements_.restore();
    if (SceneObject* b = buildPauseButton.get()) restorePlacement(*b, buildPauseOwn_);
    // The guard's collider is rebuilt only when it really moved: a level with the level's own
    // places keeps its physics world exactly as it was loaded.
    if (SceneObject* g = startButtonGuard.get(); g && guardMoved_) {
        restorePlacement(*g, guardOwn_);
        if (auto* box = g->getComponent<BoxCollider2D>(); box && guardSize_.x > 0) box->setSize(guardSize_);
        guardMoved_ = false;
    }
    const CanvasViewport vp = CanvasViewport::forScreen();
    // The level's own places are already back by now, so they simply stay.
    if (vp.scale <= 0) {
        arranged_.reset();
        return;
    }
    arranged_ = elements_.arrange(vp, screenShapeOf(vp.area.width(), vp.area.height()));
    elements_.apply(*arranged_, vp);
    const ArrangedControl& pause = arranged_->control(kPause);
    if (SceneObject* b = buildPauseButton.get(); b && pause.custom) placeElementAt(*b, pause.centre, pause.scale, vp);
    if (arranged_->control(kStart).custom) placeGuard(*arranged_);
}

void ControlLayout::placeGuard(const ControlArrangement& a) {
    SceneObject* g = startButtonGuard.get();
    const Camera* cam = Camera::main();
    if (!g || !cam) return;
    auto* box = g->getComponent<BoxCollider2D>();
    if (!box) return;
    const CanvasViewport vp = CanvasViewport::forScreen();
    const UiBox b = a.control(kStart).box();
    // The corners go from canvas to pixels to world. Either may come out the larger, hence the
    // midpoint and the absolute differences.
    const Vec3 lo = cam->screenToWorld(vp.toPixels({b.x0, b.y0}));
    const Vec3 hi = cam->screenToWorld(vp.toPixels({b.x1, b.y1}));
    const Vec3 at = g->transform().position();
    g->transform().setPosition({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, at.z});
    // A button 1.2 world units wide gets a guard of 1.2 + 2 * 0.15 = 1.5.
    box->setSize({std::fabs(hi.x - lo.x) + 2 * kGuardMargin, std::fabs(hi.y - lo.y) + 2 * kGuardMargin});
    guardMoved_ = true;
}

}  // namespace gr
