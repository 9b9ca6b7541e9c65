/*
 * Checks where the game keeps saved progress and settings, and where an installed copy looks for
 * its data. The first test changes process-wide environment variables through scoped guards that
 * restore them, so it relies on nothing else reading them meanwhile. The second maps executable
 * paths to data folders as plain values.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/app/Paths.h"

namespace tq {
namespace {

// Sets (or, with nullopt, unsets) an environment variable for one scope.
class ScopedVariable {
  public:
    // Keeps the name pointer without copying the text, so the name must outlive the object; string
    // literals do.
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string before the change, because setenv may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    // A variable that was not set before is removed again, not left as an empty string.
    ~ScopedVariable() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// Progress must never go to whatever folder the game was started from.
TEST(Paths, WithoutAnAbsoluteHomeTheSavedProgressGoesToTheUsersHomeFromThePasswordDatabase) {
    const passwd* user = ::getpwuid(::getuid());
    // Without an absolute home in the password database there is nothing to compare with, so the
    // test is skipped.
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/') GTEST_SKIP() << "this user has no home";
    const std::filesystem::path home = user->pw_dir;
    struct Case {
        const char* name;
        std::optional<std::string> homeVariable;
        std::filesystem::path data, settings;
    };
    const Case cases[] = {
        {"HOME set", "/srv/player", "/srv/player/.local/share/trailquads", "/srv/player/.config/trailquads"},
        {"HOME unset", std::nullopt, home / ".local/share/trailquads", home / ".config/trailquads"},
        {"HOME empty", "", home / ".local/share/trailquads", home / ".config/trailquads"},
        {"HOME relative", "somewhere", home / ".local/share/trailquads", home / ".config/trailquads"},
    };
    // Both are cleared for the whole test, so values from the surrounding environment cannot
    // decide the folders in place of HOME.
    const ScopedVariable data("XDG_DATA_HOME", std::nullopt), config("XDG_CONFIG_HOME", std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, so HOME is restored before the next row sets it.
        const ScopedVariable h("HOME", c.homeVariable);
        EXPECT_EQ(defaultDataDir(), c.data);
        EXPECT_EQ(defaultConfigDir(), c.settings);
    }
}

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
        // The data folder is found from the folder above the executable's own: /opt/tq/bin leads
        // to /opt/tq/share. A folder named games adds a games level below share.
        EXPECT_EQ(installedDataDir(c.executable), std::filesystem::path(c.data));
    }
}

}  // namespace
}  // namespace tq
