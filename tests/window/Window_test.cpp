/*
 * Drives a real window through SDL's event queue and the renderer, and checks what the engine
 * reports and what ends up in the pixels. The input tests push SDL events, run frames so that they
 * are taken in, then read Input or the event names written by the buttons. The picture tests build
 * a scene, run frames, then read the kept pixels or the renderer's counts. A result is therefore
 * read after a call of frames. Tests that build a new scene for each case reuse one WindowRun and
 * call clearScene in between, which ends the life of the objects built before.
 */
#include <fstream>
#include <functional>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sky.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "tests/ui/UiFixture.h"
#include "tests/support/WindowRun.h"

namespace tq {
namespace {

using testing::WindowRun;
using Events = std::vector<std::string>;

// Two buttons and one that is not interactable, on a canvas for 1280 x 720 shown at 640 x 360.
struct Controls {
    Button* a;
    Button* b;
    Button* off;
};

// The buttons are given ev and write to it later, so it must outlive them. The returned pointers
// refer to components in the scene and are not to be used after clearScene.
Controls buildControls(Engine& e, Events& ev) {
    EventSystem::ensure(e);
    SceneObject& canvas = testing::makeCanvas(e);
    Controls c{};
    c.a = &testing::makeButton(e, canvas, "A", {100, 100}, {200, 150}, ev);
    c.b = &testing::makeButton(e, canvas, "B", {500, 100}, {200, 150}, ev);
    c.off = &testing::makeButton(e, canvas, "Off", {900, 100}, {200, 150}, ev);
    c.off->interactable = false;
    return c;
}

TEST(WindowInput, RealSdlEventsReachTheControlUnderThem) {
    struct Case {
        const char* name;
        std::function<void(WindowRun&, Controls&)> act;
        Events expected;
    };
    const Case cases[] = {
        {"a mouse click",
         [](WindowRun& w, Controls& c) {
             const glm::vec2 p = c.a->screenRect().centre();
             w.pushMouse(SDL_MOUSEMOTION, p);
             w.pushMouse(SDL_MOUSEBUTTONDOWN, p);
             w.frames(1);
             w.pushMouse(SDL_MOUSEBUTTONUP, p);
             w.frames(1);
         },
         {"A:down", "A:up", "A:click"}},
        {"a finger tap",
         [](WindowRun& w, Controls& c) {
             w.pushFinger(SDL_FINGERDOWN, 7, c.b->screenRect().centre());
             w.frames(1);
             w.pushFinger(SDL_FINGERUP, 7, c.b->screenRect().centre());
             w.frames(1);
         },
         {"B:down", "B:up", "B:click"}},
        {"two fingers hold two buttons at once",
         [](WindowRun& w, Controls& c) {
             w.pushFinger(SDL_FINGERDOWN, 1, c.a->screenRect().centre());
             w.pushFinger(SDL_FINGERDOWN, 2, c.b->screenRect().centre());
             w.frames(1);
             EXPECT_TRUE(c.a->isPressed());
             EXPECT_TRUE(c.b->isPressed());
             // Finger 2 alone is lifted. Finger 1 stays down to the end of the case, which is why
             // A has a down and no up in the expected events.
             w.pushFinger(SDL_FINGERUP, 2, c.b->screenRect().centre());
             w.frames(1);
             EXPECT_TRUE(c.a->isPressed());
             EXPECT_FALSE(c.b->isPressed());
         },
         {"A:down", "B:down", "B:up", "B:click"}},
        {"a control that is not interactable gets nothing",
         [](WindowRun& w, Controls& c) {
             const glm::vec2 p = c.off->screenRect().centre();
             // Tried with the mouse and with a finger, since the two arrive as different SDL
             // events. The presses and releases are all queued before a frame runs.
             w.pushMouse(SDL_MOUSEBUTTONDOWN, p);
             w.pushMouse(SDL_MOUSEBUTTONUP, p);
             w.pushFinger(SDL_FINGERDOWN, 3, p);
             w.pushFinger(SDL_FINGERUP, 3, p);
             w.frames(2);
         },
         {}},
        {"a mouse press dragged off the control releases it without a click",
         [](WindowRun& w, Controls& c) {
             w.pushMouse(SDL_MOUSEBUTTONDOWN, c.a->screenRect().centre());
             w.frames(1);
             // The release comes away from A, near the upper right corner of the 640 x 360 screen,
             // so A still hears the up but no click follows.
             w.pushMouse(SDL_MOUSEMOTION, {620, 340});
             w.pushMouse(SDL_MOUSEBUTTONUP, {620, 340});
             w.frames(1);
         },
         {"A:down", "A:up"}},
    };
    WindowRun w;
    ASSERT_TRUE(w.opened);
    Events ev;  // outlives the controls that write to it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.clearScene();
        // Emptied after the old scene is cleared, so that nothing its controls may write on the
        // way out counts for this case.
        ev.clear();
        Controls controls = buildControls(w.h.engine(), ev);
        w.frames(1);
        c.act(w, controls);
        EXPECT_EQ(ev, c.expected);
    }
}

TEST(WindowInput, KeysAndPointerArriveWithTheGameConventions) {
    WindowRun w;
    ASSERT_TRUE(w.opened);
    Input& in = w.h.engine().input();
    WindowRun::pushKey(SDL_KEYDOWN, SDLK_w);
    WindowRun::pushKey(SDL_KEYDOWN, SDLK_UP);
    w.pushMouse(SDL_MOUSEMOTION, {100, 50});
    w.frames(1);
    EXPECT_TRUE(in.getKeyDown(Key::W));
    EXPECT_TRUE(in.getKey(Key::UpArrow));
    EXPECT_EQ(in.pointerPosition(), glm::vec2(100, 50)) << "origin at the lower left";
    w.pushMouse(SDL_MOUSEMOTION, {110, 70});
    WindowRun::pushKey(SDL_KEYUP, SDLK_w);
    w.frames(1);
    // getKeyUp answers for the change taken in by the last frame and getKey for the key being
    // held, so after the release the one is true and the other false.
    EXPECT_TRUE(in.getKeyUp(Key::W));
    EXPECT_FALSE(in.getKey(Key::W));
    // The pointer went from (100, 50) to (110, 70), so the axes read 10 and 20 pixels times the
    // scale, and moving up counts as positive.
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 10 * Input::kPointerAxisPerPixel);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), 20 * Input::kPointerAxisPerPixel);
}

