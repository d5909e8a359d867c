/*
 * Loads pixmaps and meshes through a converted copy kept beside the source, and saves them through
 * the filter class that the name picks. loadPixmap and loadMesh share one template, loadWithCopy.
 * It takes what differs between the two resource kinds from PixmapKind or MeshKind: the copy's
 * extension, how a filter is found and made, whether a copy is wanted, how the copy is written,
 * and whether an existing copy still matches present settings. Each read or write makes a fresh
 * filter object for that call only.
 */
#include "platform/filters/filter.h"

#include <set>

#include "core/objects/class_builder.h"
#include "core/resources/folder_resource_man.h"
#include "core/resources/resource_man.h"
#include "core/resources/resource_request.h"
#include "core/system/log.h"
#include "core/text/text_helpers.h"
#include "platform/device.h"
#include "platform/filters/filter_registry.h"
#include "platform/filters/mesh_binary_filter.h"
#include "platform/mesh.h"
#include "platform/pixmap_source.h"
#include "platform/pixmap.h"

// Script names map to the methods built here once, on first call. Script "loadPixmap" reaches
// scriptLoadPixmap, not loadPixmap, while "loadMesh", "saveMesh" and "savePixmap" call the C++
// methods directly.
const ClassInfo& TFilter::staticClassInfo() {
  using F = TFilter;
  static const ClassInfo info = ClassBuilder<F>("TFilter")
                                    .method("loadMesh", &F::loadMesh)
                                    .method("loadPixmap", &F::scriptLoadPixmap)
                                    .method("loadRGBAFile", &F::scriptLoadRGBAFile)
                                    .method("saveRGBAFile", &F::scriptSaveRGBAFile)
                                    .method("saveMesh", &F::saveMesh)
                                    .method("savePixmap", &F::savePixmap)
                                    .build();
  return info;
}

namespace {
// What differs between pixmaps and meshes in the converted-copy rule.
struct PixmapKind {
  static constexpr char16_t kCopyExtension[] = u".pixmap";
  static const TFilterClass* find(const WideString& name) { return FindPixmapFilter(name); }
  static constexpr char16_t kKindName[] = u"pictures";
  static std::string readable() { return PixmapFilterExtensions(); }
  // The filter object lives only for this read and is freed when `filter` goes out of scope. A
  // class whose maker yields no pixmap filter gives nil.
  static TPixmap* read(const TFilterClass& cls, TFilter& owner, TResourceMan* manager, const WideString& name) {
    TPixmapFilterPtr filter = MakePixmapFilter(cls, owner.applet(), owner.host());
    return filter ? filter->readPixmap(manager, name) : nullptr;
  }
  static bool write(const TFilterClass& cls, TFilter& owner, TResourceMan* manager, const WideString& name,
                    TPixmap* pixmap) {
    TPixmapFilterPtr filter = MakePixmapFilter(cls, owner.applet(), owner.host());
    return filter && filter->writePixmap(manager, name, pixmap);
  }
  // A JPEG picture is kept without a copy: the raw copy would only be
  // larger. The test is on the name as given, case and all.
  static bool copyWanted(const WideString& name) { return name.find(u".jpg") == WideString::npos; }
  static bool writeCopy(const TFilterClass& cls, TFilter& owner, TResourceMan* manager, const WideString& copy,
                        TPixmap* pixmap) {
    return write(cls, owner, manager, copy, pixmap);
  }
  // A pixmap copy records nothing beyond itself, so only the age test in loadWithCopy decides
  // whether it is made again.
  static bool copyMadeAsNow(TFilter&, TResourceMan*, const WideString&, const WideString&) { return true; }
};

struct MeshKind {
  static constexpr char16_t kCopyExtension[] = u".mesh";
  static const TFilterClass* find(const WideString& name) { return FindMeshFilter(name); }
  static constexpr char16_t kKindName[] = u"meshes";
  static std::string readable() { return MeshFilterExtensions(); }
  static TMesh* read(const TFilterClass& cls, TFilter& owner, TResourceMan* manager, const WideString& name) {
    TMeshFilterPtr filter = MakeMeshFilter(cls, owner.applet(), owner.host());
    return filter ? filter->readMesh(manager, name) : nullptr;
  }
  static bool write(const TFilterClass& cls, TFilter& owner, TResourceMan* manager, const WideString& name,
                    TMesh* mesh) {
    TMeshFilterPtr filter = MakeMeshFilter(cls, owner.applet(), owner.host());
    return filter && filter->writeMesh(manager, name, mesh);
  }
  static bool copyWanted(const WideString&) { return true; }
  // Without a host the scale is 1, so copies made then are compared against 1.
  static float modelScale(TFilter& owner) { return owner.host() ? owner.host()->filterModelScale() : 1.0f; }
  // The copy notes the model scale it was made at.
  static bool writeCopy(const TFilterClass&, TFilter& owner, TResourceMan* manager, const WideString& copy,
                        TMesh* mesh) {
    // Unlike a pixmap copy, a mesh copy is not written by the copy's own filter class, so
    // copyFilter only has to exist.
    return WriteMeshCopy(manager, copy, mesh, modelScale(owner));
  }
  // A model's copy holds what the model looked like when it was made: the
  // scale of that time and, for an MD3 model, the animations of its ".aaf"
  // list. It is made again when either has changed since.
  static bool copyMadeAsNow(TFilter& owner, TResourceMan* manager, const WideString& name, const WideString& copy) {
    // "hero.md3" gives the list "hero.aaf". The list only counts when the source's filter is the
    // MD3 one and the list exists.
    const WideString list = StripExtensionW(name) + u".aaf";
    const TFilterClass* source = FindMeshFilter(name);
    if (source && source->info->name() == "TMeshMD3Filter" && manager->streamExists(list) &&
        IsCacheOutdated(manager, list, copy)) {
      return false;
    }
    // Any difference in scale re-imports. A copy made at 1.0 and read with a host scale of 2.0 is
    // rebuilt.
    return MeshCopyScale(manager, copy) == modelScale(owner);
  }
};
}  // namespace

