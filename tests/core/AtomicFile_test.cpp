#include "platform/core/AtomicFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/TestFolder.h"

namespace tq {
namespace {

namespace fs = std::filesystem;
using test::namesIn;
using test::readBytes;
using test::writeBytes;

// The store's tests cover failures while creating and writing the temporary; these fail later or
// earlier than that.
TEST(AtomicFileTest, FailedReplacementLeavesNoTemporaryAndTouchesNothing) {
    struct Case {
        const char* name;
        fs::path target;  // relative to the test folder
    };
    const Case kCases[] = {
        {"target is a folder (the rename fails)", "taken"},
        {"folder path runs through a file", "plain/sub/file.json"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        test::TestFolder folder;
        fs::create_directories(folder.path() / "taken" / "inside");
        writeBytes(folder.path() / "plain", "untouched");
        const auto before = namesIn(folder.path());

        const FileWriteResult result = writeFileAtomically(folder.path() / c.target, "new bytes");

        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, FileWriteError::Other);
        EXPECT_NE(result.errnoValue, 0);
        EXPECT_NE(result.message.find(folder.path().string()), std::string::npos) << result.message;
        EXPECT_EQ(namesIn(folder.path()), before);
        EXPECT_TRUE(fs::is_directory(folder.path() / "taken" / "inside"));
        EXPECT_EQ(readBytes(folder.path() / "plain"), "untouched");
    }
}

TEST(AtomicFileTest, BareFileNameIsWrittenInTheWorkingFolder) {
    test::TestFolder folder;
    std::error_code ec;
    const fs::path previous = fs::current_path(ec);
    fs::current_path(folder.path(), ec);
    ASSERT_FALSE(ec) << ec.message();
    const FileWriteResult result = writeFileAtomically("progress.json", "{}");
    fs::current_path(previous, ec);

    EXPECT_TRUE(result) << result.message;
    EXPECT_EQ(readBytes(folder.path() / "progress.json"), "{}");
}

}  // namespace
}  // namespace tq
