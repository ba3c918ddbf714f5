// A falling stack replayed twice gives the same positions, bit for bit.
#include <cstdint>
#include <cstring>

#include "PhysicsFixture.h"
#include "platform/physics/Rigidbody2D.h"

using namespace gr;
using gr::test::PhysicsWorldFixture;

namespace {

std::string stackScene() {
    std::string s = R"({"objects":[{"name":"Floor","components":[{"type":"BoxCollider2D","size":[20,1]}]})";
    for (int i = 0; i < 12; ++i) {
        // Slightly staggered and turned, so the boxes knock and settle instead of just landing.
        s += R"(,{"name":"Box)" + std::to_string(i) + R"(","position":[)" + std::to_string(0.13 * (i % 3) - 0.1) + "," +
             std::to_string(1.2 + 1.1 * i) + R"(,0],"rotation":)" + std::to_string(7 * (i % 4)) +
             R"(,"components":[{"type":"Rigidbody2D","awake":false},{"type":"BoxCollider2D","size":[1,1]}]})";
    }
    s += R"(,{"name":"Ball","position":[0.4,16,0],"components":[{"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":0.4}]})";
    return s + "]}";
}

uint64_t fnv(uint64_t h, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xFF)) * 1099511628211ull;
    return h;
}

struct StackRun {
    uint64_t hash = 1469598103934665603ull;
    float topY = 0;
};

StackRun replay(int frames) {
    PhysicsWorldFixture w(stackScene());
    // A push on the ball half-way, as a game would do from a hook.
    for (int f = 0; f < frames; ++f) {
        if (f == frames / 2) w.comp<Rigidbody2D>("Ball")->addImpulse({2, 0});
        w.frames(1);
    }
    StackRun r;
    for (int i = 0; i < 12; ++i) {
        const Transform& t = w.find("Box" + std::to_string(i))->transform();
        r.hash = fnv(fnv(fnv(r.hash, t.position().x), t.position().y), t.eulerAngles().z);
        r.topY = std::max(r.topY, t.position().y);
    }
    Vec3 b = w.find("Ball")->transform().position();
    r.hash = fnv(fnv(r.hash, b.x), b.y);
    return r;
}

}  // namespace

TEST(Replay, AFallingStackIsTheSameEveryRun) {
    StackRun a = replay(400);
    StackRun b = replay(400);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_LT(a.topY, 14.0f) << "the stack fell";
    EXPECT_GT(a.topY, 1.0f) << "onto the floor, not through it";
    // A different run gives a different hash, so the hash does see the positions.
    EXPECT_NE(replay(399).hash, a.hash);
}
