// Contacts between the kinds of bodies and colliders, and what hooks may do to them.
#include <algorithm>
#include <functional>

#include "PhysicsFixture.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

using namespace gr;
using gr::test::ContactProbe;
using gr::test::PhysicsWorldFixture;

namespace {

// These tests set up touching, passing or separating colliders and compare what each side was
// told, in order. A probe's log holds entries such as "+C Floor" or "-T Zone": plus for a begin,
// minus for an end, C for a collision, T for a trigger, then the name of the other collider's
// object. Most checks compare whole logs, so an extra, missing or misplaced call fails as surely
// as a wrong one. Where a test needs to act in the middle of a step, it installs a react function
// on the probe, which runs from inside the contact hook. This helper turns a log into one line for
// failure messages.
std::string joined(const std::vector<std::string>& log) {
    std::string s;
    // The separator is added only once something is in the string, so {"+T A", "-T A"} becomes "+T
    // A, -T A" with no leading comma.
    for (auto& e : log) s += (s.empty() ? "" : ", ") + e;
    return s;
}

// A mover and a target, each with a probe; the mover is driven for `seconds` by `drive` every frame.
struct ContactCase {
    const char* name;
    const char* scene;                   // objects "Mover" and "Target"
    // Left null when the scene's own velocity or gravity does the moving. Calling an empty
    // std::function throws, so the loop tests it first.
    std::function<void(SceneObject& mover)> drive;
    // An empty list is a claim too: the probe must hear nothing during the whole run.
    std::vector<std::string> moverSees;  // in order
    std::vector<std::string> targetSees;
};

// Moves an object through its transform and not through a velocity, which is how game code moves a
// shot. The step is added to x and y only, so depth is kept. At 0.1 a frame, 90 frames carry an
// object from x = -3 to x = 6, clear of a wall that ends at 0.25.
void moveBy(SceneObject& o, Vec2 perFrame) {
    Vec3 p = o.transform().position();
    o.transform().setPosition(p + Vec3(perFrame, 0));
}

}  // namespace

