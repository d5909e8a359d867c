/*
 * Helpers for the user's list files: they escape text for list lines, parse numbers strictly, make
 * text safe to log and check sizes against the limits. The read path opens a file through the
 * engine's external resource manager and rejects it as a whole if its size or content is wrong,
 * moving it aside. Otherwise it decodes the scrambled lines and keeps only those the caller's
 * check accepts. The write path refuses to write before it opens the file if the list would be too
 * large. A file that keeps failing to write is reported once until it succeeds.
 */
#include "engine/player/user_list_file.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "core/objects/engine.h"
#include "core/objects/wide_strings.h"
#include "core/resources/ext_resource_man.h"
#include "core/resources/stream.h"
#include "core/system/log.h"
#include "engine/applet/applet_numbers.h"

namespace {
struct Escape {
  char16_t unit;
  const char16_t* form;
};
// The '%' entry makes a literal escape round-trip: "a=b%" becomes "a%3Db%25", and "%3D" typed as
// text becomes "%253D". In UnescapeListText, no form is a prefix of another, so the order of
// matching does not matter.
constexpr Escape kEscapes[] = {
    {u'%', u"%25"},     {u'=', u"%3D"},  {u'\r', u"%0D"}, {u'\n', u"%0A"},      {u'\v', u"%0B"},
    {u'\f', u"%0C"},    {u'\0', u"%00"}, {u'\u2028', u"%u2028"}, {u'\u2029', u"%u2029"},
};

const char16_t* EscapeOf(char16_t unit) {
  for (const Escape& e : kEscapes) {
    if (e.unit == unit) return e.form;
  }
  return nullptr;
}

TExtResourceMan* ExternalManager() {
  SomeEngine* engine = Engine();
  return engine ? engine->externalResourceManager() : nullptr;
}

using OwnedStream = std::unique_ptr<TStream, FreeDeleter>;
}  // namespace

WideString EscapeListText(const WideString& text) {
  WideString out;
  out.reserve(text.size());
  for (char16_t unit : text) {
    if (const char16_t* form = EscapeOf(unit)) {
      out += form;
    } else {
      out += unit;
    }
  }
  return out;
}

WideString UnescapeListText(const WideString& text) {
  // Text without '%' has nothing to undo and comes back unchanged.
  if (text.find(u'%') == WideString::npos) return text;
  WideString out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    bool matched = false;
    if (text[i] == u'%') {
      for (const Escape& e : kEscapes) {
        std::u16string_view form(e.form);
        if (text.compare(i, form.size(), form) == 0) {
          out += e.unit;
          i += form.size();
          matched = true;
          break;
        }
      }
    }
    // A '%' that starts no known form is kept as it is, so "%41" stays "%41".
    if (!matched) out += text[i++];
  }
  return out;
}

std::optional<int32_t> ParseWholeNumber(const WideString& text) {
  size_t i = 0;
  bool negative = false;
  // A sign alone, or empty text, is rejected by the check that follows.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    value = value * 10 + (text[i] - u'0');
    // The limit is one past INT32_MAX so that "-2147483648" still parses. "+2147483648" passes
    // this loop but is refused after the sign is applied. This check also stops int64 overflow on
    // long digit strings.
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

WideString LogSafeText(const WideString& text) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  WideString out;
  out.reserve(text.size());
  for (char16_t unit : text) {
    // The backslash is doubled so that a literal "\x0A" in the text cannot be mistaken for an
    // escaped control unit.
    if (unit == u'\\') {
      out += u"\\\\";
    } else if (unit < 0x20 || unit == 0x7F || unit == 0x85) {
      // Every unit in this branch is at most 0x85, so two hex digits hold it. For example, a line
      // feed (0x0A) becomes "\x0A".
      out += u"\\x";
      out += kHex[unit >> 4 & 0xF];
      out += kHex[unit & 0xF];
    } else if (unit == 0x2028 || unit == 0x2029) {
      out += unit == 0x2028 ? u"\\u2028" : u"\\u2029";
    } else {
      out += unit;
    }
  }
  return out;
}

