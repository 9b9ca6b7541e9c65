#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/backends/headless/Harness.h"
#include "platform/services/ServiceOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventSystem.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "scenes/Scenes.h"

namespace tq::testing {

// What a player sees of each scene and each of its panels, at the window sizes players use, with
// the banner and the medium rectangle shown or not.
struct Screen {
    const char* scene;
    const char* name;
    // Objects shown for this screen (every other panel of the list is hidden first).
    std::vector<const char*> shown;
};

inline const std::vector<const char*> kMenuPanels = {"Menu",           "ModesPanel",   "Level",         "VehiclePanel",
                                              "MeterPanel",     "BonusPanel",   "SettingsPanel", "MoreGamesPanel",
                                              "PrivacyPanel",   "QuitSetting",  "loading"};
inline const std::vector<const char*> kEndingPanels = {"Loading", "winpanel", "losepanel", "QuitSetting", "MeterPanel"};
inline const std::vector<const char*> kDemoPanels = {"InstructionPanel", "WinPanel",     "FailPanel",
                                              "TimeUpPanel",      "Winfailtxt",   "LeaveConfirm"};

inline const Screen kScreens[] = {
    {"Startup", "loading screen", {}},
    {"MainMenu", "first panel", {"Menu"}},
    {"MainMenu", "modes", {"ModesPanel"}},
    {"MainMenu", "levels", {"Level"}},
    {"MainMenu", "shop", {"VehiclePanel"}},
    {"MainMenu", "meter", {"MeterPanel"}},
    {"MainMenu", "bonus", {"BonusPanel"}},
    {"MainMenu", "settings", {"SettingsPanel"}},
    {"MainMenu", "more games", {"MoreGamesPanel"}},
    {"MainMenu", "privacy", {"PrivacyPanel"}},
    {"MainMenu", "quit", {"QuitSetting"}},
    {"MainMenu", "loading", {"loading"}},
    {"demo", "instructions", {"InstructionPanel", "PauseButton"}},
    {"demo", "driving", {"PauseButton"}},
    {"demo", "won", {"WinPanel", "PauseButton"}},
    {"demo", "fell", {"FailPanel", "PauseButton"}},
    {"demo", "time up", {"TimeUpPanel", "PauseButton"}},
    {"demo", "left the trail", {"Winfailtxt", "PauseButton"}},
    {"demo", "paused", {"PauseCanvas"}},
    {"Ending", "won", {"winpanel"}},
    {"Ending", "lost", {"losepanel"}},
    {"Ending", "quit", {"QuitSetting"}},
};

struct Size {
    int width, height;
};
inline const Size kSizes[] = {{1280, 720}, {1920, 1080}, {800, 600}};

inline SceneObject* anyNamed(Engine& e, const std::string& name) {
    for (const auto& o : e.objects()) {
        if (!o->destroyRequested() && o->name() == name) return o.get();
    }
    return nullptr;
}

inline std::string describe(const UiRect& r) {
    std::ostringstream s;
    s << "(" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
    return s.str();
}

struct ScreenRun {
    Harness h;
    std::shared_ptr<BannerView> banner, mrec;

