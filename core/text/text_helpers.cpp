/*
 * Locale-free helpers for file names, tokens, number text, case mapping, comparison and UTF-16
 * byte input, each usually given once for narrow and once for UTF-16 text. A few templates in the
 * anonymous namespace hold the shared logic, and the public functions only pick the string and
 * view types. Trimming treats every code unit up to U+0020 as blank, and ExtractToken builds on
 * it. Case mapping goes one code unit at a time through fixed ranges, so output length always
 * equals input length.
 */
#include "core/text/text_helpers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/text/exceptions.h"

namespace {
template <typename Char>
bool IsBlankOrControl(Char c) {
  // The cast keeps high bytes of a signed char out: char -1 becomes 0xFFFFFFFF, which is above
  // 0x20, so UTF-8 lead and continuation bytes are never trimmed.
  return static_cast<uint32_t>(c) <= 0x20;
}

template <typename String, typename View>
String TrimImpl(View text) {
  // Worked example: "  ab\t" gives begin 2 and end 4, so "ab". An all-blank text meets in the
  // middle and gives an empty string.
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlankOrControl(text[begin])) ++begin;
  while (end > begin && IsBlankOrControl(text[end - 1])) --end;
  return String(text.substr(begin, end - begin));
}

template <typename String, typename View>
String ExtractTokenImpl(String& text, View delimiters) {
  // Example with "," as delimiter: "a, b ,c" gives token "a" and rest "b ,c". The next call gives
  // "b" and "c", and the last call, with no delimiter left, gives "c" and clears the text. Empty
  // text gives an empty token.
  size_t cut = text.find_first_of(delimiters);
  String token;
  if (cut == String::npos) {
    token = TrimImpl<String>(View(text));
    text.clear();
  } else {
    token = TrimImpl<String>(View(text).substr(0, cut));
    // Only the delimiter at cut is dropped, so with delimiters ",;" the text "a,;b" leaves the
    // rest ";b" and the next token is empty.
    text = TrimImpl<String>(View(text).substr(cut + 1));
  }
  return token;
}

template <typename String, typename View>
String StripExtensionImpl(View name) {
  // A point in a folder's name is not an extension.
  const size_t dot = name.rfind('.');
  size_t slash = View::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '/' || name[i] == '\\') slash = i;
  }
  // Examples: "a/b.txt" gives "a/b", and "dir.v1/readme" is unchanged because the last dot comes
  // before the last separator. ".hidden" gives an empty string.
  const bool cut = dot != View::npos && (slash == View::npos || dot > slash);
  return String(cut ? name.substr(0, dot) : name);
}

char16_t UpperCaseChar(char16_t c) {
  // Each branch maps one code unit. ASCII and several other ranges move by a fixed offset, and
  // Latin Extended-A goes by odd or even code point. For example, 0x101 is odd in the first range
  // and becomes 0x100. Code units outside every range, including surrogates, are returned as they
  // are.
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c < 0xB5) return c;
  if (c == 0xB5) return 0x39C;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  if (c == 0xFF) return 0x178;
  // Latin Extended-A pairs capitals with the following small letter.
  if (c >= 0x100 && c <= 0x137 && (c & 1)) return static_cast<char16_t>(c - 1);
  if (c >= 0x139 && c <= 0x148 && !(c & 1)) return static_cast<char16_t>(c - 1);
  if (c >= 0x14A && c <= 0x177 && (c & 1)) return static_cast<char16_t>(c - 1);
  if (c == 0x17A || c == 0x17C || c == 0x17E) return static_cast<char16_t>(c - 1);
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 32);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
  // This range sits 80 below its capitals, not 32, so it needs its own offset, for example 0x450
  // becomes 0x400.
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
  return c;
}

char16_t LowerCaseChar(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c < 0xC0) return c;
  // The earlier test has already ruled out values below 0xC0, so this covers 0xC0..0xDE, skipping
  // 0xD7, and each moves up by 32.
  if (c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x137 && !(c & 1)) return static_cast<char16_t>(c + 1);
  if (c >= 0x139 && c <= 0x148 && (c & 1)) return static_cast<char16_t>(c + 1);
  if (c >= 0x14A && c <= 0x177 && !(c & 1)) return static_cast<char16_t>(c + 1);
  if (c == 0x179 || c == 0x17B || c == 0x17D) return static_cast<char16_t>(c + 1);
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<char16_t>(c + 32);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
  // This test comes after the 0x410..0x42F range and does not overlap it. 0x400..0x40F move up by
  // 80 to the 0x450 block that UpperCaseChar moves back down.
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
  return c;
}
}  // namespace

