#include <gtest/gtest.h>

#include "platform/app/Paths.h"

namespace {

TEST(Paths, AnInstalledGameFindsItsDataFromItsOwnFolder) {
    struct Case {
        const char* executable;
        const char* data;
    };
    const Case cases[] = {
        {"/usr/games/trailquads", "/usr/share/games/trailquads"},
        {"/usr/local/games/trailquads", "/usr/local/share/games/trailquads"},
        {"/home/ann/.local/bin/trailquads", "/home/ann/.local/share/trailquads"},
        {"/opt/tq/bin/trailquads", "/opt/tq/share/trailquads"},
        // Only a folder named exactly "games" is Debian's place for games.
        {"/srv/minigames/trailquads", "/srv/share/trailquads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(tq::installedDataDir(c.executable), std::filesystem::path(c.data));
    }
}

}  // namespace
