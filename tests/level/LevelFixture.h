#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ads/BannerViewController.h"
#include "ads/FirebaseRemoteConfigController.h"
#include "ads/InterstitialAdController.h"
#include "ads/MRECViewController.h"
#include "platform/backends/headless/Harness.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"

namespace tq::testing {

// A headless run for the level scripts: a progress store, the scenes they load as empty
// markers, and, when asked, the switch and ad controllers whose requests show in the log.
struct LevelRun {
    explicit LevelRun(std::uint64_t seed = 1) : h(options(seed)) {
        store = &h.engine().provide(std::make_unique<ProgressStore>(h.dataDir() / "progress.json", h.log()));
        for (const char* scene : {"Ending", "MainMenu", "demo"}) {
            h.engine().registerScene(scene, [scene](Engine& e) { e.createObject(std::string("Marker") + scene); });
        }
    }

    static HarnessOptions options(std::uint64_t seed) {
        HarnessOptions o;
        o.seed = seed;
        o.frameSeconds = 0.02f;
        o.automaticServices = true;
        return o;
    }

    // The switches (all off until a test turns one on) and the ad controllers, live after one
    // frame, with a banner and a medium rectangle view that exist (hidden).
    void withAds() {
        Engine& e = h.engine();
        switches = &e.createObject("Switches").addComponent<FirebaseRemoteConfigController>();
        interstitial = &e.createObject("Interstitial").addComponent<InterstitialAdController>();
        banner = &e.createObject("Banner").addComponent<BannerViewController>();
        mrec = &e.createObject("Mrec").addComponent<MRECViewController>();
        h.runFrames(1);
        banner->LoadAd();
        mrec->LoadAd();
    }

    template <class T>
    T& add(const std::string& name) {
        return h.engine().createObject(name).addComponent<T>();
    }
    SceneObject& object(const std::string& name, bool active = true) {
        SceneObject& o = h.engine().createObject(name);
        o.setActive(active);
        return o;
    }
    Text& label(const std::string& name) { return add<Text>(name); }
    Canvas& canvas(const std::string& name) {
        Canvas& c = add<Canvas>(name);
        c.setEnabled(false);
        return c;
    }

    std::size_t mark() const { return h.log().lines().size(); }
    // Lines with exactly this text (or, for an ad response, starting with it) since `from`.
    int count(const std::string& text, std::size_t from = 0) const {
        const auto& lines = h.log().lines();
        int n = 0;
        for (std::size_t i = from; i < lines.size(); ++i) {
            if (lines[i].text.rfind(text, 0) == 0) ++n;
        }
        return n;
    }
    int interstitialRequests(std::size_t from = 0) const {
        return count("Interstitial ad is not ready yet.", from) + count("Showing interstitial ad", from);
    }
    int bannerHides(std::size_t from = 0) const { return count("Hiding banner view.", from); }

    mutable Harness h;
    ProgressStore* store = nullptr;
    FirebaseRemoteConfigController* switches = nullptr;
    InterstitialAdController* interstitial = nullptr;
    BannerViewController* banner = nullptr;
    MRECViewController* mrec = nullptr;
};

}  // namespace tq::testing
