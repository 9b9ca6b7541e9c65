// Plays the game's economy without graphics: the twenty levels under a player policy, through
// the main menu scene the game builds (its shop, reward buttons and panels, clicked by name), the
// checkpoint run's own outcome (its win pays the coins) and the result screen's way back.
// Shown ads close by themselves as in a headless run. Prints the coins after each level and the
// level at which each quad first became affordable.
//
//   economy [--seed N]
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "frontend/MenuScreen.h"
#include "frontend/VehicleShopTable.h"
#include "level/Player.h"
#include "level/endScreen.h"
#include "platform/backends/headless/Harness.h"
#include "progress/GameConstants.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "rewards/BonusScript.h"
#include "scenes/EndingScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/StartupScene.h"

namespace tq {
namespace {

struct Policy {
    const char* name;
    int failsBeforeWin;
    bool watchAds;
};

const std::array<Policy, 4> kPolicies{{
    {"win first try, no ads", 0, false},
    {"win first try, every ad", 0, true},
    {"fail twice, no ads", 2, false},
    {"fail twice, every ad", 2, true},
}};

struct Outcome {
    std::array<int, kLevelCount> coinsAfter{};
    // The level whose menu visit first saw each quad's price reached (0: never), and how it was owned.
    std::array<int, MenuScreen::kVehicles> affordableAt{};
    std::array<std::string, MenuScreen::kVehicles> ownedBy{};
    int adsWatched = 0;
};

class Economy {
public:
    Economy(const Policy& policy, std::uint64_t seed) : policy_(policy), random_(seed), h_(options(seed)) {
        Engine& e = h_.engine();
        e.provide(std::make_unique<ProgressStore>(h_.dataDir() / "progress.json", h_.log()));
        e.registerScene(kMainMenuScene, [](Engine& s) { buildMainMenuScene(s); });
        // The gameplay scene reduced to its checkpoint run: the tool decides the outcome.
        e.registerScene(kDemoScene, [](Engine& s) { s.createObject("Player").addComponent<Player>(); });
        e.registerScene(kEndingScene, [](Engine& s) { buildEndingScene(s); });
        buildPersistentControllers(e);
        h_.runGameSeconds(10.0);  // the start-up scene's ten seconds: the first ads load
    }

    Outcome play() {
        Outcome out;
        for (int level = 1; level <= kLevelCount; ++level) {
            // One level a day: each is a new run of the game, so the bonus panel may open again.
            BonusScript::OpenBonus = false;
            for (int attempt = 0; attempt <= policy_.failsBeforeWin; ++attempt) {
                menuVisit(out, level);
                playLevel(level, attempt == policy_.failsBeforeWin);
            }
            out.coinsAfter[static_cast<std::size_t>(level - 1)] = coins();
        }
        menuVisit(out, kLevelCount);
        return out;
    }

private:
    static HarnessOptions options(std::uint64_t seed) {
        HarnessOptions o;
        o.seed = seed;
        o.automaticServices = true;
        o.frameSeconds = 1.0f / 30.0f;
        return o;
    }

    ProgressStore& store() { return h_.engine().require<ProgressStore>(); }
    int coins() { return store().getInt(ProgressKeys::coins); }
    bool visible(const char* name) {
        const SceneObject* o = h_.engine().findByName(name);
        return o != nullptr && o->activeInHierarchy();
    }
    bool adShown() { return h_.services().ads().shownAd() != nullptr; }

    // Waits out a shown ad (they close by themselves), then the reloads' latency.
    void settle() {
        for (int i = 0; i < 60 && adShown(); ++i) h_.runGameSeconds(0.5);
        h_.runGameSeconds(1.5);
    }
    bool click(const char* name) {
        settle();
        const bool done = h_.click(name);
        h_.runFrames(2);
        return done;
    }
    bool clickAd(const char* name, Outcome& out) {
        const bool shownBefore = adShown();
        const bool done = click(name);
        if (done && !shownBefore && adShown()) ++out.adsWatched;
        settle();
        return done;
    }

    void loadScene(const char* name) {
        h_.engine().loadScene(name);
        for (int i = 0; i < 600 && h_.engine().sceneName() != name; ++i) h_.runFrames(1);
        h_.runFrames(3);
    }

    void menuVisit(Outcome& out, int level) {
        loadScene(kMainMenuScene);
        settle();
        if (visible("PrivacyOk")) click("PrivacyOk");
        if (policy_.watchAds) {
            if (visible("BonusPanel")) {
                clickAd("BonusCollect", out);
                click("BonusClose");
            }
            if (visible("Menu")) clickAd("FreeCoinsBtn", out);
            if (visible("Menu") && click("MeterBtn")) {
                // The player stops the needle wherever its swing happens to be.
                std::uniform_real_distribution<double> wait(0.0, 2.2);
                h_.runGameSeconds(wait(random_));
                clickAd("MeterClaim", out);
                h_.runGameSeconds(2.0);
                click("NoThanksBtn");
            }
        }
        noteAffordable(out, level);
        shop(out);
    }

