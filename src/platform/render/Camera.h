#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/WorldView.h"

namespace gr {

/// The world's camera: shows `orthographicSize` world units above and below its object's position
/// (half the visible height), over `backgroundColor`, in the letterboxed playfield of the window.
/// Scene fields: "orthographicSize" (default 5), "backgroundColor". Owned by its SceneObject.
/// Screen positions are window pixels, origin top-left (as Input reports them).
class Camera : public Component {
public:
    /// Scene field "minVisibleAspect": levels laid out for a 20:9 view set 2.222 so that narrower
    /// screens zoom out and show the whole width; 0 (default) keeps the height fixed.
    float minVisibleAspect = 0;

    float orthographicSize() const { return orthographicSize_; }
    /// Sizes below a tiny minimum are clamped (a zero size would show nothing).
    void setOrthographicSize(const float& size);
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& c) { backgroundColor_ = c; }

    /// The world point under a window pixel, for a window of engine().screen() size (z = 0).
    Vec3 screenToWorld(Vec2 screenPx) const;
    /// The window pixel of a world point (z ignored), for a window of engine().screen() size.
    Vec2 worldToScreen(Vec3 world) const;
    /// The mapping for a target of `width` x `height` pixels.
    WorldView view(int width, int height) const;

    /// The main camera: the first active one whose object is tagged "MainCamera", else the first
    /// active camera (active scene first, then kept objects); null when there is none.
    static Camera* main();

private:
    float orthographicSize_ = 5;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 1};
};

}  // namespace gr
