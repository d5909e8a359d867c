#include "core/system/heap_policy.h"

#include <malloc.h>

namespace {
// Above what a 2D frame of tens of thousands of quads moves; below what a
// game's resources hold, so a level's freed pictures still go back.
constexpr int kKeptBytes = 64 << 20;
}  // namespace

void KeepHeapBetweenFrames() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, kKeptBytes / 2);
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
#endif
}