TEST(WindowInput, FocusLossLetsGoOfEverythingAndTellsTheListener) {
    WindowRun w;
    ASSERT_TRUE(w.opened);
    std::vector<bool> heard;
    w.backend.window().setFocusListener([&heard](bool focused) { heard.push_back(focused); });
    WindowRun::pushKey(SDL_KEYDOWN, SDLK_d);
    w.frames(1);
    ASSERT_TRUE(w.h.engine().input().getKey(Key::D));
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // SDL_PushEvent copies the event, so the local one can be used again below to build its
    // counterpart.
    SDL_PushEvent(&lost);
    w.frames(1);
    // No key-up event was sent for D, so the focus loss alone has released it.
    EXPECT_FALSE(w.h.engine().input().getKey(Key::D));
    SDL_Event gained = lost;
    gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&gained);
    w.frames(1);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

// A camera looking along +z at a red box, a green ground below it and the sky above.
void buildView(Engine& e, int boxes) {
    SceneObject& sun = e.createObject("Sun");
    sun.node().setEulerAngles({50, 30, 0});
    Light& l = sun.addComponent<Light>();
    l.type = LightType::Directional;
    l.castShadows = true;
    e.createObject("Sky").addComponent<Sky>();
    SceneObject& cam = e.createObject("Camera");
    cam.node().setPosition({0, 2, -10});
    cam.addComponent<Camera>();
    auto ground = std::make_shared<TerrainHeights>();
    // 33 samples a side span 32 cells, so at 4 m a cell the ground is 128 m square, and heights
    // needs 33 * 33 values, one for each sample.
    ground->columns = ground->rows = 33;
    ground->cellMeters = 4.0f;
    ground->heights.assign(33 * 33, 0.0f);
    e.createObject("Ground").addComponent<TerrainRenderer>().heights = ground;
    // One mesh and one material are shared by all the boxes, which is what the test of drawing in
    // one call relies on.
    auto box = std::make_shared<const Mesh>(Mesh::box({2, 2, 2}));
    auto red = makeMaterial({0.9f, 0.1f, 0.1f, 1.0f});
    for (int i = 0; i < boxes; ++i) {
        SceneObject& o = e.createObject("Box");
        // Rows of ten, 3 units apart: box 23 stands at x = 9, z = 6, and box 0 at x = 0, z = 0,
        // straight ahead of the camera.
        o.node().setPosition({static_cast<float>(i % 10) * 3.0f, 1.0f, static_cast<float>(i / 10) * 3.0f});
        o.addComponent<MeshRenderer>(box, red);
    }
}

