/*
 * Converts between single-byte Windows-1252 text, UTF-16 WideString and UTF-8, and offers
 * ASCII-only lowering and case-insensitive comparison. The byte and UTF-16 conversions go one unit
 * for one through a 32-entry table covering 0x80..0x9F. UTF-8 decoding goes through DecodeUtf8,
 * which rejects overlong forms, surrogates and values above 0x10FFFF. Utf8ToWide reads each byte
 * that does not start a valid sequence as Windows-1252, so mixed or legacy text still converts.
 */
#include "core/text/text.h"

#include <array>
#include <cstdint>

namespace {
// The code points of bytes 0x80..0x9F in Windows-1252; 0 marks the five bytes
// the code page leaves undefined (they map to the same-valued C1 controls).
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes below 0x80 and from 0xA0 up are their own code points; a 0 table entry falls back to the
// byte value, e.g. 0x81 gives U+0081.
char16_t AnsiCharToWide(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F) {
    char16_t mapped = kHighControls[c - 0x80];
    return mapped ? mapped : c;
  }
  return c;
}

// Code points 0x80..0x9F match only where the table holds 0, so such bytes round-trip; any other
// code point without a table entry becomes '?', losing the character.
char WideCharToAnsi(char16_t w) {
  if (w < 0x80 || (w >= 0xA0 && w <= 0xFF)) return static_cast<char>(w);
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == w || (kHighControls[i] == 0 && w == 0x80 + i)) {
      return static_cast<char>(0x80 + i);
    }
  }
  return '?';
}

// Callers pass at most 0x10FFFF; e.g. 0x1F600 less 0x10000 is 0xF600, giving 0xD800 + 0x3D and
// 0xDC00 + 0x200.
void AppendUtf16(WideString& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when invalid.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  size_t len;
  if (b0 < 0x80) { cp = b0; return 1; }
  // 0xC0 and 0xC1 are refused as lead bytes because they only form overlong two-byte sequences;
  // lead bytes above 0xF4 would exceed 0x10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1F; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; cp = b0 & 0x0F; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; cp = b0 & 0x07; }
  else return 0;
  // A sequence cut off by the end of the text counts as invalid.
  if (i + len > text.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong two-byte forms are already excluded by the lead byte; E0 80 80 decodes to 0 here and
  // is refused.
  const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  if (overlong || surrogate || cp > 0x10FFFF) return 0;
  return len;
}
}  // namespace

WideString AnsiToWide(std::string_view ansi) {
  // One character for one: sized once, then written in place (names and
  // texts of every object read pass here).
  WideString out(ansi.size(), u'\0');
  for (size_t i = 0; i < ansi.size(); ++i) out[i] = AnsiCharToWide(static_cast<unsigned char>(ansi[i]));
  return out;
}

AnsiString WideToAnsi(std::u16string_view wide) {
  AnsiString out(wide.size(), '\0');
  for (size_t i = 0; i < wide.size(); ++i) out[i] = WideCharToAnsi(wide[i]);
  return out;
}

WideString Utf8ToWide(std::string_view utf8) {
  WideString out;
  // A valid sequence never yields more UTF-16 units than its bytes, and a rejected byte yields one
  // unit, so this reservation covers the result.
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    size_t len = DecodeUtf8(utf8, i, cp);
    // Only the first byte is consumed, so decoding resumes at the next byte rather than skipping a
    // whole damaged sequence.
    if (len == 0) {
      out.push_back(AnsiCharToWide(static_cast<unsigned char>(utf8[i])));
      ++i;
    } else {
      AppendUtf16(out, cp);
      i += len;
    }
  }
  return out;
}

std::string WideToUtf8(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t cp = wide[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// Empty input counts as valid.
bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp;
    size_t len = DecodeUtf8(bytes, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string LowerCaseAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Bytes from 0x80 up are untouched, so multi-byte UTF-8 sequences stay intact.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

WideString LowerCaseAsciiW(std::u16string_view text) {
  WideString out(text);
  for (char16_t& c : out) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  return out;
}

namespace {
template <typename Char>
Char FoldAscii(Char c) {
  // Folds to upper case per code unit; characters outside a..z compare exactly.
  return (c >= 'a' && c <= 'z') ? static_cast<Char>(c - 32) : c;
}

template <typename View>
bool SameTextImpl(View a, View b) {
  // Texts of different lengths never match, even if they differ only beyond ASCII.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}
}  // namespace

bool SameTextAscii(std::string_view a, std::string_view b) { return SameTextImpl(a, b); }
bool SameTextAsciiW(std::u16string_view a, std::u16string_view b) { return SameTextImpl(a, b); }
