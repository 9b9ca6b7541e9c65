#pragma once

#include <filesystem>

namespace tq {

// Leaves a report file when the game dies of a fatal signal (segmentation fault, abort, bus
// error, floating-point or illegal instruction) or of an exception nobody caught. The signal
// path writes with async-signal-safe calls only, into a path prepared at install time; the
// default action then runs, so the process still dies as it would have.
class CrashReporter {
public:
    static constexpr const char* kFileName = "crash_report.txt";

    explicit CrashReporter(std::filesystem::path reportFile);
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;
    // Restores the handlers that were there before install().
    ~CrashReporter();

    // Process-wide; one reporter at a time. False when another reporter is installed.
    bool install();
    bool installed() const { return installed_; }
    // Marks reports of uncaught exceptions as fatal (else "non-fatal").
    void setReportUncaughtExceptionsAsFatal(bool fatal);

private:
    std::filesystem::path reportFile_;
    bool installed_ = false;
};

}  // namespace tq
