#include "platform/sound/sound_engine_bass.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/resources/resource_man.h"
#include "core/resources/stream.h"
#include "core/system/log.h"
#include "core/text/text_helpers.h"
#include "platform/sound/audio_functions.h"
#include "platform/sound/music_file.h"

namespace {
int liveEngineCount = 0;
bool initialised = false;

const TAudioFunctions& Audio() { return TAudioLibrary::functions(); }

int VolumeOf(float volume) { return static_cast<int>(volume * 100.0f); }

// Larger sound files are refused rather than read into memory.
constexpr int64_t kLargestSoundFile = 256 << 20;

// The resource's stream at its start, or nothing when the name does not
// open or the file is too large.
TStream* OpenSoundFile(TResourceMan* manager, const WideString& name) {
  TStream* stream = manager ? manager->createStream(name, fmOpenRead) : nullptr;
  if (!stream) return nullptr;
  if (stream->Size() > kLargestSoundFile) {
    LogError(u"Sound file too large: " + name);
    stream->Free();
    return nullptr;
  }
  stream->SetPosition(0);
  return stream;
}

// The rest of the stream, which is freed.
std::vector<uint8_t> ReadAndFree(TStream* stream) {
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(stream->Remaining(), 0)));
  const int64_t got = stream->Read(bytes.data(), static_cast<int64_t>(bytes.size()));
  bytes.resize(static_cast<size_t>(std::max<int64_t>(got, 0)));
  stream->Free();
  return bytes;
}

// The whole resource, or nothing when the name does not open.
bool ReadResource(TResourceMan* manager, const WideString& name, std::vector<uint8_t>& bytes) {
  TStream* stream = OpenSoundFile(manager, name);
  if (!stream) return false;
  bytes = ReadAndFree(stream);
  return true;
}

// What a streamed music is read from, by the library's own thread while it
// plays: a file of its own as it is (nothing is held in memory); anything
// else (an archive's entry, whose shared structures are not safe to touch
// from that thread) as one copy in memory.
TStream* MusicSource(TStream* stream) {
  if (dynamic_cast<TFileStream*>(stream)) return stream;
  return new TMemoryStream(ReadAndFree(stream));
}

// Whether the start of the file is a tracker module's (XM, IT, S3M, or a
// MOD's tag at byte 1080) and not a recording's: other data is refused
// before the rest of it is read. The library checks the whole module again.
bool HasTrackerHeader(TStream& stream) {
  char head[1084] = {};
  const int64_t got = stream.Read(head, sizeof head);
  stream.SetPosition(0);
  const std::string_view start(head, static_cast<size_t>(std::max<int64_t>(got, 0)));
  for (const char* recording : {"RIFF", "OggS", "fLaC", "ID3", "FORM"}) {
    if (start.starts_with(recording)) return false;
  }
  if (start.starts_with("Extended Module: ") || start.starts_with("IMPM")) return true;
  if (start.size() >= 48 && start.substr(44, 4) == "SCRM") return true;
  if (start.size() < sizeof head) return false;
  return std::all_of(head + 1080, head + 1084, [](char c) { return c >= 0x20 && c < 0x7F; });
}

bool IsStreamedName(const WideString& name) {
  const WideString lower = LowerCaseW(name);
  return lower.find(u".ogg") != WideString::npos || lower.find(u".mp3") != WideString::npos;
}

void InitialiseLibrary() {
  LogInfo(u"Soun1dEngine - BASS - create");
  bool opened = Audio().Init(kAudioDefaultDevice, 44100, 0, nullptr, nullptr) != 0;
  if (!opened) {
    LogError(u"BASS: Error initializing audio!");
    opened = Audio().Init(kAudioNoSoundDevice, 44100, 0, nullptr, nullptr) != 0;
    if (!opened) LogError(u"BASS: Error initializing nosound!");
  }
  // With no device at all there is nothing to start or to free later.
  if (!opened) return;
  Audio().Start();
  initialised = true;
}
}  // namespace

const ClassInfo& TSoundEngineBass::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<TSoundEngineBass>("TSoundEngineBass").build();
  return info;
}

void RegisterSoundEngine() { SetSoundEngineClass(&TSoundEngineBass::staticClassInfo()); }

int TSoundEngineBass::liveEngines() { return liveEngineCount; }
bool TSoundEngineBass::libraryInitialised() { return initialised; }

void TSoundEngineBass::Create(TObject* owner) {
  if (liveEngineCount == 0 && !TAudioLibrary::Load()) LogError(u"Can't load Bass");
  ++liveEngineCount;
  inherited::Create(owner);
  if (TAudioLibrary::loaded() && !initialised) InitialiseLibrary();
  enabled_ = initialised;
}

void TSoundEngineBass::Destroy() {
  destroyAll();
  --liveEngineCount;
  if (liveEngineCount == 0) {
    if (initialised) {
      initialised = false;
      Audio().Free();
      LogInfo(u"SoundEngine - BASS - finished");
    }
    TAudioLibrary::Unload();
  }
  enabled_ = false;
  inherited::Destroy();
}

