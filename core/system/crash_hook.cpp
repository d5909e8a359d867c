/*
 * Installs handlers for fatal signals and for std::terminate that write a crash report to a log
 * file and to stderr. Text that needs the C++ library or the time zone functions (the system and
 * processor lines, the UTC offset) is prepared at installation into the static CrashState. The
 * crash path then only formats into fixed CrashLine buffers and writes with write(). A report is
 * the fault or exception message, then a libunwind stack walk with symbol, offset and module per
 * frame, then the two prepared lines. RemoveExceptionHandler puts back the saved signal actions,
 * terminate handler and signal stack.
 */
#include "core/system/crash_hook.h"

#define UNW_LOCAL_ONLY
#include <fcntl.h>
#include <libunwind.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <exception>
#include <typeinfo>

#include "core/system/log.h"
#include "core/system/module_map.h"
#include "core/system/system_description.h"
#include "core/text/symbol_name.h"

namespace {
// Each of these gets OnFatalSignal at installation and SIG_DFL again when a report starts;
// previous[] below is indexed in this same order.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);
// Cap on the frames reported, so a corrupted or deeply recursive stack still ends the report.
constexpr int kMaxFrames = 64;

// Everything the crash path reads is made at installation.
struct CrashState {
  // Makes a second install, or a remove without an install, a no-op.
  bool installed = false;
  // Empty means reports go only to stderr; filled by SetCrashLogPath and cut to 4095 bytes.
  char logPath[4096] = {};
  char systemLine[1024] = {};
  char processorLine[1024] = {};
  // Seconds east of UTC, taken from tm_gmtoff at installation.
  long utcOffset = 0;
  // Actions replaced at installation, one per entry of kFatalSignals, put back by
  // RemoveExceptionHandler.
  struct sigaction previous[kSignalCount];
  std::terminate_handler previousTerminate = nullptr;
  stack_t previousStack{};
};

CrashState crash;
// The handler runs on a stack of its own, so that a stack overflow is
// reported too.
alignas(16) char alternateStack[256 * 1024];

// Copies at most capacity - 1 bytes and always terminates, so an over-long source is cut rather
// than overrunning the field.
void CopyText(char* to, size_t capacity, const char* from) {
  size_t n = std::strlen(from);
  if (n >= capacity) n = capacity - 1;
  std::memcpy(to, from, n);
  to[n] = 0;
}

// A line built in place, for the crash path.
class CrashLine {
 public:
  CrashLine& add(const char* text) {
    return add(text, std::strlen(text));
  }
  // Text past the 2047th byte is dropped; the buffer stays NUL-terminated, so text() is always a
  // valid string and size() its length.
  CrashLine& add(const char* text, size_t n) {
    if (n > sizeof(text_) - 1 - size_) n = sizeof(text_) - 1 - size_;
    std::memcpy(text_ + size_, text, n);
    size_ += n;
    text_[size_] = 0;
    return *this;
  }
  // All 16 digits for addresses; `shortest` drops leading zeros (offsets).
  CrashLine& hex(uintptr_t value, bool shortest = false) {
    char digits[2 * sizeof(uintptr_t)];
    size_t n = 0;
    for (int shift = static_cast<int>(sizeof(uintptr_t) * 8) - 4; shift >= 0; shift -= 4) {
      unsigned digit = (value >> shift) & 0xF;
      // Skips zeros only before the first nonzero digit and never on the last digit, so 0x1a0
      // prints "0x1a0" and 0 prints "0x0" rather than a bare "0x".
      if (shortest && n == 0 && digit == 0 && shift > 0) continue;
      digits[n++] = "0123456789abcdef"[digit];
    }
    return add("0x").add(digits, n);
  }
  CrashLine& decimal(long value, int width = 0) {
    char digits[24];
    size_t n = 0;
    bool negative = value < 0;
    // Negating in unsigned arithmetic also handles the most negative long, which has no positive
    // long counterpart.
    unsigned long magnitude = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude > 0 && n < sizeof(digits));
    while (static_cast<int>(n) < width && n < sizeof(digits)) digits[n++] = '0';
    if (negative) add("-");
    for (size_t i = 0; i < n; ++i) add(&digits[n - 1 - i], 1);
    return *this;
  }
  const char* text() const { return text_; }
  size_t size() const { return size_; }

