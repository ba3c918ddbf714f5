/*
 * Runs the layout screen, where a player drags, resizes and resets the level's controls. Opening,
 * resetting and a change of screen size all go through rebuild(), which makes a fresh arrangement
 * from the scene's places and the stored layout. While the screen is open, onUpdate() turns the
 * pointer into one grab at a time: takeGrab() starts it, follow() moves or resizes the control
 * through the arrangement's rules, and letGo() writes the result to the store. The scene objects
 * are only a picture of the arrangement, refreshed by apply() and showControls().
 */
#include "flow/ControlLayoutEditor.h"

#include <string>

#include "flow/HandedLayout.h"
#include "progress/ComfortSettings.h"
#include "platform/app/HeldPointers.h"
#include "platform/core/Engine.h"
#include "platform/data/TypeBuilder.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace gr {

// Scene data refers to these fields and operations by the quoted names, so renaming one here means
// changing the scenes too.
GR_REGISTER(ControlLayoutEditor) {
    t.field("panel", &ControlLayoutEditor::panel);
    t.field("hiddenWhileOpen", &ControlLayoutEditor::hiddenWhileOpen);
    t.field("leftButton", &ControlLayoutEditor::leftButton);
    t.field("rightButton", &ControlLayoutEditor::rightButton);
    t.field("startButton", &ControlLayoutEditor::startButton);
    t.field("pauseButton", &ControlLayoutEditor::pauseButton);
    t.field("handles", &ControlLayoutEditor::handles);
    t.field("fixedInBuildStage", &ControlLayoutEditor::fixedInBuildStage);
    t.field("fixedInPlayStage", &ControlLayoutEditor::fixedInPlayStage);
    t.field("buildStageOnly", &ControlLayoutEditor::buildStageOnly);
    t.field("playStageOnly", &ControlLayoutEditor::playStageOnly);
    t.field("stageText", &ControlLayoutEditor::stageText);
    t.field("mirrored", &ControlLayoutEditor::mirrored);
    t.field("shapeText", &ControlLayoutEditor::shapeText);
    t.op("OpenLayout", &ControlLayoutEditor::openLayout);
    t.op("ResetLayout", &ControlLayoutEditor::resetLayout);
    t.op("CloseLayout", &ControlLayoutEditor::closeLayout);
    t.op("SwitchStage", &ControlLayoutEditor::switchStage);
}

namespace {
// Reference pixels a press may miss the handle by and still take it: a thumb is wider than the knob.
constexpr float kHandleReach = 30;

float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
}  // namespace

// An empty reference still gets an entry, which keeps sceneMirrored_ in step with mirrored by
// index.
void ControlLayoutEditor::onStart() {
    // The scene places everything as a right-handed level does; the mirror is applied on opening.
    for (const Ref<SceneObject>& o : mirrored)
        sceneMirrored_.push_back(o.get() ? capturePlacement(*o) : ElementPlacement{});
    elements_.capture({leftButton, rightButton, startButton, pauseButton}, fixedInBuildStage, fixedInPlayStage);
}

void ControlLayoutEditor::openLayout() {
    for (const Ref<SceneObject>& o : hiddenWhileOpen) setShown(o, false);
    setShown(panel, true);
    // Until this is set onUpdate() returns at once, so presses on the settings pages take hold of
    // nothing.
    open_ = true;
    showingBuild_ = false;
    rebuild();
}

void ControlLayoutEditor::switchStage() {
    // The held control may be hidden in the other stage, so the hold ends with the switch.
    grab_.reset();
    showingBuild_ = !showingBuild_;
    showStage();
}

void ControlLayoutEditor::showStage() {
    for (const Ref<SceneObject>& o : buildStageOnly) setShown(o, showingBuild_);
    for (const Ref<SceneObject>& o : playStageOnly) setShown(o, !showingBuild_);
    if (Text* t = stageText.get()) t->setText(showingBuild_ ? "Show play" : "Show build");
    if (Text* t = shapeText.get())
        t->setText(std::string(showingBuild_ ? "Build stage" : "Play stage") + ", kept for " +
                   std::string(screenShapeLabel(shape_)) + " screens");
}

void ControlLayoutEditor::closeLayout() {
    grab_.reset();
    open_ = false;
    arranged_.reset();
    setShown(panel, false);
    for (const Ref<SceneObject>& o : hiddenWhileOpen) setShown(o, true);
    // Every gesture is in the store already; this puts it on the disk before the player goes on.
    prefs().save();
}

void ControlLayoutEditor::resetLayout() {
    clearStoredLayout(shape_);
    rebuild();
}

