// Streams are decoded as they play, from their file read through its
// callbacks a block at a time: making a stream opens the decoder, nothing
// more, so a music of any length costs the same to set and holds neither
// its compressed bytes nor its samples. After that the callbacks are called
// from the audio thread only (the caller gives a file nothing else
// touches). Like a module, a stream's mixer channel plays a silent carrier
// that an effect writes over; the effect decodes through libsndfile (OGG
// Vorbis, MP3, WAV, AIFF...) and converts to the output's rate and layout
// through an SDL audio stream.
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "compat/audio/internal/channels.h"

namespace audio {

struct StreamDecoder {
  AudioFileProc proc = nullptr;
  void* user = nullptr;
  sf_count_t size = 0;
  sf_count_t at = 0;
  SNDFILE* file = nullptr;
  SF_INFO info{};
  SDL_AudioStream* converter = nullptr;
  bool loop = false;
  bool ended = false;
  std::vector<int16_t> block;

  ~StreamDecoder() {
    if (file) sf_close(file);
    if (converter) SDL_FreeAudioStream(converter);
  }
};

namespace {
// ---- libsndfile reading through the file's callbacks ------------------------------

sf_count_t Length(void* user) { return static_cast<StreamDecoder*>(user)->size; }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  auto* d = static_cast<StreamDecoder*>(user);
  sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? d->at + offset : d->size + offset;
  to = std::clamp<sf_count_t>(to, 0, d->size);
  if (d->proc(kAudioFileSeek, static_cast<uint32_t>(to), nullptr, d->user) != 0) d->at = to;
  return d->at;
}

sf_count_t Read(void* buffer, sf_count_t count, void* user) {
  auto* d = static_cast<StreamDecoder*>(user);
  const sf_count_t want = std::clamp<sf_count_t>(std::min(count, d->size - d->at), 0, UINT32_MAX);
  if (want == 0) return 0;
  const sf_count_t got = d->proc(kAudioFileRead, static_cast<uint32_t>(want), buffer, d->user);
  if (got <= 0 || got > want) return 0;
  d->at += got;
  return got;
}

sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<StreamDecoder*>(user)->at; }

SF_VIRTUAL_IO memoryIo = {Length, Seek, Read, Write, Tell};

// Frames decoded at a time on the audio thread.
constexpr int kBlockFrames = 2048;

// Decodes one more block into the converter; at the end a looping stream
// starts again, another is flushed and ends.
void DecodeBlock(StreamDecoder& d) {
  sf_count_t frames = sf_readf_short(d.file, d.block.data(), kBlockFrames);
  if (frames <= 0 && d.loop && sf_seek(d.file, 0, SEEK_SET) == 0) {
    frames = sf_readf_short(d.file, d.block.data(), kBlockFrames);
  }
  if (frames <= 0) {
    SDL_AudioStreamFlush(d.converter);
    d.ended = true;
    return;
  }
  SDL_AudioStreamPut(d.converter, d.block.data(), static_cast<int>(frames * d.info.channels * 2));
}

// Silence that stream channels loop while the effect writes over them; made
// while output is open, freed when it closes.
constexpr int kCarrierBytes = 16384;
uint8_t carrierBytes[kCarrierBytes];
Mix_Chunk* carrier = nullptr;
}  // namespace

namespace {
bool Prepare(StreamDecoder& d) {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&frequency, &format, &channels)) return false;
  d.file = sf_open_virtual(&memoryIo, SFM_READ, &d.info, &d);
  if (!d.file || d.info.channels < 1 || d.info.channels > kMostChannels || d.info.samplerate < kLeastSamplesPerSecond ||
      d.info.samplerate > kMostSamplesPerSecond) return false;
  d.converter = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(d.info.channels), d.info.samplerate, format,
                                   static_cast<Uint8>(channels), frequency);
  if (!d.converter) return false;
  d.block.resize(static_cast<size_t>(kBlockFrames) * static_cast<size_t>(d.info.channels));
  return true;
}
}  // namespace

StreamDecoder* OpenStream(AudioFileProc proc, void* user, bool loop) {
  const uint32_t length = proc(kAudioFileLength, 0, nullptr, user);
  if (length == 0 || proc(kAudioFileSeek, 0, nullptr, user) == 0) return nullptr;
  auto d = std::make_unique<StreamDecoder>();
  d->proc = proc;
  d->user = user;
  d->size = length;
  d->loop = loop;
  if (Prepare(*d)) return d.release();
  return nullptr;
}

