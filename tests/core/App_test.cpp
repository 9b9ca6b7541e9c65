#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/core/Random.h"

namespace tq {
namespace {

struct UrlCase {
    const char* url;
    bool openable;
};

const UrlCase kUrlCases[] = {
    {"https://example.com/privacy", true},
    {"http://example.com/?id=a&b=c", true},
    {"https://example.com", true},
    {"https://example.com/store?q=caf\xc3\xa9", true},  // letters of other languages stay
    {"https://example.com/a@b", true},                  // an @ after the host is only a path
    {"mailto:support@example.com?body=x", false},
    {"https://", false},
    {"https:///path", false},
    {"HTTPS://example.com", false},
    {"--help", false},  // would be read as an option by the opener
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"https://good.example@evil.example/", false},
    {"https://user:pass@example.com/", false},
    {"https://evil.example\\@good.example/", false},
    {"https://example.com/a b", false},
    {"https://example.com/\n--x", false},
    {"https://example.com/\t", false},
    {"https://example.com/\x7f", false},
    {"https://example.com/\xc2\x85", false},          // C1 next line
    {"https://example.com/\xe2\x80\xae" "gpj.exe", false},  // right-to-left override
    {"https://example.com/\xe2\x80\x8f", false},     // right-to-left mark
    {"https://example.com/\xe2\x81\xa6", false},     // left-to-right isolate
    {"https://example.com/\xd8\x9c", false},          // Arabic letter mark
    {"", false},
};

TEST(App, OpensOnlyWebAddressesThatReadAsTheyAre) {
    for (const UrlCase& c : kUrlCases) {
        SCOPED_TRACE(c.url);
        App app;
        std::vector<std::string> opened;
        app.setUrlOpener([&](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        EXPECT_EQ(app.openUrl(c.url), c.openable);
        EXPECT_EQ(opened.size(), c.openable ? 1u : 0u);
    }
}

TEST(Random, TheSameSeedReplaysTheSameNumbersWithinRange) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const float x = a.range(-2.0f, 3.0f);
        EXPECT_EQ(x, b.range(-2.0f, 3.0f));
        EXPECT_GE(x, -2.0f);
        EXPECT_LE(x, 3.0f);
        const int n = a.range(0, 5);
        EXPECT_EQ(n, b.range(0, 5));
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 5);
        differs = differs || c.range(-2.0f, 3.0f) != x;
        c.range(0, 5);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.range(3, 3), 3);
}

}  // namespace
}  // namespace tq
