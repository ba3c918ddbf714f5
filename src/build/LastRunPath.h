#pragma once
// The last run's path over the level while the player builds: a faint dotted line where the runner
// went, a mark where it died or finished and one at each coin it took, so the player sees what the
// change of the build changed in the run.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Renderer2D.h"

namespace gr {

/// A world renderer on a level's map. Reads the level's last run from the run recorder when the level
/// opens; draws while the build stage controller is enabled and the setting is on. Owned by its
/// SceneObject; game thread only.
class LastRunPath : public Renderer2D {
public:
    // ---- scene data ----
    Color color{1, 1, 1, 0.35f};          ///< the dots
    Color deathColor{1, 0.3f, 0.25f, 0.8f};
    Color finishColor{0.4f, 1, 0.45f, 0.8f};
    Color coinColor{1, 0.85f, 0.2f, 0.7f};
    float dotSpacing = 0.35f;  ///< world units between dots along the path
    float dotSize = 0.08f;     ///< world units
    float markSize = 0.3f;     ///< the end and coin marks, world units

    /// Set by the settings ("ShowLastRunPath" reads 0 for on; see docs/build.md).
    static bool shownBySettings();

    /// Reads the level's last run (once).
    void onEnabled() override;
    void draw(RenderBackend& backend, const WorldView& view) const override;

    /// The dots' world points, every `dotSpacing` along the path (empty without a last run).
    const std::vector<Vec2>& dots() const { return dots_; }
    const std::vector<Vec2>& coins() const { return coins_; }
    /// "finish", "death", or empty.
    const std::string& outcome() const { return outcome_; }
    Vec2 end() const { return end_; }
    /// Drawn this frame: a last run, the setting on and the build stage running.
    bool showing() const;

private:
    std::vector<Vec2> dots_;
    std::vector<Vec2> coins_;
    std::string outcome_;
    Vec2 end_;
    bool hasRun_ = false;
};

}  // namespace gr
