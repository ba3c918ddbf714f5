// Shape checks and the shapes of the box, circle and polygon colliders.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/data/TypeBuilder.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace gr {

namespace {

// Smallest box side and circle radius in the object's own units, before scale. Scene reading and
// the setters share it, so both accept the same values.
constexpr float kMinExtent = 0.01f;
// Box2D merges points closer than half its linear slop; we refuse them before it has to.
constexpr float kMinPointDistance = b2_linearSlop;
// Used on a polygon's points as given and again after scaling. The smallest box, 0.01 by 0.01, has
// area 1e-4 and so passes at scale 1.
constexpr float kMinArea = 1e-5f;

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// %g keeps messages short (0.005, not 0.005000), and its longest output fits well within the 32
// bytes.
std::string fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Positive when the path from o through a to b turns left, zero when the three are on one line:
// (0,0), (1,0), (1,1) gives 1.
float cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

/// Convex hull, counter-clockwise, collinear points dropped. `out` holds room for n + 1 points.
int convexHull(b2Vec2* pts, int n, b2Vec2* out) {
    // Sorts the caller's array in place, by x and then y, so callers pass a copy whose order they
    // no longer need.
    std::sort(pts, pts + n, [](b2Vec2 p, b2Vec2 q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
    int k = 0;
    // Builds the lower edge from left to right. A point that would make a right turn or lie on a
    // straight line is popped, which is what drops collinear points.
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && cross(out[k - 2], out[k - 1], pts[i]) <= 0) --k;
        out[k++] = pts[i];
    }
    // Comes back along the upper edge. The limit t keeps the pops from eating into the finished
    // lower edge.
    for (int i = n - 2, t = k + 1; i >= 0; --i) {
        while (k >= t && cross(out[k - 2], out[k - 1], pts[i]) <= 0) --k;
        out[k++] = pts[i];
    }
    // The way back ends on the starting point again, hence the extra slot in out and the minus 1.
    // A square leaves k at 5 and returns 4; points all on one line return 2, which callers treat
    // as no polygon.
    return std::max(0, k - 1);
}

// Shoelace sum, positive for counter-clockwise outlines and negative for clockwise ones. The
// products are summed as doubles so that outlines far from the origin lose less to cancellation.
float signedArea(const std::vector<Vec2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % p.size()];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return static_cast<float>(a * 0.5);
}

}  // namespace

// ---------------------------------------------------------------- checks shared by data and code

namespace physics {

// Returns an empty string for a usable polygon, otherwise the reason. The order of the checks
// matters: the count is limited before the fixed arrays below are filled, and finiteness comes
// first because NaN would slip through the later comparisons.
std::string polygonProblem(const std::vector<Vec2>& pts) {
    const int n = static_cast<int>(pts.size());
    if (n < 3) return "a polygon needs at least 3 points, got " + std::to_string(n);
    if (n > kMaxPolygonPoints)
        return "a polygon may have at most " + std::to_string(kMaxPolygonPoints) + " points, got " + std::to_string(n);
    for (int i = 0; i < n; ++i)
        if (!finite(pts[static_cast<size_t>(i)])) return "point " + std::to_string(i) + " is not finite";
    // Compares all pairs, not just neighbours, so an outline that returns to an earlier point is
    // caught here as well.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if ((pts[static_cast<size_t>(i)] - pts[static_cast<size_t>(j)]).length() < kMinPointDistance)
                return "points " + std::to_string(i) + " and " + std::to_string(j) + " are closer than " +
                       fmt(kMinPointDistance);
    float area = signedArea(pts);
    // Either winding is accepted, so the size of the area is tested and its sign is kept for the
    // turn test.
    if (std::fabs(area) < kMinArea) return "the points enclose no area (are they on one line?)";
    // Convex and simple: every turn goes the same way, and the outline covers its hull exactly once.
    float sign = area > 0 ? 1.0f : -1.0f;
    for (int i = 0; i < n; ++i) {
        Vec2 a = pts[static_cast<size_t>(i)], b = pts[static_cast<size_t>((i + 1) % n)],
             c = pts[static_cast<size_t>((i + 2) % n)];
        float turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        // Multiplying by sign makes a correct turn positive for both windings. The small allowance
        // lets points on a straight edge pass; the hull drops them later without changing the
        // area.
        if (turn * sign < -1e-6f) return "the polygon is not convex (at point " + std::to_string((i + 1) % n) + ")";
    }
    b2Vec2 tmp[kMaxPolygonPoints], hull[kMaxPolygonPoints + 1];
    for (int i = 0; i < n; ++i) tmp[i] = {pts[static_cast<size_t>(i)].x, pts[static_cast<size_t>(i)].y};
    int h = convexHull(tmp, n, hull);
    std::vector<Vec2> hv;
    for (int i = 0; i < h; ++i) hv.push_back({hull[i].x, hull[i].y});
    // A five-pointed star turns the same way at each point, so the loop above accepts it. On a
    // circle of radius 1 its signed area is about 1.47 while its hull has 2.38, and that
    // difference gives it away. The tolerance grows with areas above 1 to allow for rounding.
    if (std::fabs(std::fabs(area) - signedArea(hv)) > 1e-4f * std::max(1.0f, std::fabs(area)))
        return "the polygon's outline crosses itself";
    return {};
}

}  // namespace physics

