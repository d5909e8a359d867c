// Preloaded into both sides of the start-up benchmark: the first frame shown
// through SDL_GL_SwapWindow in a window that is shown (a program may present
// into its window while it is still hidden, which no one sees) that shows a
// picture (a frame all black is no picture: a program may present one before
// its game draws), once the swap has returned, writes the wall-clock time of
// that moment (milliseconds, after "first frame ") to the file named by
// FIRST_FRAME_STAMP and ends the process there, so that the program and the
// bare probe are timed and measured to the same moment by the same code,
// without a line of the program knowing it is timed.
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

struct SDL_Window;

namespace {
// The GL entry point, from the GL library the program already loaded.
void* GLFunction(const char* name) {
  if (void* f = dlsym(RTLD_DEFAULT, name)) return f;
  static void* library = dlopen("libOpenGL.so.0", RTLD_LAZY | RTLD_GLOBAL);
  return library ? dlsym(library, name) : nullptr;
}

// Whether the frame about to be swapped shows anything but black: a grid of
// 16 x 16 of its pixels, read back before the swap.
bool ShowsAPicture(SDL_Window* window) {
  using DrawableSize = void (*)(SDL_Window*, int*, int*);
  using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
  static const auto sizeOf = reinterpret_cast<DrawableSize>(dlsym(RTLD_NEXT, "SDL_GL_GetDrawableSize"));
  static const auto read = reinterpret_cast<ReadPixels>(GLFunction("glReadPixels"));
  if (!sizeOf || !read) return true;  // nothing to look with: every frame counts
  int width = 0, height = 0;
  sizeOf(window, &width, &height);
  constexpr unsigned kRgba = 0x1908, kUnsignedByte = 0x1401;
  constexpr int kGrid = 16;
  for (int row = 0; row < kGrid; ++row) {
    for (int column = 0; column < kGrid; ++column) {
      uint8_t pixel[4] = {};
      read((2 * column + 1) * width / (2 * kGrid), (2 * row + 1) * height / (2 * kGrid), 1, 1, kRgba, kUnsignedByte,
           pixel);
      if (pixel[0] | pixel[1] | pixel[2]) return true;
    }
  }
  return false;
}
}  // namespace

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window) {
  using Swap = void (*)(SDL_Window*);
  using Flags = unsigned (*)(SDL_Window*);
  static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  static const Flags flagsOf = reinterpret_cast<Flags>(dlsym(RTLD_NEXT, "SDL_GetWindowFlags"));
  constexpr unsigned kShown = 0x4;  // SDL_WINDOW_SHOWN
  const bool shown = !flagsOf || (flagsOf(window) & kShown);
  const bool picture = shown && ShowsAPicture(window);
  if (real) real(window);
  if (!picture) return;
  const double now =
      std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
  if (const char* file = std::getenv("FIRST_FRAME_STAMP")) {
    if (FILE* out = std::fopen(file, "w")) {
      std::fprintf(out, "first frame %.3f\n", now);
      std::fclose(out);
    }
  }
  _exit(0);
}
