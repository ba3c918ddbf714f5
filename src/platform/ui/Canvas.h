#pragma once
// The root of a UI tree: everything below it is laid out in the 2400 x 1080 reference area.
#include "platform/core/Component.h"

namespace gr {

/// Marks its object as the root of a UI tree drawn over the world. Owned by its SceneObject; it joins
/// the UiSystem while active and enabled. The canvas itself always covers the whole reference area
/// (its own transform is ignored), scaled to the window with bars for other aspect ratios.
/// Scene field: "sortingOrder" (int; higher canvases draw above and are hit first; ties go by
/// the order in which the canvases became active).
class Canvas : public Component {
public:
    int sortingOrder = 0;

    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace gr