std::string StripExtension(std::string_view name) { return StripExtensionImpl<std::string>(name); }
WideString StripExtensionW(std::u16string_view name) { return StripExtensionImpl<WideString>(name); }

std::string ExtractFileExt(std::string_view name) {
  // Example: "a/b.txt" gives ".txt", and "file." gives ".". For "dir.v1/readme" the separator
  // follows the dot, so the result is empty.
  size_t dot = name.rfind('.');
  size_t slash = name.find_last_of("\\/");
  if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot)) return {};
  return std::string(name.substr(dot));
}

std::string ExtractFilePath(std::string_view name) {
  size_t slash = name.find_last_of("\\/");
  // The separator stays in the result: "a/b/c.txt" gives "a/b/", which ExtractFileName's "c.txt"
  // appends back onto.
  return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

std::string ExtractFileName(std::string_view name) {
  size_t slash = name.find_last_of("\\/");
  // A name that ends in a separator, such as "dir/", gives an empty file name.
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

std::string ExtractToken(std::string& text, std::string_view delimiters) {
  return ExtractTokenImpl<std::string, std::string_view>(text, delimiters);
}

WideString ExtractTokenW(WideString& text, std::u16string_view delimiters) {
  return ExtractTokenImpl<WideString, std::u16string_view>(text, delimiters);
}

double WideStrToFloat(std::u16string_view text) {
  // Text is trimmed before parsing, so " +2.5 " becomes "2.5" and parses as 2.5.
  std::string ansi = Trim(WideToAnsi(text));
  std::string_view digits = ansi;
  // std::from_chars does not accept a leading '+', so at most one is removed here. A '-' is left
  // for from_chars.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Empty text, a value out of range, and trailing characters all throw: "2.5x" stops at 'x', so
  // end is not the end of digits.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    throw EConvertError("'" + ansi + "' is not a valid floating point value");
  }
  return value;
}

WideString FloatToWideStr(double value) {
  // NaN and infinities get fixed words, because fixed notation has no digits for them.
  if (std::isnan(value)) return u"NAN";
  if (std::isinf(value)) return value > 0 ? u"INF" : u"-INF";
  // Fixed notation of the largest double needs about 309 digits before the point, plus the point,
  // 15 decimals and a sign, which is well under 512.
  char buffer[512];
  // Example: 2.5 gives "2.500000000000000", always with 15 decimals and no exponent.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 15);
  if (error != std::errc()) return u"0";
  return AnsiToWide(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

WideString UpperCaseW(std::u16string_view text) {
  WideString out(text);
  for (char16_t& c : out) c = UpperCaseChar(c);
  return out;
}

WideString LowerCaseW(std::u16string_view text) {
  WideString out(text);
  for (char16_t& c : out) c = LowerCaseChar(c);
  return out;
}

int CompareTextW(std::u16string_view a, std::u16string_view b) {
  auto fold = [](char16_t c) -> unsigned {
    // Every unit above 255 folds to 255, so any two such units compare equal, and they also equal
    // 0xFF.
    unsigned u = c > 255 ? 255u : c;
    // Lower case folds up to upper case, so '_' (95) sorts after every letter: "_" against "a"
    // compares 95 with 65 and gives 1.
    return (u >= 'a' && u <= 'z') ? u - 32 : u;
  };
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    unsigned x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // Example: "ab" against "aBc" matches on the common two units, and the shorter one gives -1.
  return a.size() < b.size() ? -1 : 1;
}

std::string Trim(std::string_view text) { return TrimImpl<std::string>(text); }
WideString TrimW(std::u16string_view text) { return TrimImpl<WideString>(text); }

int RoundHalfEven(double value) {
  if (!std::isfinite(value)) return 0;
  // Examples: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2. This holds only while the
  // floating-point rounding mode is left at round-to-nearest.
  double r = std::nearbyint(value);  // the default rounding mode sends halves to even
  // r is already whole, so comparing it with the exact double of INT_MAX or INT_MIN catches every
  // value the int cast could not hold. NaN and infinities returned 0 above.
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

bool HasUtf16Mark(std::string_view bytes) { return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"); }

std::string Utf8OfUtf16Text(std::string bytes) {
  if (!HasUtf16Mark(bytes)) return bytes;
  // FE FF, the other accepted mark, means big-endian.
  const bool little = bytes.starts_with("\xFF\xFE");
  WideString wide;
  wide.reserve(bytes.size() / 2);
  // Reading starts after the two mark bytes, and a final odd byte without a partner is not read.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
    // Shift binds tighter than '|': in little-endian the second byte is the high one, so "FF FE 41
    // 00" gives 0x0041.
    wide.push_back(static_cast<char16_t>(little ? first | second << 8 : first << 8 | second));
  }
  return WideToUtf8(wide);
}
