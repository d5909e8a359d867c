/*
 * Implements the stream family. The base class finds its size by seeking and copies in chunks.
 * Memory streams work over a vector or over borrowed bytes. File streams in Create mode write to
 * an unpredictable temporary beside the target and rename it over the target on Close, only when
 * no write, flush or close failed. Temporary names end in the writer's pid, so the next Create in
 * the same folder removes those left by processes that have died.
 */
#include "core/resources/stream.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "compat/win32/file_system.h"

// Seeks to the end and back, so the position is unchanged. Memory streams override this with their
// stored size.
int64_t TStream::Size() {
  int64_t here = Position();
  int64_t end = Seek(0, SeekOrigin::End);
  Seek(here, SeekOrigin::Begin);
  return end;
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  // A count of 0 or less copies everything from the source's position to its end.
  if (count <= 0) count = source.Remaining();
  int64_t copied = 0;
  // Copies through a 64 KiB buffer on the stack. For example, 100000 bytes go as 65536 and then
  // 34464.
  uint8_t buffer[65536];
  while (copied < count) {
    int64_t chunk = std::min<int64_t>(count - copied, sizeof(buffer));
    int64_t got = source.Read(buffer, chunk);
    // The loop stops at the source's end or at a short write. The answer counts the bytes actually
    // written.
    if (got <= 0) break;
    int64_t put = Write(buffer, got);
    copied += put;
    if (put < got) break;
  }
  return copied;
}

// ---- memory ------------------------------------------------------------------------

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  // A position past the end, which Seek allows, reads nothing.
  if (count <= 0 || position_ >= Size()) return 0;
  int64_t n = std::min(count, Size() - position_);
  std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  // Writing past the end grows the vector, and resize fills any gap with zeros. For example, at
  // position 10 with size 4, writing 3 bytes gives size 13, with bytes 4 to 9 zero.
  if (position_ + count > Size()) data_.resize(static_cast<size_t>(position_ + count));
  std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
  position_ += count;
  return count;
}

namespace {
// The position is clamped at 0 but not at the size. From 5, Current -8 gives 0, and End +3 lands
// past the end.
int64_t NewPosition(int64_t current, int64_t size, int64_t offset, SeekOrigin origin) {
  int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? current : size;
  return std::max<int64_t>(0, base + offset);
}
}  // namespace

int64_t TMemoryStream::Seek(int64_t offset, SeekOrigin origin) {
  position_ = NewPosition(position_, Size(), offset, origin);
  return position_;
}

// A negative size becomes 0, and the position is pulled back to the new end.
void TMemoryStream::SetSize(int64_t size) {
  data_.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
  position_ = std::min(position_, Size());
}

// When the read fails, the old bytes and position stay.
bool TMemoryStream::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  data_ = std::move(bytes);
  position_ = 0;
  return true;
}

bool TMemoryStream::SaveToFile(const std::string& path) const {
  return WriteWholeFile(path, data_.data(), data_.size());
}

// Works like TMemoryStream::Read over the borrowed bytes; the size never changes.
int64_t TReadOnlyMemoryStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || position_ >= size_) return 0;
  int64_t n = std::min(count, size_ - position_);
  std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t TReadOnlyMemoryStream::Seek(int64_t offset, SeekOrigin origin) {
  position_ = NewPosition(position_, size_, offset, origin);
  return position_;
}

// ---- files -------------------------------------------------------------------------

