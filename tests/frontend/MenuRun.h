#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "ads/FirebaseRemoteConfigController.h"
#include "frontend/PlayScreen.h"
#include "rewards/BonusScript.h"
#include "platform/backends/headless/Harness.h"
#include "progress/ProgressStore.h"
#include "rewards/BonusScript.h"
#include "scenes/MainMenuScene.h"
#include "scenes/Scenes.h"
#include "tests/support/GameStart.h"
#include "tests/support/RemoteConfigUnavailable.h"

namespace tq::testing {

// A run of the game that has passed the start-up scene (so the persistent controllers exist)
// and opens the main menu on demand, with the stored values a case gives. The remote
// configuration never answers, so the switches stay as the case sets them (all off at first).
struct MenuRun {
    Harness h;
    ProgressStore* store = nullptr;

    explicit MenuRun(HarnessOptions options = remoteConfigUnavailable()) : h(std::move(options)) {
        store = &startGame(h);
        // The bonus panel has opened in this run already: it stays closed over the menu.
        BonusScript::OpenBonus = true;
        // The player answers the consent form of the first start, which would cover the menu.
        for (int i = 0; i < 300 && !h.answerConsent(true); ++i) h.runFrames(1);
    }

    FirebaseRemoteConfigController& switches() { return *FirebaseRemoteConfigController::Instance; }
    void set(std::initializer_list<std::pair<std::string_view, int>> values) {
        for (const auto& [key, value] : values) store->setInt(key, value);
    }
    int get(std::string_view key) const { return store->getInt(key); }

    // Loads the menu and runs its first frame.
    void openMenu() {
        h.engine().loadScene(kMainMenuScene);
        h.runFrames(2);
    }
    PlayScreen& screen() {
        PlayScreen* s = h.engine().findObjectOfType<PlayScreen>();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // An object of the scene by name, shown or not.
    SceneObject* object(std::string_view name) {
        for (const auto& o : h.engine().objects()) {
            if (o->name() == name && !o->destroyRequested()) return o.get();
        }
        return nullptr;
    }
    bool shown(std::string_view name) {
        SceneObject* o = object(name);
        EXPECT_NE(o, nullptr) << name;
        return o != nullptr && o->activeInHierarchy();
    }
    bool activeSelf(std::string_view name) {
        SceneObject* o = object(name);
        EXPECT_NE(o, nullptr) << name;
        return o != nullptr && o->activeSelf();
    }
    // The first time, in game seconds from now on, at which `done` holds; -1 when not within `limit`.
    template <class F>
    double secondsUntil(F done, double limit = 5.0) {
        const double start = h.engine().time().timeSeconds;
        while (h.engine().time().timeSeconds - start < limit) {
            if (done()) return h.engine().time().timeSeconds - start;
            h.runFrames(1);
        }
        return -1.0;
    }
};

}  // namespace tq::testing