void FreeStream(StreamDecoder* decoder) { delete decoder; }

namespace {
// Up to `length` bytes of the stream's sound at the output's format; fewer at its end.
int ReadStream(StreamDecoder& d, uint8_t* bytes, int length) {
  int done = 0;
  while (done < length) {
    if (SDL_AudioStreamAvailable(d.converter) == 0) {
      if (d.ended) break;
      DecodeBlock(d);
      continue;
    }
    const int got = SDL_AudioStreamGet(d.converter, bytes + done, length - done);
    if (got <= 0) break;
    done += got;
  }
  return done;
}

// The most a sound decoded whole may take: about six minutes of the output.
constexpr size_t kMostDecodedBytes = size_t{64} << 20;
}  // namespace

// Runs on the audio thread; nothing else touches the decoder while the
// effect is registered.
void RenderStream(int /*channel*/, void* out, int length, void* user) {
  auto* bytes = static_cast<uint8_t*>(out);
  const int done = ReadStream(*static_cast<StreamDecoder*>(user), bytes, length);
  if (done < length) std::memset(bytes + done, 0, static_cast<size_t>(length - done));
}

namespace {
// A sound already in memory, read through the same callbacks as a file.
struct MemoryFile {
  const uint8_t* data;
  uint32_t size;
  uint32_t at;
};

uint32_t ReadMemoryFile(uint32_t action, uint32_t param, void* buffer, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  switch (action) {
    case kAudioFileRead: {
      const uint32_t n = std::min(param, file->size - file->at);
      if (n) std::memcpy(buffer, file->data + file->at, n);
      file->at += n;
      return n;
    }
    case kAudioFileLength:
      return file->size;
    case kAudioFileSeek:
      file->at = std::min(param, file->size);
      return 1;
  }
  return 0;
}
}  // namespace

Mix_Chunk* DecodeStreamToChunk(const void* data, uint32_t length) {
  MemoryFile file{static_cast<const uint8_t*>(data), length, 0};
  std::unique_ptr<StreamDecoder> d(OpenStream(ReadMemoryFile, &file, false));
  if (!d) return nullptr;
  // Decoded straight into the chunk's own buffer, made as the mixer makes
  // its own so that Mix_FreeChunk frees both: no second copy of the sound.
  constexpr int kStep = 1 << 16;
  Uint8* samples = nullptr;
  size_t size = 0, capacity = 0;
  for (int got = kStep; got == kStep && size < kMostDecodedBytes;) {
    if (size + kStep > capacity) {
      capacity = std::max(2 * capacity, size + kStep);
      auto* grown = static_cast<Uint8*>(SDL_realloc(samples, capacity));
      if (!grown) {
        SDL_free(samples);
        return nullptr;
      }
      samples = grown;
    }
    got = ReadStream(*d, samples + size, kStep);
    size += static_cast<size_t>(got);
  }
  auto* chunk = size > 0 ? static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk))) : nullptr;
  if (!chunk) {
    SDL_free(samples);
    return nullptr;
  }
  // The room left over from the growth goes back.
  if (auto* fitted = static_cast<Uint8*>(SDL_realloc(samples, size))) samples = fitted;
  *chunk = Mix_Chunk{1, samples, static_cast<Uint32>(size), MIX_MAX_VOLUME};
  return chunk;
}

bool StartStream(Entry& entry) {
  if (!carrier) carrier = Mix_QuickLoad_RAW(carrierBytes, kCarrierBytes);
  if (!carrier) return false;
  // Halting removes the channel's effect, so the decoder can be rewound here.
  Mix_HaltChannel(entry.mixChannel);
  StreamDecoder& d = *entry.decoder;
  sf_seek(d.file, 0, SEEK_SET);
  SDL_AudioStreamClear(d.converter);
  d.ended = false;
  if (Mix_PlayChannel(entry.mixChannel, carrier, -1) != entry.mixChannel) return false;
  return Mix_RegisterEffect(entry.mixChannel, RenderStream, nullptr, entry.decoder) != 0;
}

void FreeStreamCarrier() {
  Mix_FreeChunk(carrier);
  carrier = nullptr;
}

}  // namespace audio
