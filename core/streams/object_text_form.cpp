/*
 * Converts the keyword text form of an object file into the binary record stream, or sends XML
 * text to the XML converter. TParser pulls the source through a buffer that is always cut after a
 * whole line, and splits it into tokens: symbols, strings built from quoted and `#n` pieces,
 * integers, floats with an optional suffix, and single characters. It counts every error and
 * passes it to an optional handler or the log. TextToBinary walks those tokens recursively and
 * writes each object as its prefix, class, name, properties, a zero byte, its children and a
 * second zero byte. It gives up when nesting passes kMaxStreamNesting or after more than
 * kMaxReportedErrors reports.
 */
#include "core/streams/object_text_form.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/resources/stream.h"
#include "core/streams/object_binary_stream.h"
#include "core/streams/object_writer.h"
#include "core/streams/object_xml.h"
#include "core/system/log.h"
#include "core/text/exceptions.h"
#include "core/text/text_helpers.h"

namespace {

// The underscore counts as a letter, so an identifier may begin with it; bytes above 127 never do.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Answers -1 for a non-hex character, and callers use that sign to stop scanning.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A code above the basic plane becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving
// 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00. A smaller code is stored as one unit, whatever
// its value.
void AppendCodePoint(WideString& out, uint32_t code) {
  if (code >= 0x10000) {
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(code));
  }
}

}  // namespace

// ---- buffer and lines --------------------------------------------------------------

TParser::TParser(TStream* stream, ErrorProc onError)
    : stream_(stream), onError_(std::move(onError)), buffer_(static_cast<size_t>(kBufferSize) + 1, '\0') {
  // An empty buffer whose cut is at its start: the first skip refills it.
  buffer_[0] = 0;
  // The buffer starts empty, so this first advance makes skipBlanks refill it and loads the first
  // token.
  advance();
}

TParser::~TParser() {
  // Counts the bytes read from the stream but not consumed, including those held back past the
  // cut, so the stream ends up right after the last token scanned.
  const int64_t unread = static_cast<int64_t>(bufEnd_) - static_cast<int64_t>(sourcePtr_);
  if (unread > 0) stream_->Seek(-unread, SeekOrigin::Current);
}

void TParser::readBuffer() {
  // origin_ keeps the stream offset of buffer_[0], so it moves forward by the bytes dropped from
  // the front.
  origin_ += static_cast<int64_t>(sourcePtr_);
  // The byte at the old cut was replaced by the terminator; it is put back before the unread tail
  // is moved to the front.
  buffer_[sourceEnd_] = saveChar_;
  const size_t count = bufEnd_ - sourcePtr_;
  if (count != 0 && sourcePtr_ != 0) std::memmove(buffer_.data(), buffer_.data() + sourcePtr_, count);
  bufEnd_ = count;
  const int64_t got = stream_->Read(buffer_.data() + bufEnd_, static_cast<int64_t>(kBufferSize - bufEnd_));
  if (got > 0) bufEnd_ += static_cast<size_t>(got);
  sourcePtr_ = 0;
  sourceEnd_ = bufEnd_;
  // Only a full buffer may hold a partial last line; a short read means the stream's end is
  // already inside the buffer.
  if (sourceEnd_ == static_cast<size_t>(kBufferSize)) {
    // Cut at the last line feed so that no token is split across refills.
    size_t cut = sourceEnd_;
    while (cut > 0 && buffer_[cut - 1] != '\n') --cut;
    // A line feed only at the very start leaves no complete line either.
    if (cut <= 1) {
      if (buffer_[0] == '\n') ++line_;  // the report names the long line itself
      error(" parser LineTooLong");
      sourceEnd_ = 0;  // the text ends here
    } else {
      // The terminator goes on the last line feed itself: saveChar_ keeps that '\n', and the next
      // refill restores it and counts its line.
      sourceEnd_ = cut - 1;
    }
  }
  saveChar_ = buffer_[sourceEnd_];
  // Scanners stop at this NUL instead of checking bounds, and skipBlanks uses it to decide when to
  // refill.
  buffer_[sourceEnd_] = 0;
}

