#include "build/LastRunPath.h"

#include <cmath>

#include "build/BuildStageScript.h"
#include "progress/PrefKeys.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/WorldView.h"
#include "platform/replay/RunRecorder.h"

namespace gr {

GR_REGISTER(LastRunPath) {
    t.field("color", &LastRunPath::color);
    t.field("deathColor", &LastRunPath::deathColor);
    t.field("finishColor", &LastRunPath::finishColor);
    t.field("coinColor", &LastRunPath::coinColor);
    t.field("dotSpacing", &LastRunPath::dotSpacing);
    t.field("dotSize", &LastRunPath::dotSize);
    t.field("markSize", &LastRunPath::markSize);
    t.property<int>("sortingOrder", &LastRunPath::setSortingOrder, &LastRunPath::sortingOrder);
}

namespace {
/// Points every `spacing` along the polyline, starting at its first point.
std::vector<Vec2> evenlyAlong(const std::vector<Vec2>& line, float spacing) {
    std::vector<Vec2> out;
    if (line.empty()) return out;
    out.push_back(line.front());
    float carried = 0;  // distance walked since the last dot
    for (size_t k = 1; k < line.size(); ++k) {
        Vec2 a = line[k - 1];
        const Vec2 d = line[k] - a;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (len <= 0) continue;
        const Vec2 dir{d.x / len, d.y / len};
        // A teleport through a portal is a jump, not a stretch of path.
        if (len > 2.0f) {
            out.push_back(line[k]);
            carried = 0;
            continue;
        }
        while (carried + len >= spacing) {
            const float step = spacing - carried;
            a = {a.x + dir.x * step, a.y + dir.y * step};
            out.push_back(a);
            len -= step;
            carried = 0;
        }
        carried += len;
    }
    return out;
}

void square(RenderBackend& backend, const WorldView& view, Vec2 at, float size, Color c) {
    const Vec2 px = view.toPixels(at);
    const float s = std::max(2.0f, size * view.pixelsPerUnit);
    backend.fillRect({px.x - s * 0.5f, px.y - s * 0.5f, s, s}, c);
}
}  // namespace

bool LastRunPath::shownBySettings() { return prefs().getInt(prefkeys::kHideLastRunPath) == 0; }

void LastRunPath::onEnabled() {
    Renderer2D::onEnabled();
    if (hasRun_) return;
    auto* recorder = engine().findSystem<RunRecorder>();
    const nlohmann::json* run = recorder ? recorder->lastRun(engine().scenes().activeName()) : nullptr;
    if (!run || !run->contains("run")) return;
    std::optional<RunPath> path = runPathFromJson((*run)["run"]);
    if (!path || path->points.empty()) return;
    // Data may ask for nonsense; a dot every hundredth of a unit is as fine as a path gets.
    dots_ = evenlyAlong(path->points, std::isfinite(dotSpacing) ? std::max(dotSpacing, 0.01f) : 0.35f);
    coins_ = path->coins;
    outcome_ = path->outcome;
    end_ = path->end;
    hasRun_ = true;
}

bool LastRunPath::showing() const {
    if (!hasRun_ || !shownBySettings()) return false;
    // The level map template puts the path on the map or a child of it; only a path placed
    // elsewhere pays for a search of the scene on every draw.
    const BuildStageScript* bs = nullptr;
    for (const SceneObject* o = &object(); o && !bs; o = o->parent()) bs = o->getComponent<BuildStageScript>();
    if (!bs) {
        const SceneObject* map = findWithTag("Map");
        bs = map ? map->getComponent<BuildStageScript>() : nullptr;
    }
    return bs && bs->enabled();
}

void LastRunPath::draw(RenderBackend& backend, const WorldView& view) const {
    if (!showing()) return;
    for (Vec2 d : dots_) square(backend, view, d, dotSize, color);
    for (Vec2 c : coins_) square(backend, view, c, markSize * 0.7f, coinColor);
    if (outcome_ == "death") square(backend, view, end_, markSize, deathColor);
    else if (outcome_ == "finish") square(backend, view, end_, markSize, finishColor);
}

}  // namespace gr
