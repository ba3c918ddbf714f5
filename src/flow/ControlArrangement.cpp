#include "flow/ControlArrangement.h"

#include <algorithm>
#include <cmath>

#include "progress/ControlLayoutStore.h"

namespace gr {

namespace {
// Layouts are computed in floats from fractions of the screen: a control placed flush against an
// edge or a neighbour must still count as clear of it after the round trip through the store.
constexpr float kTolerance = 0.5f;
constexpr int kSearchSteps = 14;  // halvings of a drag step: far below a pixel for any screen

float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
}  // namespace

bool boxesOverlap(const UiBox& a, const UiBox& b) {
    return a.x0 < b.x1 - kTolerance && b.x0 < a.x1 - kTolerance && a.y0 < b.y1 - kTolerance &&
           b.y0 < a.y1 - kTolerance;
}

UiBox ArrangedControl::boxAt(Vec2 c, float s) const {
    const Vec2 h = size * (s / 2);
    return {c.x - h.x, c.y - h.y, c.x + h.x, c.y + h.y};
}

size_t ControlArrangement::add(UiBox defaultBox, unsigned stages) {
    ArrangedControl c;
    c.stages = stages;
    c.size = {defaultBox.width(), defaultBox.height()};
    c.defaultCentre = c.centre = {(defaultBox.x0 + defaultBox.x1) / 2, (defaultBox.y0 + defaultBox.y1) / 2};
    controls_.push_back(c);
    return controls_.size() - 1;
}

bool ControlArrangement::fits(size_t i, Vec2 centre, float scale) const {
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) return false;
    const ArrangedControl& c = controls_[i];
    const UiBox b = c.boxAt(centre, scale);
    if (b.x0 < view_.x0 - kTolerance || b.x1 > view_.x1 + kTolerance || b.y0 < view_.y0 - kTolerance ||
        b.y1 > view_.y1 + kTolerance)
        return false;
    for (const FixedElement& f : fixed_)
        if ((f.stages & c.stages) && boxesOverlap(b, f.box)) return false;
    for (size_t j = 0; j < controls_.size(); ++j)
        if (j != i && (controls_[j].stages & c.stages) && boxesOverlap(b, controls_[j].box())) return false;
    return true;
}

Vec2 ControlArrangement::clampIntoView(Vec2 centre, Vec2 size, float scale) const {
    const Vec2 h = size * (scale / 2);
    const auto clampAxis = [](float v, float lo, float hi) { return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) / 2; };
    return {clampAxis(centre.x, view_.x0 + h.x, view_.x1 - h.x), clampAxis(centre.y, view_.y0 + h.y, view_.y1 - h.y)};
}

void ControlArrangement::reset() {
    for (ArrangedControl& c : controls_) {
        c.centre = c.defaultCentre;
        c.scale = c.defaultScale;
        c.custom = false;
    }
}

void ControlArrangement::settle(const std::vector<std::optional<ControlRequest>>& stored) {
    reset();
    for (size_t i = 0; i < controls_.size() && i < stored.size(); ++i) {
        if (!stored[i]) continue;
        ArrangedControl& c = controls_[i];
        c.scale = std::clamp(stored[i]->scale, kMinControlScale, kMaxControlScale);
        c.centre = clampIntoView(stored[i]->centre, c.size, c.scale);
        c.custom = true;
    }
    // Each pass sends at least one control home or finds nothing to do, so this ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < controls_.size(); ++i) {
            ArrangedControl& c = controls_[i];
            if (!c.custom || fits(i, c.centre, c.scale)) continue;
            c.centre = c.defaultCentre;
            c.scale = c.defaultScale;
            c.custom = false;
            changed = true;
        }
    }
}

Vec2 ControlArrangement::farthestFitting(size_t i, Vec2 from, Vec2 to, float scale) const {
    if (fits(i, to, scale)) return to;
    float lo = 0, hi = 1;  // fits at lo, not at hi
    for (int k = 0; k < kSearchSteps; ++k) {
        const float mid = (lo + hi) / 2;
        if (fits(i, from + (to - from) * mid, scale)) lo = mid;
        else hi = mid;
    }
    return from + (to - from) * lo;
}

bool ControlArrangement::moveToward(size_t i, Vec2 target) {
    ArrangedControl& c = controls_[i];
    const Vec2 from = c.centre;
    const Vec2 goal = clampIntoView(target, c.size, c.scale);
    Vec2 best = goal;
    if (!fits(i, goal, c.scale)) {
        // Straight on as far as it goes, or along one axis and then the other: whichever ends
        // nearest the finger, so a control slides along a neighbour's side instead of sticking.
        const Vec2 straight = farthestFitting(i, from, goal, c.scale);
        const Vec2 x1 = farthestFitting(i, from, {goal.x, from.y}, c.scale);
        const Vec2 xThenY = farthestFitting(i, x1, {x1.x, goal.y}, c.scale);
        const Vec2 y1 = farthestFitting(i, from, {from.x, goal.y}, c.scale);
        const Vec2 yThenX = farthestFitting(i, y1, {goal.x, y1.y}, c.scale);
        best = straight;
        for (Vec2 v : {xThenY, yThenX})
            if (distance(v, goal) < distance(best, goal)) best = v;
    }
    if (distance(best, from) < 1e-3f) return false;
    c.centre = best;
    c.custom = true;
    return true;
}

bool ControlArrangement::resizeToward(size_t i, float scale, Vec2 pin, ControlRequest from) {
    ArrangedControl& c = controls_[i];
    if (!std::isfinite(scale) || from.scale <= 0) return false;
    const float want = std::clamp(scale, kMinControlScale, kMaxControlScale);
    const auto centreAt = [&](float s) {
        return clampIntoView(pin + (from.centre - pin) * (s / from.scale), c.size, s);
    };
    float got = want;
    if (!fits(i, centreAt(want), want)) {
        // Grow or shrink from the present size only as far as it fits.
        float lo = 0, hi = 1;
        const float now = c.scale;
        for (int k = 0; k < kSearchSteps; ++k) {
            const float mid = (lo + hi) / 2;
            const float s = now + (want - now) * mid;
            if (fits(i, centreAt(s), s)) lo = mid;
            else hi = mid;
        }
        got = now + (want - now) * lo;
        if (!fits(i, centreAt(got), got)) return false;
    }
    const Vec2 centre = centreAt(got);
    if (std::fabs(got - c.scale) < 1e-5f && distance(centre, c.centre) < 1e-3f) return false;
    c.scale = got;
    c.centre = centre;
    c.custom = true;
    return true;
}

}  // namespace gr