// Every byte up to 32 counts as blank, control characters included. Once a refill brings nothing,
// ended_ is set and later calls return at once.
void TParser::skipBlanks() {
  for (;;) {
    const char c = buffer_[sourcePtr_];
    if (c == 0) {
      if (ended_ || sourcePtr_ < sourceEnd_) return;  // a NUL within the text ends it too
      readBuffer();
      if (buffer_[sourcePtr_] == 0) {
        ended_ = true;
        return;
      }
      continue;
    }
    if (c == '\n') ++line_;
    if (static_cast<unsigned char>(c) > 32) return;
    ++sourcePtr_;
  }
}

void TParser::error(const std::string& message) {
  ++errorCount_;
  // Each report adds to the error count, even one the handler takes; an answer of true only keeps
  // it out of the log.
  if (onError_ && onError_(message)) return;
  // The system's own text, then the file and line, as other object-file lines.
  const WideString place = sourceName_.empty() ? WideString()
                                               : u" in file " + sourceName_ + u" line " + AnsiToWide(std::to_string(line_));
  LogError(AnsiToWide("Parse error " + message + std::to_string(line_)) + place);
}

// ---- tokens ---------------------------------------------------------------------------

void TParser::scanString(size_t& p) {
  // A string token is a run of `#n` codes and quoted pieces with no blanks between them, so
  // 'ab'#13#10'c' is one token.
  string_.clear();
  wideString_.clear();
  bool wide = false;
  for (;;) {
    if (at(p) == '#') {
      ++p;
      uint32_t code = 0;
      bool overflow = false;
      while (IsDigit(at(p))) {
        code = code * 10 + static_cast<uint32_t>(at(p) - '0');
        // Once the code passes 0x10FFFF it stays clamped while the remaining digits are consumed.
        // For example, #9999999 is reported and stored as 0x10FFFF.
        if (code > 0x10FFFF) overflow = true, code = 0x10FFFF;
        ++p;
      }
      if (overflow) error(" parser InvalidString");
      // Only a numeric code of 128 or more makes the token wide; quoted bytes above 127 go through
      // AnsiToWide and leave it narrow.
      if (code >= 128) wide = true;
      AppendCodePoint(wideString_, code);
      // The narrow copy takes codes up to 255 as bytes, and '?' for any larger code.
      string_.push_back(code < 256 ? static_cast<char>(code) : '?');
    } else if (at(p) == '\'') {
      ++p;
      for (;;) {
        const char c = at(p);
        // A quoted piece must end on its own line. On failure the text read so far is kept and
        // scanning goes on with the next piece.
        if (c == 0 || c == '\n' || c == '\r') {
          error(" parser InvalidString");
          break;
        }
        ++p;
        // A doubled quote stands for one quote: 'it''s' yields it's.
        if (c == '\'') {
          if (at(p) != '\'') break;
          ++p;
        }
        string_.push_back(c);
        wideString_ += AnsiToWide(std::string_view(&c, 1));
      }
    } else {
      break;
    }
  }
  token_ = wide ? toWString : toString;
}