TEST(Contacts, TableOfBodyKinds) {
    // The passing cases start at x = -3 and must come out on the far side within the run, so that
    // both the begin and the end are logged. The falling box comes to rest, so it has a begin and
    // no end. The shot's two sides differ in the name they see: its root hears "Target", while the
    // target hears "Body", the child that owns the collider. In the case about one body's own
    // colliders, Target has no collider and stands far off, so any entry could come only from the
    // mover's overlapping box and circle.
    const ContactCase cases[] = {
        {"dynamic box falls on a static box",
         R"({"objects":[
           {"name":"Mover","position":[0,2,0],"components":[{"type":"Rigidbody2D"},{"type":"BoxCollider2D"},{"type":"ContactProbe"}]},
           {"name":"Target","components":[{"type":"BoxCollider2D","size":[4,1]},{"type":"ContactProbe"}]}]})",
         nullptr, {"+C Target"}, {"+C Mover"}},
        {"dynamic body passes through a trigger without a body",
         R"({"objects":[
           {"name":"Mover","position":[-3,0,0],"components":[{"type":"Rigidbody2D","gravityScale":0,"velocity":[6,0]},
              {"type":"CircleCollider2D","radius":0.3},{"type":"ContactProbe"}]},
           {"name":"Target","components":[{"type":"BoxCollider2D","isTrigger":true},{"type":"ContactProbe"}]}]})",
         nullptr, {"+T Target", "-T Target"}, {"+T Mover", "-T Mover"}},
        {"a trigger on a dynamic body passes through a solid wall",
         R"({"objects":[
           {"name":"Mover","position":[-3,0,0],"components":[{"type":"Rigidbody2D","gravityScale":0,"velocity":[6,0]},
              {"type":"BoxCollider2D","isTrigger":true,"size":[0.3,0.3]},{"type":"ContactProbe"}]},
           {"name":"Target","components":[{"type":"BoxCollider2D","size":[0.5,3]},{"type":"ContactProbe"}]}]})",
         nullptr, {"+T Target", "-T Target"}, {"+T Mover", "-T Mover"}},
        {"a shot moved by code (its collider on a child) meets a wall; its root hears it",
         R"({"objects":[
           {"name":"Mover","position":[-3,0,0],"components":[{"type":"Rigidbody2D","gravityScale":0,"fixedRotation":true},
              {"type":"ContactProbe"}],
            "children":[{"name":"Body","rotation":90,"components":[{"type":"BoxCollider2D","isTrigger":true,"size":[0.35,0.35]}]}]},
           {"name":"Target","components":[{"type":"BoxCollider2D","size":[0.5,3]},{"type":"ContactProbe"}]}]})",
         [](SceneObject& m) { moveBy(m, {0.1f, 0}); }, {"+T Target", "-T Target"}, {"+T Body", "-T Body"}},
        {"a kinematic saw's trigger meets a wall without a body",
         R"({"objects":[
           {"name":"Mover","position":[-3,0,0],"components":[{"type":"Rigidbody2D","bodyType":"kinematic","velocity":[6,0]},
              {"type":"CircleCollider2D","radius":0.5,"isTrigger":true},{"type":"ContactProbe"}]},
           {"name":"Target","components":[{"type":"BoxCollider2D","size":[0.5,3]},{"type":"ContactProbe"}]}]})",
         nullptr, {"+T Target", "-T Target"}, {"+T Mover", "-T Mover"}},
        {"a kinematic body's triggers and solids never meet each other",
         R"({"objects":[
           {"name":"Mover","position":[-3,0,0],"components":[{"type":"Rigidbody2D","bodyType":"kinematic","velocity":[6,0]},
              {"type":"BoxCollider2D"},{"type":"CircleCollider2D","radius":0.5,"isTrigger":true},{"type":"ContactProbe"}]},
           {"name":"Target","position":[0,20,0],"components":[{"type":"ContactProbe"}]}]})",
         nullptr, {}, {}},
        {"two solids without a dynamic body never touch (as in Box2D)",
         R"({"objects":[
           {"name":"Mover","position":[-3,0,0],"components":[{"type":"Rigidbody2D","bodyType":"kinematic","velocity":[6,0]},
              {"type":"BoxCollider2D"},{"type":"ContactProbe"}]},
           {"name":"Target","components":[{"type":"BoxCollider2D","size":[0.5,3]},{"type":"ContactProbe"}]}]})",
         nullptr, {}, {}},
        {"a trigger on a dynamic body meets a trigger without a body",
         R"({"objects":[
           {"name":"Mover","position":[-3,0,0],"components":[{"type":"Rigidbody2D","gravityScale":0,"velocity":[6,0]},
              {"type":"BoxCollider2D","isTrigger":true,"size":[0.3,0.3]},{"type":"ContactProbe"}]},
           {"name":"Target","components":[{"type":"BoxCollider2D","isTrigger":true},{"type":"ContactProbe"}]}]})",
         nullptr, {"+T Target", "-T Target"}, {"+T Mover", "-T Mover"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps logs, bodies and contacts of one row from reaching the
        // next.
        PhysicsWorldFixture w(c.scene);
        SceneObject* mover = w.find("Mover");
        // A fatal check, because the pointer is dereferenced in the loop below.
        ASSERT_TRUE(mover);
        for (int f = 0; f < 90; ++f) {
            // Driving comes before the frame, so that frame's physics already works from the new
            // position.
            if (c.drive) c.drive(*mover);
            w.frames(1);
        }
        EXPECT_EQ(w.probe("Mover")->log, c.moverSees) << joined(w.probe("Mover")->log);
        EXPECT_EQ(w.probe("Target")->log, c.targetSees) << joined(w.probe("Target")->log);
    }
}

TEST(Contacts, CollisionContactsCarryANormalTowardsTheOtherAndAPoint) {
    PhysicsWorldFixture w(R"({"objects":[
      {"name":"Mover","position":[0,1.5,0],"components":[{"type":"Rigidbody2D"},{"type":"BoxCollider2D"},{"type":"ContactProbe"}]},
      {"name":"Target","components":[{"type":"BoxCollider2D","size":[4,1]},{"type":"ContactProbe"}]}]})");
    Vec2 normal, point;
    // The function captures locals by reference and is called while the world runs, so the fixture
    // must not be advanced after they go out of scope. Its own checks show that each side of the
    // contact is named from the mover's point of view.
    w.probe("Mover")->react = [&](ContactProbe&, const Contact& c, const std::string&) {
        normal = c.normal;
        point = c.point;
        EXPECT_EQ(c.otherCollider, w.comp<Collider2D>("Target"));
        EXPECT_EQ(c.ownCollider, w.comp<Collider2D>("Mover"));
    };
    w.runFor(1);
    // Stops the test if the hook did not run exactly once for a begin; otherwise the values below
    // might be unset or come from another touch. The box needs to drop only 0.5 to reach the
    // floor, which takes about 0.32 s of the second.
    ASSERT_EQ(w.probe("Mover")->count("+C Target"), 1);
    EXPECT_NEAR(normal.x, 0, 1e-4);
    EXPECT_NEAR(normal.y, -1, 1e-4) << "from the falling box down to the floor";
    // The floor is 1 high and centred on y = 0, so its top is at 0.5.
    EXPECT_NEAR(point.y, 0.5f, 0.05f) << "on the floor's top";
}

