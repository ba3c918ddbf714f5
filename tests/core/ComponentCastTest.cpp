// Component lookups by type answer as dynamic_cast does, also after the answer is remembered.
#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/ComponentCast.h"

using namespace gr;

namespace {
struct Tinted {
    virtual ~Tinted() = default;
    int tint = 7;
};
struct Plain : Component {};
struct Mover : Behaviour {
    double speed = 1;
};
// Component comes second, so the Tinted part sits at a different address from the Component part.
struct TintedMover : Tinted, Mover {};
}  // namespace

TEST(ComponentCast, AgreesWithDynamicCastForEveryPairTwiceOver) {
    Plain plain;
    Mover mover;
    TintedMover tinted, tintedToo;
    Component* all[] = {&plain, &mover, &tinted, &tintedToo};
    ASSERT_NE(static_cast<void*>(static_cast<Tinted*>(&tinted)), static_cast<void*>(static_cast<Component*>(&tinted)));
    for (int round = 0; round < 2; ++round)
        for (Component* c : all) {
            EXPECT_EQ(componentCast<Behaviour>(c), dynamic_cast<Behaviour*>(c));
            EXPECT_EQ(componentCast<Mover>(c), dynamic_cast<Mover*>(c));
            EXPECT_EQ(componentCast<Tinted>(c), dynamic_cast<Tinted*>(c));
            EXPECT_EQ(componentCast<TintedMover>(c), dynamic_cast<TintedMover*>(c));
            EXPECT_EQ(componentCast<Plain>(static_cast<const Component*>(c)), dynamic_cast<const Plain*>(c));
        }
    EXPECT_EQ(componentCast<Tinted>(static_cast<Component*>(&tintedToo))->tint, 7);
    EXPECT_EQ(componentCast<Mover>(static_cast<Component*>(nullptr)), nullptr);
}
