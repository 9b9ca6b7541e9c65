#pragma once

#include <array>
#include <string_view>

namespace tq {

// What a quality level turns up or down.
struct QualityPreset {
    std::string_view name;
    int shadowMapSize;         // pixels a side; 0: no sun shadows
    float drawDistanceMeters;  // the cameras' far limit and the end of the fog
    int antiAliasingSamples;   // multisampling; 0 or 1: none
    // A small machine (a software renderer on few cores) pays several milliseconds a frame for
    // the shadow map whatever it holds; without it there, the vehicles cast blob shadows.
    bool shadowMapOnSmallMachines;
};

// The game's quality levels, by index: 1 low, 2 medium, 3 high (0 is the fastest fallback).
// The chosen level is process-wide, as the settings scripts treat it, and starts each run at
// medium.
class QualitySettings {
public:
    static constexpr std::array<QualityPreset, 4> kPresets{{
        {"Fastest", 0, 250.0f, 0, false},
        {"Low", 512, 350.0f, 0, false},
        {"Medium", 1024, 600.0f, 0, false},
        {"High", 2048, 900.0f, 4, true},
    }};
    static constexpr int kDefaultLevel = 2;

    static int qualityLevel() { return level_; }
    // Indexes outside the list are ignored.
    static void setQualityLevel(int index);
    static const QualityPreset& current() { return kPresets[static_cast<std::size_t>(level_)]; }

    // Whether the game draws on a small machine; the renderer tells when it starts.
    static bool smallMachine() { return smallMachine_; }
    static void setSmallMachine(bool small) { smallMachine_ = small; }
    // The sun's shadow map the current level draws on this machine, texels a side; 0: none.
    static int shadowMapSize();

    // The share of the window's width and height the 3D scene is drawn at, then stretched to
    // the window under the UI; 1 draws it at full size. Values are held to [kMinRenderScale, 1].
    static constexpr float kMinRenderScale = 0.5f;
    static float renderScale() { return renderScale_; }
    static void setRenderScale(float scale);
    // When on, the renderer's frame loop moves the scale itself to hold the frame budget.
    static bool automaticRenderScale() { return automaticScale_; }
    static void setAutomaticRenderScale(bool on) { automaticScale_ = on; }

private:
    friend struct QualityReset;
    static inline int level_ = kDefaultLevel;
    static inline float renderScale_ = 1.0f;
    static inline bool automaticScale_ = false;
    static inline bool smallMachine_ = false;
};

}  // namespace tq