TEST(WindowPictures, TheCameraSeesSkyGroundAndTheBox) {
    WindowRun w;
    ASSERT_TRUE(w.opened);
    buildView(w.h.engine(), 1);
    w.backend.keepPixels(true);
    w.frames(3);
    const auto& px = w.backend.lastPixels();
    // Four bytes a pixel. The size is asserted first, because the lookups below read at places
    // worked out from the window's size.
    ASSERT_EQ(px.size(), static_cast<std::size_t>(WindowRun::kWidth * WindowRun::kHeight * 4));
    const glm::ivec4 box = w.pixel(px, 320, 160);
    EXPECT_GT(box.r, box.g + 60) << "the red box in the middle";
    // Rows are counted from the bottom, so y = 350 of 360 is near the top and y = 20 near the
    // bottom.
    const glm::ivec4 sky = w.pixel(px, 320, 350);
    EXPECT_GT(sky.b, sky.r) << "blue sky at the top";
    const glm::ivec4 ground = w.pixel(px, 320, 20);
    EXPECT_GT(ground.g, ground.b) << "grass at the bottom";
}

TEST(WindowPictures, RenderersSharingMeshAndMaterialDrawInOneCall) {
    int calls[2] = {0, 0};
    const int counts[2] = {1, 60};
    WindowRun w;
    ASSERT_TRUE(w.opened);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(counts[i]);
        w.clearScene();
        buildView(w.h.engine(), counts[i]);
        w.frames(2);
        calls[i] = w.backend.renderer().stats().drawCalls;
        EXPECT_GE(w.backend.renderer().stats().instances, 1);
    }
    EXPECT_EQ(calls[0], calls[1]);
}

// After the first frame has put the meshes and the ground on the GPU, a scene that stands still
// uploads only the matrices of the instances it draws.
TEST(WindowPictures, AStillSceneUploadsNoMeshesAfterItsFirstFrame) {
    WindowRun w;
    ASSERT_TRUE(w.opened);
    buildView(w.h.engine(), 3);
    w.frames(1);
    // Copied rather than referred to, because the next frame overwrites the renderer's stats.
    const DriverWork first = w.backend.renderer().stats().scene;
    w.frames(1);
    const RenderStats& s = w.backend.renderer().stats();
    EXPECT_GT(first.uploadBytes, s.scene.uploadBytes) << "the first frame uploads the box and the ground";
    // A glm::mat4 is sixteen floats, 64 bytes, so three instances make 192 bytes. A larger number
    // means that something else was sent again.
    EXPECT_EQ(s.scene.uploadBytes, static_cast<long>(s.instances * sizeof(glm::mat4)));
    EXPECT_GT(s.scene.drawCalls, 0);
    EXPECT_EQ(s.scene.drawCalls + s.ui.drawCalls, s.drawCalls);
    // The sun made by buildView casts shadows, which is what brings in the shadow pass.
    EXPECT_GE(s.scene.programSwitches, 2) << "the shadow pass and the scene";
    EXPECT_GT(s.scene.stateChanges, 0);
}

