#pragma once
// The settings screen's pages: one shown at a time, turned by the arrow buttons beside them.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace gr {

class Text;

/// Owned by its SceneObject; the operations are the arrow buttons' click handlers. Game thread.
class SettingsPages : public Behaviour {
public:
    /// Scene data: the pages in order; the first is shown when the screen opens.
    std::vector<Ref<SceneObject>> pages;
    /// Scene data: shows "page / pages"; may be empty.
    Ref<Text> pageText;

    void onStart() override;
    /// The next page; from the last one, the first again.
    void nextPage();
    /// The previous page; from the first one, the last.
    void previousPage();
    /// The page shown now, counted from 0.
    int current() const { return current_; }

private:
    void show(int page);
    int current_ = 0;
};

}  // namespace gr
