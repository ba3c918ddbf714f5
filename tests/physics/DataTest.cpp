// Physics data in scenes and templates: what loads, what is refused, and with which message.
#include "PhysicsFixture.h"
#include "platform/data/LoadContext.h"
#include "platform/data/Template.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

using namespace gr;

namespace {

// These tests feed physics components through the scene loader, the setters, templates and the
// layer mask reader, and check both what is accepted and how refusals are worded. This helper
// wraps one component in an object named "Thing", loads it in an engine of its own and returns the
// loader's message, or "loaded" on success. The later tests use the shared fixture instead,
// because they need live objects to change, copy or count.
std::string loadError(const std::string& component) {
    Engine eng(EngineConfig{GRIDRUN_DATA_DIR});
    eng.trace().setQuiet(true);
    std::string err;
    auto doc = nlohmann::json::parse(R"({"objects":[{"name":"Thing","components":[)" + component + "]}]}");
    bool ok = eng.scenes().loadFromJson("Fixture", doc, err);
    return ok ? std::string("loaded") : err;
}

}  // namespace

TEST(PhysicsData, BadShapesAreRefusedBeforeTheyReachBox2D) {
    // Each row pairs a bad component with the field to be blamed and a piece of the message. The
    // crossing shapes need separate checks: the bow tie's two halves cancel to a signed area of 0,
    // so it is reported as having no area, while the five-pointed star has area and turns the same
    // way at every corner, so only a test for crossing edges catches it. The size 1e12 fits in a
    // float but is still refused as "not finite".
    struct Case { const char* component; const char* field; const char* says; } cases[] = {
        {R"({"type":"PolygonCollider2D","points":[[0,0],[1,0],[1,1],[0.5,1.5],[0,1],[-0.5,1],[-1,0.5],[-1,0],[-0.5,-0.5]]})",
         "points", "at most 8 points, got 9"},
        {R"({"type":"PolygonCollider2D","points":[[0,0],[1,1],[2,2]]})", "points", "enclose no area"},
        {R"({"type":"PolygonCollider2D","points":[[0,0],[1,0]]})", "points", "at least 3 points"},
        {R"({"type":"PolygonCollider2D","points":[[0,0],[2,0],[1,0.2],[1,2]]})", "points", "not convex"},
        {R"({"type":"PolygonCollider2D","points":[[0,0],[1,0],[1,1],[1,1.001]]})", "points", "closer than"},
        {R"({"type":"PolygonCollider2D","points":[[0,0],[1,1],[1,0],[0,1]]})", "points", "no area"},
        {R"({"type":"PolygonCollider2D","points":[[0,1],[0.59,-0.81],[-0.95,0.31],[0.95,0.31],[-0.59,-0.81]]})", "points",
         "crosses itself"},
        {R"({"type":"BoxCollider2D","size":[0,1]})", "size", "at least 0.01"},
        {R"({"type":"BoxCollider2D","size":[1,1e12]})", "size", "not finite"},
        {R"({"type":"BoxCollider2D","size":[1]})", "size", "array of 2"},
        {R"({"type":"CircleCollider2D","radius":-1})", "radius", "at least 0.01"},
        {R"({"type":"Rigidbody2D","bodyType":"floating"})", "bodyType", "\"dynamic\", \"kinematic\" or \"static\""},
        {R"({"type":"Rigidbody2D","mass":0})", "mass", "above 0"},
        {R"({"type":"BoxCollider2D","isTrigger":1})", "isTrigger", "true or false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        std::string err = loadError(c.component);
        // A message must name the object, the field and the reason, so that whoever edits the data
        // can find the spot. If a bad shape were accepted, the text would be "loaded" and all
        // three searches would fail.
        EXPECT_NE(err.find("'Thing'"), std::string::npos) << err;
        EXPECT_NE(err.find(std::string("field '") + c.field + "'"), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    // The same triangle twice, first anticlockwise and then clockwise.
    EXPECT_EQ(loadError(R"({"type":"PolygonCollider2D","points":[[-0.5,-0.5],[0.5,-0.5],[0.5,0.5]]})"), "loaded");
    EXPECT_EQ(loadError(R"({"type":"PolygonCollider2D","points":[[0.5,0.5],[0.5,-0.5],[-0.5,-0.5]]})"), "loaded")
        << "either winding";
}

TEST(PhysicsData, CodeSettersRefuseTheSameShapes) {
    gr::test::PhysicsWorldFixture w(R"({"objects":[{"name":"Ramp","components":[
        {"type":"PolygonCollider2D","points":[[-0.5,-0.5],[0.5,-0.5],[0.5,0.5]]},{"type":"BoxCollider2D"}]}]})");
    auto* poly = w.comp<PolygonCollider2D>("Ramp");
    // Three points on one line enclose no area. The setter reports this by returning false, where
    // the loader gives a message.
    EXPECT_FALSE(poly->setPoints({{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(poly->points().size(), 3u);
    EXPECT_TRUE(poly->setPoints({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    // JSON has no literal for infinity, so a value like this comes from code.
    EXPECT_FALSE(w.comp<BoxCollider2D>("Ramp")->setSize({1, std::numeric_limits<float>::infinity()}));
    // A scale that flattens a shape takes it out of the world with one error line, not a crash.
    w.find("Ramp")->transform().setLocalScale({0, 1, 1});
    // The frames give the world time to notice the new scale and rebuild the shape before its
    // state is read.
    w.frames(2);
    EXPECT_FALSE(poly->inWorld());
    EXPECT_TRUE(w.eng.trace().seen("error"));
    w.find("Ramp")->transform().setLocalScale({1, 1, 1});
    w.frames(2);
    // The points were kept while the shape was out, so restoring the scale is enough to bring it
    // back; nothing has to be set again.
    EXPECT_TRUE(poly->inWorld());
}

TEST(PhysicsData, TemplatesBringTheirBodiesAndShapes) {
    gr::test::PhysicsWorldFixture w(R"({"objects":[{"name":"Holder","components":[]}]})");
    std::string err;
    auto slope = w.eng.scenes().templates().get("Slope", err);
    ASSERT_TRUE(slope) << err;
    SceneObject* s = instantiateTemplate(*slope, {3, 2, 0}, {});
    ASSERT_TRUE(s);
    auto* poly = s->getComponent<PolygonCollider2D>();
    // No frame has run since the object was made, so its collider must join the world during
    // instantiation.
    ASSERT_TRUE(poly && poly->inWorld());
    EXPECT_EQ(poly->points().size(), 3u);
    // A copy of a live object copies its physics data too.
    SceneObject* copy = cloneObject(*s, {6, 2, 0}, {});
    ASSERT_TRUE(copy);
    auto* copied = copy->getComponent<PolygonCollider2D>();
    ASSERT_TRUE(copied && copied->inWorld());
    EXPECT_EQ(copied->points(), poly->points());
    // Holder has no components, so the two are the slope's collider and its copy's.
    EXPECT_EQ(w.eng.system<PhysicsWorld>().stats().colliders, 2);
}

TEST(PhysicsData, LayerMasksReadAsBitsOrLayerLists) {
    gr::test::PhysicsWorldFixture w(R"({"objects":[]})");
    LoadContext ctx(w.eng.scene(), w.eng.scenes().templates(), "test");
    // Runs the field reader on a piece of JSON text and hands back only success or failure; the
    // message is dropped because these checks don't look at wording.
    auto read = [&](const char* text, uint32_t& out) {
        std::string e;
        return FieldCodec<uint32_t>::read(nlohmann::json::parse(text), out, ctx, e);
    };
    uint32_t m = 0;
    EXPECT_TRUE(read("[8, 9]", m));
    // Layer n is bit n, so [8, 9] gives 256 + 512 = 768. The plain number 256 below is taken as
    // the bits themselves and means layer 8 alone.
    EXPECT_EQ(m, (1u << 8) | (1u << 9));
    EXPECT_TRUE(read("256", m));
    EXPECT_EQ(m, 256u);
    // A 32-bit mask has room for layers 0 to 31, so 32 is the first number out of range.
    EXPECT_FALSE(read("[32]", m));
    EXPECT_FALSE(read("-1", m));
    EXPECT_FALSE(read("\"Ground\"", m));
}