    void noteAffordable(Outcome& out, int level) {
        for (int i = 1; i < MenuScreen::kVehicles; ++i) {
            auto& at = out.affordableAt[static_cast<std::size_t>(i)];
            if (at == 0 && coins() >= kShopVehicles[static_cast<std::size_t>(i)].priceCoins) at = level;
        }
    }

    // In the shop the player buys the dearest quad the coins pay for, as long as there is one;
    // a player who watches ads also takes the +3500 coins and a view towards the quad on show.
    void shop(Outcome& out) {
        if (!visible("VehiclePanel")) {
            if (!visible("Menu")) return;
            click("VehiclesBtn");
        }
        if (!visible("VehiclePanel")) return;
        if (policy_.watchAds) clickAd("DoubleRewardBtn", out);
        for (bool bought = true; bought;) {
            bought = false;
            for (int i = MenuScreen::kVehicles; i >= 2 && !bought; --i) {
                const std::string index = "QuadIndex" + std::to_string(i);
                click(index.c_str());
                const ShopVehicle& v = kShopVehicles[static_cast<std::size_t>(i - 1)];
                if (visible("BuyBtn") && coins() >= v.priceCoins) {
                    click("BuyBtn");
                    out.ownedBy[static_cast<std::size_t>(i - 1)] = "bought";
                    bought = true;
                }
            }
        }
        if (policy_.watchAds) {
            for (int i = 2; i <= MenuScreen::kVehicles; ++i) {
                const std::string index = "QuadIndex" + std::to_string(i);
                click(index.c_str());
                if (visible("RewardBtn")) {
                    clickAd("RewardBtn", out);
                    if (store().getInt(kShopVehicles[static_cast<std::size_t>(i - 1)].ownershipKey) == 1)
                        out.ownedBy[static_cast<std::size_t>(i - 1)] = "ads";
                    break;
                }
            }
        }
        click("VehicleBack");
    }

    void playLevel(int level, bool win) {
        store().setInt(ProgressKeys::Modes, 0);
        store().setInt(ProgressKeys::LevelNumber, level);
        loadScene(kDemoScene);
        Player* player = h_.engine().findObjectOfType<Player>();
        if (player == nullptr) {
            std::fprintf(stderr, "economy: the checkpoint run is missing\n");
            std::exit(1);
        }
        if (win) player->Win();
        else player->Lose();
        settle();
        for (int i = 0; i < 600 && h_.engine().sceneName() != kEndingScene; ++i) h_.runFrames(1);
        h_.runGameSeconds(1.5);
        // Back to the level list: retry after a fail, the next level after a win.
        if (endScreen* result = h_.engine().findObjectOfType<endScreen>()) {
            if (win) result->NextLevelBtn();
            else result->RestartBtn();
        }
    }

    const Policy& policy_;
    std::mt19937_64 random_;
    Harness h_;
};

}  // namespace
}  // namespace tq

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
        else {
            std::fprintf(stderr, "usage: economy [--seed N]\n");
            return 2;
        }
    }
    using namespace tq;
    std::vector<Outcome> outcomes;
    for (const Policy& p : kPolicies) outcomes.push_back(Economy(p, seed).play());

    std::printf("Coins after each level (seed %llu)\n\n| level |", static_cast<unsigned long long>(seed));
    for (const Policy& p : kPolicies) std::printf(" %s |", p.name);
    std::printf("\n|---|");
    for (std::size_t i = 0; i < kPolicies.size(); ++i) std::printf("---|");
    std::printf("\n");
    for (int l = 0; l < kLevelCount; ++l) {
        std::printf("| %d |", l + 1);
        for (const Outcome& o : outcomes) std::printf(" %d |", o.coinsAfter[static_cast<std::size_t>(l)]);
        std::printf("\n");
    }
    std::printf("\nThe level whose menu visit first found each quad affordable (-: never), and how it was owned\n\n| quad | price |");
    for (const Policy& p : kPolicies) std::printf(" %s |", p.name);
    std::printf("\n|---|---|");
    for (std::size_t i = 0; i < kPolicies.size(); ++i) std::printf("---|");
    std::printf("\n");
    for (int q = 1; q < MenuScreen::kVehicles; ++q) {
        std::printf("| %d | %d |", q, kShopVehicles[static_cast<std::size_t>(q)].priceCoins);
        for (const Outcome& o : outcomes) {
            const int at = o.affordableAt[static_cast<std::size_t>(q)];
            const std::string& by = o.ownedBy[static_cast<std::size_t>(q)];
            std::printf(" %s%s |", at == 0 ? "-" : std::to_string(at).c_str(), by.empty() ? "" : (", " + by).c_str());
        }
        std::printf("\n");
    }
    std::printf("\n| ads that paid |");
    for (const Outcome& o : outcomes) std::printf(" %d |", o.adsWatched);
    std::printf("\n");
    return 0;
}
