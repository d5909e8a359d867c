/*
 * Keeps the program-wide list of filter classes and answers which class takes a file name, which
 * extensions a kind reads, and makes filter objects of a class. Lookups walk the list in
 * registration order and stop at the first class of the wanted kind that accepts the name. The
 * kind is told by ClassInfo ancestry, so pixmap and mesh filters share one list.
 */
#include "platform/filters/filter_registry.h"

#include <set>
#include <vector>

#include "core/objects/class_info.h"

namespace {
// A function-local static is built on first use, so registrations made during static
// initialisation in other files find it ready.
std::vector<TFilterClass>& Registry() {
  static std::vector<TFilterClass> registry;
  return registry;
}

const TFilterClass* FindFilter(std::string_view name, const ClassInfo& kind) {
  for (const TFilterClass& filter : Registry()) {
    if (filter.info && filter.info->inheritsFrom(kind) && filter.acceptsFile(name)) return &filter;
  }
  return nullptr;
}

template <typename Filter>
std::unique_ptr<Filter, FreeDeleter> MakeFilter(const TFilterClass& filter, TObject* owner, TFilterHost* host) {
  // When the class makes an object of another kind, that object is freed and nil comes back, so
  // callers only ever hold a filter of the type asked for.
  TObject* made = filter.info ? filter.info->create(owner) : nullptr;
  auto* typed = dynamic_cast<Filter*>(made);
  if (!typed) {
    if (made) made->Free();
    return nullptr;
  }
  typed->setHost(host);
  return std::unique_ptr<Filter, FreeDeleter>(typed);
}
}  // namespace

bool TFilterClass::acceptsFile(std::string_view name) const {
  // An empty extension never matches, though find would report an empty string at position 0.
  // "Hero.PNG" is lower-cased and contains ".png".
  return !extension.empty() && LowerCaseAscii(name).find(extension) != std::string::npos;
}

void RegisterFilter(const TFilterClass& filter) {
  // Duplicates are judged by class alone, so a second registration with another extension is
  // dropped and the first extension stays.
  for (const TFilterClass& known : Registry()) {
    if (known.info == filter.info) return;
  }
  Registry().push_back(filter);
}

namespace {
std::string FilterExtensions(const ClassInfo& kind) {
  // Each extension once, compared whole: ".tif" is not already listed
  // because ".tiff" is.
  std::set<std::string> listed;
  std::string list;
  for (const TFilterClass& filter : Registry()) {
    // Write-only classes are left out: the list tells an author which files can be read.
    if (!filter.info || !filter.info->inheritsFrom(kind) || !(filter.capabilities & kFilterCanRead)) continue;
    if (!listed.insert(filter.extension).second) continue;
    list += (list.empty() ? "" : ", ") + filter.extension;
  }
  return list;
}
}  // namespace

std::string PixmapFilterExtensions() { return FilterExtensions(TPixmapFilter::staticClassInfo()); }

std::string MeshFilterExtensions() { return FilterExtensions(TMeshFilter::staticClassInfo()); }

const TFilterClass* FindPixmapFilter(std::string_view name) {
  return FindFilter(name, TPixmapFilter::staticClassInfo());
}

const TFilterClass* FindMeshFilter(std::string_view name) { return FindFilter(name, TMeshFilter::staticClassInfo()); }

// Wide names are matched as UTF-8 against the extensions.
const TFilterClass* FindPixmapFilter(const WideString& name) { return FindPixmapFilter(WideToUtf8(name)); }

const TFilterClass* FindMeshFilter(const WideString& name) { return FindMeshFilter(WideToUtf8(name)); }

TPixmapFilterPtr MakePixmapFilter(const TFilterClass& filter, TObject* owner, TFilterHost* host) {
  return MakeFilter<TPixmapFilter>(filter, owner, host);
}

TMeshFilterPtr MakeMeshFilter(const TFilterClass& filter, TObject* owner, TFilterHost* host) {
  return MakeFilter<TMeshFilter>(filter, owner, host);
}
