// A tint made every frame colours what a one-off tint would, also after the object's components
// change under it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "build/FrameTint.h"
#include "platform/core/Engine.h"
#include "platform/data/GameApi.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "support/Harness.h"

namespace gr::test {
namespace {

struct FrameTintTest : ::testing::Test, Harness {
    FrameTintTest() : Harness(std::filesystem::path()) {
        loadSceneJson("Fixture", nlohmann::json::parse(R"({"objects":[
            {"name":"Button","components":[{"type":"UiRect"},{"type":"Image"}]}]})"));
        frames(1);
        button = eng.scene().find("Button");
    }
    Ref<SceneObject> button;
    buildstage::FrameTint tint;
};

TEST_F(FrameTintTest, FollowsTheComponentsTheLookupWouldFind) {
    const Color grey{0.5f, 0.5f, 0.5f, 1}, red = Color::red(), green = Color::green();
    Image* image = button->getComponent<Image>();
    tint.paint(button, grey);
    EXPECT_EQ(image->color(), grey);

    // A sprite added later is what the object's tint colours from then on.
    SpriteRenderer* sprite = button->addComponent<SpriteRenderer>();
    tint.paint(button, red);
    EXPECT_EQ(sprite->color(), red);
    EXPECT_EQ(image->color(), grey);

    // With the sprite gone (and another component in its place) the image takes the tint again.
    destroy(sprite);
    frames(1);
    button->addComponent<UiRect>();
    tint.paint(button, green);
    EXPECT_EQ(image->color(), green);

    destroyImmediate(button.get());
    tint.paint(button, red);  // a destroyed object: nothing to tint, nothing touched
    EXPECT_FALSE(button);
}

}  // namespace
}  // namespace gr::test
