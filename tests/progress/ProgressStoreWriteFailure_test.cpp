/*
 * Makes a device really refuse writes, in several ways, and checks that the store keeps the last
 * good file, holds the new values in memory and logs a failure once. kWays lists the ways as sets
 * of function pointers, and the parameterized test takes each through prepare, arm, disarm and
 * cleanup. Preparing and cleaning up happen in the test process; arming happens in a child, so a
 * lowered limit or a changed user ends with it. A way that cannot be prepared on this machine
 * skips its test. The last test needs no child and moves one store from a full disk to a read-only
 * one.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFolder.h"

namespace tq {
namespace {

namespace fs = std::filesystem;
using test::namesIn;
using test::readBytes;

// The file that takes up the free space; checks of the folder's contents have to leave it out.
constexpr const char* kFiller = "filler";
constexpr uid_t kNobody = 65534;

// Returns "" when `folder` now has a small file system of its own, else why not.
std::string mountSmallDisk(const fs::path& folder) {
    // 64k is filled by a handful of writes. Mounting usually needs root, so a refusal is returned
    // as text for the skip message and is not a test failure.
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") !=
        0) {
        return std::string("cannot mount a small file system here (") + std::strerror(errno) + ")";
    }
    return {};
}

// MNT_DETACH takes the mount out of the tree at once even if something still has it open, so the
// folder can be removed afterwards.
void unmount(const fs::path& folder) {
    ::umount2(folder.c_str(), MNT_DETACH);
}

// readOnly is MS_RDONLY or 0. A remount replaces the mount's flags, so the two set at mounting are
// given again. Turning a mount read-only fails with EBUSY while a file on it is open for writing.
void remount(const fs::path& folder, unsigned long readOnly) {
    ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr,
                      MS_REMOUNT | MS_NOSUID | MS_NODEV | readOnly, nullptr),
              0)
        << std::strerror(errno);
}

void fillDisk(const fs::path& folder) {
    const int fd = ::open((folder / kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string block(4096, 'x');
    // A short write still counts as progress; the loop ends when not even one byte more fits.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // Taken before close, which may change errno.
    const int err = errno;
    ::close(fd);
    // Stopping for another reason would mean the disk is not full and the test would prove
    // nothing.
    ASSERT_EQ(err, ENOSPC);
}

void freeDisk(const fs::path& folder) {
    ASSERT_EQ(::unlink((folder / kFiller).c_str()), 0);
}

// Shared by the arm and disarm functions of the file size way, which are plain function pointers
// and cannot capture. The writing process fills it.
rlimit savedFileSizeLimit{};

// One way the device refuses a write, made real rather than simulated.
struct WriteFailureWay {
    const char* name;
    const char* words;  // how the log line names the cause to the player
    // In the test process: makes `folder` ready; returns "" or why this way cannot be made here.
    std::string (*prepare)(const fs::path& folder);
    // Null when there is nothing to undo.
    void (*cleanup)(const fs::path& folder);
    // In the writing process, with the store already saved once.
    void (*arm)(const fs::path& folder);
    // Must put things back so that the next write succeeds, because the test writes again and then
    // arms a second time.
    void (*disarm)(const fs::path& folder);
    bool needsOrdinaryUser;  // root writes through folder permissions
};

// Found by the test framework when it prints a parameter; without it a failure would show the
// struct as raw bytes.
void PrintTo(const WriteFailureWay& way, std::ostream* out) {
    *out << way.name;
}

std::string makeFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    return ec ? ec.message() : std::string();
}

std::string makeMountedFolder(const fs::path& folder) {
    const std::string made = makeFolder(folder);
    return made.empty() ? mountSmallDisk(folder) : made;
}

// Without root, the user who made the folder also owns it, and that is enough for chmod to lock
// it.
std::string makeFolderForNobody(const fs::path& folder) {
    std::string made = makeFolder(folder);
    if (!made.empty() || ::geteuid() != 0) return made;
    // The writer runs as nobody: it must reach the folder, and own it to change its permissions.
    ::chmod(folder.parent_path().c_str(), 0755);
    if (::chown(folder.c_str(), kNobody, kNobody) != 0) return std::strerror(errno);
    return {};
}

const WriteFailureWay kWays[] = {
    {"FullDisk", "the disk is full", makeMountedFolder, unmount, fillDisk, freeDisk, false},
    {"FileSizeLimit", "the disk is full", makeFolder, nullptr,
     [](const fs::path&) {
         // The limit that file systems report as "file too large"; it stands in for a full disk
         // where mounting is not allowed.
         std::signal(SIGXFSZ, SIG_IGN);
         // Only the soft limit is lowered. The hard limit stays as it was, so an ordinary process
         // may raise the soft one again. With SIGXFSZ ignored, a write past 16 bytes returns an
         // error and does not kill the process.
         ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &savedFileSizeLimit), 0);
         rlimit tiny = savedFileSizeLimit;
         tiny.rlim_cur = 16;
         ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
     },
     [](const fs::path&) { ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &savedFileSizeLimit), 0); }, false},
    {"ReadOnlyDisk", "the folder is read-only", makeMountedFolder, unmount,
     [](const fs::path& folder) { remount(folder, MS_RDONLY); },
     [](const fs::path& folder) { remount(folder, 0); }, false},
    {"FolderWithoutWritePermission", "not allowed to write", makeFolderForNobody,
     // Writable again even when a failed check left it locked, so the folder can be removed.
     [](const fs::path& folder) { ::chmod(folder.c_str(), 0755); },
     [](const fs::path& folder) { ASSERT_EQ(::chmod(folder.c_str(), 0555), 0); },
     [](const fs::path& folder) { ASSERT_EQ(::chmod(folder.c_str(), 0755), 0); }, true},
};

// The user id goes last: once it is dropped, the process may no longer change its groups. Setting
// the real, effective and saved ids leaves no way back to root, so this belongs in a child
// process.
void becomeOrdinaryUser() {
    if (::geteuid() != 0) return;
    ASSERT_EQ(::setgroups(0, nullptr), 0);
    ASSERT_EQ(::setresgid(kNobody, kNobody, kNobody), 0);
    ASSERT_EQ(::setresuid(kNobody, kNobody, kNobody), 0);
}

std::vector<std::string> namesBesidesFiller(const fs::path& folder) {
    std::vector<std::string> names = namesIn(folder);
    std::erase(names, kFiller);
    return names;
}

// The store lives in a subfolder, which can be mounted over or change owner while the test folder
// around it stays as it is.
class ProgressStoreWriteFailureTest : public ::testing::TestWithParam<WriteFailureWay> {
  protected:
    void TearDown() override {
        // Runs before the members are destroyed, so a mount is gone by the time the test folder is
        // removed. A skipped test has prepared nothing and leaves nothing to undo.
        if (prepared && GetParam().cleanup != nullptr) GetParam().cleanup(storeFolder());
    }
    fs::path storeFolder() const { return folder.path() / "data"; }

    test::TestFolder folder;
    bool prepared = false;
};

TEST_P(ProgressStoreWriteFailureTest, LastGoodFileStaysAndTheValueIsKeptInMemory) {
    const WriteFailureWay& way = GetParam();
    const fs::path dir = storeFolder();
    const std::string notReady = way.prepare(dir);
    if (!notReady.empty()) GTEST_SKIP() << notReady;
    prepared = true;

    const bool held = test::runInChild([&] {
        if (way.needsOrdinaryUser) becomeOrdinaryUser();
        // A failed ASSERT inside a helper returns from the helper alone, so the caller has to look
        // before it goes on.
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const fs::path file = dir / ProgressStore::kFileName;
        Log log;
        log.setCapture(true);
        ProgressStore store(file, log);
        store.setInt(ProgressKeys::coins, 1500);
        store.setFloat(ProgressKeys::BkMusic, 0.25f);
        ASSERT_TRUE(store.lastWriteSucceeded());
        // The bytes the file must still hold after both failed writes below.
        const std::string good = readBytes(file);

        way.arm(dir);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        store.setInt(ProgressKeys::coins, 3000);
        EXPECT_FALSE(store.lastWriteSucceeded());
        EXPECT_EQ(store.getInt(ProgressKeys::coins), 3000);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        const std::string& text = log.lines()[0].text;
        EXPECT_NE(text.find("could not be saved to " + file.string()), std::string::npos) << text;
        EXPECT_NE(text.find(way.words), std::string::npos) << text;

        // Another key but the same cause: the value is kept and the log stays at one line.
        store.setInt(ProgressKeys::LevelNumber, 4);
        EXPECT_EQ(store.getInt(ProgressKeys::LevelNumber), 4);
        EXPECT_EQ(log.lines().size(), 1u) << "the same failure is reported once";
        EXPECT_EQ(readBytes(file), good);
        // A failed write must not leave its temporary behind either.
        EXPECT_EQ(namesBesidesFiller(dir), std::vector<std::string>{ProgressStore::kFileName});

        way.disarm(dir);
        // Equal to the value in memory, but the file does not have it yet.
        store.setInt(ProgressKeys::LevelNumber, 4);
        EXPECT_TRUE(store.lastWriteSucceeded());
        {
            // Reads from the disk through a new store, which shows that one successful write also
            // saved the 3000 that had failed earlier.
            Log reloadLog;
            ProgressStore reloaded(file, reloadLog);
            EXPECT_EQ(reloaded.getInt(ProgressKeys::coins), 3000);
            EXPECT_EQ(reloaded.getInt(ProgressKeys::LevelNumber), 4);
            EXPECT_EQ(reloaded.getFloat(ProgressKeys::BkMusic), 0.25f);
        }

        // The success in between ends the earlier failure, so the same cause counts as news and
        // brings a second line.
        way.arm(dir);
        store.setInt(ProgressKeys::coins, 4500);
        EXPECT_EQ(log.lines().size(), 2u) << "a failure after a successful write is reported again";
        way.disarm(dir);
    });
    EXPECT_TRUE(held) << "checks in the writing process failed (see above)";
}

INSTANTIATE_TEST_SUITE_P(Ways, ProgressStoreWriteFailureTest, ::testing::ValuesIn(kWays),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressStoreWriteFailureKindsTest, EachNewKindOfFailureIsReported) {
    test::TestFolder folder;
    const fs::path dir = folder.path() / "data";
    const std::string notReady = makeMountedFolder(dir);
    if (!notReady.empty()) GTEST_SKIP() << notReady;
    // A failed ASSERT returns early, so unmounting is left to a destructor. It is declared after
    // the test folder and before the store, and so runs once the store is gone and before the
    // folder is removed.
    struct Unmount {
        fs::path dir;
        ~Unmount() { unmount(dir); }
    } unmountAtEnd{dir};

    Log log;
    log.setCapture(true);
    ProgressStore store(dir / ProgressStore::kFileName, log);
    store.setInt(ProgressKeys::coins, 1);
    ASSERT_TRUE(store.lastWriteSucceeded());

    fillDisk(dir);
    store.setInt(ProgressKeys::coins, 2);
    // The disk is still full here, but being read-only is a new cause and gets its own line. The
    // write of 4 then repeats that cause and adds none.
    remount(dir, MS_RDONLY);
    store.setInt(ProgressKeys::coins, 3);
    store.setInt(ProgressKeys::coins, 4);
    // Must come first, as the filler cannot be deleted from a read-only disk.
    remount(dir, 0);
    freeDisk(dir);

    EXPECT_EQ(log.countContaining("the disk is full"), 1);
    EXPECT_EQ(log.countContaining("the folder is read-only"), 1);
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
}  // namespace tq