 private:
  char text_[2048] = {};
  size_t size_ = 0;
};

// Local civil time of now, from the offset taken at installation (the time
// zone functions of the C library take locks).
struct CivilTime {
  long year, month, day, hour, minute, second;
};

CivilTime LocalTimeNow() {
  long t = static_cast<long>(time(nullptr)) + crash.utcOffset;
  // Floors toward minus infinity, so times before the epoch still give seconds in 0..86399; t = -1
  // gives days -1 and 86399 seconds, shown as 23:59:59.
  long days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
  long seconds = t - days * 86400;
  // Days since 1970-01-01 to a date (the proleptic Gregorian calendar).
  long z = days + 719468;
  // Counts in 400-year eras of years starting in March, so a leap day falls at a year's end; t = 0
  // traces z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, giving day 1, month 1 and year
  // 369 + 1600 + 1.
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  long day = doy - (153 * mp + 2) / 5 + 1;
  long month = mp < 10 ? mp + 3 : mp - 9;
  long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day, seconds / 3600, seconds / 60 % 60, seconds % 60};
}

// Loops over partial writes and stops at the first error or zero-byte write, so a report can be
// cut short but the loop never spins without progress.
void WriteAll(int fd, const char* text, size_t n) {
  while (n > 0) {
    ssize_t written = write(fd, text, n);
    if (written <= 0) return;
    text += written;
    n -= static_cast<size_t>(written);
  }
}

// One error line of the log: "HH:MM:SS (e) text", LF-ended like the others.
void Emit(int logFile, const char* text) {
  CivilTime now = LocalTimeNow();
  CrashLine line;
  line.decimal(now.hour, 2).add(":").decimal(now.minute, 2).add(":").decimal(now.second, 2).add(" (e) ").add(text);
  // With no log file (-1) the line still reaches stderr, which receives every line.
  if (logFile >= 0) {
    WriteAll(logFile, line.text(), line.size());
    WriteAll(logFile, "\n", 1);
  }
  WriteAll(STDERR_FILENO, line.text(), line.size());
  WriteAll(STDERR_FILENO, "\n", 1);
}

// Opened afresh for each report and appending, so earlier reports in the file are kept.
int OpenLogFile() {
  if (!crash.logPath[0]) return -1;
  return open(crash.logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

void EmitFrame(int logFile, unw_cursor_t& cursor) {
  unw_word_t ip = 0;
  unw_get_reg(&cursor, UNW_REG_IP, &ip);
  char mangled[512];
  char readable[512];
  unw_word_t offset = 0;
  CrashLine line;
  line.add("[").hex(static_cast<uintptr_t>(ip)).add("] ");
  if (unw_get_proc_name(&cursor, mangled, sizeof(mangled), &offset) == 0) {
    line.add(DemangleSymbolName(mangled, readable, sizeof(readable)) ? readable : mangled);
    line.add(" + ").hex(static_cast<uintptr_t>(offset), true);
  } else {
    line.add("??");
  }
  char module[256];
  if (ModuleOfAddress(static_cast<uintptr_t>(ip), module, sizeof(module))) line.add(" (").add(module).add(")");
  Emit(logFile, line.text());
}

// "Stack list, generated <date and time>", then one line a frame from the
// cursor's frame outwards, then the system and processor lines.
void EmitReport(int logFile, unw_cursor_t& cursor) {
  CivilTime now = LocalTimeNow();
  CrashLine heading;
  heading.add("Stack list, generated ").decimal(now.year, 4).add("-").decimal(now.month, 2).add("-");
  heading.decimal(now.day, 2).add(" ").decimal(now.hour, 2).add(":").decimal(now.minute, 2).add(":");
  heading.decimal(now.second, 2);
  Emit(logFile, heading.text());
  for (int i = 0; i < kMaxFrames; ++i) {
    EmitFrame(logFile, cursor);
    // unw_step returns 0 at the outermost frame and a negative value on error; either ends the
    // walk.
    if (unw_step(&cursor) <= 0) break;
  }
  Emit(logFile, crash.systemLine);
  Emit(logFile, crash.processorLine);
}

const char* SignalText(int signal) {
  switch (signal) {
    case SIGSEGV: return "Access violation";
    case SIGBUS: return "Bus error";
    case SIGILL: return "Illegal instruction";
    case SIGFPE: return "Arithmetic fault";
    case SIGABRT: return "Abort";
    default: return "Fatal signal";
  }
}

// Resets every fatal signal, not only the one being handled, so the std::abort in OnTerminate
// raises a SIGABRT that ends the process instead of producing a second report.
void RestoreDefaultActions() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal : kFatalSignals) sigaction(signal, &action, nullptr);
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
  // A fault inside the report ends the process at once.
  RestoreDefaultActions();
  int logFile = OpenLogFile();
  unw_cursor_t cursor;
  // UNW_INIT_SIGNAL_FRAME starts the walk at the interrupted code from the handler's context, so
  // the first frame is the faulting one; if this fails only the message line is written, with pc
  // 0.
  bool walkable = unw_init_local2(&cursor, static_cast<unw_context_t*>(context), UNW_INIT_SIGNAL_FRAME) == 0;
  unw_word_t pc = 0;
  if (walkable) unw_get_reg(&cursor, UNW_REG_IP, &pc);
  CrashLine message;
  message.add(SignalText(signal)).add(" at address ").hex(static_cast<uintptr_t>(pc));
  // Only these two signals carry the faulting data address in si_addr.
  if (signal == SIGSEGV || signal == SIGBUS) {
    message.add(". Access of address ").hex(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr));
  }
  Emit(logFile, message.text());
  if (walkable) EmitReport(logFile, cursor);
  if (logFile >= 0) close(logFile);
  // Ends the process with the fault once the handler returns (the signal is
  // blocked until then); a fault that returns would end it the same way.
  raise(signal);
}