namespace {
constexpr std::string_view kTempMark = ".tmp";

// The process id in a temporary's name ("<target>.<random>.tmp<pid>"), or 0.
pid_t WriterOfTemporary(std::string_view name) {
  // Looks at the last ".tmp" only, and a name that starts with it gives 0. For example,
  // "score.dat.0123abcd0123abcd.tmp4711" gives 4711.
  size_t mark = name.rfind(kTempMark);
  if (mark == std::string_view::npos || mark == 0) return 0;
  std::string_view digits = name.substr(mark + kTempMark.size());
  // At most nine digits, so the value fits in a 32-bit pid.
  if (digits.empty() || digits.size() > 9) return 0;
  pid_t pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

// Signal 0 sends nothing and only checks for the process. Only ESRCH counts as gone, so EPERM (a
// process of another user) counts as alive.
bool ProcessIsGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// A write killed midway leaves its temporary behind; the next write into the
// same folder removes those of processes that no longer run.
void RemoveStaleTemporaries(const std::string& systemPath) {
  // A name without a slash means ".", and "/save.dat" means "/".
  size_t slash = systemPath.rfind('/');
  std::string folder = slash == std::string::npos ? "." : systemPath.substr(0, slash == 0 ? 1 : slash);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const pid_t self = getpid();
  while (dirent* entry = readdir(dir)) {
    pid_t writer = WriterOfTemporary(entry->d_name);
    // Any matching temporary in the folder is removed, not only the target's. The process's own
    // temporaries and those of running processes are skipped.
    if (writer <= 0 || writer == self || !ProcessIsGone(writer)) continue;
    unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

// Sixteen hex digits nobody can guess, so nothing can be waiting at the name.
std::string RandomTag() {
  uint64_t bits = 0;
  // When getrandom does not deliver all eight bytes, two rand() values are combined.
  if (getrandom(&bits, sizeof bits, 0) != sizeof bits) bits = static_cast<uint64_t>(std::rand()) << 32 ^ std::rand();
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

// Creates a new temporary beside `target`: created here and now (never an
// existing file, never through a link someone placed in the folder), under a
// name that cannot be predicted, and still carrying this process's id so a
// later write can remove it when the process died midway. Nil when the
// folder refuses.
std::FILE* CreateTemporaryBeside(const std::string& target, std::string& tempPath) {
  // A new name is tried only after a collision (EEXIST), at most eight times; any other error
  // gives up at once.
  for (int attempt = 0; attempt < 8; ++attempt) {
    tempPath = target + "." + RandomTag() + std::string(kTempMark) + std::to_string(getpid());
    // O_EXCL with O_NOFOLLOW fails when anything, a link included, already has the name. 0666 is
    // reduced by the umask.
    const int fd = open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // When fdopen fails, the file just made is closed and removed, and no further attempt
      // follows.
      if (std::FILE* file = fdopen(fd, "w+b")) return file;
      close(fd);
      unlink(tempPath.c_str());
      break;
    }
    if (errno != EEXIST) break;
  }
  // An empty tempPath tells Close that there is nothing to rename.
  tempPath.clear();
  return nullptr;
}
}  // namespace

// Read modes open the target itself. Create leaves the target untouched until Close renames the
// temporary over it.
TFileStream::TFileStream(const std::string& fileName, FileMode mode) {
  path_ = ToSystemPath(fileName);
  switch (mode) {
    case FileMode::OpenRead: file_ = std::fopen(path_.c_str(), "rb"); break;
    case FileMode::OpenReadWrite: file_ = std::fopen(path_.c_str(), "r+b"); break;
    case FileMode::Create:
      RemoveStaleTemporaries(path_);
      file_ = CreateTemporaryBeside(path_, tempPath_);
      break;
  }
}

// The result of Close is lost here; a caller who needs it must call Close first.
TFileStream::~TFileStream() { Close(); }

bool TFileStream::Close() {
  // A second Close answers the earlier outcome.
  if (!file_) return !failed_;
  if (std::fflush(file_) != 0) fail();
  if (std::fclose(file_) != 0) fail();
  file_ = nullptr;
  if (!tempPath_.empty()) {
    // The target is replaced only when no write, flush or close failed. Otherwise the temporary is
    // removed and the old file stays.
    if (failed_ || std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
      fail();
      std::remove(tempPath_.c_str());
    }
    tempPath_.clear();
  }
  return !failed_;
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  if (!file_ || count <= 0) return 0;
  // A short count means end of file or an error; reads record no failure.
  return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(count), file_));
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  if (!file_ || count <= 0) return 0;
  size_t n = std::fwrite(buffer, 1, static_cast<size_t>(count), file_);
  // A short write is recorded, so Close will not rename.
  if (n != static_cast<size_t>(count)) fail();
  return static_cast<int64_t>(n);
}

int64_t TFileStream::Seek(int64_t offset, SeekOrigin origin) {
  if (!file_) return 0;
  int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  // Answers the position ftello reports after the attempt.
  if (fseeko(file_, offset, whence) != 0) return ftello(file_);
  return ftello(file_);
}

void TFileStream::SetSize(int64_t size) {
  if (!file_) return;
  // Buffered bytes are flushed first so they land before the size is cut.
  std::fflush(file_);
  if (ftruncate(fileno(file_), size) != 0) fail();
}

bool ReadWholeFile(const std::string& fileName, std::vector<uint8_t>& bytes) {
  TFileStream in(fileName, FileMode::OpenRead);
  if (!in.IsOpen()) return false;
  // The size is found by seeking; a negative answer is read as an empty file. The result is true
  // only when every byte arrives.
  int64_t size = in.Size();
  bytes.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
  return in.Read(bytes.data(), size) == size;
}

bool WriteWholeFile(const std::string& fileName, const void* data, size_t size) {
  TFileStream out(fileName, FileMode::Create);
  if (!out.IsOpen()) return false;
  // A short write needs no check here: fail() records it, and Close then answers false.
  out.Write(data, static_cast<int64_t>(size));
  return out.Close();
}