bool FieldCodec<BoxSize>::read(const nlohmann::json& j, BoxSize& v, LoadContext& ctx, std::string& e) {
    Vec2 s;
    if (!FieldCodec<Vec2>::read(j, s, ctx, e)) return false;
    // The negated test also refuses NaN. v is written only after the check, so a refused value
    // leaves the old size in place.
    if (!(s.x >= kMinExtent && s.y >= kMinExtent)) {
        e = "a box size must be at least " + fmt(kMinExtent) + " each way, got [" + fmt(s.x) + ", " + fmt(s.y) + "]";
        return false;
    }
    v.value = s;
    return true;
}

bool FieldCodec<CircleRadius>::read(const nlohmann::json& j, CircleRadius& v, LoadContext& ctx, std::string& e) {
    float r = 0;
    if (!FieldCodec<float>::read(j, r, ctx, e)) return false;
    if (!(r >= kMinExtent)) {
        e = "a radius must be at least " + fmt(kMinExtent) + ", got " + fmt(r);
        return false;
    }
    v.value = r;
    return true;
}

bool FieldCodec<PolygonPoints>::read(const nlohmann::json& j, PolygonPoints& v, LoadContext& ctx, std::string& e) {
    std::vector<Vec2> pts;
    if (!FieldCodec<std::vector<Vec2>>::read(j, pts, ctx, e)) return false;
    // The same check guards setPoints, so scene data and code follow one set of rules.
    std::string problem = physics::polygonProblem(pts);
    if (!problem.empty()) {
        e = problem;
        return false;
    }
    v.value = std::move(pts);
    return true;
}

// ---------------------------------------------------------------- shape sets and placements

namespace physics_detail {

// Works on points already mapped to the body's frame, so it judges the shape at its real scale. On
// failure error is set and polys is unchanged.
bool ShapeSet::addPolygon(const b2Vec2* in, int n, std::string& error) {
    if (n < 3 || n > b2_maxPolygonVertices) {
        error = "a polygon needs 3 to 8 points";
        return false;
    }
    b2Vec2 pts[b2_maxPolygonVertices];
    int m = 0;
    for (int i = 0; i < n; ++i) {
        // Finite input can still overflow when scaled, so this is tested again here.
        if (!std::isfinite(in[i].x) || !std::isfinite(in[i].y)) {
            error = "the shape is not finite at this scale";
            return false;
        }
        bool near = false;
        // Keeps the first of any points that lie too close together. A 1 by 1 box scaled to 0.004
        // in height has its upper corners dropped, which leaves two points and ends in the no-area
        // error.
        for (int j = 0; j < m && !near; ++j) near = b2DistanceSquared(in[i], pts[j]) < kMinPointDistance * kMinPointDistance;
        if (!near) pts[m++] = in[i];
    }
    Poly p;
    b2Vec2 hull[b2_maxPolygonVertices + 1];
    // The hull also restores counter-clockwise order when a negative scale has mirrored the
    // points. With fewer than three points h is 0, and the area loop, with its division by h, does
    // not run.
    int h = m >= 3 ? convexHull(pts, m, hull) : 0;
    float area = 0;
    for (int i = 0; i < h; ++i) area += b2Cross(hull[i], hull[(i + 1) % h]);
    // No absolute value is needed because the hull is counter-clockwise. The sum is twice the
    // area, hence the half.
    if (h < 3 || area * 0.5f < kMinArea) {
        error = "the shape has no area at its object's scale";
        return false;
    }
    for (int i = 1; i <= h; ++i)
        if (b2DistanceSquared(hull[i - 1], hull[i % h]) < kMinPointDistance * kMinPointDistance) {
            error = "the shape is too small at its object's scale";
            return false;
        }
    p.count = h;
    for (int i = 0; i < h; ++i) p.v[i] = hull[i];
    polys.push_back(p);
    return true;
}

bool ShapeSet::addCircle(b2Vec2 center, float radius, std::string& error) {
    // NaN would pass the radius comparison, so the finite tests are needed beside it.
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(radius) || radius < b2_linearSlop) {
        error = "the circle is too small or not finite at its object's scale";
        return false;
    }
    circles.push_back({center, radius});
    return true;
}

