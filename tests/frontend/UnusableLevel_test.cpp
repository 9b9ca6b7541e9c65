#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/app/Paths.h"
#include "platform/ui/Controls.h"
#include "progress/ProgressKeys.h"
#include "tests/frontend/MenuRun.h"
#include "tests/support/TestFolder.h"

namespace tq {
namespace {

namespace fs = std::filesystem;
namespace K = ProgressKeys;
using testing::MenuRun;

// The game's data with one level file that cannot be used, for one scope.
class DataWithBadLevel {
  public:
    explicit DataWithBadLevel(int level, const std::string& content) {
        fs::copy(gameDataDir(), dir_.path(), fs::copy_options::recursive);
        char name[32];
        std::snprintf(name, sizeof name, "level%02d.json", level);
        test::writeBytes(dir_.path() / "levels" / name, content);
        if (const char* old = std::getenv("TRAILQUADS_DATA")) old_ = old;
        ::setenv("TRAILQUADS_DATA", dir_.path().c_str(), 1);
    }
    DataWithBadLevel(const DataWithBadLevel&) = delete;
    DataWithBadLevel& operator=(const DataWithBadLevel&) = delete;
    ~DataWithBadLevel() {
        if (old_.empty()) ::unsetenv("TRAILQUADS_DATA");
        else ::setenv("TRAILQUADS_DATA", old_.c_str(), 1);
    }

  private:
    test::TestFolder dir_{"tq-data"};
    std::string old_;
};

// A level that cannot be won (no checkpoints read) is not started: the level panel says why,
// and the other levels play as before.
TEST(UnusableLevel, PlayOnALevelWhoseFileCannotBeUsedTellsThePlayerAndStartsNothing) {
    const DataWithBadLevel data(2, "{ broken");
    MenuRun run;
    run.set({{K::onlyone, 1}, {K::LockNumber, 3}});
    run.openMenu();
    for (const char* name : {"PlayBtn", "Mode0", "ModesContinue", "Level2", "LevelContinue"}) ASSERT_TRUE(run.h.click(name)) << name;
    EXPECT_TRUE(run.shown("LevelProblem"));
    const Text* problem = run.object("LevelProblem")->getComponent<Text>();
    EXPECT_EQ(problem->text, "LEVEL 2 CANNOT BE PLAYED: ITS FILE IS MISSING OR DAMAGED");
    EXPECT_FALSE(run.shown("loading"));
    run.h.runGameSeconds(1.5);
    EXPECT_EQ(run.h.engine().sceneName(), kMainMenuScene);

    ASSERT_TRUE(run.h.click("Level3"));
    EXPECT_FALSE(run.shown("LevelProblem")) << "choosing another level clears the message";
    ASSERT_TRUE(run.h.click("LevelContinue"));
    EXPECT_TRUE(run.shown("loading"));
    run.h.runGameSeconds(1.5);
    EXPECT_EQ(run.h.engine().sceneName(), "demo");
}

}  // namespace
}  // namespace tq
