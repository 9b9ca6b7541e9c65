#include <gtest/gtest.h>

#include "frontend/MenuScreen.h"
#include "frontend/VehicleSelection.h"
#include "progress/ProgressKeys.h"
#include "tests/rewards/RewardsTestSupport.h"

namespace tq {
namespace {

using testing::RewardsRun;
using testing::Unit;

// The shop panel with every field set, as the main menu builds it.
struct Shop {
    explicit Shop(RewardsRun& run, int sceneIndex = 0) : run(run), screen(run.add<MenuScreen>("shop")) {
        Engine& e = run.h.engine();
        screen.selectedIndex = sceneIndex;
        screen.SelectBtn = &e.createObject("select");
        screen.BuyBtn = &e.createObject("buy");
        screen.RewardBtn = &e.createObject("reward");
        screen.BuyPrice = &run.add<Text>("price");
        screen.ErrorMsg = &run.add<Text>("message");
        screen.CoinsTxt = &run.add<Text>("coins");
        screen.RewardTxt = &run.add<Text>("views");
        for (int i = 0; i < MenuScreen::kVehicles; ++i) {
            const std::string n = std::to_string(i);
            screen.Quads[i] = &e.createObject("quad " + n);
            screen.QuadsSpecs[i] = &e.createObject("specs " + n);
            screen.QuadsSlectedImg[i] = &e.createObject("highlight " + n);
        }
    }
    void start() { run.h.runFrames(1); }
    // "select", "buy+reward" or "" for what the three buttons show.
    std::string buttons() const {
        if (screen.SelectBtn->activeSelf() && !screen.BuyBtn->activeSelf() && !screen.RewardBtn->activeSelf())
            return "select";
        if (!screen.SelectBtn->activeSelf() && screen.BuyBtn->activeSelf() && screen.RewardBtn->activeSelf())
            return "buy+reward";
        return "mixed";
    }
    int shownModel() const {
        int shown = -1;
        for (int i = 0; i < MenuScreen::kVehicles; ++i) {
            const bool on = screen.Quads[i]->activeSelf();
            EXPECT_EQ(screen.QuadsSpecs[i]->activeSelf(), on);
            EXPECT_EQ(screen.QuadsSlectedImg[i]->activeSelf(), on);
            if (on) {
                EXPECT_EQ(shown, -1) << "two models shown";
                shown = i;
            }
        }
        return shown;
    }
    RewardsRun& run;
    MenuScreen& screen;
};

TEST(VehicleShop, OpensOnTheDearestAffordableVehicleNotOwnedYet) {
    struct Case {
        const char* name;
        int coins;
        const char* ownedKey;  // nullptr: none owned
        int storedPlayer;
        int sceneIndex;
        int shown;
        const char* buttons;
        const char* price;
        const char* views;
    };
    const Case cases[] = {
        {"4999 coins: the stored choice", 4999, nullptr, 2, 0, 2, "buy+reward", "10,000", "0/2"},
        {"5000 coins, quad 1 locked", 5000, nullptr, 0, 0, 1, "buy+reward", "5,000", "0/1"},
        {"20000 coins, quad 4 owned: the scene's index stays", 20000, "quad5", 0, 3, 3, "buy+reward", "15,000", "0/3"},
        {"15000 coins, quad 3 locked", 15000, nullptr, 0, 0, 3, "buy+reward", "15,000", "0/3"},
        {"no coins, quad 0 stored", 0, nullptr, 0, 4, 0, "select", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RewardsRun run(Unit::None);
        run.store().setInt(ProgressKeys::coins, c.coins);
        run.store().setInt(ProgressKeys::player, c.storedPlayer);
        if (c.ownedKey) run.store().setInt(c.ownedKey, 1);
        Shop shop(run, c.sceneIndex);
        shop.start();
        EXPECT_EQ(MenuScreen::instance.get(), &shop.screen);
        EXPECT_EQ(shop.screen.selectedIndex, c.shown);
        EXPECT_EQ(shop.shownModel(), c.shown);
        EXPECT_EQ(shop.buttons(), c.buttons);
        EXPECT_EQ(shop.screen.BuyPrice->text, c.price);
        EXPECT_EQ(shop.screen.RewardTxt->text, c.views);
        EXPECT_FALSE(shop.screen.ErrorMsg->object().activeSelf());
    }
}

TEST(VehicleShop, BuyingTakesExactlyThePriceAndNeverChoosesTheVehicle) {
    struct Case {
        int index;
        int coins;
        int coinsAfter;
        bool owned;
        const char* message;  // nullptr: hidden
    };
    const Case cases[] = {
        {4, 20000, 0, true, nullptr},
        {2, 9999, 9999, false, "Not Enough Coins! Buy in 10,000 coins"},
        {1, 5000, 0, true, nullptr},
        {3, 14999, 14999, false, "Not Enough Coins! Buy in 15,000 coins"},
    };
    const char* keys[] = {"", "quad2", "quad3", "quad4", "quad5"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        RewardsRun run(Unit::None);
        run.store().setInt(ProgressKeys::coins, c.coins);
        Shop shop(run);
        shop.start();
        shop.screen.SetIndex(c.index);
        shop.screen.QuadPurchaser();
        EXPECT_EQ(run.store().getInt(ProgressKeys::coins), c.coinsAfter);
        EXPECT_EQ(run.store().getInt(keys[c.index]), c.owned ? 1 : 0);
        EXPECT_EQ(run.store().getInt(ProgressKeys::player), 0);
        EXPECT_EQ(shop.buttons(), c.owned ? "select" : "buy+reward");
        EXPECT_EQ(shop.screen.CoinsTxt->text, std::to_string(c.coinsAfter));
        EXPECT_EQ(shop.screen.ErrorMsg->object().activeSelf(), c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(shop.screen.ErrorMsg->text, c.message);
        }
    }
}

TEST(VehicleShop, WatchedAdsCountViewsUntilTheVehicleUnlocksAndTheCounterStays) {
    struct Case {
        int index;
        const char* counterKey;
        const char* ownershipKey;
        std::vector<std::string> countsShown;  // after each view but the last
    };
    const Case cases[] = {
        {1, "quad2reward", "quad2", {}},
        {2, "quad3reward", "quad3", {"1/2"}},
        {3, "quad4reward", "quad4", {"1/3", "2/3"}},
        {4, "quad5reward", "quad5", {"1/4", "2/4", "3/4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        RewardsRun run(Unit::None);
        Shop shop(run);
        shop.start();
        shop.screen.SetIndex(c.index);
        for (const std::string& shown : c.countsShown) {
            shop.screen.QuadRewardVideo();
            EXPECT_EQ(shop.screen.RewardTxt->text, shown);
            EXPECT_EQ(run.store().getInt(c.ownershipKey), 0);
        }
        shop.screen.QuadRewardVideo();
        EXPECT_EQ(run.store().getInt(c.ownershipKey), 1);
        EXPECT_EQ(shop.buttons(), "select");
        EXPECT_EQ(run.store().getInt(c.counterKey), c.index);
        shop.screen.SetIndex(c.index);
        EXPECT_EQ(run.store().getInt(c.counterKey), c.index);
    }
}

TEST(VehicleShop, AdUnlockThroughTheChainAndItsNotReadyMessage) {
    {
        RewardsRun run(Unit::RewardedLow);
        Shop shop(run);
        shop.start();
        shop.screen.SetIndex(1);
        shop.screen.RewardedVideo();
        EXPECT_EQ(run.store().getInt(ProgressKeys::quad2), 1);
    }
    RewardsRun run(Unit::None);
    Shop shop(run);
    shop.start();
    shop.screen.SetIndex(2);
    shop.screen.RewardedVideo();
    EXPECT_EQ(run.store().getInt(ProgressKeys::quad3reward), 0);
    EXPECT_TRUE(shop.screen.ErrorMsg->object().activeSelf());
    EXPECT_EQ(shop.screen.ErrorMsg->text, "Rewarded Ads Not Ready");
    run.h.runGameSeconds(2.9);
    EXPECT_TRUE(shop.screen.ErrorMsg->object().activeSelf());
    run.h.runGameSeconds(0.2);
    EXPECT_FALSE(shop.screen.ErrorMsg->object().activeSelf());
}

TEST(VehicleShop, AnOwnedVehicleOffersSelectAndALockedOneBuyAndReward) {
    RewardsRun run(Unit::None);
    run.store().setInt(ProgressKeys::quad3, 1);
    Shop shop(run);
    shop.start();
    const char* expected[] = {"select", "buy+reward", "select", "buy+reward", "buy+reward"};
    for (int index = 0; index < MenuScreen::kVehicles; ++index) {
        shop.screen.SetIndex(index);
        EXPECT_EQ(shop.buttons(), expected[index]) << "vehicle " << index;
        EXPECT_EQ(shop.shownModel(), index);
    }
}

TEST(VehicleShop, PagingWrapsAndSelectStoresThePlayer) {
    struct Case {
        int from;
        int next;
        int previous;
    };
    for (const Case& c : {Case{0, 1, 4}, Case{4, 0, 3}, Case{2, 3, 1}, Case{7, 7, 7}}) {
        SCOPED_TRACE(c.from);
        RewardsRun run(Unit::None);
        Shop shop(run);
        shop.start();
        const bool inRange = c.from >= 0 && c.from < MenuScreen::kVehicles;
        shop.screen.selectedIndex = c.from;
        shop.screen.NextQuad();
        EXPECT_EQ(shop.screen.selectedIndex, c.next);
        if (inRange) {
            EXPECT_EQ(shop.shownModel(), c.next);
        }
        shop.screen.selectedIndex = c.from;
        shop.screen.PreviousQuad();
        EXPECT_EQ(shop.screen.selectedIndex, c.previous);
        if (inRange) {
            EXPECT_EQ(shop.shownModel(), c.previous);
        }
    }
    RewardsRun run(Unit::None);
    Shop shop(run);
    shop.start();
    shop.screen.SetIndex(3);
    shop.screen.SelectBrn();
    EXPECT_EQ(run.store().getInt(ProgressKeys::player), 3);
}

TEST(VehicleSelection, PagesThroughThreeCarsAndStoresTheOneShown) {
    RewardsRun run(Unit::None);
    auto& selection = run.add<VehicleSelection>("selection");
    for (int i = 0; i < VehicleSelection::kCars; ++i) {
        selection.Cars[i] = &run.h.engine().createObject("car " + std::to_string(i));
    }
    run.h.runFrames(1);
    auto shown = [&] {
        std::string s;
        for (auto& car : selection.Cars) s += car->activeSelf() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(shown(), "100");
    selection.Right();
    EXPECT_EQ(shown(), "001");
    selection.Select();
    EXPECT_EQ(run.store().getInt(ProgressKeys::vehicle), 2);
    selection.Left();
    EXPECT_EQ(shown(), "100");
    selection.Left();
    EXPECT_EQ(shown(), "010");

    for (auto& car : selection.Cars) car->setActive(false);
    selection.Left();
    selection.Select();
    EXPECT_EQ(shown(), "000");
    EXPECT_EQ(run.store().getInt(ProgressKeys::vehicle), 2);
}

}  // namespace
}  // namespace tq
