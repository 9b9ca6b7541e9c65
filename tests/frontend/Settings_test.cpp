#include <gtest/gtest.h>

#include <string>

#include "frontend/QualityScript.h"
#include "frontend/SoundScript.h"
#include "platform/audio/AudioListener.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Button.h"
#include "progress/ProgressKeys.h"
#include "tests/frontend/MenuRun.h"

namespace tq {
namespace {

namespace K = ProgressKeys;
using testing::MenuRun;

struct Markers {
    bool low, medium, high;
    friend bool operator==(const Markers&, const Markers&) = default;
};

Markers markers(MenuRun& run) {
    return {run.activeSelf("LowSelected"), run.activeSelf("MediumSelected"), run.activeSelf("HighSelected")};
}

// The settings as the menu applies them when it starts, from what is stored.
TEST(Settings, AMenuStartAppliesTheStoredQualityAndVolumes) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string_view, int>> ints;
        std::vector<std::pair<std::string_view, float>> floats;
        int qualityBefore;
        int qualityAfter;
        Markers markers;
        float music, sound;
    };
    const Case cases[] = {
        // The sound script comes first in the scene: it finds the fresh install and writes the
        // volumes; the quality script then finds no choice and leaves the level as it is.
        {"fresh install", {}, {}, 2, 2, {false, true, false}, 0.25f, 0.5f},
        {"high stored", {{K::NewOne, 1}, {K::QualityLvl, 3}}, {{K::BkMusic, 0.8f}, {K::FullSound, 0.9f}}, 2, 3,
         {false, false, true}, 0.8f, 0.9f},
        {"low stored", {{K::NewOne, 1}, {K::QualityLvl, 1}}, {{K::BkMusic, 0.1f}, {K::FullSound, 0.0f}}, 2, 1,
         {true, false, false}, 0.1f, 0.0f},
        {"no quality stored", {{K::NewOne, 1}}, {{K::BkMusic, 0.3f}, {K::FullSound, 0.4f}}, 1, 1,
         {false, true, false}, 0.3f, 0.4f},
        {"a quality outside the three", {{K::NewOne, 1}, {K::QualityLvl, 7}}, {}, 3, 3, {false, true, false}, 0.0f,
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRun run;
        for (const auto& [key, value] : c.ints) run.store->setInt(key, value);
        for (const auto& [key, value] : c.floats) run.store->setFloat(key, value);
        QualitySettings::setQualityLevel(c.qualityBefore);
        run.openMenu();
        EXPECT_EQ(QualitySettings::qualityLevel(), c.qualityAfter);
        EXPECT_EQ(markers(run), c.markers);
        EXPECT_EQ(run.get(K::NewOne), 1);
        auto* sound = run.h.engine().findObjectOfType<SoundScript>();
        ASSERT_NE(sound, nullptr);
        EXPECT_FLOAT_EQ(sound->MusicSlider->value(), c.music);
        EXPECT_FLOAT_EQ(sound->BkMusic->volume, c.music);
        EXPECT_FLOAT_EQ(sound->SoundSlider->value(), c.sound);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.sound);
        EXPECT_FLOAT_EQ(run.store->getFloat(K::BkMusic), c.music);
        EXPECT_FLOAT_EQ(run.store->getFloat(K::FullSound), c.sound);
    }
}