namespace {
// "hero.tga" would show the built-in skin picture without a word: the author
// hears which kinds of file are read.
template <typename Kind>
void reportUnreadable(TResourceMan* manager, const WideString& name) {
  const size_t dot = name.rfind(u'.');
  // A dot followed by a slash belongs to a folder name, as in "maps.v2/hero", so the name has no
  // extension to report.
  if (dot == WideString::npos || name.find_first_of(u"\\/", dot) != WideString::npos) return;
  if (!manager->streamExists(name)) return;  // named as missing by the cache
  static std::set<WideString> told;
  // Each name is reported once per run, case ignored: "Hero.TGA" after "hero.tga" stays silent.
  if (!told.insert(LowerCaseAsciiW(name)).second) return;
  const WideString by = ResourceRequest::current();
  LogError(u"No filter reads " + name.substr(dot) + u" files (" + Kind::kKindName + u": " +
           AnsiToWide(Kind::readable()) + u")" + (by.empty() ? WideString() : u", named by " + by));
}
}  // namespace

template <typename Resource, typename Kind>
Resource* TFilter::loadWithCopy(TResourceMan* manager, const WideString& name) {
  if (!manager) return nullptr;
  // "hero.tga" gives "hero.pixmap". A name that already ends in the copy extension makes copy
  // equal name, and then no copy is ever written over it.
  const WideString copy = StripExtensionW(name) + Kind::kCopyExtension;
  const TFilterClass* sourceFilter = Kind::find(name);
  // Nil when no registered class takes the copy's extension. The copy is then neither read nor,
  // for pixmaps, written.
  const TFilterClass* copyFilter = Kind::find(copy);
  const bool copyExists = manager->streamExists(copy);
  auto readCopy = [&]() -> Resource* {
    return copyExists && copyFilter ? Kind::read(*copyFilter, *this, manager, copy) : nullptr;
  };
  auto import = [&]() -> Resource* {
    Resource* made = Kind::read(*sourceFilter, *this, manager, name);
    // An archive or the built-in files keep no copies: the resource stays in memory.
    if (made && copy != name && Kind::copyWanted(name) && ResourceManagerKeepsFiles(manager)) {
      if (!copyFilter || !Kind::writeCopy(*copyFilter, *this, manager, copy, made)) {
        LogError(u"Can't write converted copy " + copy + u": " + name + u" stays in memory only");
      }
    }
    return made;
  };
  // No filter reads the source, so only an existing copy can supply the resource, for example a
  // ".pixmap" left beside an unreadable file.
  if (!sourceFilter) {
    Resource* copied = readCopy();
    if (!copied) reportUnreadable<Kind>(manager, name);
    return copied;
  }
  const bool sourceExists = manager->streamExists(name);
  // Import when the source exists without a copy, when IsCacheOutdated reports the copy older than
  // the source, or when both exist but the copy no longer matches the present settings. If neither
  // file exists, the resource comes back nil.
  if ((sourceExists && !copyExists) || (copyExists && IsCacheOutdated(manager, name, copy)) ||
      (sourceExists && copyExists && copy != name && !Kind::copyMadeAsNow(*this, manager, name, copy))) {
    return import();
  }
  Resource* result = readCopy();
  // A copy that cannot be read gives way to its source.
  if (!result && sourceExists && copy != name) result = import();
  return result;
}