float Placement::radiusScale() const {
    // The columns are the images of the unit axes, and rotation does not change their length. A
    // scale of 2 by 3 gives 3, so a circle of radius 0.5 becomes one of 1.5 and not an ellipse.
    return std::max(std::sqrt(a * a + b * b), std::sqrt(c * c + d * d));
}

bool Placement::sameAs(const float o[6]) const {
    // The order must match the one store writes. The tolerance is absolute and hides rounding
    // noise, so an object that keeps its place on its body does not count as moved.
    const float v[6] = {a, b, c, d, tx, ty};
    for (int i = 0; i < 6; ++i)
        if (std::fabs(v[i] - o[i]) > 1e-6f) return false;
    return true;
}

void Placement::store(float out[6]) const {
    out[0] = a; out[1] = b; out[2] = c; out[3] = d; out[4] = tx; out[5] = ty;
}

namespace {
// Turns the x axis and measures where it points in the xy plane, so the result lies between -pi
// and pi.
float angleOf(Quat q) {
    Vec3 x = q.rotate({1, 0, 0});
    return std::atan2(x.y, x.x);
}
// Compares bits, not values: 0 and -0 count as different, which costs only a recomputation, and a
// NaN rotation with the same bits is not computed again.
bool sameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }
}  // namespace

Pose poseOf(const Transform& t) {
    Vec3 p = t.position();
    return {{p.x, p.y}, angleOf(t.rotation())};
}

Pose poseOf(const Transform& t, PoseAngle& last) {
    Vec3 p = t.position();
    Quat q = t.rotation();
    // A body that moves without turning skips the rotation and the arctangent. Angle and rotation
    // must be replaced together, or a later call would return the angle of another rotation.
    if (!sameBits(q, last.rotation)) {
        last.radians = angleOf(q);
        last.rotation = q;
    }
    return {{p.x, p.y}, last.radians};
}

namespace {
/// The map that takes the object's origin and unit axes to `o`, `onX` and `onY` (world points),
/// seen from the frame of a body posed at `host`.
Placement placementFrom(Vec3 o, Vec3 onX, Vec3 onY, const Pose& host) {
    // Taking the origin away leaves the axes as pure directions, so the host's position affects
    // only the origin below.
    Vec3 ex = onX - o;
    Vec3 ey = onY - o;
    // Turning by the negative angle undoes the host's rotation. With the host at (10, 0) turned 90
    // degrees, an object at (10, 2) is 2 above it in the world and lands at (2, 0) in its frame.
    b2Rot r(-host.angle);
    auto rot = [&](float x, float y) { return b2Vec2(r.c * x - r.s * y, r.s * x + r.c * y); };
    Placement pl;
    b2Vec2 ax = rot(ex.x, ex.y), ay = rot(ey.x, ey.y);
    b2Vec2 org = rot(o.x - host.p.x, o.y - host.p.y);
    pl.a = ax.x; pl.b = ax.y; pl.c = ay.x; pl.d = ay.y;
    pl.tx = org.x; pl.ty = org.y;
    pl.objectOrigin = org;
    // The world axes depend on the host's angle alone; the object's own scale and rotation do not
    // enter.
    pl.worldX = rot(1, 0);
    pl.worldY = rot(0, 1);
    return pl;
}

}  // namespace