std::optional<double> ParseDecimalNumber(const WideString& text) {
  // Only the characters of a plain decimal number pass to the conversion.
  std::string ascii;
  size_t i = 0;
  if (!text.empty() && (text[0] == u'+' || text[0] == u'-')) ascii += static_cast<char>(text[i++]);
  bool digits = false;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) ascii += static_cast<char>(text[i]), digits = true;
  if (i < text.size() && text[i] == u'.') {
    ascii += '.';
    for (++i; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) ascii += static_cast<char>(text[i]), digits = true;
  }
  // The number needs at least one digit before or after the point, so ".5" and "5." pass. "." and
  // "inf" are rejected, and so is any leading or trailing space, by the full-length check below.
  if (!digits) return std::nullopt;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    ascii += 'e';
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ascii += static_cast<char>(text[i++]);
    const size_t exponentStart = i;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) ascii += static_cast<char>(text[i]);
    // An exponent with no digits, as in "1e" or "1e+", is rejected.
    if (i == exponentStart) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // std::from_chars does not accept a leading '+', so it is skipped. The string is never empty
  // here because a digit was seen.
  const char* first = ascii.data() + (ascii[0] == '+' ? 1 : 0);
  double value = 0;
  auto [end, error] = std::from_chars(first, ascii.data() + ascii.size(), value);
  // Values out of range, such as "1e400", fail here: from_chars reports result_out_of_range, and
  // isfinite guards the rest.
  if (error != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Counts the line's units plus two more per line, at two bytes per unit. A 10-unit line counts as
// 24 bytes.
int64_t ListLineBytes(const WideString& line) { return (static_cast<int64_t>(line.size()) + 2) * 2; }

int64_t ListFileBytes(const TWideStringList& list) {
  int64_t bytes = 0;
  for (int i = 0; i < list.count(); ++i) bytes += ListLineBytes(list.get(i));
  return bytes;
}

bool ListTextFits(const WideString& file, const WideString& what, const WideString& text) {
  if (text.size() <= kLongestListText) return true;
  LogError(u"Too long for " + file + u": " + what + u" of " + DecimalText(static_cast<int64_t>(text.size())) +
           u" characters (at most " + DecimalText(static_cast<int64_t>(kLongestListText)) + u")");
  return false;
}

// The caller checks this before the file is created, so the file already on disk is left
// untouched.
bool ListFileFits(const WideString& file, int64_t bytes) {
  if (bytes <= kLargestListFile) return true;
  LogError(u"Not stored: " + file + u" would grow past 4 MB; the old file is kept");
  return false;
}

bool HasUserListFolder() { return ExternalManager() != nullptr; }

namespace {
// A file refused as a whole is kept beside the new one for the player (or
// a helper) to recover from; an older refused copy makes way.
void MoveAside(TExtResourceMan& manager, const WideString& name) {
  const std::string path = manager.fullPath(name);
  // An empty path means the manager gave no file path, and nothing is moved.
  if (path.empty()) return;
  std::error_code failed;
  std::filesystem::rename(path, path + ".bad", failed);
  if (failed) {
    LogError(u"Damaged file " + name + u" could not be kept aside");
  } else {
    LogInfo(u"Damaged file kept as " + name + u".bad");
  }
}

// One line for all the lines a read left out, naming the first.
void LogSkippedLines(const WideString& name, const std::vector<int>& skipped, const TWideStringList& lines) {
  if (skipped.empty()) return;
  WideString first = lines.get(skipped.front());
  // Only the first 80 units of the skipped line are logged. The line number is one-based.
  if (first.size() > 80) first = first.substr(0, 80) + u"...";
  LogError(u"Unreadable lines skipped in " + name + u": " + DecimalText(static_cast<int64_t>(skipped.size())) +
           u", the first is line " + DecimalText(skipped.front() + 1) + u" \"" + LogSafeText(first) + u"\"");
}
}  // namespace

ListFileRead ReadUserListFile(const WideString& name, TWideStringList& list, ListLineCheck check) {
  TExtResourceMan* manager = ExternalManager();
  if (!manager) return ListFileRead::Missing;
  OwnedStream stream(manager->createStream(name, fmOpenRead));
  if (!stream) return ListFileRead::Missing;
  const int64_t size = stream->Size();
  std::vector<uint8_t> bytes;
  // An empty file, an odd byte count (not whole UTF-16 units) or a file over the limit is damaged
  // before any byte is read. A short read is damaged too.
  bool damaged = size == 0 || size % 2 != 0 || size > kLargestListFile;
  if (!damaged) {
    bytes.resize(static_cast<size_t>(size));
    damaged = stream->Read(bytes.data(), size) != size;
  }
  for (size_t i = 0; !damaged && i + 1 < bytes.size(); i += 2) {
    // The bytes are read as little-endian UTF-16 units.
    uint16_t unit = static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8);
    damaged = (unit ^ kScrambleKey) == 0;  // a NUL would cut the text short
  }
  // The stream is closed before MoveAside, so the file is not held open while it is renamed.
  stream.reset();
  if (damaged) {
    LogError(u"Damaged file ignored: " + name);
    MoveAside(*manager, name);
    return ListFileRead::Damaged;
  }
  TWideStringList* lines = New<TWideStringList>();
  TReadOnlyMemoryStream memory(bytes.data(), static_cast<int64_t>(bytes.size()));
  lines->loadScrambled(memory);
  std::vector<int> skipped;
  list.beginUpdate();
  // The caller's list is cleared only after the whole file has passed the checks, so a Missing or
  // Damaged result leaves it as it was.
  list.clear();
  for (int i = 0; i < lines->count(); ++i) {
    // The check gets each decoded line with its zero-based index. Lines it refuses are skipped but
    // do not make the file damaged.
    if (check(lines->get(i), i)) {
      list.add(lines->get(i));
    } else {
      skipped.push_back(i);
    }
  }
  list.endUpdate();
  // The skipped lines are logged from the temporary list, so this call must come before that list
  // is freed.
  LogSkippedLines(name, skipped, *lines);
  lines->Free();
  return ListFileRead::Read;
}