// The UI's buffers are uploaded when its draw lists change and kept, still drawn, while they do not.
TEST(WindowPictures, TheUiUploadsOnlyWhenALabelChanges) {
    WindowRun w;
    ASSERT_TRUE(w.opened);
    buildView(w.h.engine(), 1);
    SceneObject& canvas = testing::makeCanvas(w.h.engine());
    Text& label = w.h.engine().createObject("Speed", &canvas).addComponent<Text>();
    label.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 160});
    label.text = "42 km/h";
    label.fontSize = 60;
    w.backend.keepPixels(true);
    struct Step {
        const char* name;
        const char* text;
        bool uploads;
    };
    // An upload is expected when the text differs from the frame before, not from the first frame:
    // the sixth step returns to "42 km/h" and uploads again, the seventh repeats it and does not.
    const Step steps[] = {
        {"the first frame", "42 km/h", true},
        {"nothing changed", "42 km/h", false},
        {"nothing changed again", "42 km/h", false},
        {"the label changed", "43 km/h", true},
        {"a longer label", "143 km/h", true},
        {"back to the first text", "42 km/h", true},
        {"still again", "42 km/h", false},
    };
    // One whole frame for each step, at the step's own index counted from 0. The scene stands
    // still, so frames can be compared byte for byte.
    std::vector<std::vector<std::uint8_t>> pictures;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Assigned on every step, also when the text is the same, so writing an equal label must
        // not cause an upload.
        label.text = step.text;
        w.frames(1);
        const DriverWork& ui = w.backend.renderer().stats().ui;
        EXPECT_EQ(ui.uploads > 0, step.uploads);
        EXPECT_EQ(ui.uploadBytes > 0, step.uploads);
        EXPECT_GE(ui.drawCalls, 1) << "drawn every frame, uploaded or not";
        pictures.push_back(w.backend.lastPixels());
    }
    // Kept buffers draw the same picture; after changes and back, the label looks as at first.
    EXPECT_TRUE(pictures[1] == pictures[0]);
    EXPECT_TRUE(pictures[2] == pictures[0]);
    // This step shows another number and has to look different; without that, the equal pictures
    // around it could come from a label that is never drawn.
    EXPECT_FALSE(pictures[3] == pictures[0]);
    EXPECT_TRUE(pictures[5] == pictures[0]);
    EXPECT_TRUE(pictures[6] == pictures[0]);
}

TEST(WindowPictures, CanvasesAreDrawnOverTheScene) {
    WindowRun w;
    ASSERT_TRUE(w.opened);
    buildView(w.h.engine(), 1);
    SceneObject& canvas = testing::makeCanvas(w.h.engine());
    Panel& panel = w.h.engine().createObject("Panel", &canvas).addComponent<Panel>();
    panel.place({0, 0}, {0, 0}, {40, 40}, {200, 100});  // 20-120 x 20-70 on this screen
    panel.colour = {1.0f, 0.0f, 1.0f, 1.0f};
    w.backend.keepPixels(true);
    w.frames(2);
    // (60, 40) lies inside the panel, and an opaque colour leaves nothing of the scene to mix in,
    // so the channels are compared exactly.
    const glm::ivec4 p = w.pixel(w.backend.lastPixels(), 60, 40);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.b, 255);
    canvas.getComponent<Canvas>()->setEnabled(false);
    w.frames(1);
    EXPECT_NE(w.pixel(w.backend.lastPixels(), 60, 40).g, 0) << "a disabled canvas is not drawn";
}