Placement placementOf(const Transform& t, const Pose& host) {
    // The images of the origin and of one point on each axis fix the whole affine map, so one call
    // for three points is enough.
    Vec3 pts[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    t.transformPoints(pts, 3);
    return placementFrom(pts[0], pts[1], pts[2], host);
}

bool placementMoved(const Transform& t, const Pose& host, const float made[6]) {
    // The walked image of the origin starts as the object's scaled and turned zero plus its local
    // position: that is the local position itself, but for the sign of a zero, while the scale and
    // turn are finite. From there up it is the very sum the transform keeps as the world position,
    // so that one is taken and the walk is one point shorter. A zero's sign changes no difference
    // that sameAs measures, so the answer is the one the full placement gives.
    if (!finite(t.localScale()) || !finite(t.localRotation())) return !placementOf(t, host).sameAs(made);
    // These are points, not directions: their images include the object's position, which
    // placementFrom subtracts again.
    Vec3 axes[2] = {{1, 0, 0}, {0, 1, 0}};
    t.transformPoints(axes, 2);
    return !placementFrom(t.position(), axes[0], axes[1], host).sameAs(made);
}

void boxCorners(b2Vec2 half, b2Vec2 centre, b2Vec2 out[4]) {
    // The zero rotation looks needless, but going through b2Mul repeats Box2D's own arithmetic.
    // Half sizes (1, 2) around (5, 5) give (4, 3), (6, 3), (6, 7), (4, 7).
    const b2Transform xf(centre, b2Rot(0));
    const b2Vec2 local[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    for (int i = 0; i < 4; ++i) out[i] = b2Mul(xf, local[i]);
}

}  // namespace physics_detail

// ---------------------------------------------------------------- the three plain colliders

using physics_detail::Placement;
using physics_detail::ShapeSet;

bool BoxCollider2D::setSize(Vec2 s) {
    // A refused size returns false and leaves both the old size and the shape alone. The new one
    // is stored before shapeChanged, so a rebuild reads it.
    if (!(finite(s) && s.x >= kMinExtent && s.y >= kMinExtent)) return false;
    size_.value = s;
    shapeChanged();
    return true;
}

bool BoxCollider2D::buildShapes(ShapeSet& out, const Placement& where, std::string& error) const {
    Vec2 h = size_.value * 0.5f, o = offset();
    // Mapping each corner, not the size, lets rotation, uneven scale and skew carry over. Size (2,
    // 1) with offset (1, 0) spans (0, -0.5) to (2, 0.5) before mapping.
    b2Vec2 pts[4] = {where.map({o.x - h.x, o.y - h.y}), where.map({o.x + h.x, o.y - h.y}),
                     where.map({o.x + h.x, o.y + h.y}), where.map({o.x - h.x, o.y + h.y})};
    return out.addPolygon(pts, 4, error);
}

void BoxCollider2D::describe(TypeBuilder<BoxCollider2D>& t) {
    describeBase(t);
    t.field("size", &BoxCollider2D::size_);
}

bool CircleCollider2D::setRadius(float r) {
    if (!(std::isfinite(r) && r >= kMinExtent)) return false;
    radius_.value = r;
    shapeChanged();
    return true;
}

bool CircleCollider2D::buildShapes(ShapeSet& out, const Placement& where, std::string& error) const {
    // The offset goes through the full map, so it turns and scales with the object, while the
    // radius takes only the larger scale.
    return out.addCircle(where.map(offset()), radius_.value * where.radiusScale(), error);
}

void CircleCollider2D::describe(TypeBuilder<CircleCollider2D>& t) {
    describeBase(t);
    t.field("radius", &CircleCollider2D::radius_);
}

// A counter-clockwise unit square, so a collider without points in its data still has a valid
// shape.
PolygonCollider2D::PolygonCollider2D() { points_.value = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}; }

bool PolygonCollider2D::setPoints(const std::vector<Vec2>& pts) {
    // The reason is dropped here; a caller who wants the text can ask polygonProblem. The old
    // points stay when the new ones are refused.
    if (!physics::polygonProblem(pts).empty()) return false;
    points_.value = pts;
    shapeChanged();
    return true;
}

bool PolygonCollider2D::buildShapes(ShapeSet& out, const Placement& where, std::string& error) const {
    b2Vec2 pts[b2_maxPolygonVertices];
    // Guards the fixed array above, whatever the number of stored points.
    int n = std::min(static_cast<int>(points_.value.size()), b2_maxPolygonVertices);
    for (int i = 0; i < n; ++i) pts[i] = where.map(points_.value[static_cast<size_t>(i)] + offset());
    return out.addPolygon(pts, n, error);
}

void PolygonCollider2D::describe(TypeBuilder<PolygonCollider2D>& t) {
    describeBase(t);
    // The member's type selects its codec, so points read from a scene go through
    // FieldCodec<PolygonPoints> and its checks.
    t.field("points", &PolygonCollider2D::points_);
}

GR_REGISTER(BoxCollider2D) { BoxCollider2D::describe(t); }
GR_REGISTER(CircleCollider2D) { CircleCollider2D::describe(t); }
GR_REGISTER(PolygonCollider2D) { PolygonCollider2D::describe(t); }

}  // namespace gr