TPixmap* TFilter::loadPixmap(TResourceMan* manager, const WideString& name) {
  // A texture the device cannot make names this file, whoever asked for it.
  const PixmapSource source(name);
  return loadWithCopy<TPixmap, PixmapKind>(manager, name);
}

TMesh* TFilter::loadMesh(TResourceMan* manager, const WideString& name) {
  return loadWithCopy<TMesh, MeshKind>(manager, name);
}

// The image is emptied first, so a call that fails before reading leaves it empty.
bool TFilter::loadRGBAFile(TResourceMan* manager, const AnsiString& name, TArgbImage& image) {
  image = TArgbImage{};
  if (!manager) return false;
  const WideString source = AnsiToWide(name);
  const WideString copy = StripExtensionW(source) + PixmapKind::kCopyExtension;
  const TFilterClass* cls = FindPixmapFilter(copy);
  WideString chosen = source;
  // Here the copy is preferred whenever it exists and a class takes it, with no age or settings
  // test as loadWithCopy makes.
  if (cls && manager->streamExists(copy)) {
    chosen = copy;
  } else {
    cls = FindPixmapFilter(source);
  }
  TPixmapFilterPtr filter = cls ? MakePixmapFilter(*cls, applet(), host_) : nullptr;
  // Each test short-circuits: no class, no filter object, or a filter without plain-buffer reading
  // gives false without reading.
  return filter && filter->hasReadRGBA() && filter->readRGBA(manager, chosen, image);
}

bool TFilter::saveRGBAFile(const TArgbImage& /*image*/, const AnsiString& /*name*/) {
  // Every registered format writes device pixmaps only.
  return false;
}

bool TFilter::savePixmap(TResourceMan* manager, const WideString& name, TPixmap* pixmap) {
  const TFilterClass* cls = FindPixmapFilter(name);
  // A name whose class only reads gives false, and nothing is written.
  return cls && cls->canWrite() && PixmapKind::write(*cls, *this, manager, name, pixmap);
}

bool TFilter::saveMesh(TResourceMan* manager, const WideString& name, TMesh* mesh) {
  const TFilterClass* cls = FindMeshFilter(name);
  return cls && cls->canWrite() && MeshKind::write(*cls, *this, manager, name, mesh);
}

void TFilter::scriptLoadPixmap(TObject* holder, const WideString& name) {
  // An object that is both a pixmap holder and a resource manager is treated as a holder.
  if (auto* pixmapHolder = dynamic_cast<TPixmapHolder*>(holder)) {
    pixmapHolder->holdPixmapFile(name);
  } else if (auto* manager = dynamic_cast<TResourceMan*>(holder)) {
    TPixmap* pixmap = loadPixmap(manager, name);
    TDevice* device = host_ ? host_->filterDevice() : nullptr;
    // The pixmap is only read so that its converted copy gets made; with no device it is not
    // destroyed here.
    if (pixmap && device) device->DestroyPixmap(pixmap);
  }
}

bool TFilter::scriptLoadRGBAFile(TResourceMan* manager, const AnsiString& name) {
  TArgbImage image;
  return loadRGBAFile(manager, name, image);
}

bool TFilter::scriptSaveRGBAFile(const AnsiString& name, int32_t height, int32_t width) {
  // Width and height are built from the script's arguments but never written, since saveRGBAFile
  // returns false for any image.
  TArgbImage image{width, height, {}};
  return saveRGBAFile(image, name);
}