// The order matters. Controls and mirrored elements first return to the scene's right-handed
// places, then the mirror is applied, and only then are the defaults captured again. Without the
// restore, a second rebuild would mirror elements that are already mirrored and measure the stored
// layout against the wrong places.
void ControlLayoutEditor::rebuild() {
    grab_.reset();
    const Screen& s = engine().screen();
    // onUpdate() compares against these; if they went stale it would rebuild every frame and drop
    // each grab.
    screenW_ = s.width;
    screenH_ = s.height;
    elements_.restore();
    const bool leftHanded = comfortOn(Comfort::LeftHanded);
    for (size_t i = 0; i < mirrored.size() && i < sceneMirrored_.size(); ++i)
        if (SceneObject* o = mirrored[i].get()) {
            restorePlacement(*o, sceneMirrored_[i]);
            if (leftHanded) mirrorUiElement(*o);
        }
    // The level's places for this hand are the defaults a stored layout is measured against.
    elements_.capture({leftButton, rightButton, startButton, pauseButton}, fixedInBuildStage, fixedInPlayStage);
    const CanvasViewport vp = CanvasViewport::forScreen();
    shape_ = screenShapeOf(vp.area.width(), vp.area.height());
    arranged_ = elements_.arrange(vp, shape_);
    elements_.apply(*arranged_, vp);
    showStage();
    showControls();
}

// A size change is handled before input, so a grab is never followed on an arrangement made for
// the old screen. A press is followed in its own frame, while the release frame only lets go,
// leaving the control where the last held frame put it.
void ControlLayoutEditor::onUpdate() {
    if (!open_) return;
    const Screen& s = engine().screen();
    if (s.width != screenW_ || s.height != screenH_) rebuild();
    if (!arranged_) return;
    Input& in = input();
    const CanvasViewport vp = CanvasViewport::forScreen();
    if (in.pointerPressed()) takeGrab(in.pointerPosition());
    if (grab_ && in.pointerHeld()) follow(vp.toCanvas(in.pointerPosition()));
    if (grab_ && !in.pointerHeld()) letGo();
    showControls();
}

// Handles are tried before the controls themselves, because a handle sits on its control's corner
// and a press there would otherwise start a move. Objects of the hidden stage are skipped, since
// they may share a place with visible ones.
void ControlLayoutEditor::takeGrab(Vec2 screenPx) {
    grab_.reset();
    // The screen's own buttons (reset, done) stay on top of the controls and take their presses.
    if (const UiSystem* ui = engine().findSystem<UiSystem>()) {
        const UiHit hit = ui->hitTest(screenPx);
        // Only a Button ends the search, so a control copy that itself answered as a Button could
        // not be grabbed.
        if (hit.control && dynamic_cast<Button*>(hit.control)) return;
    }
    const Vec2 p = CanvasViewport::forScreen().toCanvas(screenPx);
    const ControlArrangement& a = *arranged_;
    // The test comes before the decrement, so four controls are visited as 3, 2, 1, 0 without the
    // unsigned index wrapping. Where reaches overlap, the later control wins.
    for (size_t k = a.size(); k-- > 0;) {
        const SceneObject* h = k < handles.size() ? handles[k].get() : nullptr;
        if (!h || !h->activeInHierarchy()) continue;
        UiBox reach = uiBox(*h);
        reach = {reach.x0 - kHandleReach, reach.y0 - kHandleReach, reach.x1 + kHandleReach, reach.y1 + kHandleReach};
        if (!reach.contains(p)) continue;
        const ArrangedControl& c = a.control(k);
        const UiBox b = c.box();
        // The reach grew equally on all sides, so this is still the handle's own centre. For a box
        // from (60, 60) to (140, 140) with its handle at (140, 140), the pin becomes (60, 60).
        const Vec2 handleAt{(reach.x0 + reach.x1) / 2, (reach.y0 + reach.y1) / 2};
        Grab g;
        g.control = k;
        g.gesture = Gesture::Handle;
        g.pointerStart = p;
        // The corner across from the handle stays put while the handle is dragged.
        g.pin = {handleAt.x < c.centre.x ? b.x1 : b.x0, handleAt.y < c.centre.y ? b.y1 : b.y0};
        g.from = {c.centre, c.scale};
        grab_ = g;
        return;
    }
    for (size_t k = a.size(); k-- > 0;) {
        const ArrangedControl& c = a.control(k);
        const SceneObject* e = elements_.element(k);
        if (!e || !e->activeInHierarchy() || !c.box().contains(p)) continue;
        Grab g;
        g.control = k;
        // Keeps the control from jumping under the finger. With the centre at (100, 100) and a
        // press at (110, 95) the offset is (-10, 5), so a pointer at (130, 95) asks for the centre
        // (120, 100).
        g.offset = c.centre - p;
        g.from = {c.centre, c.scale};
        grab_ = g;
        return;
    }
}

