#include <cstdlib>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"
#include "scenes/MainMenuScene.h"
#include "tests/support/GameStart.h"
#include "tests/support/RemoteConfigUnavailable.h"
#include "tests/support/WindowRun.h"

namespace tq {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The main menu in a hidden window of the reference size, reached through the start-up scene
// (which leaves the persistent controllers), with the ad switches off so nothing covers it.
struct MenuWindow {
    testing::WindowRun w{testing::remoteConfigUnavailable(), kWidth, kHeight};
    Harness& h = w.h;
    SdlBackend& backend = w.backend;
    bool opened = w.opened;

    MenuWindow() {
        testing::startGame(h);
        for (int i = 0; i < 120 && !h.answerConsent(true); ++i) h.runFrames(1);
        h.engine().loadScene(kMainMenuScene);
        h.runFrames(2);
    }
    // Draws a frame, keeps its pixels and, when TQ_SCREENSHOT_DIR is set, saves it there.
    const std::vector<std::uint8_t>& shot(const std::string& name) {
        backend.keepPixels(true);
        for (int i = 0; i < 3; ++i) backend.frame(h.engine(), 1.0f / 60.0f);
        const char* dir = std::getenv("TQ_SCREENSHOT_DIR");
        if (dir != nullptr && *dir != '\0') {
            EXPECT_TRUE(backend.saveScreenshot(std::filesystem::path(dir) / (name + ".png"), h.log()));
        }
        return backend.lastPixels();
    }
    UiRect rectOf(const std::string& name) {
        SceneObject* o = h.engine().findByName(name);
        EXPECT_NE(o, nullptr) << name;
        return o != nullptr ? o->getComponent<Widget>()->screenRect() : UiRect{};
    }
    // The mean colour of a rectangle of the last frame.
    glm::vec3 mean(const std::vector<std::uint8_t>& px, const UiRect& r) {
        glm::dvec3 sum(0.0);
        long n = 0;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y) {
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
                sum += glm::dvec3(px[i], px[i + 1], px[i + 2]);
                ++n;
            }
        }
        return n > 0 ? glm::vec3(sum / static_cast<double>(n)) : glm::vec3(0.0f);
    }
};

// The first panel, the mode panel with its two worlds, the level select and the settings as a
// player sees them: the play button orange, the snow picture brighter and bluer than the
// mountain one, the first level's "let's play" ribbon, the settings card over the menu.
TEST(MainMenuWindow, ThePanelsShowWhatTheyOffer) {
    MenuWindow w;
    ASSERT_TRUE(w.opened);
    auto px = w.shot("menu-privacy");
    const glm::vec3 ok = w.mean(px, w.rectOf("PrivacyOk"));
    EXPECT_GT(ok.r, ok.b + 60.0f) << "the notice's OK button is on top";
    ASSERT_TRUE(w.h.click("PrivacyOk"));

    px = w.shot("menu-first-panel");
    const glm::vec3 play = w.mean(px, w.rectOf("PlayBtn"));
    EXPECT_GT(play.r, play.b + 60.0f) << "the play button is orange";

    ASSERT_TRUE(w.h.click("PlayBtn"));
    px = w.shot("menu-modes");
    const glm::vec3 mountain = w.mean(px, w.rectOf("Mode1Picture"));
    const glm::vec3 snow = w.mean(px, w.rectOf("Mode2Picture"));
    EXPECT_GT(snow.r + snow.g + snow.b, mountain.r + mountain.g + mountain.b + 90.0f) << "snow is brighter";
    EXPECT_GT(mountain.g, mountain.r) << "the mountains are green";

    ASSERT_TRUE(w.h.click("Mode0"));
    ASSERT_TRUE(w.h.click("ModesContinue"));
    w.h.runGameSeconds(0.5);  // the highlight fades in
    px = w.shot("menu-levels");
    const glm::vec3 ribbon = w.mean(px, w.rectOf("LetsPlay1"));
    EXPECT_GT(ribbon.r, ribbon.b + 60.0f) << "level 1 invites the player";

    ASSERT_TRUE(w.h.click("LevelBack"));
    ASSERT_TRUE(w.h.click("ModesBack"));
    ASSERT_TRUE(w.h.click("SettingsBtn"));
    px = w.shot("menu-settings");
    const glm::vec3 marker = w.mean(px, w.rectOf("MediumSelected"));
    EXPECT_GT(marker.r, marker.b + 60.0f) << "medium quality is marked";

    ASSERT_TRUE(w.h.click("SettingsBack"));
    ASSERT_TRUE(w.h.click("MoreGamesBtn"));
    px = w.shot("menu-more-games");
    const glm::vec3 all = w.mean(px, w.rectOf("MoreGameBtn"));
    EXPECT_GT(all.r, all.b + 60.0f) << "the publisher's page button";
}

}  // namespace
}  // namespace tq
