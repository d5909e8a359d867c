/*
 * Loads, builds and saves the glyph set behind system fonts: a glyph table read from
 * "<base>.fnbin" or "<base>.fn" with its atlas from "<base>.png", or a table made afresh and
 * rasterised by a subclass. The atlas is a device pixmap. FillAtlas makes it from ARGB words and
 * keeps a copy of them while rebuilding is allowed; StoreAtlas turns that copy into the PNG, so
 * the copy lives from a rasterisation until its store. Every load or build first records the
 * manager, base name, style, size and family through SetFields, which later saves and the family
 * check read. Family checks wait in one shared list until RunChecksLeft runs them.
 */
#include "platform/fonts/sys_font.h"

#include <algorithm>

#include "compat/win32/file_system.h"
#include "core/objects/class_builder.h"
#include "core/resources/folder_resource_man.h"
#include "core/resources/resource_man.h"
#include "core/resources/stream.h"
#include "core/system/log.h"
#include "platform/device.h"
#include "platform/device_host.h"
#include "platform/filters/abstract_filter.h"
#include "platform/filters/filter.h"
#include "platform/pixmap_source.h"

// Built on the first call, then shared by every later one.
const ClassInfo& T3DSysFont::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<T3DSysFont>("T3DSysFont").build();
  return info;
}

namespace {
// Codes 1040 to 1103 are the Cyrillic capitals and small letters. AddCyrillic makes the table at
// least 1103 records long before enabling them.
constexpr uint32_t kCyrillicFirst = 1040;
constexpr uint32_t kCyrillicLast = 1103;
constexpr size_t kCyrillicTableSize = 1103;

// `found` says only whether the stream opened. When the size is not positive, is over 1 GiB or is
// not read in full, `found` stays true and the bytes come back empty, so the caller parses empty
// data instead of treating the file as absent.
std::vector<uint8_t> ReadAll(TResourceMan* manager, const WideString& name, bool& found) {
  std::vector<uint8_t> bytes;
  TStreamPtr stream = OpenFilterStream(manager, name, fmOpenRead);
  found = stream != nullptr;
  if (!stream) return bytes;
  // Only what lies after the stream's current position is read.
  int64_t size = stream->Size() - stream->Position();
  if (size <= 0 || size > (int64_t{1} << 30)) return bytes;
  bytes.resize(static_cast<size_t>(size));
  if (!stream->ReadExact(bytes.data(), size)) bytes.clear();
  return bytes;
}

// A folder manager's "cache\" folder is made on first use.
void MakeFolderFor(TResourceMan* manager, const WideString& name) {
  // Managers other than folder managers get no folder made.
  auto* folder = dynamic_cast<TFolderResourceMan*>(manager);
  if (!folder) return;
  std::string path = ToSystemPath(folder->fullPath(name));
  size_t slash = path.find_last_of('/');
  // Only the file's parent directories are made; a path whose only slash is its first character
  // has none to make.
  if (slash != std::string::npos && slash > 0) ForceDirectories(path.substr(0, slash));
}

void WriteCacheFile(TResourceMan* manager, const WideString& name, const std::vector<uint8_t>& bytes) {
  MakeFolderFor(manager, name);
  if (!ResourceManagerKeepsFiles(manager)) return;  // an archive: the font stays in memory
  // A failed write is logged and nothing more; the font already in memory is unaffected.
  if (!WriteFilterFile(manager, name, bytes)) LogError(u"Can't write " + name);
}

void LogInvalid(const std::string& fileName) { LogError(u"Invalide font file " + AnsiToWide(fileName)); }
}  // namespace

// The atlas is released before the base class's own teardown runs.
void T3DSysFont::Destroy() {
  ReleaseAtlas();
  inherited::Destroy();
}

// Without a host there is no filter, and loading or saving the atlas does nothing.
TFilter* T3DSysFont::filter() const { return host() ? host()->fontFilter() : nullptr; }

