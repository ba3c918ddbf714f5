#pragma once
// The UI's part in the frame: presses on controls, and drawing the canvases over the world.
#include <set>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/System.h"
#include "platform/ui/UiGeometry.h"

namespace gr {

class Button;
class Canvas;
class Component;
class HoldButton;
class SceneObject;
class Slider;
class RenderBackend;

/// What a press at a point reaches: the topmost element that catches presses and the control
/// (button, slider or hold button) that takes it, if any.
struct UiHit {
    SceneObject* element = nullptr;   ///< topmost raycast target under the point (null: nothing)
    Component* control = nullptr;     ///< the enabled control on it or above it, if any
    bool interactable = false;        ///< the control may act (own flag and canvas groups)
};

/// Hit tests, clicks, drags and held buttons; draws every active canvas. Created by the first Canvas
/// (or `engine().system<UiSystem>()`); lives as long as the Engine. Game thread only.
/// It never consumes the primary pointer: game code still sees the frame's press and release.
class UiSystem : public EngineSystem {
public:
    /// Joins the RenderSystem's drawing as an overlay, so the canvases go over the world.
    UiSystem();
    ~UiSystem() override;
    /// UI presses are resolved before the world's pointer picking.
    int order() const override { return -100; }
    void onPointer(Engine& engine) override;
    void onSceneUnloading(Scene&) override;

    /// Draws every active canvas (lowest sortingOrder first), then the advertising panel if one is
    /// showing, over whatever `target` holds. The renderer calls it after drawing the world.
    void draw(RenderBackend& target);
    /// What a press at `screenPx` (engine screen pixels, as Input reports) reaches.
    UiHit hitTest(Vec2 screenPx) const;
    /// The frame's primary-pointer press landed on a UI element (informational; never consumed).
    bool pressOverUi() const { return pressOverUi_; }

    /// Canvas only.
    void addCanvas(Canvas* c);
    void removeCanvas(Canvas* c);

private:
    class PointerHit;
    std::vector<Canvas*> liveCanvases() const;
    void updateHoldButtons(Engine& engine, PointerHit& primary);

    std::vector<Ref<Canvas>> canvases_;
    Ref<Button> pressedButton_;
    Ref<Slider> draggedSlider_;
    std::vector<Ref<HoldButton>> heldButtons_;
    bool pressOverUi_ = false;
    bool adClosePressed_ = false;
    std::set<std::string> reportedSprites_;
    int overlayId_ = 0;
};

}  // namespace gr
