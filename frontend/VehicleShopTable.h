/*
 * Holds the constant table of quad prices and unlock conditions, indexed by quad number.
 */
#pragma once

#include <array>
#include <string_view>

#include "progress/ProgressKeys.h"

namespace tq {

// What each quad of the shop costs and what unlocks it; quad 0 is always owned.
struct ShopVehicle {
    std::string_view ownershipKey;
    int priceCoins;
    // The label and the message repeat priceCoins as text, so a changed price must be changed in
    // all three.
    std::string_view priceLabel;
    std::string_view notEnoughCoinsMessage;
    std::string_view viewCounterKey;
    int viewsNeeded;
};

// Rows must stay in quad order. Indexes count from 0 but key names do not: index 1 uses quad2.
inline constexpr std::array<ShopVehicle, 5> kShopVehicles{{
    {{}, 0, {}, {}, {}, 0},
    {ProgressKeys::quad2, 5000, "5,000", "Not Enough Coins! Buy in 5,000 coins", ProgressKeys::quad2reward, 1},
    {ProgressKeys::quad3, 10000, "10,000", "Not Enough Coins! Buy in 10,000 coins", ProgressKeys::quad3reward, 2},
    {ProgressKeys::quad4, 15000, "15,000", "Not Enough Coins! Buy in 15,000 coins", ProgressKeys::quad4reward, 3},
    {ProgressKeys::quad5, 20000, "20,000", "Not Enough Coins! Buy in 20,000 coins", ProgressKeys::quad5reward, 4},
}};

}  // namespace tq