TEST(WindowPictures, ScreenshotIsAPngOfTheWindow) {
    WindowRun w;
    ASSERT_TRUE(w.opened);
    buildView(w.h.engine(), 1);
    w.frames(2);
    const auto file = w.h.dataDir() / "shot.png";
    ASSERT_TRUE(w.backend.saveScreenshot(file, w.h.log()));
    std::ifstream in(file, std::ios::binary);
    // 24 bytes are enough: 8 of signature, 8 of chunk length and type, then the width at byte 16
    // and the height at byte 20.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    ASSERT_TRUE(in);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
    // PNG numbers are big-endian: 640 is stored as 0, 0, 2, 128, and 2 << 8 plus 128 gives it
    // back.
    const auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(be32(16), WindowRun::kWidth);
    EXPECT_EQ(be32(20), WindowRun::kHeight);
    EXPECT_TRUE(w.h.log().contains("Screenshot saved: " + file.string()));
    // Why it failed reaches the player, and no folder is made for a mistyped path.
    const auto nowhere = w.h.dataDir() / "no-such-folder" / "shot.png";
    EXPECT_FALSE(w.backend.saveScreenshot(nowhere, w.h.log()));
    EXPECT_EQ(w.h.log().count(LogLevel::Error,
                              "Could not write the screenshot " + nowhere.string() + ": No such file or directory"),
              1);
    EXPECT_FALSE(std::filesystem::exists(nowhere.parent_path()));
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

TEST(WindowInput, GamepadInputsActAsTheDrivingKeys) {
    WindowRun w;
    ASSERT_TRUE(w.opened);
    Input& in = w.h.engine().input();
    // Pushed straight onto the queue, so these events need no pad; the hot-plug test below goes
    // through a device instead.
    auto axis = [](Uint8 which, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = which;
        e.caxis.value = value;
        SDL_PushEvent(&e);
    };
    auto button = [](Uint8 which, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = which;
        SDL_PushEvent(&e);
    };
    // SDL axes run from -32768 to 32767 and a trigger from 0 up, so 30000 is near the end of its
    // travel. A negative X is to the left.
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
    axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    button(SDL_CONTROLLER_BUTTON_A, true);
    w.frames(1);
    EXPECT_TRUE(in.getKey(Key::W)) << "right trigger drives";
    EXPECT_TRUE(in.getKey(Key::A)) << "stick left steers left";
    EXPECT_TRUE(in.getKey(Key::Space)) << "A brakes";
    // The d-pad holds A too; letting go of the stick keeps A down until the d-pad lets go.
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 2000);  // below the threshold
    w.frames(1);
    EXPECT_TRUE(in.getKey(Key::A));
    EXPECT_FALSE(in.getKey(Key::W));
    // The last of the two holders lets go, and only now is A released.
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    w.frames(1);
    EXPECT_FALSE(in.getKey(Key::A));
}

