/*
 * Serves a byte buffer as a file through the audio library's file callback. AudioBytes keeps the
 * buffer, the read position and whether the library closed it, and ReadAudioBytes answers close,
 * read, length and seek.
 */
#pragma once
// Fuzz input handed to the audio library as a file, through its file callback.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "compat/audio/audio_library.h"

struct AudioBytes {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool closed = false;
};

inline uint32_t ReadAudioBytes(uint32_t action, uint32_t param, void* buffer, void* user) {
  auto* file = static_cast<AudioBytes*>(user);
  switch (action) {
    case kAudioFileClose:
      file->closed = true;
      return 0;
    case kAudioFileRead: {
      // Clipped to what is left, so at never passes size, since seeks clamp to it as well.
      const size_t n = std::min<size_t>(param, file->size - file->at);
      if (n) std::memcpy(buffer, file->data + file->at, n);
      file->at += n;
      return static_cast<uint32_t>(n);
    }
    case kAudioFileLength:
      return static_cast<uint32_t>(file->size);
    case kAudioFileSeek:
      file->at = std::min<size_t>(param, file->size);
      return 1;
  }
  return 0;
}