TEST(Contacts, ADestroyInsideAHookIsSafeForEveryContactOfThatStep) {
    // Two shots enter the same trigger in the same step; the first hook destroys both the other
    // object and its own, so the second contact's calls must be skipped, not crash.
    PhysicsWorldFixture w(R"({"objects":[
      {"name":"A","position":[-0.8,0,0],"components":[{"type":"Rigidbody2D","gravityScale":0,"velocity":[3,0]},
         {"type":"CircleCollider2D","radius":0.2},{"type":"ContactProbe"}]},
      {"name":"B","position":[0.8,0,0],"components":[{"type":"Rigidbody2D","gravityScale":0,"velocity":[-3,0]},
         {"type":"CircleCollider2D","radius":0.2},{"type":"ContactProbe"}]},
      {"name":"Zone","components":[{"type":"BoxCollider2D","isTrigger":true,"size":[1,1]},{"type":"ContactProbe"}]}]})");
    int calls = 0;
    w.probe("Zone")->react = [&](ContactProbe& self, const Contact& c, const std::string&) {
        ++calls;
        // Picks whichever visitor is not in this contact, so the test holds in either order of
        // reporting. The two start as mirror images, each with a gap of 0.8 - 0.2 - 0.5 = 0.1 to
        // the zone, and so arrive together.
        destroyImmediate(c.other == w.find("A") ? w.find("B") : w.find("A"));
        // The probe's own object goes last, since self must not be used after this.
        destroyImmediate(&self.object());
    };
    w.runFor(1);
    // When the second contact's turn comes, both its zone and its visitor are gone; a second call
    // would mean a hook ran for a destroyed object.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(w.find("Zone"));
    EXPECT_EQ(w.eng.system<PhysicsWorld>().stats().colliders, 1) << "the survivor only";
}

TEST(Contacts, DeactivatingATouchingObjectEndsItsContactsForTheOtherSide) {
    PhysicsWorldFixture w(R"({"objects":[
      {"name":"Box","position":[0,1,0],"components":[{"type":"Rigidbody2D"},{"type":"BoxCollider2D"},{"type":"ContactProbe"}]},
      {"name":"Floor","components":[{"type":"BoxCollider2D","size":[4,1]},{"type":"ContactProbe"}]}]})");
    // The box starts with its bottom at 1 - 0.5 = 0.5, exactly on the floor's top, so the contact
    // begins almost at once.
    w.runFor(0.5);
    ASSERT_EQ(w.probe("Floor")->log, (std::vector<std::string>{"+C Box"}));
    w.find("Box")->setActive(false);
    // Checked before any frame: the body leaves during setActive itself, while the floor's end
    // call is looked for only after the frames that follow.
    EXPECT_EQ(w.eng.system<PhysicsWorld>().stats().bodies, 0) << "the body left the world with its object";
    w.frames(2);
    EXPECT_EQ(w.probe("Floor")->log, (std::vector<std::string>{"+C Box", "-C Box"}));
    EXPECT_EQ(w.probe("Box")->log, (std::vector<std::string>{"+C Floor"})) << "an inactive object hears nothing";
    // Back where it was, touching again.
    w.find("Box")->setActive(true);
    w.frames(2);
    // The logs outlive the inactive spell, so the count includes the first touch. The second entry
    // shows that coming back makes a new contact instead of resuming the old one.
    EXPECT_EQ(w.probe("Floor")->count("+C Box"), 2);
    EXPECT_EQ(w.probe("Box")->count("+C Floor"), 2);
}

