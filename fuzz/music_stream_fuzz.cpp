// Plays arbitrary bytes as a game's music plays them: as a stream (OGG, MP3,
// WAV... through its file callback) and as a tracker module, each decoded
// block by block as the mixer would ask for its sound, a few seconds of it
// looping. Runs the audio module's own code in this program on the no-sound
// device. Nothing may crash, overrun, leak or grow without bound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "compat/audio/audio_library.h"
#include "compat/audio/internal/channels.h"
#include "fuzz/audio_bytes.h"

namespace {
// What the mixer asks of an effect at a time, and how often here: about
// three seconds of 16-bit stereo at 44100 Hz.
constexpr int kAsked = 4096;
constexpr int kAsks = 128;

void Render(void (*render)(int, void*, int, void*), void* player) {
  std::vector<uint8_t> out(kAsked);
  for (int i = 0; i < kAsks; ++i) render(0, out.data(), kAsked, player);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool opened = BASS_Init(kAudioNoSoundDevice, 44100, 0, nullptr, nullptr) != 0;
  // Without output nothing would be decoded: that is a broken set-up, not a pass.
  if (!opened) __builtin_trap();
  if (size > (1u << 20)) return 0;
  AudioBytes file{data, size};
  if (HAUDIO stream = BASS_StreamCreateFileUser(0, kAudioLoop, ReadAudioBytes, &file)) {
    if (audio::Entry* entry = audio::Find(stream); entry && entry->decoder) Render(audio::RenderStream, entry->decoder);
    BASS_StreamFree(stream);
  }
  if (HAUDIO module = BASS_MusicLoad(1, data, 0, static_cast<uint32_t>(size), kAudioLoop, 0)) {
    if (audio::Entry* entry = audio::Find(module); entry && entry->module) Render(audio::RenderModule, entry->module);
    BASS_MusicFree(module);
  }
  return 0;
}
