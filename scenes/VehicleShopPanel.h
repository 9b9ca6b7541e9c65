#pragma once

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"

namespace tq {

class NewAds;
class PlayScreen;

// The main menu's vehicle shop: the five quads on the menu's turning stand (the one on show
// active), each with its data card read from its vehicle file, the paging and index buttons,
// select, buy and unlock-by-ad, all driven by the shop controller on the panel; and a small
// showcase of three support trucks beside the stand.
// `stand` is the turning stand and `standTop` the height of its top; `coins` the menu's balance.
// Returns the panel and the buttons the menu wires: back, and select and buy, which take the
// focus as the shop opens.
struct VehicleShop {
    SceneObject* panel = nullptr;
    Button* back = nullptr;
    Button* select = nullptr;
    Button* buy = nullptr;
};
VehicleShop buildVehicleShopPanel(Engine& e, SceneObject& canvas, SceneObject& stand, float standTop, Text& coins,
                                  PlayScreen& screen);

}  // namespace tq
