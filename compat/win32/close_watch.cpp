/*
 * Watches for a close request made through SIGTERM, SIGINT or NoteCloseRequested and ends the
 * process if it is not honoured within a grace period. ArmCloseWatch must come first, since
 * InstallCloseWatch does nothing while unarmed; installing puts OnSignal in front of the previous
 * handlers and starts one detached thread. OnSignal and the thread share the CloseWatch record:
 * the handler stamps the first request's time, and the thread polls that stamp. Once the grace has
 * passed, the thread calls the last-words callback and ends the process, either by the same signal
 * or with status 1.
 */
#include "compat/win32/close_watch.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace {
constexpr int kWatchedSignals[] = {SIGTERM, SIGINT};
constexpr int kSignalCount = sizeof kWatchedSignals / sizeof kWatchedSignals[0];

struct CloseWatch {
  std::atomic<bool> installed{false};
  std::atomic<bool> threadStarted{false};
  std::atomic<bool> armed{false};
  std::atomic<int64_t> requestedAt{0};  // steady-clock nanoseconds, 0 while none
  std::atomic<int> requestSignal{0};
  std::atomic<double> grace{kCloseGraceSeconds};
  std::function<void(double)> lastWords;
  // Handlers in force before installation, in the same order as kWatchedSignals, so that OnSignal
  // can chain to them and DisarmCloseWatch can restore them.
  struct sigaction previous[kSignalCount];
};

// Never destroyed: the watching thread may outlive every static.
CloseWatch& Watch() {
  static CloseWatch* watch = new CloseWatch;
  return *watch;
}

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void OnSignal(int signal) {
  NoteCloseRequested(signal);
  CloseWatch& w = Watch();
  for (int i = 0; i < kSignalCount; ++i) {
    if (kWatchedSignals[i] != signal) continue;
    const struct sigaction& before = w.previous[i];
    // Only a plain handler function is chained; the default and ignore dispositions are skipped,
    // and so are handlers installed with SA_SIGINFO.
    if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN && !(before.sa_flags & SA_SIGINFO)) {
      before.sa_handler(signal);
    }
  }
  // The display system's handler puts itself back with signal(); the watch
  // stays in front for the next request.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

[[noreturn]] void EndNow() {
  CloseWatch& w = Watch();
  if (w.lastWords) w.lastWords(w.grace.load());
  const int signal = w.requestSignal.load();
  // A request that came with no signal, through NoteCloseRequested(0), leaves this at 0 and falls
  // through to _exit(1).
  if (signal != 0) {
    // Ended by the signal, as its sender expects.
    ::signal(signal, SIG_DFL);
    kill(getpid(), signal);
  }
  _exit(1);
}

void WatchThread() {
  CloseWatch& w = Watch();
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int64_t since = w.requestedAt.load();
    // Polling every 50 ms means that with a grace of 2.0 seconds the process ends between 2.0 and
    // about 2.05 seconds after the request.
    if (!w.armed.load() || since == 0) continue;
    if (static_cast<double>(Now() - since) * 1e-9 >= w.grace.load()) EndNow();
  }
}
}  // namespace

void ArmCloseWatch(std::function<void(double graceSeconds)> lastWords) {
  CloseWatch& w = Watch();
  // The callback is kept from the first arming only; arming again while already armed keeps the
  // one already stored.
  if (!w.armed.load()) w.lastWords = std::move(lastWords);
  w.armed = true;
}

void InstallCloseWatch() {
  CloseWatch& w = Watch();
  // The exchange makes a second install a no-op until DisarmCloseWatch clears the flag.
  if (!w.armed.load() || w.installed.exchange(true)) return;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < kSignalCount; ++i) {
    // A signal ignored when the program started (a shell's background job
    // ignores SIGINT) stays ignored; the display system leaves it so too.
    sigaction(kWatchedSignals[i], nullptr, &w.previous[i]);
    if (w.previous[i].sa_handler != SIG_IGN) sigaction(kWatchedSignals[i], &action, nullptr);
  }
  // Only one watching thread is ever started for the process, even across disarm and re-install
  // cycles.
  if (!w.threadStarted.exchange(true)) std::thread(WatchThread).detach();
}

void DisarmCloseWatch() {
  CloseWatch& w = Watch();
  w.armed = false;
  // The previous handlers are restored only if they were replaced, so a disarm without an install
  // leaves the signal dispositions untouched.
  if (!w.installed.exchange(false)) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kWatchedSignals[i], &w.previous[i], nullptr);
}

void NoteCloseRequested(int signal) {
  CloseWatch& w = Watch();
  if (!w.armed.load()) return;
  int64_t none = 0;
  // The compare-exchange only succeeds while no request is pending, so repeated signals do not
  // restart the clock, and only the first signal is remembered.
  if (w.requestedAt.compare_exchange_strong(none, Now()) && signal != 0) w.requestSignal = signal;
}

void NoteCloseHonoured() {
  CloseWatch& w = Watch();
  // Only a request made without a signal can be cleared; once a signal is recorded, the timer
  // keeps running.
  if (w.requestSignal.load() == 0) w.requestedAt = 0;
}

// Zero or negative seconds restore the default grace.
void SetCloseGraceForTest(double seconds) { Watch().grace = seconds > 0 ? seconds : kCloseGraceSeconds; }