TEST(WindowInput, DeveloperKeysAndFullScreen) {
    WindowRun w;
    ASSERT_TRUE(w.opened);
    EXPECT_FALSE(w.backend.ui().inspectorOpen());
    WindowRun::pushKey(SDL_KEYDOWN, SDLK_F1);
    WindowRun::pushKey(SDL_KEYDOWN, SDLK_F2);
    w.frames(3);  // a few frames with the inspector drawn
    EXPECT_TRUE(w.backend.ui().inspectorOpen());
    EXPECT_TRUE(w.backend.ui().fpsOverlay());
    // The key-up comes first so that the second F1 is a new press and not a repeat of a held key.
    // That press closes the inspector again.
    WindowRun::pushKey(SDL_KEYUP, SDLK_F1);
    WindowRun::pushKey(SDL_KEYDOWN, SDLK_F1);
    w.frames(1);
    EXPECT_FALSE(w.backend.ui().inspectorOpen());

    w.h.engine().app().setFullScreen(true);
    w.frames(2);
    EXPECT_TRUE(w.h.engine().app().fullScreen());
    w.h.engine().app().setFullScreen(false);
    w.frames(2);
    EXPECT_EQ(w.h.engine().app().screenWidth(), WindowRun::kWidth);
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

TEST(WindowPictures, ImagesAreFilledAsFarAsTheirFillAmount) {
    struct Case {
        const char* name;
        FillMethod method;
        float amount;
        glm::vec2 filledAt;  // fractions of the image's rectangle
        glm::vec2 emptyAt;
    };
    // The radial fill starts at the top and turns to the right: a quarter covers the upper right,
    // and three quarters leave only the upper left empty. Fractions count from the lower left
    // corner, so the vertical fill rises from below.
    const Case cases[] = {
        {"horizontal half", FillMethod::Horizontal, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {"vertical half", FillMethod::Vertical, 0.5f, {0.5f, 0.25f}, {0.5f, 0.75f}},
        {"radial quarter, clockwise from the top", FillMethod::Radial360, 0.25f, {0.75f, 0.75f}, {0.25f, 0.75f}},
        {"radial three quarters", FillMethod::Radial360, 0.75f, {0.25f, 0.25f}, {0.25f, 0.75f}},
        {"nothing", FillMethod::Horizontal, 0.0f, {0.5f, 0.5f}, {0.5f, 0.5f}},
    };
    WindowRun w;
    ASSERT_TRUE(w.opened);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.clearScene();
        SceneObject& canvas = testing::makeCanvas(w.h.engine());
        Image& image = w.h.engine().createObject("Meter", &canvas).addComponent<Image>();
        image.place({0, 0}, {0, 0}, {100, 100}, {400, 400});  // 50-250 on this screen
        image.colour = {0.0f, 1.0f, 0.0f, 1.0f};
        image.fillMethod = c.method;
        image.setFillAmount(c.amount);
        w.backend.keepPixels(true);
        w.frames(2);
        const UiRect r = image.screenRect();
        auto at = [&](glm::vec2 f) {
            // On this screen the rectangle starts at 50 and is 200 wide, so the fraction 0.25 is
            // read at pixel 50 + 0.25 * 200 = 100.
            const glm::vec2 p = r.min + f * r.size();
            return w.pixel(w.backend.lastPixels(), static_cast<int>(p.x), static_cast<int>(p.y));
        };
        // At zero there is no filled point to look at, so that case checks emptyAt alone.
        if (c.amount > 0.0f) {
            EXPECT_EQ(at(c.filledAt).g, 255);
        }
        EXPECT_NE(at(c.emptyAt), glm::ivec4(0, 255, 0, 255));
    }
}

// A picture of four texels (red and green below, blue and white above) shown in part: the image
// shows only the part of the texture its rectangle names, stretched over it. Each point looked
// at falls on a texel's centre, clear of the blend between texels.
TEST(WindowPictures, AnImageShowsThePartOfItsTextureItNames) {
    struct Look {
        glm::vec2 at;  // in the image, 0-1 from its lower left corner
        glm::ivec3 colour;
    };
    struct Case {
        const char* name;
        // Left, bottom, width and height as fractions of the texture. For the right half, the
        // point (0.5, 0.25) reads u = 0.5 + 0.5 * 0.5 = 0.75 and v = 0.25, the centre of the green
        // texel.
        glm::vec4 part;
        bool repeat;
        Look first, second;
    };
    const glm::ivec3 red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), white(255, 255, 255);
    // The last case reads u = 0.5 + 0.9 = 1.4, which is held at the edge and gives pure green.
    // With repeat it would wrap to 0.4 and blend red with green.
    const Case cases[] = {
        {"the whole", {0.0f, 0.0f, 1.0f, 1.0f}, true, {{0.25f, 0.25f}, red}, {{0.75f, 0.75f}, white}},
        {"the right half", {0.5f, 0.0f, 0.5f, 1.0f}, true, {{0.5f, 0.25f}, green}, {{0.5f, 0.75f}, white}},
        {"the upper left quarter", {0.0f, 0.5f, 0.5f, 0.5f}, true, {{0.5f, 0.5f}, blue}, {{0.5f, 0.5f}, blue}},
        // Past the right edge a picture that does not repeat goes on in its edge texels.
        {"past the edge of one that does not repeat", {0.5f, 0.0f, 1.0f, 1.0f}, false, {{0.9f, 0.25f}, green},
         {{0.9f, 0.75f}, white}},
    };
    WindowRun w;
    ASSERT_TRUE(w.opened);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.clearScene();
        // A picture of each case's own: a picture is uploaded once, with the repeat it has then.
        auto texels = std::make_shared<Texture>();
        texels->width = texels->height = 2;
        texels->repeat = c.repeat;
        // Row 0 is the picture's bottom.
        texels->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        SceneObject& canvas = testing::makeCanvas(w.h.engine());
        Image& image = w.h.engine().createObject("Map", &canvas).addComponent<Image>();
        image.place({0, 0}, {0, 0}, {100, 100}, {400, 400});
        image.texture = texels;
        image.uvRect = c.part;
        image.colour = {1.0f, 1.0f, 1.0f, 1.0f};
        w.backend.keepPixels(true);
        w.frames(2);
        const UiRect r = image.screenRect();
        for (const Look& look : {c.first, c.second}) {
            const glm::vec2 p = r.min + look.at * r.size();
            const glm::ivec3 seen(w.pixel(w.backend.lastPixels(), static_cast<int>(p.x), static_cast<int>(p.y)));
            // The distance between the two colours: being off by 6 in each channel is about 10.4
            // and passes, by 7 about 12.1 and fails.
            EXPECT_LE(glm::length(glm::vec3(seen - look.colour)), 12.0f) << look.at.x << ", " << look.at.y;
        }
    }
}

