// A window over its display and back. The display system's own desktop full
// screen needs a window manager to move the window; without one the window is
// made borderless and placed over the display by hand as well, so that it
// covers the screen either way.
#include "compat/win32/internal/placement.h"
#include "compat/win32/window.h"

namespace {
constexpr UINT kPlaceOnly = SWP_NOZORDER | SWP_NOACTIVATE;

SDL_Rect DisplayOf(const WindowState& state) {
  SDL_Rect bounds{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (state.sdl) {
    const int display = SDL_GetWindowDisplayIndex(state.sdl);
    SDL_Rect found;
    if (display >= 0 && SDL_GetDisplayBounds(display, &found) == 0) bounds = found;
  }
  return bounds;
}

// Also a change of size while in full screen.
void Enter(const std::shared_ptr<WindowState>& state, int width, int height) {
  if (!state->fullScreen) {
    state->windowedRect = RECT{state->x, state->y, state->x + state->outerWidth(), state->y + state->outerHeight()};
    state->windowedInsets = state->insets;
    state->fullScreen = true;
    if (state->sdl) SDL_SetWindowBordered(state->sdl, SDL_FALSE);
    state->insets = RECT{};
  }
  const SDL_Rect display = DisplayOf(*state);
  const bool coversDisplay = width == display.w && height == display.h;
  // The display system ignores sizes asked of a window it keeps full screen.
  if (state->sdl && !coversDisplay) SDL_SetWindowFullscreen(state->sdl, 0);
  PlaceWindow(state, nullptr, display.x, display.y, width, height, kPlaceOnly);
  if (state->sdl && !state->destroyed && coversDisplay) {
    SDL_SetWindowFullscreen(state->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
}

void Leave(const std::shared_ptr<WindowState>& state) {
  state->fullScreen = false;
  if (state->sdl) SDL_SetWindowFullscreen(state->sdl, 0);
  const RECT& r = state->windowedRect;
  state->insets = state->windowedInsets;
  if (state->sdl && (state->style & WS_CAPTION) == WS_CAPTION) SDL_SetWindowBordered(state->sdl, SDL_TRUE);
  PlaceWindow(state, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, kPlaceOnly);
}
}  // namespace

BOOL SetWindowFullScreen(HWND window, BOOL on, int width, int height) {
  std::shared_ptr<WindowState> state = FindWindowState(window);
  if (!state || state->destroyed) return FALSE;
  if (on) {
    Enter(state, width > 0 ? width : state->clientWidth, height > 0 ? height : state->clientHeight);
  } else if (state->fullScreen) {
    Leave(state);
  }
  return TRUE;
}
