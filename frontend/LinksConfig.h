#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace tq {

class Log;

// Where the link buttons lead: the store and web hosts, the publisher's names and the sixteen
// other titles, read from data/links.json.
struct LinksConfig {
    static constexpr int kTitleCount = 16;
    struct Title {
        std::string name;         // shown on its button
        std::string packageId;    // the store identifier of the title
        std::string searchWords;  // words of the store search, spaces kept
    };
    std::string googlePlayHost;   // "https://..." without a trailing slash
    std::string galaxyStoreHost;
    std::string videoHost;
    std::string developerName;
    std::string channelId;
    std::string privacyPolicyUrl;
    std::array<Title, kTitleCount> titles;

    std::string titleGooglePlayUrl(int index) const;
    std::string titleGalaxyStoreUrl(int index) const;
    std::string developerPageUrl() const;
    std::string channelUrl() const;
};

// Reads the links file. A missing or malformed file writes one log line naming it and gives
// nothing, so the link buttons stay inert.
std::optional<LinksConfig> loadLinksConfig(const std::filesystem::path& file, Log& log);

// Percent-encodes a query value (a space becomes %20).
std::string encodeQueryValue(const std::string& text);

}  // namespace tq