TEST(Settings, TheButtonsAndSlidersActAtOnceAndAreKept) {
    MenuRun run;
    run.openMenu();
    ASSERT_TRUE(run.h.click("PrivacyOk"));
    ASSERT_TRUE(run.h.click("SettingsBtn"));
    struct Q {
        const char* button;
        int level;
        Markers markers;
    };
    for (const Q& q : {Q{"HighQuality", 3, {false, false, true}}, Q{"LowQuality", 1, {true, false, false}},
                       Q{"MediumQuality", 2, {false, true, false}}, Q{"HighQuality", 3, {false, false, true}}}) {
        SCOPED_TRACE(q.button);
        ASSERT_TRUE(run.h.click(q.button));
        EXPECT_EQ(QualitySettings::qualityLevel(), q.level);
        EXPECT_EQ(run.get(K::QualityLvl), q.level);
        EXPECT_EQ(markers(run), q.markers);
    }
    auto* sound = run.h.engine().findObjectOfType<SoundScript>();
    sound->MusicSlider->setValue(0.6f);
    EXPECT_FLOAT_EQ(sound->BkMusic->volume, 0.6f);
    EXPECT_FLOAT_EQ(run.store->getFloat(K::BkMusic), 0.6f);
    sound->SoundSlider->setValue(0.2f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.2f);
    EXPECT_FLOAT_EQ(run.store->getFloat(K::FullSound), 0.2f);
    EXPECT_FLOAT_EQ(sound->BkMusic->volume, 0.6f) << "the overall volume leaves the music's own alone";

    // The next start of the game finds them again.
    QualitySettings::setQualityLevel(2);
    AudioListener::setVolume(1.0f);
    run.openMenu();
    EXPECT_EQ(QualitySettings::qualityLevel(), 3);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.2f);
    EXPECT_FLOAT_EQ(run.h.engine().findObjectOfType<SoundScript>()->BkMusic->volume, 0.6f);
}

TEST(Settings, TheScaleButtonStepsThroughTheScalesAndKeepsTheChoice) {
    MenuRun run;
    run.openMenu();
    ASSERT_TRUE(run.h.click("PrivacyOk"));
    ASSERT_TRUE(run.h.click("SettingsBtn"));
    auto label = [&run] { return run.object("RenderScaleBtnLabel")->getComponent<Text>()->text; };
    EXPECT_EQ(label(), "SCALE 100%") << "a run starts at the full size";
    struct Step {
        const char* label;
        bool automatic;
        float scale;
        int stored;
    };
    for (const Step& s : {Step{"SCALE 85%", false, 0.85f, 85}, Step{"SCALE 70%", false, 0.7f, 70},
                          Step{"SCALE 50%", false, 0.5f, 50},
                          Step{"SCALE AUTO", true, 1.0f, K::kRenderScaleAutomatic},
                          Step{"SCALE 100%", false, 1.0f, 100}}) {
        SCOPED_TRACE(s.label);
        ASSERT_TRUE(run.h.click("RenderScaleBtn"));
        EXPECT_EQ(label(), s.label);
        EXPECT_EQ(QualitySettings::automaticRenderScale(), s.automatic);
        EXPECT_FLOAT_EQ(QualitySettings::renderScale(), s.scale);
        EXPECT_EQ(run.get(K::RenderScale), s.stored);
    }
    // A scale between the steps, from the command line, shows as it is and goes on from the top.
    QualitySettings::setRenderScale(0.6f);
    run.openMenu();
    ASSERT_TRUE(run.h.click("SettingsBtn"));
    EXPECT_EQ(label(), "SCALE 60%");
    ASSERT_TRUE(run.h.click("RenderScaleBtn"));
    EXPECT_TRUE(QualitySettings::automaticRenderScale());
}

TEST(Settings, TheMenuMusicPlaysAtTheMusicVolume) {
    MenuRun run;
    run.openMenu();
    SceneObject* music = run.object("MenuMusic");
    ASSERT_NE(music, nullptr);
    auto* source = music->getComponent<AudioSource>();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->volume, 0.25f);
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

TEST(Settings, TheGhostButtonSwitchesTheGhostAndTheNextMenuShowsTheChoice) {
    MenuRun run;
    run.openMenu();
    ASSERT_TRUE(run.h.click("PrivacyOk"));
    ASSERT_TRUE(run.h.click("SettingsBtn"));
    auto label = [&run] { return run.object("GhostBtnLabel")->getComponent<Text>()->text; };
    EXPECT_EQ(label(), "GHOST ON") << "on until the player switches it off";
    for (const auto& [shown, stored] : {std::pair{"GHOST OFF", 1}, std::pair{"GHOST ON", 0}, std::pair{"GHOST OFF", 1}}) {
        SCOPED_TRACE(shown);
        ASSERT_TRUE(run.h.click("GhostBtn"));
        EXPECT_EQ(label(), shown);
        EXPECT_EQ(run.get(K::GhostHidden), stored);
    }
    run.openMenu();
    ASSERT_TRUE(run.h.click("SettingsBtn"));
    EXPECT_EQ(label(), "GHOST OFF");
}

}  // namespace
}  // namespace tq
