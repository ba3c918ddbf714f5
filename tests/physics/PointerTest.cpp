// Presses of the primary pointer on colliders, through the main camera, and the parent rule.
#include "PhysicsFixture.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

using namespace gr;
using gr::test::ContactProbe;
using gr::test::PhysicsWorldFixture;

namespace {

// A map with a controller, a no-build collider below it (no behaviour of its own), a button-like
// child with a behaviour of its own, a sign in front of the map, and a collider that names its receiver.
constexpr const char* kLevel = R"({"objects":[
  {"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5}]},
  {"name":"Map","components":[{"type":"BoxCollider2D","size":[20,2]},{"type":"ContactProbe"}],
   "children":[
     {"name":"NoBuild","children":[{"name":"Cell","position":[4,3,0],"components":[{"type":"BoxCollider2D"}]}]},
     {"name":"Lever","position":[-4,3,0],"components":[{"type":"BoxCollider2D"},{"type":"ContactProbe"}]}]},
  {"name":"Sign","position":[2,0,-1],"components":[{"type":"BoxCollider2D"},{"type":"ContactProbe"}]},
  {"name":"Remote","position":[0,-4,0],"components":[{"type":"BoxCollider2D","pressTarget":"Sign"}]},
  {"name":"Stray","position":[6,-4,0],"components":[{"type":"BoxCollider2D"}]}
]})";

struct PointerWorld : PhysicsWorldFixture {
    PointerWorld() : PhysicsWorldFixture(kLevel) { frames(1); }
    Vec2 screen(float x, float y) { return Camera::main()->worldToScreen({x, y, 0}); }
    void press(float x, float y) {
        eng.input().pressPointer(screen(x, y));
        frames(1);
    }
    void release(float x, float y) {
        eng.input().releasePointer(screen(x, y));
        frames(1);
    }
    void tap(float x, float y) {
        press(x, y);
        release(x, y);
    }
    std::vector<std::string>& log(const char* name) { return probe(name)->log; }
};

using Log = std::vector<std::string>;

}  // namespace

TEST(Pointer, APressGoesToTheNearestColliderAndItsReleaseToTheSameObject) {
    PointerWorld w;
    w.tap(0, 0);
    EXPECT_EQ(w.log("Map"), (Log{"down", "up"}));
    // The sign stands in front of the map (smaller z): it takes presses where both are.
    w.tap(2, 0);
    EXPECT_EQ(w.log("Sign"), (Log{"down", "up"}));
    EXPECT_EQ(w.log("Map").size(), 2u);
    // Pressed on the map, released over the sign: the map hears both, the sign nothing.
    w.press(-1, 0);
    w.release(2, 0);
    EXPECT_EQ(w.log("Map"), (Log{"down", "up", "down", "up"}));
    EXPECT_EQ(w.log("Sign").size(), 2u);
    // Nothing under the pointer: nobody hears anything.
    w.tap(0, 4.5f);
    EXPECT_EQ(w.log("Map").size(), 4u);
}

TEST(Pointer, ChildCollidersWithoutBehavioursCountAsTheirParent) {
    PointerWorld w;
    auto& world = w.eng.system<PhysicsWorld>();
    EXPECT_EQ(PhysicsWorld::pressReceiver(*w.comp<Collider2D>("Cell")), w.find("Map"));
    w.tap(4, 3);
    EXPECT_EQ(w.log("Map"), (Log{"down", "up"})) << "a no-build cell reports to the map's controller";
    w.tap(-4, 3);
    EXPECT_EQ(w.log("Lever"), (Log{"down", "up"})) << "a child with a behaviour keeps its presses";
    EXPECT_EQ(w.log("Map").size(), 2u);
    w.tap(0, -4);
    EXPECT_EQ(w.log("Sign"), (Log{"down", "up"})) << "a named receiver wins";
    EXPECT_EQ(world.pick({6, -4}), w.comp<Collider2D>("Stray"));
    EXPECT_EQ(PhysicsWorld::pressReceiver(*w.comp<Collider2D>("Stray")), nullptr);
    w.tap(6, -4);  // nobody to tell; nothing breaks
    // With the controller disabled the map hears nothing, and neither does any ancestor.
    w.probe("Map")->setEnabled(false);
    w.tap(4, 3);
    EXPECT_EQ(w.log("Map").size(), 2u);
}

TEST(Pointer, SwitchedOffCollidersTakeNoPresses) {
    PointerWorld w;
    w.comp<Collider2D>("Sign")->setEnabled(false);
    w.tap(2, 0);
    EXPECT_TRUE(w.log("Sign").empty());
    EXPECT_EQ(w.log("Map"), (Log{"down", "up"})) << "the press falls through to the map behind";
    w.find("NoBuild")->setActive(false);
    w.tap(4, 3);
    EXPECT_EQ(w.log("Map").size(), 2u);
}