// ---- volumes and pause ----------------------------------------------------------------

void TSoundEngineBass::setSoundVolume(float volume) {
  // Kept also while disabled, so that sound is at the right level once it plays.
  inherited::setSoundVolume(volume);
  if (!enabled_) return;
  for (TSound* sound : sounds_) {
    Audio().ChannelSetAttributes(sound->channel, kAudioKeepFrequency, VolumeOf(volume), kAudioKeepPanning);
  }
}

void TSoundEngineBass::setMusicVolume(float volume) {
  inherited::setMusicVolume(volume);
  if (!enabled_) return;
  for (TMusic* music : musics_) {
    setMusicChannelVolume(music);
    LogInfo(u"music volume " + FloatToWideStr(volume));
  }
}

void TSoundEngineBass::setMusicChannelVolume(TMusic* music) {
  Audio().ChannelSetAttributes(music->handle, kAudioKeepFrequency, VolumeOf(musicVolume()), kAudioKeepPanning);
}

void TSoundEngineBass::setPause(bool value) {
  if (!enabled_ || value == pause()) return;
  inherited::setPause(value);
  for (TMusic* music : musics_) {
    if (value) {
      if (Audio().ChannelIsActive(music->handle) != kAudioPlaying) continue;
      Audio().ChannelPause(music->handle);
      music->pausedByEngine = true;
    } else if (music->pausedByEngine) {
      // A music first started while paused has never had its volume set.
      setMusicChannelVolume(music);
      Audio().ChannelPlay(music->handle, 0);
      music->pausedByEngine = false;
    }
  }
}

// ---- sounds -------------------------------------------------------------------------------

TSound* TSoundEngineBass::LoadSound(TResourceMan* manager, const WideString& name) {
  std::vector<uint8_t> bytes;
  if (!enabled_ || !ReadResource(manager, name, bytes)) return nullptr;
  auto* sound = New<TSound>(this);
  sound->sample = Audio().SampleLoad(1, bytes.data(), 0, static_cast<uint32_t>(bytes.size()), 6, 0);
  if (sound->sample) {
    sound->channel = Audio().SampleGetChannel(sound->sample, 0);
  } else {
    LogError(u"Can't load sound " + name);
  }
  sounds_.push_back(sound);
  return sound;
}

void TSoundEngineBass::DestroySound(TSound*& sound) {
  if (!enabled_ || !sound) return;
  Audio().SampleFree(sound->sample);
  inherited::DestroySound(sound);
}

void TSoundEngineBass::PlaySound(TSound* sound) {
  if (!enabled_ || !sound) return;
  Audio().ChannelSetAttributes(sound->channel, kAudioKeepFrequency, VolumeOf(soundVolume()), kAudioKeepPanning);
  Audio().ChannelPlay(sound->channel, 1);
}

void TSoundEngineBass::StopSound(TSound* sound) {
  if (enabled_ && sound) Audio().ChannelPause(sound->channel);
}

// ---- music ----------------------------------------------------------------------------------

TMusic* TSoundEngineBass::LoadMusic(TResourceMan* manager, const WideString& name) {
  TStream* file = enabled_ ? OpenSoundFile(manager, name) : nullptr;
  if (!file) return nullptr;
  auto* music = New<TMusic>(this);
  if (IsStreamedName(name)) {
    music->streamed = true;
    music->stream = MusicSource(file);
    music->handle = Audio().StreamCreateFileUser(0, kAudioLoop, MusicFileProc, music->stream);
    // The library closes the stream when it is done with it, also when it
    // could not make the music.
    if (!music->handle) music->stream = nullptr;
  } else if (HasTrackerHeader(*file)) {
    const std::vector<uint8_t> bytes = ReadAndFree(file);
    music->handle = Audio().MusicLoad(1, bytes.data(), 0, static_cast<uint32_t>(bytes.size()), kAudioLoop, 0);
  } else {
    file->Free();
  }
  if (!music->handle) LogError(u"Can't load music " + name);
  musics_.push_back(music);
  return music;
}

void TSoundEngineBass::DestroyMusic(TMusic*& music) {
  if (!enabled_ || !music) return;
  Audio().ChannelStop(music->handle);
  if (music->streamed) {
    Audio().StreamFree(music->handle);
    music->stream = nullptr;
  } else {
    Audio().MusicFree(music->handle);
  }
  inherited::DestroyMusic(music);
}

void TSoundEngineBass::PlayMusic(TMusic* music) {
  if (!enabled_ || !music) return;
  if (pause()) {
    music->pausedByEngine = true;
    return;
  }
  setMusicChannelVolume(music);
  Audio().ChannelPlay(music->handle, 0);
}

void TSoundEngineBass::PauseMusic(TMusic* music) {
  if (enabled_ && music) Audio().ChannelPause(music->handle);
}

void TSoundEngineBass::StopMusic(TMusic* music) {
  if (enabled_ && music) Audio().ChannelStop(music->handle);
}
