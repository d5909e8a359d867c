#pragma once
// OGG Vorbis files written by libsndfile, 44.1 kHz stereo (link SNDFILE).
#include <sndfile.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

// Writes `seconds` of sound whose sample i (both channels) is `sample(i)`,
// at the encoder's quality (0..1; negative: libsndfile's default), to the
// path; answers the file's bytes (empty when it could not be written).
inline std::string WriteOgg(const std::string& path, int seconds, const std::function<int16_t(size_t)>& sample,
                            double quality = -1) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return {};
  if (quality >= 0) sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  std::vector<int16_t> frames(2 * 44100);
  for (int s = 0; s < seconds; ++s) {
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = sample(static_cast<size_t>(s) * 44100 + i / 2);
    sf_writef_short(file, frames.data(), 44100);
  }
  sf_close(file);
  return TempDir::readFile(path);
}
