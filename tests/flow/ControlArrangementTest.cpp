// The rules of a player's control layout, on a small screen of boxes: moves and resizes stop at
// the screen's edge and against neighbours instead of overlapping, sizes stay within 70..150 %,
// and a stored layout that no longer fits sends the offending controls back to the level's places.
// Then the store: which shape a screen counts as, and stored values that cannot be trusted.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "flow/ControlArrangement.h"
#include "progress/ControlLayoutStore.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"

namespace gr::test {
namespace {

// A 1000 x 500 screen, a fixed element in its top-left corner, and two 100 x 100 controls at the
// bottom corners.
class Arrangement : public ::testing::Test {
protected:
    Arrangement() : a({-500, -250, 500, 250}, {FixedElement{{-500, 150, -300, 250}}}) {
        left = a.add({-480, -230, -380, -130});   // centre (-430, -180)
        right = a.add({380, -230, 480, -130});    // centre (430, -180)
    }
    UiBox box(size_t i) const { return a.control(i).box(); }
    bool clear() const {
        const UiBox v = a.view();
        for (size_t i = 0; i < a.size(); ++i) {
            const UiBox b = box(i);
            if (b.x0 < v.x0 - 0.5f || b.x1 > v.x1 + 0.5f || b.y0 < v.y0 - 0.5f || b.y1 > v.y1 + 0.5f) return false;
            if (boxesOverlap(b, {-500, 150, -300, 250})) return false;
            for (size_t j = i + 1; j < a.size(); ++j)
                if (boxesOverlap(b, box(j))) return false;
        }
        return true;
    }
    ControlArrangement a;
    size_t left = 0, right = 0;
};

TEST_F(Arrangement, DragsGoWhereTheyMayAndStopWhereTheyMayNot) {
    struct Case {
        const char* what;
        Vec2 target;
        Vec2 expected;
    };
    const Case cases[] = {
        {"into open space, all the way", {0, 0}, {0, 0}},
        {"past the right edge, flush against it", {2000, 0}, {450, 0}},
        {"below the bottom-left corner, into the corner", {-900, -900}, {-450, -200}},
        {"onto the other control, against its side", {430, -180}, {330, -180}},
        {"into the fixed corner, against its bottom", {-400, 200}, {-400, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a.reset();
        a.moveToward(left, c.target);
        EXPECT_NEAR(a.control(left).centre.x, c.expected.x, 1.0f);
        EXPECT_NEAR(a.control(left).centre.y, c.expected.y, 1.0f);
        EXPECT_TRUE(clear());
        EXPECT_TRUE(a.control(left).custom);
    }
}

TEST_F(Arrangement, ADragSlidesAlongANeighbourInsteadOfSticking) {
    a.moveToward(left, {330, -180});  // against the right control's left side
    a.moveToward(left, {400, -100});  // up, and on into the neighbour
    EXPECT_NEAR(a.control(left).centre.y, -100, 1.0f) << "slid up along the neighbour";
    EXPECT_NEAR(a.control(left).centre.x, 330, 1.0f);
    EXPECT_TRUE(clear());
}

TEST_F(Arrangement, ResizesStayWithinTheRangeAndClearOfNeighbours) {
    const ControlRequest from{a.control(left).centre, 1};
    struct Case {
        const char* what;
        float scale;
        float expected;
    };
    // About the control's centre: it is pushed back onto the screen as it grows in its corner.
    const Case cases[] = {{"grown past 150 %", 3.0f, 1.5f}, {"shrunk past 70 %", 0.2f, 0.7f}, {"within", 1.2f, 1.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a.reset();
        a.resizeToward(left, c.scale, from.centre, from);
        EXPECT_FLOAT_EQ(a.control(left).scale, c.expected);
        EXPECT_TRUE(clear());
    }
    // 10 units from the right control, growing about its centre stops when the two meet.
    a.reset();
    a.moveToward(left, {320, -180});
    const ControlRequest near{a.control(left).centre, 1};
    ASSERT_NEAR(near.centre.x, 320, 0.01f);
    a.resizeToward(left, 1.5f, near.centre, near);
    EXPECT_NEAR(a.control(left).scale, 1.2f, 0.01f) << "half of 100 grows by 10 before it touches";
    EXPECT_TRUE(clear());
}

TEST_F(Arrangement, AStoredLayoutThatNoLongerFitsGoesBackControlByControl) {
    using S = std::optional<ControlRequest>;
    // Nudged onto the screen: made on a wider screen of the same shape, it pokes out by 5.
    a.settle({S{{{-455, 0}, 1}}, std::nullopt});
    EXPECT_NEAR(a.control(left).centre.x, -450, 0.01f);
    EXPECT_TRUE(a.control(left).custom);
    // Over the fixed element: that control stands where the level puts it; the other keeps its place.
    a.settle({S{{{-400, 200}, 1}}, S{{{0, 0}, 1.2f}}});
    EXPECT_FALSE(a.control(left).custom);
    EXPECT_NEAR(a.control(left).centre.x, -430, 0.01f);
    EXPECT_TRUE(a.control(right).custom);
    EXPECT_FLOAT_EQ(a.control(right).scale, 1.2f);
    // Right stored on the place left had, left moved away: right may take it.
    a.settle({S{{{0, 0}, 1}}, S{{{-430, -180}, 1}}});
    EXPECT_TRUE(a.control(left).custom);
    EXPECT_TRUE(a.control(right).custom);
    EXPECT_TRUE(clear());
    // Both stored on one spot: the first in order goes home, and then the second fits.
    a.settle({S{{{0, 0}, 1}}, S{{{20, 20}, 1}}});
    EXPECT_FALSE(a.control(left).custom);
    EXPECT_TRUE(a.control(right).custom);
    EXPECT_TRUE(clear());
    // Left stored over right's own place while right stays: left goes home.
    a.settle({S{{{400, -150}, 1}}, std::nullopt});
    EXPECT_FALSE(a.control(left).custom);
    EXPECT_TRUE(clear());
}

TEST(ArrangementStages, ControlsOfDifferentStagesMayShareAPlace) {
    // A build-stage element, a play-stage control and a control on screen in both.
    ControlArrangement a({-500, -250, 500, 250}, {FixedElement{{-100, -100, 100, 100}, kBuildStage}});
    const size_t steer = a.add({300, -200, 400, -100}, kPlayStage);
    const size_t start = a.add({300, 0, 400, 100}, kBuildStage);
    const size_t pause = a.add({-400, 0, -300, 100}, kBothStages);
    EXPECT_TRUE(a.moveToward(steer, {0, 0}));
    EXPECT_NEAR(a.control(steer).centre.x, 0, 0.01f) << "over the build stage's element: never shown together";
    EXPECT_TRUE(a.moveToward(start, {350, -150}));
    EXPECT_NEAR(a.control(start).centre.y, -150, 0.01f) << "over where the steering button stood";
    a.moveToward(pause, {0, 0});
    EXPECT_FALSE(boxesOverlap(a.control(pause).box(), a.control(steer).box()));
    EXPECT_FALSE(boxesOverlap(a.control(pause).box(), {-100, -100, 100, 100}));
}

TEST(ScreenShapes, EachScreenCountsAsTheNearestOfTheThreeShapes) {
    struct Case {
        float w, h;
        ScreenShape shape;
    };
    const Case cases[] = {
        {2400, 1080, ScreenShape::Wide20x9},  {2520, 1080, ScreenShape::Wide20x9},  // 21:9
        {2160, 1080, ScreenShape::Wide20x9},                                          // 18:9
        {2100, 1080, ScreenShape::Wide16x9},                                          // 17.5:9
        {1920, 1080, ScreenShape::Wide16x9},  {1728, 1080, ScreenShape::Wide16x9},  // 16:10
        {1620, 1080, ScreenShape::Tablet4x3}, {1440, 1080, ScreenShape::Tablet4x3}, // 3:2, 4:3
        {0, 0, ScreenShape::Wide20x9},
    };
    for (const Case& c : cases) EXPECT_EQ(screenShapeOf(c.w, c.h), c.shape) << c.w << " x " << c.h;
}

class StoredLayout : public ::testing::Test {
protected:
    StoredLayout() { eng.trace().setQuiet(true); }
    Engine eng{EngineConfig{GRIDRUN_DATA_DIR}};
};

TEST_F(StoredLayout, ValuesThatCannotBeTrustedCountAsNeverPlaced) {
    Prefs& p = eng.prefs();
    struct Case {
        const char* what;
        float x, y, size;
        bool kept;
    };
    const Case cases[] = {
        {"a placement", 0.5f, 0.25f, 1.2f, true},       {"the smallest size", 0.1f, 0.1f, 0.7f, true},
        {"the largest size", 0.9f, 0.9f, 1.5f, true},   {"never placed", 0.5f, 0.5f, 0.0f, false},
        {"too small", 0.5f, 0.5f, 0.5f, false},         {"too large", 0.5f, 0.5f, 4.0f, false},
        {"left of the screen", -0.2f, 0.5f, 1.0f, false}, {"above the screen", 0.5f, 1.7f, 1.0f, false},
        {"a size of no number", 0.5f, 0.5f, std::nanf(""), false},
        {"a huge size", 0.5f, 0.5f, 3e38f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.setFloat("Layout20x9StartX", c.x);
        p.setFloat("Layout20x9StartY", c.y);
        p.setFloat("Layout20x9StartSize", c.size);
        const auto s = readStoredControl(ScreenShape::Wide20x9, LayoutControl::Start);
        ASSERT_EQ(s.has_value(), c.kept);
        if (s) {
            EXPECT_NEAR(s->scale, c.size, 1e-6f);
        }
    }
    // Written as an int or a string by a hand-edited file: reads as 0, never placed.
    p.setInt("Layout20x9StartSize", 1);
    EXPECT_FALSE(readStoredControl(ScreenShape::Wide20x9, LayoutControl::Start));
    p.setString("Layout20x9StartSize", "1.0");
    EXPECT_FALSE(readStoredControl(ScreenShape::Wide20x9, LayoutControl::Start));
}

TEST_F(StoredLayout, EachShapeKeepsItsOwnLayout) {
    writeStoredControl(ScreenShape::Wide16x9, LayoutControl::Pause, {{0.5f, 0.8f}, 1.3f});
    EXPECT_FLOAT_EQ(eng.prefs().getFloat("Layout16x9PauseSize"), 1.3f);
    EXPECT_FALSE(readStoredControl(ScreenShape::Wide20x9, LayoutControl::Pause));
    EXPECT_FALSE(readStoredControl(ScreenShape::Tablet4x3, LayoutControl::Pause));
    writeStoredControl(ScreenShape::Wide20x9, LayoutControl::Pause, {{0.1f, 0.8f}, 1.0f});
    clearStoredLayout(ScreenShape::Wide20x9);
    EXPECT_FALSE(readStoredControl(ScreenShape::Wide20x9, LayoutControl::Pause));
    const auto kept = readStoredControl(ScreenShape::Wide16x9, LayoutControl::Pause);
    ASSERT_TRUE(kept);
    EXPECT_FLOAT_EQ(kept->centre.y, 0.8f);
}

}  // namespace
}  // namespace gr::test
