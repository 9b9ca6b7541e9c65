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
    {"mailto:support@example.com", true},
    {"https://", false},
    {"--help", false},  // would be read as an option by the opener
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"https://example.com/a b", false},
    {"https://example.com/\n--x", false},
    {"", false},
};

TEST(App, OpensOnlyWebAndMailAddresses) {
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