    explicit ScreenRun(const Screen& screen) {
        Engine& e = h.engine();
        ProgressStore& store = e.provide(std::make_unique<ProgressStore>(h.dataDir() / ProgressStore::kFileName, h.log()));
        store.setInt(ProgressKeys::LevelNumber, 3);
        store.setInt(ProgressKeys::onlyone, 1);
        installPhysics(e);
        h.services().consent().storeGrantedChoice();
        h.services().ads().initialize(nullptr);
        std::ostringstream out;
        registerScenes(e, SceneOptions{}, out);
        EXPECT_TRUE(e.startScene(screen.scene));
        h.runFrames(2);
        if (anyNamed(e, "ServiceOverlay") == nullptr) e.createObject("ServiceOverlay").addComponent<ServiceOverlay>();
        banner = h.services().ads().createBannerView("test-banner", AdSize::landscapeAnchoredAdaptiveFullWidth(),
                                                     AdPosition::Top);
        mrec = h.services().ads().createBannerView("test-mrec", AdSize::mediumRectangle(), AdPosition::BottomLeft);
        banner->loadAd(AdRequest{});
        mrec->loadAd(AdRequest{});
        h.runRealSeconds(1.5);
        show(screen);
    }
    void show(const Screen& screen) {
        Engine& e = h.engine();
        const std::string scene = screen.scene;
        const auto& panels = scene == "MainMenu" ? kMenuPanels : scene == "Ending" ? kEndingPanels : kDemoPanels;
        if (scene != "Startup") {
            for (const char* name : panels) {
                if (SceneObject* o = anyNamed(e, name)) o->setActive(false);
            }
        }
        if (scene == "demo") anyNamed(e, "PauseCanvas")->getComponent<Canvas>()->setEnabled(false);
        for (const char* name : screen.shown) {
            SceneObject* o = anyNamed(e, name);
            ASSERT_NE(o, nullptr) << name;
            o->setActive(true);
            if (Canvas* c = o->getComponent<Canvas>()) c->setEnabled(true);
        }
    }
    // Sets the window size and which ads are up, and lays the screen out again.
    void set(Size size, bool bannerShown, bool mrecShown) {
        h.engine().app().setScreenSize(size.width, size.height);
        bannerShown ? banner->show() : banner->hide();
        mrecShown ? mrec->show() : mrec->hide();
        h.runFrames(1);
    }
    std::vector<UiRect> adRects() {
        std::vector<UiRect> rects;
        const App& app = h.engine().app();
        for (const auto& view : h.services().ads().visibleBanners()) {
            const AdFrame f = view->frameOn(app.screenWidth(), app.screenHeight());
            const glm::vec2 min(static_cast<float>(f.x), static_cast<float>(f.y));
            rects.push_back({min, min + glm::vec2(static_cast<float>(f.width), static_cast<float>(f.height))});
        }
        return rects;
    }
};

// Calls `visit` with a run showing each screen in turn. The screens of one scene share a run, each
// shown over the last as a player would open it: starting a scene and loading its ads takes most
// of the time. A run whose scene has moved on is replaced by a fresh one.
template <class Visit>
void forEachScreen(Visit visit) {
    std::unique_ptr<ScreenRun> run;
    const Screen* last = nullptr;
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(std::string(screen.scene) + ": " + screen.name);
        if (run != nullptr && run->h.engine().sceneName() == screen.scene) {
            // What the last screen brought up goes, as when its panel closes.
            for (const char* name : last->shown) {
                if (SceneObject* o = anyNamed(run->h.engine(), name)) o->setActive(false);
            }
            run->show(screen);
        } else {
            run.reset();
            run = std::make_unique<ScreenRun>(screen);
        }
        visit(screen, *run);
        last = &screen;
    }
}

// What a player needs to see or press: interactable controls and labels with text, on the game's
// own canvases; their part inside the scroll views around them (the screen does not clip them).
template <class Check>
void forEachNeeded(Engine& e, Check check) {
    const UiRect screen{glm::vec2(0.0f), glm::vec2(static_cast<float>(e.app().screenWidth()),
                                                   static_cast<float>(e.app().screenHeight()))};
    for (const LaidOutWidget& item : layOutWidgets(e)) {
        const Canvas* canvas = item.widget->canvas();
        if (canvas == nullptr || !canvas->keepClearOfCovers) continue;
        const auto* selectable = dynamic_cast<const Selectable*>(item.widget);
        const auto* label = dynamic_cast<const Text*>(item.widget);
        const bool needed = (selectable != nullptr && selectable->interactable) || (label != nullptr && !label->text.empty());
        if (!needed) continue;
        const bool scrolled = item.clip.min != screen.min || item.clip.max != screen.max;
        const UiRect seen = scrolled ? item.rect.intersect(item.clip) : item.rect;
        if (seen.size().x <= 0.5f || seen.size().y <= 0.5f) continue;
        check(item, seen);
    }
}

}  // namespace tq::testing
