#include <gtest/gtest.h>

#include "imgui.h"
#include "platform/backends/sdl/UiDrawBuffers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"
#include "tests/support/WindowRun.h"
#include "tests/ui/UiFixture.h"

namespace tq {
namespace {

using testing::WindowRun;

// Commands under the untextured id are drawn without a texture fetch: any vertex of theirs that
// reads more of the font atlas than its white pixel (a glyph, an outline from the atlas's baked
// lines) would come out as a solid block. Outlines of whole-pixel width come from the atlas, others
// do not, so the canvas is drawn at a whole and a fractional scale.
TEST(UiDrawCommands, UntexturedCommandsReadOnlyTheAtlasWhitePixel) {
    WindowRun w;
    ASSERT_TRUE(w.opened);
    struct Case {
        const char* what;
        glm::vec2 reference;
    };
    const Case cases[] = {
        {"outlines of whole pixels", {640.0f, 360.0f}},
        {"outlines of fractional pixels", {960.0f, 540.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.clearScene();
        Engine& e = w.h.engine();
        SceneObject& canvas = testing::makeCanvas(e);
        canvas.getComponent<Canvas>()->referenceResolution = c.reference;
        SceneObject& button = e.createObject("Button", &canvas);
        button.addComponent<Button>().place({0, 0}, {0, 0}, {20, 20}, {200, 60});
        Text& label = e.createObject("Label", &button).addComponent<Text>();
        label.stretch();
        label.text = "PLAY";
        e.createObject("Slider", &canvas).addComponent<Slider>().place({0, 0}, {0, 0}, {20, 120}, {200, 30});
        Image& ring = e.createObject("Ring", &canvas).addComponent<Image>();
        ring.place({0, 0}, {0, 0}, {300, 20}, {80, 80});
        ring.fillMethod = FillMethod::Radial360;
        ring.fillAmount = 0.6f;
        w.frames(1);

        const ImDrawData* data = ImGui::GetDrawData();
        ASSERT_NE(data, nullptr);
        const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
        int untextured = 0, glyphs = 0;
        for (int i = 0; i < data->CmdListsCount; ++i) {
            const ImDrawList& list = *data->CmdLists[i];
            for (const ImDrawCmd& cmd : list.CmdBuffer) {
                for (unsigned int k = cmd.IdxOffset; k < cmd.IdxOffset + cmd.ElemCount; ++k) {
                    const ImDrawVert& v = list.VtxBuffer[static_cast<int>(cmd.VtxOffset + list.IdxBuffer[static_cast<int>(k)])];
                    const bool atWhite = v.uv.x == white.x && v.uv.y == white.y;
                    if (cmd.TextureId == kUntexturedShapes) {
                        ++untextured;
                        EXPECT_TRUE(atWhite) << "a vertex at " << v.pos.x << "," << v.pos.y << " reads " << v.uv.x << "," << v.uv.y;
                    } else if (!atWhite) {
                        ++glyphs;
                    }
                }
            }
        }
        EXPECT_GT(untextured, 0) << "the button, the slider and the ring are drawn without a texture";
        EXPECT_GT(glyphs, 0) << "the label is drawn from the atlas";
    }
}

}  // namespace
}  // namespace tq
