/*
 * Puts pipes, devices, huge files and folders where the game expects a file, and checks that it
 * reports the problem and carries on with defaults. The first test crosses a table of such
 * obstacles with a table of readers, each pair on a fresh Harness, and looks at the captured log.
 * The other two start whole runs through parseCommandLine and runGame: one checks what reaches
 * standard error, the other what happens when the log file itself can or cannot be opened.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <sstream>

#include "game/CommandLine.h"
#include "frontend/LinksConfig.h"
#include "game/GameRun.h"
#include "game/PlayScript.h"
#include "platform/backends/headless/Harness.h"
#include "platform/services/ServiceConfig.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "tests/support/TestFolder.h"
#include "vehicle/VehicleData.h"

namespace tq {
namespace {

namespace fs = std::filesystem;

// What may sit where the game expects one of its files.
struct Hostile {
    const char* name;
    // Creates the obstacle at the given path. Nothing may exist there yet, since mkfifo, for one,
    // fails on an existing name.
    std::function<void(const fs::path&)> make;
    // A part of the expected message, looked for inside the log line, so each reader may word the
    // rest its own way.
    const char* problem;
};
// Opening a pipe for reading normally blocks until a writer comes, and /dev/zero never reports an
// end, so a reader that just opened and read would hang on them. The large file is made by
// resizing an empty one to 100,000,000 bytes, about 95 MiB against the limit of 1 MiB named in the
// message.
const Hostile kHostile[] = {
    {"a named pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "it is a named pipe"},
    {"an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "it is a device"},
    {"a 100 MB file", [](const fs::path& f) { test::writeBytes(f, ""), fs::resize_file(f, 100'000'000); },
     "it is larger than 1 MiB"},
    {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "it is a folder"},
};

// One reader of the game: reads `file` and checks that its defaults stand.
struct Reader {
    const char* name;
    // Must leave exactly one line in the log of h, with the path of the file in it; the test
    // counts the lines after this call.
    std::function<void(const fs::path& file, Harness& h)> readAndCheckDefaults;
};
// A new reader of a file belongs in this table; the loop below then tries it against all the
// obstacles. One value that differs from a failed read is enough for each entry, compared with a
// default-constructed object where there is one.
const Reader kReaders[] = {
    {"services",
     [](const fs::path& file, Harness& h) {
         const ServiceConfig read = loadServiceConfig(file, h.log());
         EXPECT_EQ(read.ads.units.banner, AdUnitIds{}.banner);
     }},
    {"vehicle",
     [](const fs::path& file, Harness& h) {
         const VehicleData read = loadVehicleData(file, h.log());
         EXPECT_EQ(read.massKg, VehicleData{}.massKg);
     }},
    {"remote configuration",
     [](const fs::path& file, Harness& h) {
         RemoteConfig& remote = h.services().remoteConfig();
         remote.setServerFile(file);
         remote.setDefaults({{"a", true}}, nullptr);
         // Stays empty if the callback does not come, and an empty optional is not equal to
         // Faulted, so a fetch that never ends also fails the check.
         std::optional<TaskOutcome> outcome;
         remote.fetch(0.0, [&](TaskOutcome o) { outcome = o; });
         // The outcome is delivered while the game runs, so time has to pass before it is looked
         // at. The default set above must still be readable after the faulted fetch.
         h.runGameSeconds(1.0);
         EXPECT_EQ(outcome, TaskOutcome::Faulted);
         EXPECT_TRUE(remote.getValue("a").booleanValue());
     }},
    {"consent",
     [](const fs::path& file, Harness& h) {
         const ConsentInformation consent(h.engine(), h.services().scheduler(), ConsentConfig{}, "SIMULATOR", file);
         EXPECT_FALSE(consent.canRequestAds());
     }},
    {"links", [](const fs::path& file, Harness& h) { EXPECT_FALSE(loadLinksConfig(file, h.log()).has_value()); }},
    {"play file",
     [](const fs::path& file, Harness& h) {
         PlayScript script;
         std::string error;
         EXPECT_FALSE(loadPlayScript(file.string(), script, error));
         // loadPlayScript hands its error back as a string; logging it here lets the shared check
         // for one line cover this reader too.
         h.log().error(error);  // the run prints it as its one message
     }},
    {"progress",
     [](const fs::path& file, Harness& h) {
         const ProgressStore store(file, h.log());
         EXPECT_EQ(store.getInt(ProgressKeys::coins), 0);
     }},
};

// Seven readers and four obstacles make 28 cases. Each has its own Harness, so neither a file nor
// a log line passes from one case to another.
TEST(HostileFiles, EachReaderGivesOneMessageAndItsDefaults) {
    for (const Reader& reader : kReaders) {
        for (const Hostile& hostile : kHostile) {
            SCOPED_TRACE(std::string(reader.name) + ": " + hostile.name);
            Harness h;
            // Drops whatever the start of the Harness logged, so that the count below is of the
            // reader's lines alone.
            h.log().clearCapture();
            const fs::path folder = h.dataDir() / "hostile";
            fs::create_directories(folder);
            const fs::path file = folder / "file.json";
            hostile.make(file);
            reader.readAndCheckDefaults(file, h);
            ASSERT_EQ(h.log().lines().size(), 1u) << h.log().lines().back().text;
            const std::string& line = h.log().lines()[0].text;
            // The line must name the full path as well as the cause, so that whoever reads it can
            // find the file.
            EXPECT_NE(line.find(file.string()), std::string::npos) << line;
            EXPECT_NE(line.find(hostile.problem), std::string::npos) << line;
        }
    }
}

// The player sees it without asking for a log: one line on standard error, and the run goes on.
TEST(HostileFiles, AGameRunWithoutALogTellsTheProblemOnStandardError) {
    test::TestFolder folder;
    const fs::path services = folder.path() / "services.json";
    ASSERT_EQ(::mkfifo(services.c_str(), 0600), 0);
    const std::string dataDir = (folder.path() / "data").string();
    const char* argv[] = {"trailquads", "--headless",      "--seconds",        "0.5", "--sandbox",
                          "drive",      "--data-dir",      dataDir.c_str(),    "--services",
                          services.c_str()};
    std::ostringstream out, err;
    const ParsedCommandLine parsed = parseCommandLine(static_cast<int>(std::size(argv)), argv, out, err);
    ASSERT_FALSE(parsed.exitNow) << err.str();
    // Capturing starts after parsing, so only what runGame writes to the process's real standard
    // error is compared. The err stream is separate and not part of it.
    testing::internal::CaptureStderr();
    const int status = runGame(parsed.options, out, err);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    // The whole text is compared, so a second line or a changed word fails as well as a missing
    // message.
    EXPECT_EQ(shown, "ERROR Services '" + services.string() +
                         "' could not be read (it is a named pipe, not a file); using the built-in ad units and "
                         "defaults.\n");
}

TEST(HostileFiles, TheLogGoesWhereAskedOrTheRunDoesNotStart) {
    test::TestFolder folder;
    const std::string dataDir = (folder.path() / "data").string();
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "a file in a folder" : "a folder that does not exist");
        // The folder "missing" is never made, so opening the second log fails with the system's
        // "No such file or directory", which the expected message repeats.
        const fs::path log = writable ? folder.path() / "run.log" : folder.path() / "missing" / "run.log";
        const char* argv[] = {"trailquads", "--headless", "--seconds",   "0.1",
                              "--log",      log.c_str(),  "--data-dir", dataDir.c_str()};
        std::ostringstream out, err;
        const ParsedCommandLine parsed = parseCommandLine(static_cast<int>(std::size(argv)), argv, out, err);
        ASSERT_FALSE(parsed.exitNow) << err.str();
        // An unusable log path gives status 2 and a message in err; a missing services file, by
        // contrast, would not be a reason to stop in the test above.
        EXPECT_EQ(runGame(parsed.options, out, err), writable ? 0 : 2);
        if (writable) {
            EXPECT_TRUE(err.str().empty()) << err.str();
            EXPECT_NE(test::readBytes(log).find("INFO "), std::string::npos) << "info lines go to the log file";
        } else {
            EXPECT_EQ(err.str(), "trailquads: --log: cannot write '" + log.string() + "': No such file or directory\n");
        }
    }
}

}  // namespace
}  // namespace tq
