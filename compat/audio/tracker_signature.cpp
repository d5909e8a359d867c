// Which data the module player is given. ModPlug also "plays" WAV files and
// a dozen obscure formats, and loads almost any damaged module; its WAV
// reader loops for ever on a forged chunk length. Only MOD, S3M, XM and IT
// data with its format's signature, and long enough for the headers, tables,
// patterns and samples its own counts and sizes announce, goes to it: a
// module cut short would load and play silence.
#include <algorithm>
#include <cstring>

#include "compat/audio/internal/channels.h"

namespace {
uint32_t Le16(const uint8_t* at) { return static_cast<uint32_t>(at[0] | at[1] << 8); }
uint32_t Le32(const uint8_t* at) { return Le16(at) | Le16(at + 2) << 16; }
uint32_t Be16(const uint8_t* at) { return static_cast<uint32_t>(at[0] << 8 | at[1]); }

// Whether `count` bytes from `offset` lie inside the data.
bool Holds(uint32_t length, uint64_t offset, uint64_t count) { return offset <= length && count <= length - offset; }

bool Has(const uint8_t* data, uint32_t length, uint32_t offset, const char* signature) {
  const auto size = static_cast<uint32_t>(std::strlen(signature));
  return length >= offset + size && std::memcmp(data + offset, signature, size) == 0;
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// A MOD's channel count from the tag at byte 1080; 0 for no known tag.
uint32_t ModChannels(const uint8_t* tag) {
  for (const char* four : {"M.K.", "M!K!", "FLT4", "4CHN"}) {
    if (std::memcmp(tag, four, 4) == 0) return 4;
  }
  for (const char* eight : {"FLT8", "8CHN", "CD81", "OKTA"}) {
    if (std::memcmp(tag, eight, 4) == 0) return 8;
  }
  if (std::memcmp(tag, "6CHN", 4) == 0) return 6;
  if (std::memcmp(tag + 1, "CHN", 3) == 0 && IsDigit(tag[0])) return tag[0] - '0';
  if ((std::memcmp(tag + 2, "CH", 2) == 0 || std::memcmp(tag + 2, "CN", 2) == 0) && IsDigit(tag[0]) && IsDigit(tag[1])) {
    return static_cast<uint32_t>((tag[0] - '0') * 10 + tag[1] - '0');
  }
  return 0;
}

// 31 sample records, the order table, the tag, then every pattern the order
// table names (64 rows of 4 bytes a channel), then the samples' data.
bool IsMod(const uint8_t* data, uint32_t length) {
  if (length < 1084) return false;
  const uint32_t channels = ModChannels(data + 1080);
  const uint32_t songLength = data[950];
  if (channels == 0 || songLength == 0 || songLength > 128) return false;
  uint32_t patterns = 0;
  for (uint32_t i = 0; i < 128; ++i) patterns = std::max<uint32_t>(patterns, data[952 + i] + 1u);
  uint64_t samples = 0;
  for (uint32_t i = 0; i < 31; ++i) samples += 2 * uint64_t{Be16(data + 20 + 30 * i + 22)};
  return Holds(length, 1084, uint64_t{patterns} * 64 * 4 * channels + samples);
}

// The 96-byte header, then the order list and the instrument and pattern
// pointers its counts give; every instrument with its sample data and every
// packed pattern where they point (in 16-byte paragraphs; 0 is none).
bool IsS3m(const uint8_t* data, uint32_t length) {
  if (length < 96 || !Has(data, length, 44, "SCRM")) return false;
  const uint32_t orders = Le16(data + 32), instruments = Le16(data + 34), patterns = Le16(data + 36);
  if (!Holds(length, 96, uint64_t{orders} + 2 * uint64_t{instruments} + 2 * uint64_t{patterns})) return false;
  const uint8_t* pointers = data + 96 + orders;
  for (uint32_t i = 0; i < instruments; ++i) {
    const uint64_t at = 16 * uint64_t{Le16(pointers + 2 * i)};
    if (at == 0) continue;
    if (!Holds(length, at, 80)) return false;
    const uint64_t sample = 16 * (uint64_t{data[at + 13]} << 16 | Le16(data + at + 14));
    if (data[at] == 1 && !Holds(length, sample, Le32(data + at + 16))) return false;
  }
  for (uint32_t i = 0; i < patterns; ++i) {
    const uint64_t at = 16 * uint64_t{Le16(pointers + 2 * instruments + 2 * i)};
    if (at == 0) continue;
    if (!Holds(length, at, 2) || !Holds(length, at, Le16(data + at))) return false;
  }
  return true;
}

// "Extended Module: ", the 0x1A byte, the header whose size it gives, then
// each pattern (its header and packed rows) and each instrument (its
// header, its sample headers and their data), as their sizes say.
bool IsXm(const uint8_t* data, uint32_t length) {
  if (length < 80 || !Has(data, length, 0, "Extended Module: ") || data[37] != 0x1A) return false;
  const uint32_t patterns = Le16(data + 70), instruments = Le16(data + 72);
  uint64_t at = 60 + uint64_t{Le32(data + 60)};
  if (!Holds(length, at, 0)) return false;
  for (uint32_t i = 0; i < patterns; ++i) {
    if (!Holds(length, at, 9)) return false;
    at += uint64_t{Le32(data + at)} + Le16(data + at + 7);
    if (!Holds(length, at, 0)) return false;
  }
  for (uint32_t i = 0; i < instruments; ++i) {
    if (!Holds(length, at, 29)) return false;
    const uint64_t size = Le32(data + at);
    const uint32_t samples = Le16(data + at + 27);
    if (samples == 0) {
      at += std::max<uint64_t>(size, 29);
      continue;
    }
    if (!Holds(length, at, 33)) return false;
    const uint64_t headerSize = Le32(data + at + 29);
    uint64_t sample = at + size;
    uint64_t sampleBytes = 0;
    for (uint32_t s = 0; s < samples; ++s, sample += headerSize) {
      if (headerSize < 4 || !Holds(length, sample, 4)) return false;
      sampleBytes += Le32(data + sample);
    }
    at = sample + sampleBytes;
    if (!Holds(length, at, 0)) return false;
  }
  return true;
}

// The 192-byte header, then the orders and the instrument, sample and
// pattern offsets its counts give; every sample header with its data and
// every packed pattern where they point (0 is none).
bool IsIt(const uint8_t* data, uint32_t length) {
  if (length < 192 || !Has(data, length, 0, "IMPM")) return false;
  const uint32_t orders = Le16(data + 32), instruments = Le16(data + 34), samples = Le16(data + 36),
                 patterns = Le16(data + 38);
  if (!Holds(length, 192, uint64_t{orders} + 4 * (uint64_t{instruments} + samples + patterns))) return false;
  const uint8_t* offsets = data + 192 + orders;
  for (uint32_t i = 0; i < instruments; ++i) {
    if (!Holds(length, Le32(offsets + 4 * i), 4)) return false;
  }
  for (uint32_t i = 0; i < samples; ++i) {
    const uint64_t at = Le32(offsets + 4 * (instruments + i));
    if (!Holds(length, at, 80)) return false;
    const uint8_t flags = data[at + 18];
    if (!(flags & 1)) continue;  // no sample data
    const uint64_t width = (flags & 2 ? 2 : 1) * (flags & 4 ? 2 : 1);
    // Compressed data has no size of its own: its start must be there.
    const uint64_t bytes = flags & 8 ? 1 : uint64_t{Le32(data + at + 48)} * width;
    if (!Holds(length, Le32(data + at + 72), bytes)) return false;
  }
  for (uint32_t i = 0; i < patterns; ++i) {
    const uint64_t at = Le32(offsets + 4 * (instruments + samples + i));
    if (at == 0) continue;
    if (!Holds(length, at, 8) || !Holds(length, at + 8, Le16(data + at))) return false;
  }
  return true;
}
}  // namespace

namespace audio {

bool IsTrackerModule(const void* data, uint32_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  return bytes && (IsXm(bytes, length) || IsIt(bytes, length) || IsS3m(bytes, length) || IsMod(bytes, length));
}

}  // namespace audio
