/*
 * Turns a requested position, size, stacking and visibility into the window's state, asks the
 * display system to match it, and reports the result to the window procedure;
 * ReportDisplayPlacement takes a change made by the display system and reports it the same way.
 * Both paths send WM_WINDOWPOSCHANGING first, so that the procedure can alter the WINDOWPOS before
 * TakeRectangle stores it. They then send WM_WINDOWPOSCHANGED, with SWP_NOMOVE and SWP_NOSIZE set
 * for the parts that did not change. The state keeps the outer rectangle, while the display system
 * is given the client rectangle, which lies inside it by the insets.
 */
#include "compat/win32/internal/placement.h"

#include <SDL2/SDL_shape.h>

#include <algorithm>

#include "compat/win32/internal/activation_state.h"
#include "compat/win32/internal/region_data.h"
#include "compat/win32/internal/video.h"
#include "compat/win32/paint.h"
#include "compat/win32/window_messages.h"

namespace {
void ApplyStacking(WindowState& state, HWND insertAfter) {
  if (insertAfter == HWND_TOPMOST) {
    state.topmost = true;
  } else if (insertAfter == HWND_NOTOPMOST || insertAfter == HWND_BOTTOM) {
    // The display system cannot lower a window below others; it only stops
    // keeping it on top.
    state.topmost = false;
  } else {
    // Any other insert-after value, HWND_TOP or a window handle, only raises a visible window and
    // leaves the topmost setting as it was.
    if (state.sdl && state.visible) SDL_RaiseWindow(state.sdl);
    return;
  }
  if (state.sdl) SDL_SetWindowAlwaysOnTop(state.sdl, state.topmost ? SDL_TRUE : SDL_FALSE);
}

// Remembers what the display system was asked, so that its later report of
// the same change is not taken for a change made by the user.
void RememberRequested(WindowState& state) {
  auto& moves = state.requestedOrigins;
  // The client origin is recorded, not the outer x and y, because that is what ApplyToDisplay
  // hands to the display system.
  moves.push_back(POINT{state.clientX(), state.clientY()});
  // Each list holds at most 16 entries: the 17th push drops the oldest, so a display system that
  // never reports back cannot grow them.
  if (moves.size() > 16) moves.erase(moves.begin());
  auto& sizes = state.requestedSizes;
  sizes.push_back(SIZE{state.clientWidth, state.clientHeight});
  if (sizes.size() > 16) sizes.erase(sizes.begin());
}

// The offscreen driver keeps a GL window's drawing surface at the size the
// window was made with, so that every frame of a smaller window would clear
// and present the larger surface: such a window is made anew at its size,
// and the GL context drawing into it moves onto the new one.
bool RemakeAtSize(WindowState& state) {
  // False means the caller resizes the window in place. That happens on the X11 driver, for a
  // window the display system shapes, for a window that is not GL, and when creation fails.
  if (DriverHasPointer() || state.shapedBySdl) return false;
  SDL_Window* old = state.sdl;
  const Uint32 flags = SDL_GetWindowFlags(old);
  if (!(flags & SDL_WINDOW_OPENGL)) return false;
  const Uint32 kept = SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
  SDL_Window* made = SDL_CreateWindow(SDL_GetWindowTitle(old), state.clientX(), state.clientY(),
                                      std::max(1, state.clientWidth), std::max(1, state.clientHeight),
                                      (flags & kept) | SDL_WINDOW_HIDDEN);
  if (!made) return false;
  // The context is moved while the old window still exists, so the current context is never left
  // on a destroyed window.
  if (SDL_GL_GetCurrentWindow() == old) SDL_GL_MakeCurrent(made, SDL_GL_GetCurrentContext());
  if (flags & SDL_WINDOW_SHOWN) SDL_ShowWindow(made);
  state.sdl = made;
  // The id changes with the window; FindWindowBySdlId then maps the new window's events to this
  // same state.
  state.sdlId = SDL_GetWindowID(made);
  SDL_DestroyWindow(old);
  return true;
}

void ApplyToDisplay(WindowState& state, bool moved, bool sized) {
  if (!state.sdl || (!moved && !sized)) return;
  RememberRequested(state);
  // When the window was remade, it was already created at the new client size and origin.
  if (sized && !RemakeAtSize(state)) {
    // A client area may be 0 wide, because TakeRectangle floors it at 0, but the display window is
    // given at least 1 pixel.
    SDL_SetWindowSize(state.sdl, std::max(1, state.clientWidth), std::max(1, state.clientHeight));
  }
  if (moved) SDL_SetWindowPosition(state.sdl, state.clientX(), state.clientY());
  if (sized) ApplyShapeToDisplay(state);
}

void ApplyVisibility(const std::shared_ptr<WindowState>& state, UINT flags) {
  // Acts only on a real change. A newly shown window is invalidated with erase so that it gets
  // painted; a hidden one loses activation.
  if ((flags & SWP_SHOWWINDOW) && !state->visible) {
    state->visible = true;
    if (state->sdl) SDL_ShowWindow(state->sdl);
    ApplyShapeToDisplay(*state);
    InvalidateRect(state->handle(), nullptr, TRUE);
  } else if ((flags & SWP_HIDEWINDOW) && state->visible) {
    state->visible = false;
    if (state->sdl) SDL_HideWindow(state->sdl);
    DeactivateWindow(state->handle());
  }
}

WINDOWPOS CurrentPlacement(const WindowState& state, HWND insertAfter, UINT flags) {
  WINDOWPOS pos;
  pos.hwnd = state.handle();
  pos.hwndInsertAfter = insertAfter;
  pos.x = state.x;
  pos.y = state.y;
  pos.cx = state.outerWidth();
  pos.cy = state.outerHeight();
  pos.flags = flags;
  return pos;
}

// Takes the new outer rectangle; answers which parts changed.
void TakeRectangle(WindowState& state, const WINDOWPOS& pos, bool& moved, bool& sized) {
  // Client size is the outer size minus the insets, floored at 0. For example, cx 100 with insets
  // 8 and 8 gives 84, and cx 10 gives 0.
  int clientWidth = std::max(0, pos.cx - state.insets.left - state.insets.right);
  int clientHeight = std::max(0, pos.cy - state.insets.top - state.insets.bottom);
  // A part counts as changed only if its flag allows it and its value differs, so asking for the
  // current place counts as no move.
  moved = !(pos.flags & SWP_NOMOVE) && (pos.x != state.x || pos.y != state.y);
  sized = !(pos.flags & SWP_NOSIZE) && (clientWidth != state.clientWidth || clientHeight != state.clientHeight);
  if (moved) {
    state.x = pos.x;
    state.y = pos.y;
  }
  if (sized) {
    state.clientWidth = clientWidth;
    state.clientHeight = clientHeight;
  }
}

void SendChanged(const std::shared_ptr<WindowState>& state, HWND insertAfter, UINT flags, bool moved, bool sized) {
  // The reported flags describe what changed, not what was asked. For example, flags 0 with only a
  // move gives SWP_NOSIZE.
  UINT reported = flags & ~(SWP_NOMOVE | SWP_NOSIZE);
  if (!moved) reported |= SWP_NOMOVE;
  if (!sized) reported |= SWP_NOSIZE;
  WINDOWPOS pos = CurrentPlacement(*state, insertAfter, reported);
  CallWindowProcedure(state, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}
}  // namespace

BOOL PlaceWindow(const std::shared_ptr<WindowState>& state, HWND insertAfter, int x, int y, int width, int height,
                 UINT flags) {
  // Starting from the current placement lets the parts excluded by SWP_NOMOVE or SWP_NOSIZE reach
  // the procedure unchanged.
  WINDOWPOS pos = CurrentPlacement(*state, insertAfter, flags);
  if (!(flags & SWP_NOMOVE)) {
    pos.x = x;
    pos.y = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    pos.cx = std::max(0, width);
    pos.cy = std::max(0, height);
  }
  CallWindowProcedure(state, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  // The procedure may destroy the window while it handles WM_WINDOWPOSCHANGING; nothing more is
  // done in that case.
  if (state->destroyed) return FALSE;
  bool moved = false, sized = false;
  // From here on the WINDOWPOS as the procedure left it is used, including any flags it changed.
  TakeRectangle(*state, pos, moved, sized);
  ApplyToDisplay(*state, moved, sized);
  if (!(pos.flags & SWP_NOZORDER)) ApplyStacking(*state, pos.hwndInsertAfter);
  ApplyVisibility(state, pos.flags);
  if (sized && !(pos.flags & SWP_NOREDRAW)) InvalidateRect(state->handle(), nullptr, TRUE);
  if (!(pos.flags & SWP_NOACTIVATE) && state->visible) ActivateWindow(state->handle(), false);
  // A handler reached through the calls above may have destroyed the window. The call then still
  // succeeds, but WM_WINDOWPOSCHANGED is not sent.
  if (state->destroyed) return TRUE;
  SendChanged(state, pos.hwndInsertAfter, pos.flags, moved, sized);
  return TRUE;
}

void ReportDisplayPlacement(const std::shared_ptr<WindowState>& state, int clientX, int clientY, int clientWidth,
                            int clientHeight) {
  WINDOWPOS pos = CurrentPlacement(*state, nullptr, SWP_NOZORDER | SWP_NOACTIVATE);
  // The display system reports the client rectangle, which is widened by the insets. For example,
  // client 100,50 with left 4 and top 24 gives outer 96,26.
  pos.x = clientX - state->insets.left;
  pos.y = clientY - state->insets.top;
  pos.cx = clientWidth + state->insets.left + state->insets.right;
  pos.cy = clientHeight + state->insets.top + state->insets.bottom;
  CallWindowProcedure(state, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (state->destroyed) return;
  bool moved = false, sized = false;
  // Unlike PlaceWindow, the rectangle taken here is not sent back to the display system and is not
  // recorded as requested.
  TakeRectangle(*state, pos, moved, sized);
  if (sized) {
    ApplyShapeToDisplay(*state);
    InvalidateRect(state->handle(), nullptr, TRUE);
  }
  SendChanged(state, nullptr, pos.flags, moved, sized);
}