// The first held pointer that is neither primary nor the mouse counts; further fingers are
// ignored.
std::optional<Vec2> ControlLayoutEditor::secondFinger(const CanvasViewport& vp) const {
    const auto* held = engine().findSystem<HeldPointers>();
    if (!held) return std::nullopt;
    for (const HeldPointer& h : held->held())
        if (!h.primary && h.id != kMousePointer) return vp.toCanvas(h.position);
    return std::nullopt;
}

// Resizes are worked out from the state at the gesture's start, not from the last frame, so
// rounding does not build up and returning the fingers asks for the starting size again. A second
// finger turns a move or a handle drag into a pinch.
void ControlLayoutEditor::follow(Vec2 p) {
    Grab& g = *grab_;
    ControlArrangement& a = *arranged_;
    const ArrangedControl& c = a.control(g.control);
    const CanvasViewport vp = CanvasViewport::forScreen();
    if (std::optional<Vec2> other = secondFinger(vp)) {
        // The first pinch frame takes its own distance as the baseline, so the ratio is 1 and the
        // size does not jump.
        if (g.gesture != Gesture::Pinch) {
            g.gesture = Gesture::Pinch;
            g.spread = distance(p, *other);
            g.from = {c.centre, c.scale};
            g.pin = c.centre;
        }
        // Fingers that began almost together give no usable ratio. Otherwise a spread going from
        // 200 to 260 asks for 1.3 times the starting scale.
        if (g.spread > 1)
            g.changed |= a.resizeToward(g.control, g.from.scale * distance(p, *other) / g.spread, g.pin, g.from);
    } else if (g.gesture == Gesture::Pinch) {
        // The second finger lifted: the one still down carries on moving the control from here.
        g.gesture = Gesture::Move;
        // Taken afresh from the remaining finger, so nothing moves in this frame. A gesture that
        // began on the handle also continues as a move.
        g.offset = c.centre - p;
    } else if (g.gesture == Gesture::Move) {
        g.changed |= a.moveToward(g.control, p + g.offset);
    } else {
        // The handle's corner follows the pointer along the control's diagonal.
        const Vec2 corner = g.pin + (g.from.centre - g.pin) * 2;
        // Only travel along the diagonal counts. With the pin at (0, 0), the corner and press at
        // (80, 80) and scale 1, start is 12800; a pointer at (100, 100) gives 16000 / 12800 =
        // 1.25, while (100, 60) gives 1. A pointer dragged past the pin gives a negative scale,
        // which resizeToward() clamps to the minimum.
        const Vec2 diagonal = corner - g.pin;
        const float start = (g.pointerStart - g.pin).dot(diagonal);
        if (start > 1) g.changed |= a.resizeToward(g.control, g.from.scale * (p - g.pin).dot(diagonal) / start, g.pin, g.from);
    }
    elements_.apply(a, vp);
}

// The grab is copied because the reset destroys the original. A mere tap writes nothing, so an
// unplaced control goes on using the level's place.
void ControlLayoutEditor::letGo() {
    const Grab g = *grab_;
    grab_.reset();
    if (!g.changed) return;
    const ArrangedControl& c = arranged_->control(g.control);
    writeStoredControl(shape_, kLayoutControls[g.control], canvasToStored(c.centre, c.scale, CanvasViewport::forScreen()));
}

void ControlLayoutEditor::showControls() {
    if (!arranged_) return;
    const UiBox& view = arranged_->view();
    const Vec2 mid{(view.x0 + view.x1) / 2, (view.y0 + view.y1) / 2};
    for (size_t k = 0; k < arranged_->size() && k < handles.size(); ++k) {
        SceneObject* h = handles[k].get();
        UiRect* r = h ? h->getComponent<UiRect>() : nullptr;
        if (!r) continue;
        const ArrangedControl& c = arranged_->control(k);
        // On the corner that faces the middle of the screen, where the control has room to grow,
        // at the same size whatever the control's.
        const Vec2 corner{c.centre.x > mid.x ? 0.0f : 1.0f, c.centre.y > mid.y ? 0.0f : 1.0f};
        r->setAnchor(corner);
        // Its arrow lies along the diagonal the handle resizes on.
        if (Image* img = h->getComponent<Image>())
            img->setSprite(img->sprite(), corner.x == corner.y ? "handle_ne" : "handle_nw");
        r->pivot = {0.5f, 0.5f};
        h->transform().setLocalPosition({0, 0, 0});
        // The handle is a child and inherits the control's scale, so the inverse cancels it: 0.8
        // for a control at 1.25.
        const float s = c.scale > 0 ? 1 / c.scale : 1;
        h->transform().setLocalScale({s, s, 1});
    }
}

}  // namespace gr
