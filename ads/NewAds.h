#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"

namespace tq {

// The interstitial placements of the menu screens: each operation tests its switch and shows
// the first ready unit of the High/Low pair, High first (NormalAds) or Low first (StaticAds).
class NewAds : public Behaviour {
public:
    static Handle<NewAds> instance;

    void onFirstFrame() override;

    void MenuPlay();
    void VehicleSelect();
    void ModeSelect();
    void BeforeGameplay();
    void Menuback();
    void Vehicleback();
    void Modesback();
    void Levelback();
    void Settingback();
    void BonusClose();
    void GetCoinsClose();

    void NormalAds();
    void StaticAds();
};

}  // namespace tq