TEST(WindowPictures, LabelsAreWrittenInTheirColour) {
    WindowRun w;
    ASSERT_TRUE(w.opened);
    SceneObject& canvas = testing::makeCanvas(w.h.engine());
    Text& label = w.h.engine().createObject("Label", &canvas).addComponent<Text>();
    label.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 200});
    label.text = "TRAIL QUADS";
    label.fontSize = 80;
    label.colour = {1.0f, 1.0f, 0.0f, 1.0f};
    w.backend.keepPixels(true);
    w.frames(2);
    const UiRect r = label.screenRect();
    int yellow = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y) {
        for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
            const glm::ivec4 p = w.pixel(w.backend.lastPixels(), x, y);
            // The thresholds count the solid parts of the letters and leave out edge pixels
            // blended too far with the background.
            if (p.r > 200 && p.g > 200 && p.b < 60) ++yellow;
        }
    }
    EXPECT_GT(yellow, 500) << "the letters are drawn";
    label.text.clear();
    w.frames(1);
    // (5, 5) lies outside the label's rectangle and so shows the bare background.
    EXPECT_EQ(w.pixel(w.backend.lastPixels(), static_cast<int>(r.centre().x), static_cast<int>(r.centre().y)).b,
              w.pixel(w.backend.lastPixels(), 5, 5).b) << "an empty label draws nothing";
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

// A gamepad plugged in, used and pulled out, through SDL's own device layer (a virtual pad).
TEST(WindowInput, GamepadHotPlugDrivesAndLetsGoWhenPulled) {
    WindowRun w;
    ASSERT_TRUE(w.opened);
    // The test's hidden window never has the focus, and SDL drops pad events without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The index names the device to SDL, and the handle opened from it is the test's own, used to
    // move the pad's controls.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    w.frames(2);
    EXPECT_EQ(w.backend.window().connectedGamepads(), 1);
    EXPECT_EQ(w.h.log().countContaining("Gamepad connected"), 1);

    // Values set on a virtual pad turn into events when SDL next updates its joysticks, so frames
    // run before the keys are read.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    w.frames(2);
    Input& in = w.h.engine().input();
    EXPECT_TRUE(in.getKey(Key::W));
    EXPECT_TRUE(in.getKey(Key::D));

    // The trigger and the d-pad are still held when the pad goes. The test does not return them to
    // rest, so pulling the pad has to release the keys.
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    w.frames(2);
    EXPECT_EQ(w.backend.window().connectedGamepads(), 0);
    EXPECT_FALSE(in.getKey(Key::W)) << "a pulled pad holds nothing";
    EXPECT_FALSE(in.getKey(Key::D));
    EXPECT_EQ(w.h.log().count("Gamepad disconnected"), 1);
}

}  // namespace
}  // namespace tq
