/*
 * Implements the Windows platform's life cycle, message pump, clock, error log, key-value store,
 * file dialog, application-data folder, address opener and clipboard, mostly by handing each call
 * straight to the compat layer's system calls. Create records the clock's start, adds the window
 * atom and installs the crash hook and the close-request poll. Destroy undoes these in reverse
 * order, so the two must pair. GetCurrentTime measures from the startTime that Create stored.
 * RegisterWin32Platform makes this class the one the engine takes as its platform.
 */
#include "platform/win32/platform_win32.h"

#include <cstdio>

#include "compat/win32/clipboard.h"
#include "compat/win32/clock.h"
#include "compat/win32/file_dialog.h"
#include "compat/win32/file_system.h"
#include "compat/win32/last_error.h"
#include "compat/win32/message_queue.h"
#include "compat/win32/shell.h"
#include "compat/win32/system.h"
#include "compat/win32/window.h"
#include "compat/win32/window_messages.h"
#include "core/objects/class_builder.h"
#include "core/objects/class_registry.h"
#include "core/objects/engine.h"
#include "core/objects/script_watch.h"
#include "core/system/log.h"
#include "platform/win32/crash_hook_seam.h"
#include "platform/win32/system_entry_points.h"
#include "platform/win32/window_lookup.h"

// Built once, on the first call, and returned by reference; RegisterWin32Platform hands out its
// address, and the function-local static keeps it alive to the end of the program.
const ClassInfo& TPlatformWin32::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<TPlatformWin32>("TPlatformWin32").build();
  return info;
}

void TPlatformWin32::Create(TObject* owner) {
  inherited::Create(owner);
  LogInfo(u"Platrorm started " + Utf8ToWide(className()));
  startTime = timeGetTime();
  AddWindowAtom();
  if (CrashHookSeam().Install) CrashHookSeam().Install();
  // A script that runs long keeps the queue from being read: it asks here.
  CloseRequestPoll() = [] { return CloseRequestPending(); };
}

void TPlatformWin32::Destroy() {
  // The poll is cleared before the hook and the atom go, so it cannot be called on a platform that
  // is being taken apart.
  CloseRequestPoll() = nullptr;
  if (CrashHookSeam().Remove) CrashHookSeam().Remove();
  DeleteWindowAtom();
  inherited::Destroy();
}

void TPlatformWin32::CreateConsole() { AllocConsole(); }

void TPlatformWin32::DestroyConsole() { FreeConsole(); }

void TPlatformWin32::Writeln(const WideString& text) {
  std::string line = WideToUtf8(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

namespace {
// Key messages yield their character messages; the quit message is dropped.
void HandleMessage(const MSG& message) {
  if (message.message == WM_QUIT) return;
  TranslateMessage(&message);
  DispatchMessageA(&message);
}
}  // namespace

bool TPlatformWin32::PeekHandler() {
  MSG message;
  // Takes at most one message per call, from any window of the thread. False means the queue was
  // empty, so a caller can repeat the call until the queue is drained.
  if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  HandleMessage(message);
  return true;
}

void TPlatformWin32::WaitHandler() {
  MSG message;
  // Blocks until a message arrives; a WM_QUIT it returns is dropped by HandleMessage like any
  // other quit.
  GetMessageA(&message, nullptr, 0, 0);
  HandleMessage(message);
}

// Seconds since Create. For example, with startTime 4294967000 and timeGetTime 296 after the wrap,
// the difference is 592 ms, which gives 0.592.
float TPlatformWin32::GetCurrentTime() {
  // Unsigned difference: right across the clock's wrap-around too.
  return static_cast<float>(static_cast<uint32_t>(timeGetTime() - startTime)) / 1000.0f;
}

void TPlatformWin32::LogLastOSError() {
  DWORD code = GetLastError();
  // Code 0 means no error was recorded, so nothing is logged.
  if (code == 0) return;
  char text[1001];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                sizeof(text), nullptr);
  WideString line = Utf8ToWide(std::to_string(code));
  // When the system has no text for the code, the line is the code alone; otherwise it is the
  // code, a colon and the system's text.
  if (length > 0) line += u":" + AnsiToWide(std::string_view(text, length));
  LogError(line);
}

WideString TPlatformWin32::ReadValue(const WideString& key) {
  auto found = values_.find(key);
  // A key that was never written reads as an empty string, the same as a key written empty.
  return found == values_.end() ? WideString() : found->second;
}

// Values live only in this object's map, so they are lost when the object is freed.
void TPlatformWin32::WriteValue(const WideString& key, const WideString& value) { values_[key] = value; }

bool TPlatformWin32::SelectExternalFile(const WideString& filter, WideString& fileName) {
  // "description|patterns|..." as the dialog takes it: each part ended by 0.
  WideString filters = u"all files|" + filter;
  for (char16_t& c : filters) {
    if (c == u'|') c = 0;
  }
  // Each '|' becomes 0, and two more zeros are added for the double-0 ending. A filter
  // "*.*|Text|*.txt" becomes "all files\0*.*\0Text\0*.txt\0\0".
  filters.push_back(0);
  filters.push_back(0);
  char16_t chosen[4096] = {0};
  OPENFILENAMEW dialog;
  dialog.lpstrFilter = filters.c_str();
  dialog.lpstrFile = chosen;
  dialog.nMaxFile = sizeof(chosen) / sizeof(chosen[0]);
  // A cancelled dialog returns false and leaves fileName as it was.
  if (!GetOpenFileNameW(&dialog)) return false;
  fileName = chosen;
  return true;
}

void TPlatformWin32::getAppDataFolder(WideString& folder) {
  std::string path = GetAppDataPath();
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  // The program's own separator; the file-system boundary turns it into "/".
  path += '\\';
  // Trailing separators are stripped first so that exactly one is appended, and the folder is made
  // before its name is handed back.
  ForceDirectories(path);
  folder = Utf8ToWide(path);
}

void TPlatformWin32::openUrl(const WideString& url) {
  // One opener a second at most; the first call refused says so.
  const uint32_t now = timeGetTime();
  // lastOpenerMs_ is empty until the first call, so the first address always opens. Unsigned
  // subtraction keeps the interval right across the clock's wrap; for example, a call 400 ms after
  // the last one is refused.
  if (lastOpenerMs_ && now - *lastOpenerMs_ < kOpenerIntervalMs) {
    if (!openerRefusalLogged_) LogError(u"Address not opened: one opener a second at most: " + url);
    // Once set, this flag stays set, so only the first refusal in the object's life is logged.
    openerRefusalLogged_ = true;
    return;
  }
  // Only an address that is opened restarts the interval; refused calls do not push it back.
  lastOpenerMs_ = now;
  // File names and addresses reach the system as UTF-8 on Linux.
  ShellExecuteA(nullptr, "open", WideToUtf8(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

WideString TPlatformWin32::GetClipboardText() { return GetClipboardTextW(); }

void TPlatformWin32::SetClipboardText(const WideString& text) { SetClipboardTextW(text); }

void RegisterWin32Platform() {
  // A second call returns at once, so registration and entry-point resolution happen only once.
  static bool done = false;
  if (done) return;
  done = true;
  PlatformClass = &TPlatformWin32::staticClassInfo();
  RegisterClass(TPlatformWin32::staticClassInfo());
  ResolveSystemEntryPoints();
}
