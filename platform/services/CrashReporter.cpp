/*
 * Writes a short text report when the process gets a fatal signal or an unhandled exception, then
 * lets it die. install() fills the globals first and hooks up the handlers last, because a handler
 * is given no object and relies on what is already there. Both routes share gReportPath and
 * gReportWritten: the terminate handler ends in abort(), whose SIGABRT enters the signal handler,
 * and the flag keeps that from overwriting the first report.
 */
#include "platform/services/CrashReporter.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>

namespace tq {

namespace {

// gPrevious keeps the earlier action of each signal at the same index, so installing and restoring
// must walk this list alike.
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];

// Everything the handler touches is prepared before any crash.
char gReportPath[4096];
// Set before the file is opened, so another crash during the writing does not start the report
// over.
volatile sig_atomic_t gReportWritten = 0;
std::atomic<bool> gInstalled{false};
std::atomic<bool> gExceptionsFatal{false};
struct sigaction gPrevious[kSignalCount];
std::terminate_handler gPreviousTerminate = nullptr;
char* gAltStack = nullptr;

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV (segmentation fault)";
        case SIGABRT: return "SIGABRT (abort)";
        case SIGBUS: return "SIGBUS (bus error)";
        case SIGFPE: return "SIGFPE (floating-point exception)";
        case SIGILL: return "SIGILL (illegal instruction)";
        default: return "signal";
    }
}

// write() may take just part of the text, so the rest is sent in a loop; an error or a zero result
// ends it with a shorter report.
void writeAll(int fd, const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Builds the digits from the end of the buffer backwards, as printf-style calls are not
// async-signal-safe: 11 stores '1', then '1' before it. Stopping at index 1 keeps a place for the
// minus sign.
void writeNumber(int fd, long value) {
    char digits[24];
    int i = sizeof digits - 1;
    digits[i] = '\0';
    const bool negative = value < 0;
    unsigned long v = negative ? static_cast<unsigned long>(-value) : static_cast<unsigned long>(value);
    do {
        digits[--i] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && i > 1);
    if (negative) digits[--i] = '-';
    writeAll(fd, digits + i);
}

// A signal is blocked while its handler runs, so the raise() at the end takes effect once this
// function returns.
void onFatalSignal(int sig) {
    if (gReportWritten == 0) {
        gReportWritten = 1;
        int fd = ::open(gReportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            writeAll(fd, "Trail Quads crash report\nkind: fatal signal\nsignal: ");
            writeNumber(fd, sig);
            writeAll(fd, " ");
            writeAll(fd, signalName(sig));
            writeAll(fd, "\npid: ");
            writeNumber(fd, static_cast<long>(::getpid()));
            writeAll(fd, "\ntime: ");
            writeNumber(fd, static_cast<long>(::time(nullptr)));
            writeAll(fd, " (seconds since 1970, UTC)\n");
            ::close(fd);
        }
    }
    // SA_RESETHAND put the default action back; raising again ends the process with it.
    ::raise(sig);
}

// This runs as ordinary code, not inside a signal handler, so it can use std::string. Rethrowing
// the current exception is how its text is reached.
[[noreturn]] void onTerminate() {
    std::string what = "an exception that is not a std::exception";
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
    } else {
        what = "std::terminate without an exception";
    }
    if (gReportWritten == 0) {
        gReportWritten = 1;
        int fd = ::open(gReportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            writeAll(fd, "Trail Quads crash report\nkind: uncaught exception\nseverity: ");
            writeAll(fd, gExceptionsFatal ? "fatal" : "non-fatal");
            writeAll(fd, "\nwhat: ");
            writeAll(fd, what.c_str());
            writeAll(fd, "\n");
            ::close(fd);
        }
    }
    std::abort();
}

}  // namespace

CrashReporter::CrashReporter(std::filesystem::path reportFile) : reportFile_(std::move(reportFile)) {}

CrashReporter::~CrashReporter() {
    // A reporter whose install() was refused must leave the active reporter's handlers alone.
    if (!installed_) return;
    for (std::size_t i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    std::set_terminate(gPreviousTerminate);
    gInstalled = false;
}

bool CrashReporter::install() {
    if (installed_) return true;
    const std::string path = reportFile_.string();
    // The length is tested first, so a path too long for the buffer does not claim gInstalled and
    // block other reporters.
    if (path.size() >= sizeof gReportPath || gInstalled.exchange(true)) return false;
    std::error_code ec;
    std::filesystem::create_directories(reportFile_.parent_path(), ec);
    std::memcpy(gReportPath, path.c_str(), path.size() + 1);
    gReportWritten = 0;
    // A stack overflow leaves no stack for the handler; give it one of its own.
    if (gAltStack == nullptr) {
        // Allocated once and reused by a later install(). sigaltstack() applies to the calling
        // thread.
        gAltStack = static_cast<char*>(std::malloc(SIGSTKSZ * 4));
        if (gAltStack != nullptr) {
            stack_t stack{};
            stack.ss_sp = gAltStack;
            stack.ss_size = SIGSTKSZ * 4;
            ::sigaltstack(&stack, nullptr);
        }
    }
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (std::size_t i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &action, &gPrevious[i]);
    gPreviousTerminate = std::set_terminate(onTerminate);
    installed_ = true;
    return true;
}

void CrashReporter::setReportUncaughtExceptionsAsFatal(bool fatal) { gExceptionsFatal = fatal; }

}  // namespace tq
