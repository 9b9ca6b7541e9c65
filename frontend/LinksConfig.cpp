/*
 * Reads the store, video and privacy links from a JSON file and builds page addresses from them.
 * Loading checks each field before handing out a config, and the address builders rely on that:
 * hosts and identifiers are joined in unescaped, while free text such as names and search words
 * goes through the query encoder. A failed check yields no config at all.
 */
#include "frontend/LinksConfig.h"

#include <cstdio>

#include "platform/app/App.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"

namespace tq {

namespace {

// Compares plain ASCII ranges, so the result doesn't depend on the locale and bytes of multi-byte
// characters are refused.
bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Identifiers become part of a path or a query as they stand, so only plain ones are taken.
bool isPlainIdentifier(const std::string& text) {
    // An empty text would otherwise pass the loop and leave a hole in the address.
    if (text.empty()) return false;
    for (unsigned char c : text) {
        if (!isUnreserved(c)) return false;
    }
    return true;
}

bool isHost(const std::string& text) {
    // rfind with position 0 is a prefix test. A query, a fragment or a trailing slash is refused
    // because the builders append a path that starts with its own slash.
    return (text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0) && isOpenableUrl(text) &&
           text.find_first_of("?#", 0) == std::string::npos && text.back() != '/';
}

// The problem with the file's content, or empty when it is sound.
std::string readConfig(const nlohmann::json& j, LinksConfig& out) {
    if (!j.is_object()) return "expected an object";
    // Returns the problem as text, or an empty string after filling the field. The key is tested
    // before it is read because indexing a const JSON object with an absent key is undefined.
    auto text = [&](const char* key, std::string& field) -> std::string {
        if (!j.contains(key) || !j[key].is_string()) return std::string("\"") + key + "\": expected a text";
        field = j[key].get<std::string>();
        return {};
    };
    // Pairs each key with a pointer into the output, so the hosts share one check. Fields are
    // filled as they pass, which means a later problem leaves the output partly written.
    for (auto [key, field] : {std::pair{"googlePlayHost", &out.googlePlayHost},
                              std::pair{"galaxyStoreHost", &out.galaxyStoreHost},
                              std::pair{"videoHost", &out.videoHost}}) {
        if (std::string problem = text(key, *field); !problem.empty()) return problem;
        if (!isHost(*field)) return std::string("\"") + key + "\": expected an http or https host without a path";
    }
    if (std::string problem = text("developerName", out.developerName); !problem.empty()) return problem;
    if (out.developerName.empty()) return "\"developerName\": expected a name";
    if (std::string problem = text("channelId", out.channelId); !problem.empty()) return problem;
    if (!isPlainIdentifier(out.channelId)) return "\"channelId\": expected letters, digits, '.', '-' or '_'";
    if (std::string problem = text("privacyPolicyUrl", out.privacyPolicyUrl); !problem.empty()) return problem;
    if (!isOpenableUrl(out.privacyPolicyUrl)) return "\"privacyPolicyUrl\": expected an http or https address";

    // The exact count is settled here, so the loop below can index each entry without a bounds
    // check.
    if (!j.contains("titles") || !j["titles"].is_array() || j["titles"].size() != LinksConfig::kTitleCount)
        return "\"titles\": expected a list of 16 titles";
    for (int i = 0; i < LinksConfig::kTitleCount; ++i) {
        const nlohmann::json& t = j["titles"][static_cast<std::size_t>(i)];
        const std::string where = "\"titles\"[" + std::to_string(i) + "]";
        LinksConfig::Title& title = out.titles[static_cast<std::size_t>(i)];
        // The order matters: the object test and each presence test must come before the read they
        // guard.
        if (!t.is_object() || !t.contains("name") || !t["name"].is_string() || !t.contains("packageId") || !t["packageId"].is_string() || !t.contains("searchWords") ||
            !t["searchWords"].is_string())
            return where + ": expected \"name\", \"packageId\" and \"searchWords\"";
        title.name = t["name"].get<std::string>();
        title.packageId = t["packageId"].get<std::string>();
        title.searchWords = t["searchWords"].get<std::string>();
        if (!isPlainIdentifier(title.packageId))
            return where + ": \"packageId\": expected letters, digits, '.', '-' or '_'";
    }
    return {};
}

const LinksConfig::Title& titleAt(const LinksConfig& c, int index) {
    // at() throws on an index outside the list; a negative one turns into a huge unsigned value
    // and is caught the same way.
    return c.titles.at(static_cast<std::size_t>(index));
}

}  // namespace

std::string encodeQueryValue(const std::string& text) {
    std::string out;
    // Works on bytes, unsigned so that those above 127 don't turn negative in the hex output. A
    // space becomes %20, and a UTF-8 é becomes %C3%A9.
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating zero.
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

std::string LinksConfig::titleGooglePlayUrl(int index) const {
    // The package identifier was limited to unreserved characters on loading, so only the search
    // words need encoding.
    const Title& t = titleAt(*this, index);
    return googlePlayHost + "/store/apps/details?id=" + t.packageId + "&search?q=" + encodeQueryValue(t.searchWords) +
           "&c=apps";
}

std::string LinksConfig::titleGalaxyStoreUrl(int index) const {
    return galaxyStoreHost + "/appquery/appDetail.as?appId=" + titleAt(*this, index).packageId;
}

std::string LinksConfig::developerPageUrl() const {
    // Encoded once for both parameters: "A B" gives q=A%20B&id=A%20B.
    const std::string name = encodeQueryValue(developerName);
    return googlePlayHost + "/store/apps/developer?q=" + name + "&id=" + name;
}

std::string LinksConfig::channelUrl() const { return videoHost + "/channel/" + channelId + "?sub_confirmation=1"; }

// Callers must handle an empty result, which covers both an unreadable file and refused content.
std::optional<LinksConfig> loadLinksConfig(const std::filesystem::path& file, Log& log) {
    constexpr const char* kInstead = "no links, so the link buttons do nothing";
    const JsonSource source{"Links", file.string(), log};
    const std::optional<nlohmann::json> j = readJsonFile(file, source, kInstead, /*reportMissing=*/true);
    if (!j) return std::nullopt;
    LinksConfig config;
    // The links make sense only together: one bad entry refuses the file.
    if (std::string problem = readConfig(*j, config); !problem.empty()) {
        // The partly filled config is dropped here; the log gets the first problem found, since
        // checking stops there.
        source.fileProblem("is not usable (" + problem + ")", kInstead);
        return std::nullopt;
    }
    return config;
}

}  // namespace tq