int TParser::advance() {
  skipBlanks();
  size_t p = sourcePtr_;
  tokenPtr_ = p;
  floatSuffix_ = 0;
  const char c = at(p);
  // Letters and digits after a first letter; dots are not included, and currentDottedName joins
  // them.
  if (IsLetter(c)) {
    while (IsLetter(at(p)) || IsDigit(at(p))) ++p;
    token_ = toSymbol;
  } else if (c == '#' || c == '\'') {
    scanString(p);
  } else if (c == '$') {
    ++p;
    while (HexValue(at(p)) >= 0) ++p;
    token_ = toInteger;
  } else if (c == '-' || IsDigit(c)) {
    ++p;
    while (IsDigit(at(p))) ++p;
    token_ = toInteger;
    // Any run of digits, dots, exponent letters and signs makes the token a float, and
    // currentFloat decides later whether the text converts.
    while (IsDigit(at(p)) || at(p) == '.' || at(p) == 'e' || at(p) == 'E' || at(p) == '+' || at(p) == '-') {
      ++p;
      token_ = toFloat;
    }
    tokenEnd_ = p;
    // Clearing bit 0x20 upper-cases an ASCII letter. So "12.5d" gives the text "12.5" (tokenEnd_
    // stops before the suffix), suffix 'D' and a float token, and even "5c" becomes a float.
    const char s = static_cast<char>(at(p) & ~0x20);
    if (s == 'S' || s == 'C' || s == 'D') {
      floatSuffix_ = s;
      token_ = toFloat;
      ++p;
    }
    sourcePtr_ = p;
    return token_;
  } else {
    // Any other character is its own token code. At the end of the text the pointer does not move,
    // so later calls keep answering the same end token.
    token_ = static_cast<unsigned char>(c);
    if (c != 0) ++p;
  }
  tokenEnd_ = p;
  sourcePtr_ = p;
  return token_;
}

bool TParser::requireKind(int kind) {
  // Only reports on a mismatch; the token is not consumed.
  if (token_ == kind) return true;
  switch (kind) {
    case toSymbol: error(" parser IdentifierExpected"); break;
    case toString:
    case toWString: error(" parser StringExpected"); break;
    case toInteger:
    case toFloat: error(" parser NumberExpected"); break;
    default: error("CharExpected"); break;
  }
  return false;
}

bool TParser::isKeyword(std::string_view keyword) const {
  // Only a symbol can match, and it is compared by its raw source text.
  return token_ == toSymbol && SameTextAscii(std::string_view(buffer_.data() + tokenPtr_, tokenEnd_ - tokenPtr_), keyword);
}

bool TParser::requireKeyword(std::string_view keyword) {
  if (isKeyword(keyword)) return true;
  error("SSymbolExpected");
  return false;
}

std::string TParser::currentText() const {
  // Strings give their decoded text; every other token gives its raw source slice, without a
  // number's suffix.
  if (token_ == toString) return string_;
  if (token_ == toWString) return WideToAnsi(wideString_);
  return std::string(buffer_.data() + tokenPtr_, tokenEnd_ - tokenPtr_);
}

WideString TParser::currentWideText() const {
  if (token_ == toWString) return wideString_;
  if (token_ == toString) return AnsiToWide(string_);
  return AnsiToWide(currentText());
}

