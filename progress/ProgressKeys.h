#pragma once

#include <array>
#include <string_view>

#include "progress/GameConstants.h"

// Every key the game keeps in the progress store. A key that was never written reads 0 / 0.0;
// flags are 1 for set and 0 for not set.
namespace tq::ProgressKeys {

// Coin balance; only changed by the fixed rewards and prices, never below 0.
inline constexpr std::string_view coins = "coins";
// The level the gameplay scene sets up: 1-20, or 0 for the free mode.
inline constexpr std::string_view LevelNumber = "LevelNumber";
// Levels 1 to LockNumber are open (1-20); 0 until the main menu first starts.
inline constexpr std::string_view LockNumber = "LockNumber";
// 0 numbered levels, 1 free mode in the mountains, 2 free mode in the snow.
inline constexpr std::string_view Modes = "Modes";
// Index 0-4 of the chosen vehicle.
inline constexpr std::string_view player = "player";
// Flag: the main menu has run its first-start set-up.
inline constexpr std::string_view onlyone = "onlyone";
// Flags: vehicle 1, 2, 3 or 4 is owned (vehicle 0 always is and has no key).
inline constexpr std::string_view quad2 = "quad2";
inline constexpr std::string_view quad3 = "quad3";
inline constexpr std::string_view quad4 = "quad4";
inline constexpr std::string_view quad5 = "quad5";
// Ads watched towards vehicle 1, 2, 3 or 4; it is owned once the count reaches 1, 2, 3 or 4.
inline constexpr std::string_view quad2reward = "quad2reward";
inline constexpr std::string_view quad3reward = "quad3reward";
inline constexpr std::string_view quad4reward = "quad4reward";
inline constexpr std::string_view quad5reward = "quad5reward";
// Step 0-6 of the bonus ladder.
inline constexpr std::string_view Bonus = "Bonus";
// Flag: the settings have written their first-run defaults.
inline constexpr std::string_view NewOne = "NewOne";
// Graphics quality: 1 low, 2 medium, 3 high.
inline constexpr std::string_view QualityLvl = "QualityLvl";
// The 3D scene's render scale the player chose: 1 automatic, 50-100 a fixed percent; 0 (or
// anything else): no choice, the game's default.
inline constexpr std::string_view RenderScale = "RenderScale";
inline constexpr int kRenderScaleAutomatic = 1;
// Flag: the player switched the ghost of the best run off in the settings (it shows by default).
inline constexpr std::string_view GhostHidden = "GhostHidden";
// Music volume 0-1 (float; first-run default 0.25).
inline constexpr std::string_view BkMusic = "BkMusic";
// Overall sound volume 0-1 (float; first-run default 0.5).
inline constexpr std::string_view FullSound = "FullSound";
// Index 0-2 of the car in the shop's three-car selector; written but never read.
inline constexpr std::string_view vehicle = "vehicle";

// Which kind of value each key holds, for tools that take a key by name (the command line).
inline constexpr std::array intKeys{coins,       LevelNumber, LockNumber,  Modes,       player,
                                    onlyone,     quad2,       quad3,       quad4,       quad5,
                                    quad2reward, quad3reward, quad4reward, quad5reward, Bonus,
                                    NewOne,      QualityLvl,  vehicle,     RenderScale, GhostHidden};
inline constexpr std::array floatKeys{BkMusic, FullSound};

constexpr bool isIntKey(std::string_view key) {
    for (std::string_view k : intKeys) {
        if (k == key) return true;
    }
    return false;
}
constexpr bool isFloatKey(std::string_view key) {
    for (std::string_view k : floatKeys) {
        if (k == key) return true;
    }
    return false;
}

// The values each key may hold, for tools that change a key by name: what the game itself writes
// and what its readers rely on ("player" picks one of five vehicles, "Bonus" one of seven steps).
struct KeyRange {
    std::string_view key;
    double min;
    double max;
};
inline constexpr int kMostCoins = 2147483647;  // no limit but the store's whole numbers
inline constexpr std::array<KeyRange, intKeys.size() + floatKeys.size()> ranges{{
    {coins, 0, kMostCoins},
    {LevelNumber, 0, kLevelCount},
    {LockNumber, 0, kLevelCount},
    {Modes, 0, 2},
    {player, 0, 4},
    {onlyone, 0, 1},
    {quad2, 0, 1},
    {quad3, 0, 1},
    {quad4, 0, 1},
    {quad5, 0, 1},
    {quad2reward, 0, 1},
    {quad3reward, 0, 2},
    {quad4reward, 0, 3},
    {quad5reward, 0, 4},
    {Bonus, 0, 6},
    {NewOne, 0, 1},
    {QualityLvl, 0, 3},
    {vehicle, 0, 2},
    {RenderScale, 0, 100},
    {GhostHidden, 0, 1},
    {BkMusic, 0.0, 1.0},
    {FullSound, 0.0, 1.0},
}};

}  // namespace tq::ProgressKeys