// An exception nothing caught: its message, then the stack of the throw's
// caller chain as std::terminate sees it.
void OnTerminate() {
  RestoreDefaultActions();
  int logFile = OpenLogFile();
  CrashLine message;
  message.add("Unhandled exception");
  // Rethrowing is the way to reach what(); an exception type not derived from std::exception
  // leaves just "Unhandled exception", and with no current exception this is skipped.
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      message.add(": ").add(e.what());
    } catch (...) {
    }
  }
  Emit(logFile, message.text());
  unw_context_t context;
  unw_cursor_t cursor;
  // The walk starts from this function's own context, so the frames below it are those of the code
  // that called std::terminate.
  if (unw_getcontext(&context) == 0 && unw_init_local(&cursor, &context) == 0) EmitReport(logFile, cursor);
  if (logFile >= 0) close(logFile);
  // The default SIGABRT action is already back, so this ends the process without entering
  // OnFatalSignal.
  std::abort();
}

// Run at installation so the crash path only copies fixed buffers; the offset is taken once, so a
// later change of the local offset does not show in report times.
void PrepareReportLines() {
  CopyText(crash.systemLine, sizeof(crash.systemLine), SystemDescriptionLine().c_str());
  CopyText(crash.processorLine, sizeof(crash.processorLine), ProcessorDescriptionLine().c_str());
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  crash.utcOffset = local.tm_gmtoff;
}
}  // namespace

void InstallExceptionHandler() {
  // The report lines are prepared before any handler can run, and the alternate stack is set
  // before actions asking for SA_ONSTACK; sigaltstack applies only to the calling thread.
  if (crash.installed) return;
  PrepareReportLines();
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof(alternateStack);
  sigaltstack(&stack, &crash.previousStack);
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  // SA_SIGINFO supplies the siginfo and context used for si_addr and the stack walk; SA_ONSTACK
  // runs the handler on alternateStack.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kFatalSignals[i], &action, &crash.previous[i]);
  crash.previousTerminate = std::set_terminate(OnTerminate);
  crash.installed = true;
  LogInfo(u"Exception handler initializaed (JCL)");
}

void RemoveExceptionHandler() {
  // The log path is kept, so a later install reports to the same file.
  if (!crash.installed) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kFatalSignals[i], &crash.previous[i], nullptr);
  std::set_terminate(crash.previousTerminate);
  sigaltstack(&crash.previousStack, nullptr);
  crash.installed = false;
}

// May be called before or after installation, since the crash path reads the buffer only when a
// report starts.
void SetCrashLogPath(const std::string& path) { CopyText(crash.logPath, sizeof(crash.logPath), path.c_str()); }
