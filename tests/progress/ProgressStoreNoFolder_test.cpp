#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "progress/ProgressStore.h"
#include "progress/ProgressKeys.h"
#include "tests/support/TestFolder.h"

namespace tq {
namespace {

// A run without a data folder (no home at all) plays on from memory and writes nothing where it
// was started.
TEST(ProgressStoreNoFolder, KeepsValuesInMemoryAndWritesNothingToTheWorkingFolder) {
    test::TestFolder here("tq-nohome");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(here.path());
    {
        Log log;
        log.setCapture(true);
        ProgressStore store({}, log);
        store.setInt(ProgressKeys::coins, 1500);
        store.setFloat(ProgressKeys::BkMusic, 0.25f);
        EXPECT_EQ(store.getInt(ProgressKeys::coins), 1500);
        EXPECT_EQ(store.getFloat(ProgressKeys::BkMusic), 0.25f);
        EXPECT_FALSE(store.lastWriteSucceeded());
        EXPECT_TRUE(log.lines().empty()) << "the run reports it once, not every write";
    }
    EXPECT_TRUE(test::namesIn(here.path()).empty());
    std::filesystem::current_path(before);
}

}  // namespace
}  // namespace tq