TEST(Contacts, DestroyedObjectsLeaveTheWorldAndTheirContactsEndQuietly) {
    PhysicsWorldFixture w(R"({"objects":[
      {"name":"Box","position":[0,1,0],"components":[{"type":"Rigidbody2D","fixedRotation":true},{"type":"BoxCollider2D"}],
       "children":[{"name":"Part","position":[1,-0.2,0],"components":[{"type":"CircleCollider2D","radius":0.3}]}]},
      {"name":"Floor","components":[{"type":"BoxCollider2D","size":[6,1]},{"type":"ContactProbe"}]}]})");
    auto& world = w.eng.system<PhysicsWorld>();
    w.runFor(0.5);
    // Box, Part and Floor. Part hangs at y = 1 - 0.2 with radius 0.3, so its lowest point is also
    // at 0.5 and both pieces of the compound body rest on the floor.
    EXPECT_EQ(world.stats().colliders, 3);
    EXPECT_EQ(w.probe("Floor")->count("+C Box"), 1) << "the compound body's parts report under their own objects";
    EXPECT_EQ(w.probe("Floor")->count("+C Part"), 1);
    destroy(w.find("Box"));
    w.frames(2);
    EXPECT_EQ(world.stats().colliders, 1);
    EXPECT_EQ(world.stats().bodies, 0);
    // The floor has no Rigidbody2D, so it is not in the bodies count, yet Box2D needs a body to
    // hold its collider. The two counts therefore differ by design.
    EXPECT_EQ(world.stats().b2Bodies, 1) << "only the floor's";
    EXPECT_EQ(w.probe("Floor")->count("-C Box"), 0) << "no hook gets a destroyed object as the other";
}

TEST(Contacts, SwitchingTriggerModeAndEnabledAtRunTime) {
    PhysicsWorldFixture w(R"({"objects":[
      {"name":"Box","position":[0,1,0],"components":[{"type":"Rigidbody2D"},{"type":"BoxCollider2D"},{"type":"ContactProbe"}]},
      {"name":"Floor","components":[{"type":"BoxCollider2D","size":[4,1]},{"type":"ContactProbe"}]}]})");
    w.runFor(0.5);
    auto* floor = w.comp<BoxCollider2D>("Floor");
    // Changing the mode while touching has to close the old kind of contact before the new kind
    // opens, so neither side is left with a collision that never ends.
    floor->setTrigger(true);
    w.frames(2);
    EXPECT_EQ(w.probe("Box")->log, (std::vector<std::string>{"+C Floor", "-C Floor", "+T Floor"}));
    w.runFor(1);
    // With nothing to hold it, the box falls about 4.9 in this second, from y = 1 to well below
    // the floor.
    EXPECT_LT(w.find("Box")->transform().position().y, 0) << "a trigger does not carry the box";
    floor->setEnabled(false);
    w.frames(2);
    EXPECT_EQ(w.probe("Box")->log.back(), "-T Floor");
    EXPECT_FALSE(floor->inWorld());
    // The origin is the middle of the floor, and the box is far below it by now, so an empty
    // answer shows that a disabled collider is out of queries as well.
    EXPECT_FALSE(physics::overlapPoint({0, 0}));
}

TEST(Contacts, EndsOfAStepComeBeforeItsBegins) {
    // A hook moves the visitor from one trigger straight into another (a portal): it must hear that
    // it left the first before it hears that it entered the second.
    PhysicsWorldFixture w(R"({"objects":[
      {"name":"Visitor","position":[-2,0,0],"components":[{"type":"Rigidbody2D","gravityScale":0,"velocity":[3,0]},
         {"type":"CircleCollider2D","radius":0.2},{"type":"ContactProbe"}]},
      {"name":"In","components":[{"type":"BoxCollider2D","isTrigger":true}]},
      {"name":"Out","position":[10,0,0],"components":[{"type":"BoxCollider2D","isTrigger":true}]}]})");
    ContactProbe* v = w.probe("Visitor");
    v->react = [&](ContactProbe& self, const Contact&, const std::string& what) {
        // Only the first trigger's begin moves the visitor. Without the test on the entry, later
        // calls that reach this function would send it back to x = 10 again.
        if (what == "+T In") self.object().transform().setPosition({10, 0, 0});
    };
    // The visitor's edge reaches the first trigger after (2 - 0.2 - 0.5) / 3 = 0.43 s. From the
    // middle of the second it needs another 0.7 / 3 = 0.23 s to get out, so at 0.6 s it is still
    // inside and no "-T Out" has been logged.
    w.runFor(0.6);
    EXPECT_EQ(v->log, (std::vector<std::string>{"+T In", "-T In", "+T Out"}));
}

