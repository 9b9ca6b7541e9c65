/*
 * Checks which web addresses the link buttons of RateUs open and how a bad links.json is reported.
 * The helpers build the file's JSON text in pieces, whole or deliberately broken, and LinksRun
 * writes it to a new harness's data folder and points the component at it. A test then runs one
 * frame, calls the button methods and compares the addresses recorded by the engine's app object.
 * That frame has to come before StoreLink is set, because it puts the static back to 0. The last
 * test reads the game's own data file directly with loadLinksConfig.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "frontend/RateUs.h"
#include "platform/backends/headless/Harness.h"

namespace tq {
namespace {

// The text stops inside the open "titles" array, so it is not valid JSON until the caller appends
// the entries and the closing "]}".
const char* const kLinks = R"({
  "googlePlayHost": "https://play.example.org",
  "galaxyStoreHost": "https://galaxy.example.org",
  "videoHost": "https://video.example.org",
  "developerName": "Our Studio",
  "channelId": "UC123",
  "privacyPolicyUrl": "https://example.org/privacy",
  "titles": [)";

// Entries are joined by commas with none at the end, so titles(2) gives t1,t2 and a caller may put
// another entry in front. `firstId` replaces the identifier of entry 1 alone, which lets a case
// spoil one title and keep the other fifteen valid.
std::string titles(int count, const std::string& firstId = "org.example.t1") {
    std::string out;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) out += ",";
        const std::string id = i == 1 ? firstId : "org.example.t" + std::to_string(i);
        out += R"({"name": "Title )" + std::to_string(i) + R"(", "packageId": ")" + id +
               R"(", "searchWords": "Quad Game )" + std::to_string(i) + R"("})";
    }
    return out;
}

// The links before their titles, closed without any (or with `rest` in their place).
std::string withoutTitles(const std::string& rest = "") {
    // The last comma in kLinks is the one before "titles", so cutting there drops that key and its
    // open bracket. `rest` must therefore bring its own leading comma.
    std::string text = kLinks;
    text.erase(text.rfind(','));
    return text + rest + "}";
}

// Sixteen titles, the first lacking `field`.
std::string titleWithout(const std::string& field) {
    std::string list = titles(16);
    // The first match lies in title 1, because each entry repeats the same keys.
    const std::size_t at = list.find("\"" + field + "\"");
    // The value ends at the first comma or brace after the colon, which holds as long as no value
    // contains either. For "name" the comma goes too, leaving { "packageId"...; for "searchWords"
    // the end is the brace, which must stay.
    const std::size_t end = list.find_first_of(",}", list.find(':', at) + 1);
    list.erase(at, end - at + (list[end] == ',' ? 1 : 0));
    // The field left last has a comma before it.
    if (const std::size_t dangling = list.find(", }"); dangling != std::string::npos) list.erase(dangling, 1);
    return list;
}

// A RateUs reading the given file in a fresh run.
struct LinksRun {
    Harness h;
    RateUs* links = nullptr;
    // A null `content` writes no file at all, which is how the missing-file case is made. No frame
    // runs here: the caller runs the first one, after linksFile has been set.
    explicit LinksRun(const std::string* content) {
        const auto file = h.dataDir() / "links.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything can read it.
        if (content != nullptr) std::ofstream(file) << *content;
        SceneObject& o = h.engine().createObject("RateUs");
        auto batch = h.engine().batch();
        links = &o.addComponent<RateUs>();
        links->linksFile = file;
    }
    const std::vector<std::string>& opened() { return h.engine().app().openedUrls(); }
};

TEST(RateUs, TitleButtonsOpenTheStoreThatStoreLinkNames) {
    const std::string content = std::string(kLinks) + titles(16) + "]}";
    struct Case {
        int storeLink;
        int title;
        const char* url;  // nullptr: nothing opens
    };
    // Store 0 puts both the identifier and the search words in the address, with spaces as %20:
    // "Quad Game 4" becomes Quad%20Game%204. Store 1 uses the identifier alone and opens nothing
    // for titles 4, 13 and 14. The values 2 and -1 name no store.
    const Case cases[] = {
        {0, 4, "https://play.example.org/store/apps/details?id=org.example.t4&search?q=Quad%20Game%204&c=apps"},
        {0, 13, "https://play.example.org/store/apps/details?id=org.example.t13&search?q=Quad%20Game%2013&c=apps"},
        {1, 1, "https://galaxy.example.org/appquery/appDetail.as?appId=org.example.t1"},
        {1, 4, nullptr},
        {1, 13, nullptr},
        {1, 14, nullptr},
        {1, 16, "https://galaxy.example.org/appquery/appDetail.as?appId=org.example.t16"},
        {2, 1, nullptr},
        {-1, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("StoreLink " + std::to_string(c.storeLink) + ", title " + std::to_string(c.title));
        LinksRun run(&content);
        run.h.runFrames(1);
        EXPECT_EQ(RateUs::StoreLink, 0) << "every first frame writes 0";
        // StoreLink is static and outlives the run, so the value of one case is still there when
        // the next begins; it is set after the frame that resets it.
        RateUs::StoreLink = c.storeLink;
        run.links->openTitle(c.title);
        EXPECT_EQ(run.opened(), c.url ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    }
    // Galaxy Store: all but the three titles without a page there.
    LinksRun run(&content);
    run.h.runFrames(1);
    RateUs::StoreLink = 1;
    void (RateUs::*buttons[])() = {&RateUs::OpenTitle01, &RateUs::OpenTitle02, &RateUs::OpenTitle03, &RateUs::OpenTitle04,
                                   &RateUs::OpenTitle05, &RateUs::OpenTitle06, &RateUs::OpenTitle07, &RateUs::OpenTitle08,
                                   &RateUs::OpenTitle09, &RateUs::OpenTitle10, &RateUs::OpenTitle11, &RateUs::OpenTitle12,
                                   &RateUs::OpenTitle13, &RateUs::OpenTitle14, &RateUs::OpenTitle15, &RateUs::OpenTitle16};
    for (auto button : buttons) (run.links->*button)();
    // 16 buttons less titles 4, 13 and 14 leave 13 addresses.
    EXPECT_EQ(run.opened().size(), 13u);
}

TEST(RateUs, TheOtherLinksOpenTheirFixedAddresses) {
    const std::string content = std::string(kLinks) + titles(16) + "]}";
    LinksRun run(&content);
    run.h.runFrames(1);
    run.links->YoutubeSub();
    run.links->PrivacyPolicy();
    run.links->MoreGameBtn();
    // The list keeps the addresses in the order of the calls, so one comparison covers all three
    // buttons. The developer name appears twice in the last address, encoded both times.
    EXPECT_EQ(run.opened(), (std::vector<std::string>{
                                "https://video.example.org/channel/UC123?sub_confirmation=1",
                                "https://example.org/privacy",
                                "https://play.example.org/store/apps/developer?q=Our%20Studio&id=Our%20Studio",
                            }));
    run.links->QuitBtn();
    EXPECT_TRUE(run.h.engine().app().quitRequested());
}

TEST(RateUs, AMissingOrMalformedLinksFileIsNamedOnceAndLeavesTheButtonsInert) {
    struct Case {
        const char* name;
        std::optional<std::string> content;
        const char* problem;
    };
    // "7," plus fifteen titles makes sixteen entries, so the count is right and the complaint
    // falls on entry 0 instead. The last two texts hold nothing but a host, yet the host is what
    // must be named. The script address contains )" and so needs the raw string delimiter j.
    const Case cases[] = {
        {"missing", std::nullopt, "does not exist; using no links, so the link buttons do nothing."},
        {"not JSON", std::string("{ nope"), "is not valid JSON"},
        {"fifteen titles", std::string(kLinks) + titles(15) + "]}", "expected a list of 16 titles"},
        {"an identifier that would change the address", std::string(kLinks) + titles(16, "a&b=c") + "]}",
         "\"packageId\": expected letters"},
        {"no titles", withoutTitles(), "\"titles\": expected a list of 16 titles"},
        {"titles that are not a list", withoutTitles(R"(, "titles": {"name": "x"})"), "expected a list of 16 titles"},
        {"a title without its name", std::string(kLinks) + titleWithout("name") + "]}", "\"titles\"[0]: expected"},
        {"a title without its store identifier", std::string(kLinks) + titleWithout("packageId") + "]}",
         "\"titles\"[0]: expected"},
        {"a title without its search words", std::string(kLinks) + titleWithout("searchWords") + "]}",
         "\"titles\"[0]: expected"},
        {"a title that is a number", std::string(kLinks) + "7," + titles(15) + "]}", "\"titles\"[0]: expected"},
        {"a host with a path", std::string(R"({"googlePlayHost": "https://play.example.org/x?y"})"),
         "\"googlePlayHost\": expected an http or https host"},
        {"a script address", std::string(R"j({"googlePlayHost": "javascript:alert(1)"})j"), "\"googlePlayHost\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinksRun run(c.content ? &*c.content : nullptr);
        run.h.runFrames(1);
        int lines = 0;
        for (const auto& line : run.h.log().lines()) {
            // Other log lines are ignored; those naming the file are counted and must each state
            // the expected problem.
            if (line.text.find("links.json") == std::string::npos) continue;
            ++lines;
            EXPECT_NE(line.text.find(c.problem), std::string::npos) << line.text;
        }
        EXPECT_EQ(lines, 1);
        for (int t = 1; t <= 16; ++t) run.links->openTitle(t);
        run.links->YoutubeSub();
        run.links->PrivacyPolicy();
        run.links->MoreGameBtn();
        EXPECT_TRUE(run.opened().empty());
    }
}

TEST(RateUs, TheShippedLinksFileReadsWithoutComplaint) {
    Harness h;
    const auto links = loadLinksConfig(std::filesystem::path(TQ_DATA_DIR) / "links.json", h.log());
    ASSERT_TRUE(links.has_value());
    EXPECT_TRUE(h.log().lines().empty());
    // An empty name would leave a title without text even though the file was accepted.
    for (int i = 0; i < LinksConfig::kTitleCount; ++i) EXPECT_FALSE(links->titles[static_cast<std::size_t>(i)].name.empty());
}

}  // namespace
}  // namespace tq