void T3DSysFont::ReleaseAtlas() {
  if (!atlas_) return;
  // The atlas goes with its device when the device goes first.
  TDevice* holder = device();
  // Only a pixmap the device still lists is destroyed, so one its device already freed is not
  // freed again; either way the font forgets it.
  if (holder && std::find(holder->pixmaps().begin(), holder->pixmaps().end(), atlas_) != holder->pixmaps().end()) {
    holder->DestroyPixmap(atlas_);
  }
  atlas_ = nullptr;
}

bool T3DSysFont::FillAtlas(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height) {
  // The old atlas and kept copy go first, so a failure below leaves no atlas rather than a stale
  // one.
  ReleaseAtlas();
  keptCopy_.clear();
  TDevice* target = device();
  if (!target) return false;
  const WideString atlasName = u"the font " + AnsiToWide(family_ + " " + std::to_string(size_));
  const PixmapSource source(atlasName);
  atlas_ = target->CreatePixmap(static_cast<int32_t>(width), static_cast<int32_t>(height));
  if (!atlas_) return false;
  uint32_t* bits = nullptr;
  int32_t pitch = 0;
  if (target->LockPixmapRectARGB(atlas_, {0, 0, atlas_->width(), atlas_->height()}, false, bits, pitch)) {
    // Rows are copied one by one because the pitch is in bytes and may exceed width × 4. For
    // example, at pitch 512, row 2 starts 1024 bytes in.
    for (uint32_t y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(bits) + static_cast<ptrdiff_t>(y) * pitch);
      std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(y) * width, width, row);
    }
    target->UnlockPixmap(atlas_);
  }
  // The copy is what StoreAtlas later rebuilds the atlas from and saves.
  if (table_.allowRebuild) keptCopy_ = pixels;
  return true;
}

void T3DSysFont::SetFields(TResourceMan* manager, const std::string& baseName, int32_t style, int32_t size,
                           const std::string& family) {
  manager_ = manager;
  baseName_ = baseName;
  style_ = style;
  size_ = size;
  family_ = family;
  // CheckFamily is virtual and does nothing here; a subclass may queue a check for later.
  CheckFamily();
}

namespace {
// One list for all fonts, made on first use.
std::vector<std::function<void()>>& ChecksLeft() {
  static std::vector<std::function<void()>> checks;
  return checks;
}
}  // namespace

void T3DSysFont::LeaveForLater(std::function<void()> check) { ChecksLeft().push_back(std::move(check)); }

void T3DSysFont::RunChecksLeft() {
  // This runs after each frame, so the usual empty case returns before any work.
  if (ChecksLeft().empty()) return;
  std::vector<std::function<void()>> checks;
  // Swapping the list out first means a check that leaves another for later adds it to the fresh
  // list for the next call, not to the loop running now.
  checks.swap(ChecksLeft());
  for (const auto& check : checks) check();
}

// Without a filter or manager the atlas stays null, so the loaders below report false.
void T3DSysFont::LoadAtlas() {
  ReleaseAtlas();
  keptCopy_.clear();
  TFilter* loader = filter();
  if (loader && manager_) atlas_ = loader->loadPixmap(manager_, AnsiToWide(baseName_ + ".png"));
}

bool T3DSysFont::LoadFnbin(TResourceMan* manager, const std::string& baseName, int32_t style, int32_t size,
                           const std::string& family) {
  SetFields(manager, baseName, style, size, family);
  bool found = false;
  std::vector<uint8_t> bytes = ReadAll(manager, AnsiToWide(baseName + ".fnbin"), found);
  // A missing file returns false without a log; only a file that is there but does not parse is
  // logged.
  if (!found) return false;
  bool signatureOk = false;
  if (!ReadFontBinary(bytes.data(), bytes.size(), table_, signatureOk)) {
    LogInvalid(baseName + ".fnbin");
    return false;
  }
  LoadAtlas();
  // Success needs both the table and the PNG atlas.
  return atlas_ != nullptr;
}

