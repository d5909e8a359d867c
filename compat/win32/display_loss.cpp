#include "compat/win32/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <utility>

namespace {
// Never destroyed: the handler may run while statics are being destroyed.
std::function<void()>& Handler() {
  static auto* handler = new std::function<void()>;
  return *handler;
}

XIOErrorHandler previous = nullptr;
bool installed = false;

// Xlib's rule: an I/O error handler must not return.
int OnDisplayLost(Display*) {
  static bool running = false;
  if (!running && Handler()) {
    running = true;  // the handler's own calls may meet the loss again
    Handler()();
  }
  _exit(1);
}
}  // namespace

void SetDisplayLostHandler(std::function<void()> handler) {
  Handler() = std::move(handler);
  if (Handler()) {
    InstallDisplayLostHandler();
  } else if (installed) {
    XSetIOErrorHandler(previous);
    installed = false;
  }
}

void InstallDisplayLostHandler() {
  if (!Handler()) return;
  XIOErrorHandler before = XSetIOErrorHandler(OnDisplayLost);
  if (!installed) previous = before;
  installed = true;
}
