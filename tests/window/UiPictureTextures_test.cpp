#include <gtest/gtest.h>

#include <memory>

#include "platform/backends/sdl/UiRenderer.h"
#include "platform/ui/Controls.h"
#include "tests/ui/UiFixture.h"
#include "tests/support/WindowRun.h"

namespace tq {
namespace {

using testing::WindowRun;

std::shared_ptr<Texture> picture() {
    auto t = std::make_shared<Texture>();
    t->width = t->height = 2;
    t->rgba.assign(16, 200);
    return t;
}

// A level's pictures are freed with it; their textures must not outlive them, or every trip
// between the menu and a level leaves its pictures' memory behind.
TEST(UiPictureTextures, APictureTextureGoesWithThePictureAndALiveOneStays) {
    WindowRun w;
    ASSERT_TRUE(w.opened);
    const std::size_t before = uiPictureTexturesHeld();
    SceneObject& canvas = testing::makeCanvas(w.h.engine());
    Image& kept = w.h.engine().createObject("Kept", &canvas).addComponent<Image>();
    kept.place({0, 0}, {0, 0}, {10, 10}, {50, 50});
    kept.texture = picture();
    SceneObject& level = w.h.engine().createObject("LevelPicture", &canvas);
    Image& freed = level.addComponent<Image>();
    freed.place({0, 0}, {0, 0}, {100, 10}, {50, 50});
    freed.texture = picture();
    w.frames(2);
    EXPECT_EQ(uiPictureTexturesHeld(), before + 2);

    w.h.engine().destroy(level);
    w.frames(3);
    EXPECT_EQ(uiPictureTexturesHeld(), before + 1) << "the freed picture's texture is deleted";
    kept.texture = picture();
    w.frames(2);
    EXPECT_EQ(uiPictureTexturesHeld(), before + 1) << "a replaced picture's texture is deleted too";
}

}  // namespace
}  // namespace tq
