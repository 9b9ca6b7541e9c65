#pragma once

#include <array>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"

namespace tq {

// The vehicle shop of the main menu: pages through the five quads, buys one with coins or
// unlocks it by watched ads, and chooses the one to drive.
class MenuScreen : public Behaviour {
public:
    static constexpr int kVehicles = 5;
    static constexpr double kMessageSeconds = 3.0;

    int selectedIndex = 0;
    Handle<SceneObject> SelectBtn;
    Handle<SceneObject> BuyBtn;
    Handle<Text> BuyPrice;
    Handle<Text> ErrorMsg;
    Handle<Text> CoinsTxt;
    std::array<Handle<SceneObject>, kVehicles> Quads;
    std::array<Handle<SceneObject>, kVehicles> QuadsSpecs;
    std::array<Handle<SceneObject>, kVehicles> QuadsSlectedImg;
    static Handle<MenuScreen> instance;
    Handle<SceneObject> RewardBtn;
    Handle<Text> RewardTxt;

    void onFirstFrame() override;

    void SetIndex(int index);
    void NextQuad();
    void PreviousQuad();
    void SelectBrn();
    void QuadPurchaser();
    void RewardedVideo();
    void QuadRewardVideo();
    void QuadFunction();
    void QuadChanger();
    void func();

    // The most expensive vehicle `coins` can pay for (1-4), or 0 below the cheapest price; the
    // main menu opens the shop on it when it is not owned yet.
    static int affordableTier(int coins);

private:
    void showButtons(bool owned);
    void showMessage(const std::string& text);
    void showViewCount(int vehicleIndex);
};

}  // namespace tq