bool T3DSysFont::LoadFn(TResourceMan* manager, const std::string& baseName, int32_t style, int32_t size,
                        const std::string& family) {
  SetFields(manager, baseName, style, size, family);
  bool found = false;
  std::vector<uint8_t> bytes = ReadAll(manager, AnsiToWide(baseName + ".fn"), found);
  if (!found) return false;
  // The bytes are taken as text unchanged.
  if (!ReadFontText(std::string(bytes.begin(), bytes.end()), table_)) {
    LogInvalid(baseName + ".fn");
    return false;
  }
  LoadAtlas();
  return atlas_ != nullptr;
}

void T3DSysFont::SaveFnbin(TResourceMan* manager, const std::string& baseName) {
  // A null manager saves nothing.
  if (manager) WriteCacheFile(manager, AnsiToWide(baseName + ".fnbin"), WriteFontBinary(table_));
}

void T3DSysFont::SaveFn(TResourceMan* manager, const std::string& baseName) {
  if (!manager) return;
  std::string text = WriteFontText(table_);
  WriteCacheFile(manager, AnsiToWide(baseName + ".fn"), std::vector<uint8_t>(text.begin(), text.end()));
}

void T3DSysFont::StoreAtlas(TResourceMan* manager, const std::string& baseName) {
  // Nothing kept means nothing to store: the atlas came from a cache file, or rebuilding was off
  // when it was made.
  if (keptCopy_.empty()) return;
  // The copy is moved out because FillAtlas clears keptCopy_ before it reads the pixels.
  std::vector<uint32_t> pixels = std::move(keptCopy_);
  bool rebuild = table_.allowRebuild;
  table_.allowRebuild = false;  // no second copy of what is being stored
  FillAtlas(pixels, table_.atlasWidth, table_.atlasHeight);
  // The flag is restored, but keptCopy_ stays empty, so hasKeptCopy is false once stored, even if
  // the device made no atlas.
  table_.allowRebuild = rebuild;
  TFilter* saver = filter();
  // The atlas is remade even when it cannot then be saved.
  if (!atlas_ || !manager || !saver) return;
  WideString name = AnsiToWide(baseName + ".png");
  MakeFolderFor(manager, name);
  saver->savePixmap(manager, name, atlas_);
}

void T3DSysFont::BuildFromSystem(TResourceMan* manager, const std::string& baseName, int32_t style, int32_t size,
                                 const std::string& family) {
  SetFields(manager, baseName, style, size, family);
  // A fresh table drops every glyph and cell a previous load left.
  table_ = TGlyphTable{};
  table_.allowRebuild = true;
  // With the table starting at code 32, these 95 records are the codes 32 to 126.
  table_.glyphs.assign(95, TGlyphRecord{});
  for (TGlyphRecord& glyph : table_.glyphs) glyph.enabled = true;
  AddCyrillic();
  Rasterize();
}

void T3DSysFont::AddCyrillic() {
  // The table only grows, so glyphs enabled beyond it stay.
  if (table_.glyphs.size() < kCyrillicTableSize) table_.glyphs.resize(kCyrillicTableSize);
  for (uint32_t code = kCyrillicFirst; code <= kCyrillicLast; ++code) {
    // Example: 'А' (1040) is record 1040 − 32 = 1008.
    table_.glyphs[code - kFirstGlyphCode].enabled = true;
  }
}

void T3DSysFont::AddChars(const WideString& text) {
  bool changed = false;
  for (char16_t c : text) {
    // Surrogate halves are passed over, since a pair stands for one character beyond the table.
    if (c < kFirstGlyphCode || (c >= 0xD800 && c <= 0xDFFF)) continue;
    size_t index = c - kFirstGlyphCode;
    // Example: code 1200 in a 1103-record table needs index 1168, so the table grows to 1169
    // records.
    if (index >= table_.glyphs.size()) table_.glyphs.resize(index + 1);
    if (!table_.glyphs[index].enabled) {
      table_.glyphs[index].enabled = true;
      changed = true;
    }
  }
  // One call rasterises at most once, however many codes it enabled; a font that may not rebuild
  // only marks them.
  if (changed && table_.allowRebuild) Rasterize();
}
