/*
 * Serves a game's files from a folder on disk, and falls back to package folders for reads. Every
 * operation first passes the name through fullPath, which resolves it below root_ and answers
 * empty when the name would leave the folder; callers treat that empty path as a refusal.
 * setUsesList turns each listed package into a child manager rooted at a sibling folder. Reads try
 * the game's own folder first and then the packages. Writes stay inside root_ and never reach a
 * package.
 */
#include "core/resources/folder_resource_man.h"

#include "compat/win32/file_system.h"
#include "core/objects/class_builder.h"
#include "core/resources/ext_resource_man.h"
#include "core/resources/resource_man_files.h"
#include "core/resources/resource_path.h"
#include "core/resources/write_places.h"
#include "core/system/log.h"

// Built once, on the first call, by the function-local static: the class system knows these three
// methods by the names given.
const ClassInfo& TFolderResourceMan::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<TFolderResourceMan>("TFolderResourceMan")
                                    .method("createStream", &TFolderResourceMan::createStream)
                                    .method("streamExists", &TFolderResourceMan::streamExists)
                                    .method("FileDate", &TFolderResourceMan::FileDate)
                                    .build();
  return info;
}

namespace {
bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}
}  // namespace

// An empty answer means refused: every caller below stops at an empty path rather than passing it
// on.
std::string TFolderResourceMan::fullPath(const WideString& name) const {
  // The substitution applies to the name alone: a root such as
  // "/home/langley/" must stay as it is.
  std::optional<std::string> path = ResolveBelowRoot(root_, normalizeName(name));
  if (path) return *path;
  LogError(u"Name leaves the game's folder: " + name);
  return {};
}

void TFolderResourceMan::setRoot(const std::string& path) {
  root_ = path;
  // The root always ends in a separator, so that appending "..\\..\\_name" in setUsesList, or a
  // resolved name, lands below it.
  if (!EndsWithSeparator(root_)) root_ += '\\';
  // active_ reflects whether the folder existed when the root was set; it is not checked again
  // later.
  active_ = FolderExists(root_);
}

void TFolderResourceMan::setUsesList(const WideString& text) {
  inherited::setUsesList(text);
  std::vector<Package>& list = packages();
  // i advances only past a kept entry: erase moves the next package into slot i, so it is examined
  // on the next turn.
  for (size_t i = 0; i < list.size();) {
    // A name is checked before it goes into a path. A refused name is logged and dropped.
    if (!IsPlainPackageName(list[i].name)) {
      LogError(u"Package name refused: " + list[i].name);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Two levels up from the root, then "_" plus the name, then "game". For example, root
    // "games\\hero\\game\\" with package "tools" gives
    // "games\\hero\\game\\..\\..\\_tools\\game\\", which is games\\_tools\\game.
    std::string folder = root_ + "..\\..\\_" + WideToUtf8(list[i].name) + "\\game\\";
    // A package without a folder is dropped without a log line.
    if (!FolderExists(folder)) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Each package gets its own manager, made with the same owner() and rooted at the package
    // folder.
    auto* package = New<TFolderResourceMan>(owner());
    package->setRoot(folder);
    list[i].manager = package;
    ++i;
  }
}

// A refused name answers false without asking the packages.
bool TFolderResourceMan::streamExists(const WideString& name) {
  std::string path = fullPath(name);
  if (path.empty()) return false;
  return FileExists(path) || packagesHave(name);
}

TStream* TFolderResourceMan::createStream(const WideString& name, int32_t mode) {
  std::string path = fullPath(name);
  if (path.empty()) return nullptr;
  // Any mode that can write takes this branch, so packages never receive a write.
  if (mode == fmCreate || ModeHasWriteAccess(mode)) {
    // Writes stay in this folder: packages are other games' data, and a link
    // inside the folder must not carry a write out of it (said as for "..").
    if (!PathLiesWithin(path, root_)) {
      LogError(u"Name leaves the game's folder: " + name);
      return nullptr;
    }
    // A further condition on writing below root_; when it refuses, the caller gets null.
    if (!MayWriteBelow(path, root_)) return nullptr;
    return OpenFileByMode(path, mode, true);
  }
  // A file in the game's folder shadows a package file of the same name.
  if (TStream* stream = OpenFileByMode(path, mode, true)) return stream;
  return createStreamFromPackages(name, mode);
}

// -1 means no date: the folder's file is asked first, then the packages.
int32_t TFolderResourceMan::FileDate(const WideString& name) {
  std::string path = fullPath(name);
  if (path.empty()) return -1;
  int32_t date = FileDateOfFile(path);
  return date != -1 ? date : packageFileDate(name);
}

// The same order as FileDate, with nullopt in place of -1.
std::optional<double> TFolderResourceMan::FileTime(const WideString& name) {
  std::string path = fullPath(name);
  if (path.empty()) return std::nullopt;
  std::optional<double> time = FileTimeOfFile(path);
  return time ? time : packageFileTime(name);
}

// A refused folder adds no results. Otherwise each name found is passed to addResult in the order
// it was found.
void TFolderResourceMan::IntFindFilesInDir(const WideString& folder, const WideString& masks) {
  std::vector<WideString> found;
  std::string path = fullPath(folder);
  if (path.empty()) return;
  FindFilesInFolder(path, folder, SplitMasks(masks), found);
  for (WideString& item : found) addResult(item);
}

void TFolderResourceMan::IntFindDirInDir(const WideString& folder) {
  std::vector<WideString> found;
  std::string path = fullPath(folder);
  if (path.empty()) return;
  FindFoldersInFolder(path, folder, found);
  for (WideString& item : found) addResult(item);
}

// A null manager gives false, since dynamic_cast of null yields null.
bool ResourceManagerKeepsFiles(const TResourceMan* manager) {
  return dynamic_cast<const TFolderResourceMan*>(manager) || dynamic_cast<const TExtResourceMan*>(manager);
}
