#include <cstdlib>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Sky.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SafeArea.h"
#include "tests/ui/UiFixture.h"
#include "tests/support/WindowRun.h"

namespace tq {
namespace {

using testing::WindowRun;

struct Picture {
    std::vector<std::uint8_t> pixels;
    UiRect label;
    int sceneWidth = 0, sceneHeight = 0;
    PixelRect sceneDrawn;
};

// A lit wall on the sky with a yellow label over its top, drawn at a render scale, with `covered`
// as the parts of the window that ad banners hide.
Picture draw(WindowRun& w, float scale, int quality, std::vector<UiRect> covered = {}) {
    w.clearScene();
    w.frames(1);  // a frame of nothing: what a picture held before is not this scene
    Engine& e = w.h.engine();
    CoveredScreenAreas* covers = e.find<CoveredScreenAreas>();
    if (covers == nullptr) covers = &e.provide(std::make_unique<CoveredScreenAreas>());
    covers->rects = std::move(covered);
    QualitySettings::setQualityLevel(quality);
    QualitySettings::setRenderScale(scale);
    SceneObject& sun = e.createObject("Sun");
    sun.node().setEulerAngles({30, 20, 0});
    Light& light = sun.addComponent<Light>();
    light.type = LightType::Directional;
    e.createObject("Sky").addComponent<Sky>();
    e.createObject("Camera").addComponent<Camera>();
    SceneObject& wall = e.createObject("Wall");
    wall.node().setPosition({0, 0, 10});
    wall.node().setEulerAngles({0, 0, 20});  // slanted edges, where a lower scale shows
    wall.addComponent<MeshRenderer>(std::make_shared<const Mesh>(Mesh::box({5, 3, 0.5f})),
                                    makeMaterial({0.8f, 0.2f, 0.2f, 1.0f}));
    SceneObject& canvas = testing::makeCanvas(e);
    Text& label = e.createObject("Label", &canvas).addComponent<Text>();
    label.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 160});
    label.text = "TRAIL QUADS";
    label.fontSize = 60;
    label.colour = {1.0f, 1.0f, 0.0f, 1.0f};
    w.backend.keepPixels(true);
    w.frames(3);
    const RenderStats& stats = w.backend.renderer().stats();
    return {w.backend.lastPixels(), label.screenRect(), stats.sceneWidth, stats.sceneHeight, stats.sceneDrawn};
}

int difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, std::size_t i) {
    int d = 0;
    for (std::size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
    return d;
}

// At half scale the scene is drawn a quarter the pixels, stretched to the window, and the label
// over it is written at the window's own size, the same as at full size.
TEST(WindowPictures, AtHalfScaleTheSceneIsSofterAndTheUiStaysSharp) {
    WindowRun w;
    ASSERT_TRUE(w.opened);
    for (int quality : {2, 3}) {  // without and with multisampling
        SCOPED_TRACE(quality);
        const Picture full = draw(w, 1.0f, quality);
        const Picture half = draw(w, 0.5f, quality);
        ASSERT_EQ(full.pixels.size(), half.pixels.size());
        EXPECT_EQ(full.sceneWidth, WindowRun::kWidth);
        EXPECT_EQ(half.sceneWidth, WindowRun::kWidth / 2);
        EXPECT_EQ(half.sceneHeight, WindowRun::kHeight / 2);

        int sceneChanged = 0, sceneFar = 0, letters = 0, lettersChanged = 0;
        for (int y = 0; y < WindowRun::kHeight; ++y) {
            for (int x = 0; x < WindowRun::kWidth; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * WindowRun::kWidth + static_cast<std::size_t>(x)) * 4;
                const int d = difference(full.pixels, half.pixels, i);
                const bool onLabel = x >= full.label.min.x && x < full.label.max.x && y >= full.label.min.y &&
                                     y < full.label.max.y;
                const bool yellow = full.pixels[i] > 230 && full.pixels[i + 1] > 230 && full.pixels[i + 2] < 40;
                if (onLabel && yellow) {
                    ++letters;
                    if (d > 2) ++lettersChanged;
                } else if (!onLabel) {
                    if (d > 8) ++sceneChanged;
                    if (d > 80) ++sceneFar;
                }
            }
        }
        EXPECT_GT(letters, 300) << "the label is written";
        EXPECT_LE(lettersChanged, letters / 50) << "the letters' pixels are the full-size run's";
        EXPECT_GT(sceneChanged, 20) << "the wall's edges are drawn at the lower scale";
        // The same wall in the same place: only pixels along its edges differ.
        EXPECT_LT(sceneChanged, WindowRun::kWidth * WindowRun::kHeight / 50);
        EXPECT_LT(sceneFar, sceneChanged);
    }
}

