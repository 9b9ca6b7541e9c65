#pragma once

#include <array>
#include <filesystem>
#include <optional>

#include "frontend/LinksConfig.h"
#include "platform/core/Behaviour.h"

namespace tq {

// The buttons that lead out of the game: the store pages of the publisher's other titles, the
// publisher's store page, the video channel, the privacy policy, and quitting.
class RateUs : public Behaviour {
public:
    // Which store the title buttons open: 0 Google Play, 1 Galaxy Store, else none.
    static int StoreLink;
    // Titles 4, 13 and 14 have no Galaxy Store page.
    static constexpr std::array<bool, LinksConfig::kTitleCount> kHasGalaxyStoreForm{
        true, true, true, false, true, true, true, true, true, true, true, true, false, false, true, true};

    // Where the links come from; the game's data/links.json unless a scene says otherwise.
    std::filesystem::path linksFile;

    void onCreate() override;
    void onFirstFrame() override;

    void QuitBtn();
    void OpenTitle01();
    void OpenTitle02();
    void OpenTitle03();
    void OpenTitle04();
    void OpenTitle05();
    void OpenTitle06();
    void OpenTitle07();
    void OpenTitle08();
    void OpenTitle09();
    void OpenTitle10();
    void OpenTitle11();
    void OpenTitle12();
    void OpenTitle13();
    void OpenTitle14();
    void OpenTitle15();
    void OpenTitle16();
    void YoutubeSub();
    void PrivacyPolicy();
    void MoreGameBtn();

    // Title n (1-16) as its button opens it.
    void openTitle(int number);
    const std::optional<LinksConfig>& links() const { return links_; }

private:
    void open(const std::string& url);
    std::optional<LinksConfig> links_;
};

}  // namespace tq