TEST(Contacts, LayersThatDoNotMeetPassThrough) {
    PhysicsWorldFixture w(R"({"objects":[
      {"name":"Box","layer":8,"position":[0,1.5,0],"components":[{"type":"Rigidbody2D"},{"type":"BoxCollider2D"},{"type":"ContactProbe"}]},
      {"name":"Floor","layer":9,"components":[{"type":"BoxCollider2D","size":[4,1]}]}]})");
    physics::setLayersCollide(8, 9, false);
    // Asked with the layers swapped: the setting belongs to the pair, not to an order. The next
    // line shows that a layer's meeting with itself is unaffected.
    EXPECT_FALSE(physics::layersCollide(9, 8));
    EXPECT_TRUE(physics::layersCollide(8, 8));
    w.runFor(1);
    EXPECT_TRUE(w.probe("Box")->log.empty());
    // Below -1 the whole box, half a unit high on either side of its centre, is under the floor's
    // bottom at -0.5, so it went through and did not merely sink in.
    EXPECT_LT(w.find("Box")->transform().position().y, -1);
    // Moving the box to a layer that meets the floor takes effect at the next step.
    physics::setLayersCollide(8, 9, true);
    w.find("Box")->transform().setPosition({0, 1.5f, 0});
    // Moving a body keeps its velocity, so the speed gained in the fall, near 9.8, has to be
    // cleared for a fresh drop.
    w.comp<Rigidbody2D>("Box")->setVelocity({0, 0});
    w.runFor(1);
    EXPECT_EQ(w.probe("Box")->log, (std::vector<std::string>{"+C Floor"}));
    EXPECT_NEAR(w.find("Box")->transform().position().y, 1.0f, 0.05f);
}

TEST(Contacts, TurningRoundWhileStandingKeepsTheContact) {
    // A character mirrors itself with a negative x scale when it turns; its off-centre collider
    // changes shape, but its contact with the floor must not end and begin again.
    PhysicsWorldFixture w(R"({"objects":[
      {"name":"Hero","position":[0,1,0],"components":[{"type":"Rigidbody2D","fixedRotation":true},
         {"type":"BoxCollider2D","size":[0.6,1],"offset":[0.1,0]},{"type":"ContactProbe"}]},
      {"name":"Floor","components":[{"type":"BoxCollider2D","size":[6,1]}]}]})");
    w.runFor(0.5);
    Transform& t = w.find("Hero")->transform();
    for (int i = 0; i < 6; ++i) {
        // Even rounds mirror and odd ones restore, so the shape is changed in both directions,
        // with frames in between for a false end or begin to show up.
        t.setLocalScale({i % 2 ? 1.0f : -1.0f, 1, 1});
        w.frames(5);
    }
    EXPECT_EQ(w.probe("Hero")->log, (std::vector<std::string>{"+C Floor"}));
    // The mirrored shape really moved: its right edge is at x + 0.2 unmirrored, x + 0.4 mirrored.
    t.setLocalScale({-1, 1, 1});
    float x = t.position().x;
    // Mirroring turns the offset 0.1 into -0.1. With a half width of 0.3 the box then spans x -
    // 0.4 to x + 0.2, which holds the first point and not the second. Unmirrored it would span x -
    // 0.2 to x + 0.4 and both answers would swap. No frame runs after the scale is set, so the
    // queries must see the new shape at once.
    EXPECT_TRUE(physics::overlapPoint({x - 0.35f, 1.0f}));
    EXPECT_FALSE(physics::overlapPoint({x + 0.35f, 1.0f}));
}

TEST(Contacts, ATileRowReportsOneContactWhateverItsPieces) {
    // One map, many cells: the character walking along it and into a wall of the same map meets
    // "the map" once (a collider pair begins once), as one collider should.
    PhysicsWorldFixture w(R"({"objects":[
      {"name":"Hero","position":[1.5,1.6,0],"components":[{"type":"Rigidbody2D","fixedRotation":true,"velocity":[4,0]},
         {"type":"BoxCollider2D","size":[0.8,0.8],"friction":0},{"type":"ContactProbe"}]},
      {"name":"Map","components":[{"type":"Tilemap","tileset":"tiles_desert","legend":{"#":"auto"},
         "rows":["#......#","#......#","########"]},{"type":"TilemapCollider2D","friction":0}]}]})");
    w.runFor(2);
    // With no friction on either side the character keeps its speed along the floor. A single
    // entry rules out an end and new begin at a seam between cells, as well as a second begin for
    // the wall, which belongs to the same collider.
    EXPECT_EQ(w.probe("Hero")->log, (std::vector<std::string>{"+C Map"}));
}