// Under a banner across the top nothing of the scene is drawn, and everything in sight is the
// same as without it, also where a smaller scene is stretched and blends rows at the banner's edge.
TEST(WindowPictures, TheSceneUnderABannerIsNotDrawnAndTheRestIsUnchanged) {
    WindowRun w;
    ASSERT_TRUE(w.opened);
    constexpr int kBanner = 60;
    const UiRect banner{{0.0f, float(WindowRun::kHeight - kBanner)}, {float(WindowRun::kWidth), float(WindowRun::kHeight)}};
    for (int quality : {2, 3}) {
        for (float scale : {1.0f, 0.5f}) {
            SCOPED_TRACE(::testing::Message() << "quality " << quality << ", scale " << scale);
            const Picture open = draw(w, scale, quality);
            const Picture covered = draw(w, scale, quality, {banner});
            EXPECT_EQ(open.sceneDrawn.height, open.sceneHeight);
            EXPECT_EQ(covered.sceneDrawn.y, 0);
            EXPECT_EQ(covered.sceneDrawn.width, covered.sceneWidth);
            // The rows in sight and one more, for the stretch.
            EXPECT_EQ(covered.sceneDrawn.height, int(float(WindowRun::kHeight - kBanner) * scale) + 1);
            ASSERT_EQ(open.pixels.size(), covered.pixels.size());
            // The label keeps clear of the banner, so it moves: only the scene is compared.
            const auto onLabel = [](const UiRect& label, int x, int y) {
                const UiRect around{label.min - glm::vec2(2.0f), label.max + glm::vec2(2.0f)};  // its letters' soft edges
                return around.contains({float(x), float(y)});
            };
            int changed = 0;
            for (int y = 0; y < WindowRun::kHeight - kBanner; ++y) {  // rows from the bottom, as game pixels
                for (int x = 0; x < WindowRun::kWidth; ++x) {
                    const std::size_t i = (static_cast<std::size_t>(y) * WindowRun::kWidth + static_cast<std::size_t>(x)) * 4;
                    if (onLabel(open.label, x, y) || onLabel(covered.label, x, y)) continue;
                    if (difference(open.pixels, covered.pixels, i) > 0) ++changed;
                }
            }
            EXPECT_EQ(changed, 0);
            // Where the scene has a picture of its own (stretched or multisampled), what lies under
            // the banner is what that picture held before: the empty frame's clear, not the sky.
            if (scale < 1.0f || quality == 3) {
                int kept = 0;
                for (int y = WindowRun::kHeight - kBanner + 2; y < WindowRun::kHeight; ++y) {
                    for (int x = 0; x < WindowRun::kWidth; ++x) {
                        const std::size_t i = (static_cast<std::size_t>(y) * WindowRun::kWidth + static_cast<std::size_t>(x)) * 4;
                        if (difference(open.pixels, covered.pixels, i) > 8) ++kept;
                    }
                }
                EXPECT_GT(kept, WindowRun::kWidth * (kBanner - 2) * 9 / 10) << "the sky was not drawn under the banner";
            }
        }
    }
}

}  // namespace
}  // namespace tq