bool TParser::currentFloat(double& value) const {
  try {
    // Conversion errors become a false answer instead of an exception.
    value = WideStrToFloat(AnsiToWide(std::string(buffer_.data() + tokenPtr_, tokenEnd_ - tokenPtr_)));
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

bool TParser::currentInt64(int64_t& value) const {
  std::string_view text(buffer_.data() + tokenPtr_, tokenEnd_ - tokenPtr_);
  // Hex digits are read as an unsigned 64-bit value and reinterpreted, so $FFFFFFFFFFFFFFFF gives
  // -1.
  if (!text.empty() && text[0] == '$') {
    text.remove_prefix(1);
    uint64_t bits = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bits, 16);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
    value = static_cast<int64_t>(bits);
    return true;
  }
  // Decimal text must fit int64 and be consumed whole; "-" alone or an out-of-range value answers
  // false.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

std::string TParser::currentDottedName() {
  std::string name = currentText();
  advance();
  while (token_ == '.') {
    advance();
    // After a dot with no symbol, the report is made and the name stays without that dot: "a."
    // gives "a".
    if (!requireKind(toSymbol)) break;
    // Appended piece by piece: `"." + text` makes GCC 12 at -O3 warn of an
    // overlapping copy inside std::string that cannot happen (-Wrestrict).
    name += '.';
    name += currentText();
    advance();
  }
  return name;
}

// Called right after '{' has been scanned. It reads pairs of hex digits, with blanks allowed
// between pairs but not inside one, and skips bad characters one at a time under a single report.
// An odd last digit fails its pair and is skipped.
std::vector<uint8_t> TParser::readHexBlock() {
  std::vector<uint8_t> bytes;
  bool reported = false;
  for (;;) {
    skipBlanks();
    const char c = at(sourcePtr_);
    if (c == '}') {
      ++sourcePtr_;
      break;
    }
    if (c == 0) {
      if (!reported) error(" parser InvalidBinary");
      break;
    }
    const int high = HexValue(c);
    const int low = HexValue(at(sourcePtr_ + 1));
    if (high >= 0 && low >= 0) {
      bytes.push_back(static_cast<uint8_t>(high * 16 + low));
      sourcePtr_ += 2;
      continue;
    }
    if (!reported) error(" parser InvalidBinary");
    reported = true;
    ++sourcePtr_;
  }
  // Loads the token after '}', because this scan moved sourcePtr_ directly.
  advance();
  return bytes;
}

// ---- conversion to binary ---------------------------------------------------------------

namespace {

// The conversion gives up on text nested deeper than the reader would
// follow, and on text so broken that further reports say nothing new.
struct NestingTooDeep {};
struct TooManyErrors {};
// enter throws once the count passes this, so conversion stops at the next object, property or
// value after the 101st report.
constexpr int kMaxReportedErrors = 100;

// Holds the single parser and writer of one conversion; convertObject, convertProperty and
// convertValue recurse into each other, passing a depth.
class TextToBinary {
 public:
  TextToBinary(TStream& source, TStream& target, const WideString& sourceName)
      : parser_(&source), out_(&target, kFileFilerBufferSize) {
    parser_.setSourceName(sourceName);
  }

  // The signature goes out first. An abort leaves the output as written so far, and TooManyErrors
  // adds no report of its own because every fault was already reported.
  void run() {
    out_.emitSignature();
    try {
      convertObject(0);
    } catch (const NestingTooDeep&) {
      parser_.error(" parser NestingTooDeep");
    } catch (const TooManyErrors&) {
    }
  }

 private:
  bool atObjectKeyword() const {
    return parser_.isKeyword("object") || parser_.isKeyword("inherited") || parser_.isKeyword("inline");
  }
  bool atEnd() const { return parser_.token() == TParser::toEOF; }
  // Checked at each object, property and value, so nested lists and collections count toward the
  // depth too.
  void enter(int depth) const {
    if (depth > kMaxStreamNesting) throw NestingTooDeep{};
    if (parser_.errorCount() > kMaxReportedErrors) throw TooManyErrors{};
  }

  // An identifier, or a report and an empty text (the token stays).
  std::string identifier() {
    if (!parser_.requireKind(TParser::toSymbol)) return {};
    std::string text = parser_.currentText();
    parser_.advance();
    return text;
  }

  // After a bad entry the rest of its line goes with it, so that one
  // mistake gives one report.
  void skipLine() {
    // Stops at the next line, at "end" or at an object keyword, so the enclosing loops can pick up
    // again from there.
    const int line = parser_.lineNumber();
    do {
      parser_.advance();
    } while (!atEnd() && parser_.lineNumber() == line && !parser_.isKeyword("end") && !atObjectKeyword());
  }

  void expectChar(char c) {
    if (parser_.token() == c) {
      parser_.advance();
    } else {
      // A mismatch is reported without consuming the token, which is left for the caller's loop.
      parser_.error("CharExpected");
    }
  }

  // A missing keyword is reported, but the record is still written with the current token as its
  // class. "object Btn: TButton [3]" gives name Btn, class TButton and ffChildPos with position 3;
  // "object TButton" gives an empty name.
  void convertObject(int depth) {
    enter(depth);
    uint8_t flags = 0;
    if (parser_.isKeyword("inherited")) {
      flags = ffInherited;
    } else if (parser_.isKeyword("inline")) {
      flags = ffInline;
    } else if (!parser_.isKeyword("object")) {
      parser_.error("SSymbolExpected");
    }
    if (atObjectKeyword()) parser_.advance();
    std::string name;
    std::string className = identifier();
    if (parser_.token() == ':') {
      parser_.advance();
      name = className;
      className = identifier();
    }
    int32_t position = 0;
    if (parser_.token() == '[') {
      parser_.advance();
      int64_t value = 0;
      if (parser_.token() == TParser::toInteger && parser_.currentInt64(value) && value >= INT32_MIN &&
          value <= INT32_MAX) {
        position = static_cast<int32_t>(value);
        flags |= ffChildPos;
        parser_.advance();
      } else {
        parser_.error(" parser NumberExpected");
      }
      expectChar(']');
    }
    // The order of writes matches the record layout the reader expects.
    out_.emitPrefix(flags, position);
    out_.emitShortString(className);
    out_.emitShortString(name);
    while (!atEnd() && !parser_.isKeyword("end") && !atObjectKeyword()) convertProperty(depth);
    out_.emitByte(0);
    while (!atEnd() && !parser_.isKeyword("end")) {
      if (atObjectKeyword()) {
        convertObject(depth + 1);
      } else {
        parser_.error("SSymbolExpected");
        skipLine();
      }
    }
    out_.emitByte(0);
    // The record is closed with both zero bytes even when "end" is missing.
    if (parser_.requireKeyword("end")) parser_.advance();
  }

  void convertProperty(int depth) {
    enter(depth);
    if (parser_.token() != TParser::toSymbol) {
      parser_.error(" parser IdentifierExpected");
      // A bad entry writes nothing, so no property name is ever left without a value.
      skipLine();
      return;
    }
    out_.emitShortString(parser_.currentDottedName());
    expectChar('=');
    convertValue(depth);
  }

  // Writes exactly one value, a null one when the text holds none.
  void convertValue(int depth) {
    enter(depth);
    const int token = parser_.token();
    switch (token) {
      // Symbol values such as identifiers and enumeration names keep their dots and are written as
      // idents.
      case TParser::toSymbol: out_.emitIdent(parser_.currentDottedName()); return;
      case TParser::toString:
      case TParser::toWString: {
        WideString text = parser_.currentWideText();
        parser_.advance();
        // Pieces joined with '+' form one value, and the joined text is always written as wide
        // text.
        while (parser_.token() == '+') {
          parser_.advance();
          if (parser_.token() != TParser::toString && parser_.token() != TParser::toWString) {
            parser_.error(" parser StringExpected");
            break;
          }
          text += parser_.currentWideText();
          parser_.advance();
        }
        out_.emitWideText(text);
        return;
      }
      case TParser::toInteger: {
        int64_t value;
        if (parser_.currentInt64(value)) {
          out_.emitInt64(value);
        } else {
          parser_.error(" parser NumberExpected");
          out_.emitTag(ValueTag::vaNull);
        }
        // The token is consumed whether or not it parsed, so a bad number costs only its own
        // value.
        parser_.advance();
        return;
      }
      case TParser::toFloat: return convertFloat();
      case '(':
        parser_.advance();
        out_.emitListBegin();
        while (!atEnd() && parser_.token() != ')') {
          // Tag 0 ends a list, so a null inside one is written as nil.
          if (parser_.isKeyword("null")) {
            out_.emitTag(ValueTag::vaNil);
            parser_.advance();
            continue;
          }
          convertValue(depth + 1);
        }
        out_.emitListEnd();
        expectChar(')');
        return;
      case '[': return convertSet();
      case '<': return convertCollection(depth);
      case '{': {
        // The block's size is passed as int32.
        const std::vector<uint8_t> bytes = parser_.readHexBlock();
        out_.emitBinary(bytes.data(), static_cast<int32_t>(bytes.size()));
        return;
      }
      default:
        parser_.error(" parser InvalidProperty");
        out_.emitTag(ValueTag::vaNull);
        if (!atEnd()) parser_.advance();
        return;
    }
  }

  void convertFloat() {
    double value;
    if (!parser_.currentFloat(value)) {
      parser_.error(" parser NumberExpected");
      out_.emitTag(ValueTag::vaNull);
    } else if (parser_.floatSuffix() == 'C') {
      // The text holds the amount times 10000.
      const double rounded = std::nearbyint(value);
      out_.emitCurrencyRaw(std::fabs(rounded) < 9.2e18 ? static_cast<int64_t>(rounded) : 0);
    } else if (parser_.floatSuffix() == 'D') {
      out_.emitDate(value);
    } else {
      // Unsuffixed text and the 'S' suffix are both written as single precision.
      out_.emitSingle(static_cast<float>(value));
    }
    parser_.advance();
  }

  // Symbols are written as they stand. A string becomes "#" plus its first UTF-16 unit, so 'A'
  // gives "#65" and an empty string gives "#0". The set ends with a zero byte.
  void convertSet() {
    parser_.advance();
    out_.emitTag(ValueTag::vaSet);
    while (!atEnd() && parser_.token() != ']') {
      const int token = parser_.token();
      if (token == TParser::toSymbol) {
        out_.emitShortString(parser_.currentText());
        parser_.advance();
      } else if (token == TParser::toString || token == TParser::toWString) {
        const WideString text = parser_.currentWideText();
        std::string code = "#";  // built by appending, as in currentDottedName
        code += std::to_string(text.empty() ? 0 : static_cast<int>(text[0]));
        out_.emitShortString(code);
        parser_.advance();
      } else if (token != ',') {
        parser_.error(" parser IdentifierExpected");
        parser_.advance();
        continue;
      }
      if (parser_.token() == ',') {
        parser_.advance();
      } else if (parser_.token() != ']') {
        parser_.error("CharExpected");
        if (!atEnd()) parser_.advance();
      }
    }
    out_.emitByte(0);
    expectChar(']');
  }

  // Each "item [n] ... end" writes an optional int64 index, then its properties between list
  // markers. A final list end closes the collection, and a token that is not "item" is reported
  // and skipped.
  void convertCollection(int depth) {
    parser_.advance();
    out_.emitTag(ValueTag::vaCollection);
    while (!atEnd() && parser_.token() != '>') {
      if (!parser_.requireKeyword("item")) {
        parser_.advance();
        continue;
      }
      parser_.advance();
      if (parser_.token() == '[') {
        parser_.advance();
        int64_t index = 0;
        if (parser_.token() == TParser::toInteger && parser_.currentInt64(index)) {
          out_.emitInt64(index);
          parser_.advance();
        } else {
          parser_.error(" parser NumberExpected");
        }
        expectChar(']');
      }
      out_.emitListBegin();
      while (!atEnd() && !parser_.isKeyword("end")) convertProperty(depth + 1);
      out_.emitListEnd();
      if (parser_.requireKeyword("end")) parser_.advance();
    }
    out_.emitListEnd();
    expectChar('>');
  }

  TParser parser_;
  TGWriterCracker out_;
};

}  // namespace

void objectTextToBinary(TStream& source, TStream& target, const WideString& sourceName) {
  TextToBinary converter(source, target, sourceName);
  converter.run();
}

namespace {
// The keyword form begins with a keyword; text whose first character is "<"
// is XML written without its declaration.
bool BeginsWithMarkup(std::string_view text) {
  // A UTF-8 byte-order mark is stepped over before looking for '<'.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '<';
}
}  // namespace

void convertTextForm(TStream& source, TStream& target, const WideString& sourceName, SourceLines* lines) {
  char head[256];
  // A negative read counts as nothing, and the seek back leaves the stream where it started.
  const int64_t got = std::max<int64_t>(0, source.Read(head, sizeof(head)));
  source.Seek(-got, SeekOrigin::Current);
  std::string_view text(head, static_cast<size_t>(got));
  // The view stops at the first NUL byte. A UTF-16 mark comes before any NUL, so it survives the
  // cut.
  text = text.substr(0, text.find('\0'));
  // UTF-16 text (its byte-order mark first) is read as XML, which is all
  // an editor saves so: the keyword form is 8-bit text.
  if (HasUtf16Mark(text) || text.substr(0, 10).find("xml") != std::string_view::npos || BeginsWithMarkup(text)) {
    xmlToBinary(source, target, sourceName, lines);
  } else {
    objectTextToBinary(source, target, sourceName);
  }
}
