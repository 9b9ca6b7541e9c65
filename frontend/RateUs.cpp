/*
 * Turns button presses into addresses handed to the desktop. onCreate loads the links once into
 * links_, and the handlers that open a page do nothing while it is empty. The numbered handlers
 * share openTitle, which picks the page by the static StoreLink, one value for all instances.
 */
#include "frontend/RateUs.h"

#include "platform/app/App.h"
#include "platform/app/Paths.h"
#include "platform/core/Log.h"
#include "platform/core/RunStatics.h"

namespace tq {

int RateUs::StoreLink = 0;

namespace {
// A static member outlives the objects that use it, so its reset is registered here. The bool
// exists only to make the call run during static initialisation.
const bool kStoreLinkReset = RunStatics::add([] { RateUs::StoreLink = 0; });
}  // namespace

void RateUs::onCreate() {
    // A path set before onCreate is kept; only an empty one gets the default.
    if (linksFile.empty()) linksFile = gameDataDir() / "links.json";
    links_ = loadLinksConfig(linksFile, log());
}

void RateUs::onFirstFrame() { StoreLink = 0; }

void RateUs::QuitBtn() { app().quit(); }

void RateUs::openTitle(int number) {
    // Out-of-range numbers stop here, before they could index past the table. Title 4 becomes
    // index 3, whose entry is false, so with StoreLink 1 its button opens nothing.
    if (!links_ || number < 1 || number > LinksConfig::kTitleCount) return;
    const int index = number - 1;
    if (StoreLink == 0) {
        open(links_->titleGooglePlayUrl(index));
    } else if (StoreLink == 1 && kHasGalaxyStoreForm[static_cast<std::size_t>(index)]) {
        open(links_->titleGalaxyStoreUrl(index));
    }
}

void RateUs::OpenTitle01() { openTitle(1); }
void RateUs::OpenTitle02() { openTitle(2); }
void RateUs::OpenTitle03() { openTitle(3); }
void RateUs::OpenTitle04() { openTitle(4); }
void RateUs::OpenTitle05() { openTitle(5); }
void RateUs::OpenTitle06() { openTitle(6); }
void RateUs::OpenTitle07() { openTitle(7); }
void RateUs::OpenTitle08() { openTitle(8); }
void RateUs::OpenTitle09() { openTitle(9); }
void RateUs::OpenTitle10() { openTitle(10); }
void RateUs::OpenTitle11() { openTitle(11); }
void RateUs::OpenTitle12() { openTitle(12); }
void RateUs::OpenTitle13() { openTitle(13); }
void RateUs::OpenTitle14() { openTitle(14); }
void RateUs::OpenTitle15() { openTitle(15); }
void RateUs::OpenTitle16() { openTitle(16); }

void RateUs::YoutubeSub() {
    if (links_) open(links_->channelUrl());
}

void RateUs::PrivacyPolicy() {
    if (links_) open(links_->privacyPolicyUrl);
}

void RateUs::MoreGameBtn() {
    if (links_) open(links_->developerPageUrl());
}

void RateUs::open(const std::string& url) {
    // What the desktop does with the address is its own concern, as on the stores.
    (void)app().openUrl(url);
}

}  // namespace tq