namespace {
// A store that keeps failing (a full disk) says so once, with the system's
// reason, until a store of that file succeeds again.
void ReportWriteOutcome(const WideString& name, bool written, int reason) {
  static std::set<WideString> failing;
  if (written) {
    failing.erase(name);
    return;
  }
  // A repeated failure of the same file is silent. A success clears its entry, so the next failure
  // is reported again.
  if (!failing.insert(name).second) return;
  WideString line = u"File not written: " + name;
  if (reason != 0) {
    std::string text = std::strerror(reason);
    // The system message gets a lower-case first letter to fit inside the sentence.
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    line += u" (" + AnsiToWide(text) + u")";
  }
  LogError(line);
}
}  // namespace

bool WriteUserListFile(const WideString& name, TWideStringList& list) {
  TExtResourceMan* manager = ExternalManager();
  if (!manager) return false;
  // The size is checked before fmCreate opens and empties the file, so a list that is too large
  // keeps the old file whole.
  if (!ListFileFits(name, ListFileBytes(list))) return false;
  OwnedStream stream(manager->createStream(name, fmCreate));
  // errno is read straight after the failed open, before other calls can change it.
  int reason = stream ? 0 : errno;
  bool written = false;
  if (stream) {
    list.saveScrambled(*stream);
    auto* file = dynamic_cast<TFileStream*>(stream.get());
    // A write counts only when the stream is a file stream and its Close succeeds. The reason then
    // comes from the file, not from errno.
    written = file && file->Close();
    if (file) reason = file->error();
  }
  ReportWriteOutcome(name, written, reason);
  return written;
}
