/*
 * Reads the binary object stream: TGReader buffers the stream, or reads an in-memory stream where
 * it lies, decodes tagged values, and sets them on objects through their property information.
 * fetchRoot reads the signature and head, then hands the reader to the root's ReadState; records
 * are read with fetchBody and fetchChild, which build child components under the current owner and
 * parent. Object references are queued as fixups and resolved once the outermost body ends;
 * references into roots not yet present wait in a process-wide list. The outermost read also holds
 * the shared loaded list and calls each object's Loaded hook at its end.
 */
#include "core/streams/object_reader.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "core/objects/class_registry.h"
#include "core/objects/component.h"
#include "core/objects/object_collection.h"
#include "core/resources/resource_request.h"
#include "core/resources/stream.h"
#include "core/system/log.h"
#include "core/text/exceptions.h"

namespace {

// ---- process-wide state ---------------------------------------------------------

// References into other roots, waiting for those roots to exist.
std::vector<TPropFixup>& GlobalFixups() {
  // Function-local static: one list for the whole process, built on first use. Entries outlive the
  // read that queued them until ResolveGlobalFixups sets them or dropGlobalFixupsOf removes them.
  static std::vector<TPropFixup> list;
  return list;
}

// The loaded list of the outermost read in progress: reads nested inside it
// (an object that loads its own file while it is read) add their objects to
// it, and the outermost read calls their loaded hooks at its end.
std::vector<TGComponent*>* gSharedLoaded = nullptr;

// Only logs: every caller has already skipped the bad value, so the stream stays aligned and
// reading goes on.
void LogInvalidValue() { LogInfo(u"invalid property value"); }

// Says which member of a set was not understood and how a set is written
// ("osTick, osScriptable", not in brackets), with the names of the set's own type.
void LogSetForm(const PropInfo& prop, const std::string& member) {
  std::string example;
  const EnumInfo* names = prop.type.enumInfo;
  // Takes at most the first two names of the enumeration; for names A, B, C the example reads "A,
  // B", and with no enumeration information it stays empty.
  for (int i = 0; names && i < names->count() && i < 2; ++i) example += (i ? ", " : "") + names->nameOf(i);
  LogInfo(AnsiToWide(prop.name + ": \"" + member + "\" is not a member; write a set as \"" + example + "\""));
}

// Used only in the stream-end message. When demangling fails (nonzero status) the raw mangled name
// is kept; the demangled buffer is released with std::free, which also accepts the null of a
// failed call.
std::string StreamClassName(TStream* stream) {
  const char* mangled = typeid(*stream).name();
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && plain) ? plain : mangled;
  std::free(plain);
  return name;
}

// Non-components and components without csSubComponent in their style answer false;
// fetchPropertyValue uses this to let a read-only object property be read into.
bool IsSubComponent(TObject* value) {
  auto* component = dynamic_cast<TGComponent*>(value);
  return component && (component->componentStyle() & csSubComponent);
}

// True when `candidate` is `doomed` or is freed with it (owned by it, or a
// child of it, at any depth).
bool DiesWith(TObject* candidate, TGComponent* doomed) {
  auto* c = dynamic_cast<TGComponent*>(candidate);
  if (!c) return false;
  int guard = 0;
  // Owner chain first, then parent chain; each walk stops after 100000 steps, so a chain that
  // loops back on itself cannot hang the reader.
  for (TGComponent* o = c; o && guard < 100000; o = o->GetOwner(), ++guard) {
    if (o == doomed) return true;
  }
  guard = 0;
  for (TGComponent* p = c; p && guard < 100000; p = p->GetParentComponent(), ++guard) {
    if (p == doomed) return true;
  }
  return false;
}

// Splits a reference path at ".", "->" and "-".
std::vector<std::string> SplitReferencePath(const std::string& path) {
  // Example: "Form1.Panel->Button" gives Form1, Panel, Button; "a--b" gives a, an empty part, b,
  // since a "-" not followed by ">" still splits; an empty path gives one empty part.
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '.' || c == '-') {
      parts.push_back(part);
      part.clear();
      // Skips the ">" of "->" so the arrow counts as one separator.
      if (c == '-' && i + 1 < path.size() && path[i + 1] == '>') ++i;
    } else {
      part.push_back(c);
    }
  }
  parts.push_back(part);
  return parts;
}

// The object a path names, starting from `root`: each part names an object
// owned by the current one; "Owner" names the current one when nothing owned
// bears that name.
TObject* ResolveFrom(TGComponent* root, const std::string& path) {
  TGComponent* current = root;
  if (!current) return nullptr;
  for (const std::string& part : SplitReferencePath(path)) {
    TGComponent* next = current->FindComponent(AnsiToWide(part));
    // Example: "Panel1.Owner" finds Panel1 under the root and, when Panel1 owns nothing named
    // Owner, stays on Panel1. Any part that finds nothing makes the whole path resolve to null.
    if (!next && SameTextAscii(part, "Owner")) next = current;
    if (!next) return nullptr;
    current = next;
  }
  return current;
}

// Target may be null: an unresolved local reference without a dot clears the property.
void SetReference(const TPropFixup& fixup, TObject* target) {
  SetObjectProp(fixup.instance, *fixup.property, target);
}

// Converts an 80-bit extended value (64-bit mantissa with explicit integer
// bit, 15-bit exponent, sign) to a double.
double ExtendedToDouble(const uint8_t bytes[10]) {
  // Bytes 0..7 are the mantissa, little-endian; bytes 8..9 hold the sign bit and exponent.
  // Example: 1.0 is mantissa 0x8000000000000000 with exponent 16383, and ldexp(2^63, 16383 - 16383
  // - 63) gives 2^0 = 1.
  uint64_t mantissa = 0;
  for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | bytes[i];
  const int signExp = bytes[8] | (bytes[9] << 8);
  const bool negative = signExp & 0x8000;
  const int exponent = signExp & 0x7FFF;
  double value;
  if (exponent == 0 && mantissa == 0) {
    value = 0.0;
  } else if (exponent == 0x7FFF) {
    // Top exponent: only the explicit integer bit set (shifted away to zero) means infinity; any
    // other fraction bit means NaN.
    value = (mantissa << 1) == 0 ? INFINITY : NAN;
  } else {
    value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
  }
  return negative ? -value : value;
}

// Example: size 2, bytes FE FF give v = 0xFFFE; its top bit is set, so bits 16 and up are filled
// and the result is -2. At size 8 no extension is needed.
int64_t ReadLittleEndian(const uint8_t* bytes, int size) {
  uint64_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | bytes[i];
  // Sign-extend from the value's own width.
  if (size < 8 && (v & (uint64_t{1} << (size * 8 - 1)))) v |= ~uint64_t{0} << (size * 8);
  return static_cast<int64_t>(v);
}

// vaInt64 is left out: fetchInteger refuses it, while fetchInt64 and the Int64 property kind
// accept it separately.
bool IsIntegerTag(ValueTag t) {
  return t == ValueTag::vaInt8 || t == ValueTag::vaInt16 || t == ValueTag::vaInt32;
}

}  // namespace

// ---- nesting ----------------------------------------------------------------------

class TGReader::DepthGuard {
 public:
  // Raises the depth before checking, and lowers it again before throwing: a constructor that
  // throws gets no destructor call, so without that step the count would stay one too high.
  explicit DepthGuard(TGReader* reader) : reader_(reader) {
    if (++reader_->depth_ > kMaxStreamNesting) {
      --reader_->depth_;
      LogInfo(u"Read error");
      throw EReadAborted("Object stream nests too deeply");
    }
  }
  ~DepthGuard() { --reader_->depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  TGReader* reader_;
};

// ---- buffering ----------------------------------------------------------------------

TGReader::TGReader(TStream* stream, int bufferSize) : TGFiler(stream, bufferSize), window_(buffer_.data()) {
  // streamBase_ is the stream offset where the buffered window starts; position() adds the index
  // into the window.
  streamBase_ = stream_->Position();
}

TGReader::~TGReader() {
  // Hands unread bytes back: the stream is moved back by what is buffered but unconsumed, so it
  // stands right after the last byte taken. In memory mode the stream was sent to its end, and
  // this seek brings it back to the logical position too.
  if (bufferEnd_ > bufferPos_) stream_->Seek(bufferPos_ - bufferEnd_, SeekOrigin::Current);
}

// When the stream offers its memory, nothing is copied. Otherwise the base moves past the old
// window before the new read; a read giving zero bytes throws through streamEnded, so a return
// from here always leaves at least one byte to take.
void TGReader::fillBuffer() {
  if (attachMemory()) return;
  window_ = buffer_.data();
  // Must come before bufferEnd_ is reset, because the old window's length is what advances the
  // base.
  streamBase_ += bufferEnd_;
  bufferPos_ = 0;
  bufferEnd_ = 0;
  const int64_t got = stream_->Read(buffer_.data(), bufferSize_);
  bufferEnd_ = got > 0 ? static_cast<int>(got) : 0;
  if (bufferEnd_ == 0) streamEnded();
}

bool TGReader::attachMemory() {
  // A stream in memory is read where it lies, not copied buffer by buffer.
  // The stream stands at its end meanwhile, as if all of it were buffered.
  const uint8_t* memory = stream_->MemoryView();
  const int64_t size = stream_->Size();
  // Positions are ints, so a memory stream larger than INT_MAX falls back to copied buffers.
  if (!memory || size > std::numeric_limits<int>::max()) return false;
  const int64_t at = stream_->Position();
  if (at >= size) streamEnded();
  window_ = memory;
  streamBase_ = 0;
  bufferPos_ = static_cast<int>(at);
  bufferEnd_ = static_cast<int>(size);
  // Example: a 10-byte memory stream at position 4 gives window at the memory, base 0, index 4,
  // end 10, and the stream itself at 10. A second call, when those bytes are used up, finds the
  // stream at its end and throws.
  stream_->Seek(0, SeekOrigin::End);
  return true;
}

// Logs the stream's buffer size, class, size and position, then throws EReadAborted, which the
// catch blocks in this reader always rethrow rather than absorb.
void TGReader::streamEnded() {
  const std::string text = "ReadError 2 " + std::to_string(bufferSize_) + StreamClassName(stream_) +
                           " size: " + std::to_string(stream_->Size()) +
                           " pos: " + std::to_string(stream_->Position());
  LogError(AnsiToWide(text));
  throw EReadAborted(text);
}

// Copies piece by piece across refills; since fillBuffer throws at the stream's end, a short
// stream never yields a partly filled target silently.
void TGReader::readBytesAcross(void* target, int64_t size) {
  auto* out = static_cast<uint8_t*>(target);
  while (size > 0) {
    if (bufferPos_ == bufferEnd_) fillBuffer();
    const int64_t part = std::min<int64_t>(size, bufferEnd_ - bufferPos_);
    std::memcpy(out, window_ + bufferPos_, static_cast<size_t>(part));
    bufferPos_ += static_cast<int>(part);
    out += part;
    size -= part;
  }
}

// Like readBytesAcross without copying; a skip past the end also throws through fillBuffer.
void TGReader::skipBytes(int64_t size) {
  while (size > 0) {
    if (bufferPos_ == bufferEnd_) fillBuffer();
    const int64_t part = std::min<int64_t>(size, bufferEnd_ - bufferPos_);
    bufferPos_ += static_cast<int>(part);
    size -= part;
  }
}

int64_t TGReader::position() const { return streamBase_ + bufferPos_; }

// A target inside the current window (its end included) only moves the index; anything else seeks
// the stream and empties the window so the next read refills from there. In memory mode the window
// spans the whole stream, so no seek happens.
void TGReader::setPosition(int64_t position) {
  if (position >= streamBase_ && position <= streamBase_ + bufferEnd_) {
    bufferPos_ = static_cast<int>(position - streamBase_);
    return;
  }
  streamBase_ = stream_->Seek(position, SeekOrigin::Begin);
  bufferPos_ = bufferEnd_ = 0;
}

// Keeps the logical position but drops the buffered bytes, leaving the stream exactly where
// reading stands for code that uses it directly.
void TGReader::FlushBuffer() {
  const int64_t logical = position();
  streamBase_ = stream_->Seek(logical, SeekOrigin::Begin);
  bufferPos_ = bufferEnd_ = 0;
}

// Clamped at zero; callers compare declared lengths against this to refuse lengths the stream
// cannot hold.
int64_t TGReader::bytesLeft() const { return std::max<int64_t>(0, stream_->Size() - position()); }

int32_t TGReader::fetchInt32Raw() {
  uint8_t b[4];
  readBytes(b, 4);
  return static_cast<int32_t>(ReadLittleEndian(b, 4));
}

// Example: a length field of 1000 with 10 bytes left, or any negative length, throws before
// anything is allocated for the value.
int64_t TGReader::fetchLength() {
  const int64_t length = fetchInt32Raw();
  // A length beyond what the stream still holds can never be satisfied.
  if (length < 0 || length > bytesLeft()) streamEnded();
  return length;
}

// ---- tags and simple values --------------------------------------------------------------

ValueTag TGReader::peekTag() {
  // Does not consume the tag; callers that accept it step past it with ++bufferPos_.
  if (bufferPos_ == bufferEnd_) fillBuffer();
  return static_cast<ValueTag>(window_[bufferPos_]);
}

ValueTag TGReader::fetchTag() {
  uint8_t b;
  readBytes(&b, 1);
  return static_cast<ValueTag>(b);
}

// A mismatch is not fatal: whatever value stands there is skipped whole and logged, and the caller
// reads on as if the tag had been there.
void TGReader::expectTag(ValueTag expected) {
  const ValueTag got = peekTag();
  if (got == expected) {
    ++bufferPos_;
    return;
  }
  skipValue();
  LogInvalidValue();
}

// The length is a single byte, so names and short strings hold at most 255 bytes.
std::string TGReader::fetchShortString() {
  uint8_t length;
  readBytes(&length, 1);
  std::string text(length, '\0');
  readBytes(text.data(), length);
  return text;
}

// The view points into scratch and is valid only as long as scratch holds these bytes.
std::string_view TGReader::fetchShortString(ShortText& scratch) {
  uint8_t length;
  readBytes(&length, 1);
  readBytes(scratch.data(), length);
  scratch[length] = '\0';  // so that the name also serves as a C string
  return std::string_view(scratch.data(), length);
}

// A byte whose high nibble is kPrefixMark is a prefix: its low nibble holds the flags, and
// ffChildPos adds an integer child position. Any other byte is left unread, with flags and
// position zero.
void TGReader::fetchPrefix(uint8_t& flags, int32_t& position) {
  flags = 0;
  position = 0;
  const auto first = static_cast<uint8_t>(peekTag());
  if ((first & 0xF0) != kPrefixMark) return;
  ++bufferPos_;
  flags = first & 0x0F;
  if (flags & ffChildPos) position = fetchInteger();
}

// Reports false without reading for non-integer tags; the tag itself has already been consumed by
// the caller.
bool TGReader::fetchIntegerPayload(ValueTag tag, int64_t& value) {
  uint8_t b[8];
  int size;
  switch (tag) {
    case ValueTag::vaInt8: size = 1; break;
    case ValueTag::vaInt16: size = 2; break;
    case ValueTag::vaInt32: size = 4; break;
    case ValueTag::vaInt64: size = 8; break;
    default: return false;
  }
  readBytes(b, size);
  value = ReadLittleEndian(b, size);
  return true;
}

// An Int64 tag or any non-integer is skipped, logged and read as 0; the accepted widths are at
// most 32 bits, so the cast loses nothing.
int32_t TGReader::fetchInteger() {
  const ValueTag tag = fetchTag();
  if (!IsIntegerTag(tag)) {
    skipValueOfTag(tag);
    LogInvalidValue();
    return 0;
  }
  int64_t value = 0;
  fetchIntegerPayload(tag, value);
  return static_cast<int32_t>(value);
}

int64_t TGReader::fetchInt64() {
  const ValueTag tag = fetchTag();
  int64_t value = 0;
  if (!fetchIntegerPayload(tag, value)) {
    skipValueOfTag(tag);
    LogInvalidValue();
    return 0;
  }
  return value;
}

// Integers widen to double; Date shares Double's 8-byte layout. Answers false, with the value
// skipped and 0 stored, for any tag that is not a number.
bool TGReader::fetchNumber(double& value) {
  const ValueTag tag = fetchTag();
  uint8_t b[10];
  int64_t whole = 0;
  switch (tag) {
    case ValueTag::vaExtended:
      readBytes(b, 10);
      value = ExtendedToDouble(b);
      return true;
    case ValueTag::vaSingle: {
      readBytes(b, 4);
      const auto bits = static_cast<uint32_t>(ReadLittleEndian(b, 4));
      float f;
      std::memcpy(&f, &bits, 4);
      value = f;
      return true;
    }
    case ValueTag::vaDouble:
    case ValueTag::vaDate: {
      readBytes(b, 8);
      const auto bits = static_cast<uint64_t>(ReadLittleEndian(b, 8));
      std::memcpy(&value, &bits, 8);
      return true;
    }
    case ValueTag::vaCurrency:
      readBytes(b, 8);
      // Currency is fixed point with four decimals: a stored 12345 reads as 1.2345.
      value = static_cast<double>(ReadLittleEndian(b, 8)) / 10000.0;
      return true;
    default:
      if (fetchIntegerPayload(tag, whole)) {
        value = static_cast<double>(whole);
        return true;
      }
      skipValueOfTag(tag);
      LogInvalidValue();
      value = 0;
      return false;
  }
}

double TGReader::fetchFloat() {
  double value = 0;
  fetchNumber(value);
  return value;
}

float TGReader::fetchSingle() { return static_cast<float>(fetchFloat()); }
double TGReader::fetchDouble() { return fetchFloat(); }
double TGReader::fetchDate() { return fetchFloat(); }

// Answers the scaled currency value itself: a float 2.5 gives 25000 (rounded to nearest), an
// integer 3 gives 30000, and a currency entry gives its raw 8 bytes.
int64_t TGReader::fetchCurrency() {
  if (peekTag() == ValueTag::vaCurrency) {
    ++bufferPos_;
    uint8_t b[8];
    readBytes(b, 8);
    return ReadLittleEndian(b, 8);
  }
  const ValueTag tag = peekTag();
  if (tag == ValueTag::vaSingle || tag == ValueTag::vaDouble || tag == ValueTag::vaExtended ||
      tag == ValueTag::vaDate) {
    return static_cast<int64_t>(std::nearbyint(fetchFloat() * 10000.0));
  }
  return fetchInt64() * 10000;
}

// Constant tags come back as names, so enumerations, references and method names can all be
// compared as text; vaNil reads as lowercase "nil".
bool TGReader::fetchIdentValue(std::string& ident) {
  const ValueTag tag = fetchTag();
  switch (tag) {
    case ValueTag::vaNull: ident = "Null"; return true;
    case ValueTag::vaIdent: ident = fetchShortString(); return true;
    case ValueTag::vaFalse: ident = "False"; return true;
    case ValueTag::vaTrue: ident = "True"; return true;
    case ValueTag::vaNil: ident = "nil"; return true;
    default:
      skipValueOfTag(tag);
      LogInvalidValue();
      ident.clear();
      return false;
  }
}

std::string TGReader::fetchIdent() {
  std::string ident;
  fetchIdentValue(ident);
  return ident;
}

// vaString carries a one-byte length, vaLString a checked 4-byte one; vaWString holds a count of
// UTF-16 units, two little-endian bytes each, so bytes 41 00 give u'A'. A non-text tag is skipped,
// logged and answered with false.
bool TGReader::fetchTextValue(WideString* wide, AnsiString* ansi) {
  const ValueTag tag = fetchTag();
  switch (tag) {
    case ValueTag::vaString:
    case ValueTag::vaLString: {
      int64_t length;
      if (tag == ValueTag::vaString) {
        uint8_t b;
        readBytes(&b, 1);
        length = b;
      } else {
        length = fetchLength();
      }
      // Fast path, taken only when just the wide form is wanted and the whole text already lies in
      // the window.
      if (!ansi && wide && length > 0 && length <= bufferEnd_ - bufferPos_) {
        // Widened straight from the bytes read, with no copy between.
        const auto* bytes = reinterpret_cast<const char*>(window_ + bufferPos_);
        *wide = AnsiToWide(std::string_view(bytes, static_cast<size_t>(length)));
        bufferPos_ += static_cast<int>(length);
        return true;
      }
      std::string text(static_cast<size_t>(length), '\0');
      readBytes(text.data(), length);
      if (ansi) *ansi = text;
      if (wide) *wide = AnsiToWide(text);
      return true;
    }
    case ValueTag::vaWString: {
      // The count comes from 32 bits, so doubling it cannot overflow int64 before the check
      // against bytesLeft.
      const int64_t count = fetchInt32Raw();
      if (count < 0 || count * 2 > bytesLeft()) streamEnded();
      std::string raw(static_cast<size_t>(count * 2), '\0');
      readBytes(raw.data(), count * 2);
      WideString text(static_cast<size_t>(count), u'\0');
      for (int64_t i = 0; i < count; ++i) {
        text[static_cast<size_t>(i)] = static_cast<char16_t>(static_cast<uint8_t>(raw[2 * i]) |
                                                             (static_cast<uint8_t>(raw[2 * i + 1]) << 8));
      }
      if (ansi) *ansi = WideToAnsi(text);
      if (wide) *wide = std::move(text);
      return true;
    }
    case ValueTag::vaUtf8String: {
      const int64_t length = fetchLength();
      std::string utf8(static_cast<size_t>(length), '\0');
      readBytes(utf8.data(), length);
      WideString text = Utf8ToWide(utf8);
      if (ansi) *ansi = WideToAnsi(text);
      if (wide) *wide = std::move(text);
      return true;
    }
    default:
      skipValueOfTag(tag);
      LogInvalidValue();
      return false;
  }
}

AnsiString TGReader::fetchText() {
  AnsiString text;
  fetchTextValue(nullptr, &text);
  return text;
}

WideString TGReader::fetchWideText() {
  WideString text;
  fetchTextValue(&text, nullptr);
  return text;
}

// Peeks rather than fetches so the typed fetchers can read the tag themselves; integers up to 32
// bits become int32 variants, and Currency becomes a float already scaled down.
Variant TGReader::fetchVariant() {
  const ValueTag tag = peekTag();
  switch (tag) {
    case ValueTag::vaNil: ++bufferPos_; return Variant();
    case ValueTag::vaNull: ++bufferPos_; return Variant(Variant::Null{});
    case ValueTag::vaInt8:
    case ValueTag::vaInt16:
    case ValueTag::vaInt32: return Variant(fetchInteger());
    case ValueTag::vaInt64: return Variant(fetchInt64());
    case ValueTag::vaExtended:
    case ValueTag::vaSingle:
    case ValueTag::vaDouble:
    case ValueTag::vaDate:
    case ValueTag::vaCurrency: return Variant(fetchFloat());
    case ValueTag::vaString:
    case ValueTag::vaLString:
    case ValueTag::vaWString:
    case ValueTag::vaUtf8String: return Variant(fetchWideText());
    case ValueTag::vaFalse: ++bufferPos_; return Variant(false);
    case ValueTag::vaTrue: ++bufferPos_; return Variant(true);
    case ValueTag::vaBinary:
      // A variant has no form for a binary block; it reads as unassigned.
      skipValue();
      return Variant();
    default:
      skipValue();
      LogInfo(u"Read error");
      return Variant();
  }
}

// ---- skipping ----------------------------------------------------------------------------

void TGReader::skipValue() { skipValueOfTag(fetchTag()); }

// Has to know the size of every tag: a tag not listed leaves the stream impossible to realign, so
// it throws. Lists and collections nest under DepthGuard, which bounds the recursion.
void TGReader::skipValueOfTag(ValueTag tag) {
  switch (tag) {
    case ValueTag::vaNull:
    case ValueTag::vaFalse:
    case ValueTag::vaTrue:
    case ValueTag::vaNil: return;
    case ValueTag::vaList: {
      DepthGuard guard(this);
      while (!endOfList()) skipValue();
      // Consumes the end marker that stopped the loop.
      ++bufferPos_;
      return;
    }
    case ValueTag::vaInt8: return skipBytes(1);
    case ValueTag::vaInt16: return skipBytes(2);
    case ValueTag::vaInt32:
    case ValueTag::vaSingle: return skipBytes(4);
    case ValueTag::vaExtended: return skipBytes(10);
    case ValueTag::vaString:
    case ValueTag::vaIdent: {
      uint8_t length;
      readBytes(&length, 1);
      return skipBytes(length);
    }
    case ValueTag::vaBinary:
    case ValueTag::vaLString:
    case ValueTag::vaUtf8String: return skipBytes(fetchLength());
    case ValueTag::vaSet: return skipSetBody();
    case ValueTag::vaCollection: {
      DepthGuard guard(this);
      while (!endOfList()) {
        // A collection item may start with its index, followed by its property list.
        if (IsIntegerTag(peekTag())) skipValue();
        const ValueTag item = fetchTag();
        if (item != ValueTag::vaList) {
          skipValueOfTag(item);
          continue;
        }
        skipProperties();
      }
      ++bufferPos_;
      return;
    }
    case ValueTag::vaCurrency:
    case ValueTag::vaDate:
    case ValueTag::vaInt64:
    case ValueTag::vaDouble: return skipBytes(8);
    case ValueTag::vaWString: {
      const int64_t count = fetchInt32Raw();
      if (count < 0 || count * 2 > bytesLeft()) streamEnded();
      return skipBytes(count * 2);
    }
  }
  // No value has this tag: the rest of the stream cannot be taken apart.
  LogInfo(u"Read error");
  throw EReadAborted("Unknown value tag " + std::to_string(static_cast<int>(tag)));
}

// A set body is a run of names ended by an empty one.
void TGReader::skipSetBody() {
  while (!fetchShortString().empty()) {
  }
}

// Name and value pairs up to the end marker, which is consumed too.
void TGReader::skipProperties() {
  while (!endOfList()) {
    fetchShortString();
    skipValue();
  }
  ++bufferPos_;
}

// Same layout fetchBody reads: properties, an end marker, child records each with a head, and a
// second end marker.
void TGReader::skipRecordBody() {
  skipProperties();
  while (!endOfList()) skipObject(true);
  ++bufferPos_;
}

// With the head, also reads the prefix, class name and object name that open each child record.
void TGReader::skipObject(bool withHead) {
  DepthGuard guard(this);
  if (withHead) {
    uint8_t flags;
    int32_t position;
    fetchPrefix(flags, position);
    fetchShortString();
    fetchShortString();
  }
  skipRecordBody();
}

// ---- collections ------------------------------------------------------------------------

namespace {
// Pairs beginUpdate with endUpdate even when reading an item throws.
class UpdateScope {
 public:
  explicit UpdateScope(TGCollection* c) : c_(c) { c_->beginUpdate(); }
  ~UpdateScope() { c_->endUpdate(); }
  UpdateScope(const UpdateScope&) = delete;
  UpdateScope& operator=(const UpdateScope&) = delete;

 private:
  TGCollection* c_;
};
}  // namespace

// A tag other than vaCollection, or no collection to fill, skips and logs the value. Items are
// added one by one; an item the collection refuses to add has its properties skipped.
void TGReader::fetchCollection(TGCollection* collection) {
  const ValueTag tag = fetchTag();
  if (tag != ValueTag::vaCollection || !collection) {
    skipValueOfTag(tag);
    LogInvalidValue();
    return;
  }
  DepthGuard guard(this);
  UpdateScope update(collection);
  // An empty collection value keeps the items the collection has.
  if (!endOfList()) collection->clear();
  while (!endOfList()) {
    if (IsIntegerTag(peekTag())) fetchInteger();  // the item's index, written by the text form only
    TGCollectionItem* item = collection->add();
    // A missing list tag is logged and its value skipped by expectTag; the item's entries are
    // still read up to the next end marker.
    expectTag(ValueTag::vaList);
    if (item) {
      while (!endOfList()) fetchProperty(item);
      ++bufferPos_;
    } else {
      skipProperties();
    }
  }
  ++bufferPos_;
}

// ---- property entries ---------------------------------------------------------------------

const PropInfo* TGReader::findPropertyOf(const ClassInfo& cls, std::string_view name) {
  // Spelt the same way under the same class, a name finds the same property.
  const size_t ends = name.empty() ? 0
                                   : static_cast<unsigned char>(name.front()) * 3u + static_cast<unsigned char>(name.back());
  // Direct-mapped cache keyed on the class address, name length and first and last characters.
  // Example: "Left" adds 4*7 + 'L'*3 + 't' = 28 + 228 + 116 = 372 to address/8. A hit needs the
  // same class and full name, so a collision only costs a lookup; misses are never stored.
  const size_t mix = reinterpret_cast<uintptr_t>(&cls) / 8 + name.size() * 7 + ends;
  KnownProperty& known = knownProperties_[mix % knownProperties_.size()];
  if (known.cls == &cls && known.name == name) return known.prop;
  const PropInfo* prop = cls.findProperty(name);
  if (prop) {
    known.cls = &cls;
    known.name.assign(name);
    known.prop = prop;
  }
  return prop;
}

// One-entry cache of the last class name found. While fetchRoot runs, finder_ searches from the
// root's class; otherwise the global registry answers. Misses are not cached.
const ClassInfo* TGReader::findClassOf(std::string_view name) {
  if (lastClass_ && name == lastClassName_) return lastClass_;
  const ClassInfo* cls = finder_ ? finder_->GetClass(name) : GetClass(name);
  if (cls) {
    lastClassName_.assign(name);
    lastClass_ = cls;
  }
  return cls;
}

// Reads one name/value entry. A dotted name walks nested persistents: "Font.Size" gets the Font
// object and sets Size on it. Abort errors always propagate; a conversion error goes to the Error
// hook and is logged when the hook declines; any other failure drops only this entry.
void TGReader::fetchProperty(TObject* instance) {
  ShortText scratch;
  const std::string_view name = fetchShortString(scratch);
  // A file this value names and that is not there is reported with it.
  ResourceRequest request(instance, name.data());
  try {
    TObject* target = instance;
    size_t start = 0;
    size_t dot;
    // Every part but the last names a nested persistent of the current instance.
    while ((dot = name.find('.', start)) != std::string_view::npos) {
      // Each part must name an object property holding a persistent, else the value is skipped and
      // reading goes on.
      const std::string_view part = name.substr(start, dot - start);
      const PropInfo* prop = findPropertyOf(target->classInfo(), part);
      if (!prop) {
        skipValue();
        LogInfo(u"Unknown property " + AnsiToWide(part));
        return;
      }
      TObject* nested = prop->kind() == TypeKind::Object ? GetObjectProp(target, *prop) : nullptr;
      if (!nested || !nested->inheritsFrom(TPersistent::staticClassInfo())) {
        skipValue();
        LogInfo(u"SInvalidPropertyPath");
        return;
      }
      target = nested;
      start = dot + 1;
    }
    const std::string_view last = name.substr(start);
    if (const PropInfo* prop = findPropertyOf(target->classInfo(), last)) {
      fetchPropertyValue(target, *prop);
      return;
    }
    // Handshake with DefineProperties: the DefineProperty or DefineBinaryProperty that matches
    // this name reads the value and clears propName_; still set afterwards means nothing claimed
    // it.
    propName_ = last;
    if (auto* persistent = dynamic_cast<TSomePersistent*>(target)) persistent->DefineProperties(this);
    if (!propName_.empty()) {
      propName_.clear();
      skipValue();
      LogInfo(u"Unknown property " + AnsiToWide(last));
    }
  } catch (const EReadAborted&) {
    throw;
  } catch (const EConvertError& e) {
    // A setter that refuses its value keeps the old one; the author learns
    // which value of which property it was.
    propName_.clear();
    // Uses the whole dotted name and the class of the outer instance, not of the nested target.
    const WideString message =
        AnsiToWide("Invalid property value " + instance->className() + "." + std::string(name) + ": ") + e.wideMessage();
    if (!Error(message)) LogError(message);
  } catch (const std::exception&) {
    // A fault in one entry costs only that entry; the next entry follows.
    propName_.clear();
  }
}

// A read-only property is accepted only when it is an object property whose current object is a
// sub-component; every other read-only property has its value skipped.
void TGReader::fetchPropertyValue(TObject* instance, const PropInfo& prop) {
  if (prop.readOnly() && !(prop.kind() == TypeKind::Object && IsSubComponent(GetObjectProp(instance, prop)))) {
    LogInfo(u"Read only property");
    skipValue();
    return;
  }
  switch (prop.kind()) {
    case TypeKind::Integer: {
      if (IsIntegerTag(peekTag())) {
        SetOrdProp(instance, prop, fetchInteger());
      } else if (peekTag() == ValueTag::vaIdent) {
        // No identifier-to-integer mapping is registered for any type.
        skipValue();
        LogInvalidValue();
      } else {
        fetchInteger();  // logs and skips
      }
      return;
    }
    case TypeKind::Enumeration: {
      std::string ident;
      if (!fetchIdentValue(ident)) return;
      // An unknown name gives a negative value: it is logged and the property keeps its old value.
      const int value = prop.type.enumInfo ? prop.type.enumInfo->valueOf(ident) : -1;
      if (value < 0) {
        LogInvalidValue();
        return;
      }
      SetOrdProp(instance, prop, value);
      return;
    }
    case TypeKind::Set: return fetchSetValue(instance, prop);
    case TypeKind::Float: {
      double value;
      // Stored through the float setter, so doubles are narrowed to single precision.
      if (fetchNumber(value)) SetFloatProp(instance, prop, static_cast<float>(value));
      return;
    }
    case TypeKind::AnsiText: {
      AnsiString text;
      if (fetchTextValue(nullptr, &text)) SetStrProp(instance, prop, text);
      return;
    }
    case TypeKind::WideText: {
      WideString text;
      if (fetchTextValue(&text, nullptr)) SetWideStrProp(instance, prop, text);
      return;
    }
    case TypeKind::Object: return fetchObjectValue(instance, prop);
    case TypeKind::Callback: return fetchMethodValue(instance, prop);
    case TypeKind::Variant: {
      Variant value = fetchVariant();
      prop.set(instance, PropValue(std::move(value)));
      return;
    }
    case TypeKind::Int64: {
      const ValueTag tag = peekTag();
      if (IsIntegerTag(tag) || tag == ValueTag::vaInt64) {
        SetInt64Prop(instance, prop, fetchInt64());
      } else {
        fetchInt64();  // logs and skips
      }
      return;
    }
  }
  skipValue();
}

// One bit per member's ordinal. Example: members with ordinals 0 and 3 give 0b1001 = 9.
void TGReader::fetchSetValue(TObject* instance, const PropInfo& prop) {
  const ValueTag tag = fetchTag();
  if (tag != ValueTag::vaSet) {
    skipValueOfTag(tag);
    LogInvalidValue();
    return;
  }
  uint32_t bits = 0;
  for (;;) {
    const std::string member = fetchShortString();
    if (member.empty()) break;
    const int value = prop.type.enumInfo ? prop.type.enumInfo->valueOf(member) : -1;
    if (value < 0) {
      // An unknown member spoils the whole value: the rest is skipped and
      // the property keeps what it had.
      LogInvalidValue();
      LogSetForm(prop, member);
      skipSetBody();
      return;
    }
    // Members with ordinal 32 or more have no bit in the 32-bit value and are passed over.
    if (value < 32) bits |= 1u << value;
  }
  SetOrdProp(instance, prop, static_cast<int32_t>(bits));
}

// nil clears the property now and a collection fills the one already held; any other identifier is
// queued as a reference, resolved when the outermost body ends.
void TGReader::fetchObjectValue(TObject* instance, const PropInfo& prop) {
  const ValueTag tag = peekTag();
  if (tag == ValueTag::vaNil) {
    ++bufferPos_;
    SetObjectProp(instance, prop, nullptr);
    return;
  }
  if (tag == ValueTag::vaCollection) {
    // A collection value fills the collection the property already holds.
    auto* collection = dynamic_cast<TGCollection*>(GetObjectProp(instance, prop));
    if (!collection) {
      skipValue();
      LogInvalidValue();
      return;
    }
    fetchCollection(collection);
    return;
  }
  std::string reference;
  if (!fetchIdentValue(reference)) return;
  // Outside a body there is no reference list, and the name is dropped.
  if (!fixups_) return;
  TPropFixup fixup;
  fixup.instance = instance;
  fixup.instanceRoot = root_;
  fixup.property = &prop;
  fixup.name = std::move(reference);
  // The record being read, so forgetRecordsOf can drop the reference if that record is discarded.
  fixup.record = currentRecord_;
  fixups_->push_back(std::move(fixup));
}

void TGReader::fetchMethodValue(TObject* instance, const PropInfo& prop) {
  if (peekTag() == ValueTag::vaNil) {
    ++bufferPos_;
    SetMethodProp(instance, prop, MethodRef{});
    return;
  }
  std::string name;
  if (!fetchIdentValue(name)) return;
  MethodRef method;
  // The onFindMethod hook, or failing that a method of the root's class; an unknown name leaves
  // the property as it was.
  if (!FindMethod(name, method)) {
    LogInvalidValue();
    return;
  }
  SetMethodProp(instance, prop, method);
}

// ---- custom properties ----------------------------------------------------------------------

void TGReader::DefineProperty(const std::string& name, const ReaderProc& read, const WriterProc&, bool) {
  // Only the first definition matching the pending name (ASCII case-insensitive) reads it, since
  // it clears propName_; the writer callbacks are ignored while reading.
  if (propName_.empty() || !read || !SameTextAscii(name, propName_)) return;
  propName_.clear();
  read(*this);
}

// The value must be a vaBinary block: its checked length is copied into a memory stream, which the
// callback gets positioned at 0.
void TGReader::DefineBinaryProperty(const std::string& name, const StreamProc& read, const StreamProc&, bool) {
  if (propName_.empty() || !read || !SameTextAscii(name, propName_)) return;
  propName_.clear();
  const ValueTag tag = fetchTag();
  if (tag != ValueTag::vaBinary) {
    skipValueOfTag(tag);
    LogInvalidValue();
    return;
  }
  const int64_t length = fetchLength();
  TMemoryStream block;
  block.SetSize(length);
  readBytes(block.Bytes().data(), length);
  block.SetPosition(0);
  read(block);
}

// ---- hooks ------------------------------------------------------------------------------------

bool TGReader::Error(const WideString& message) { return events_.onError ? events_.onError(message) : false; }

// Without an onAncestorNotFound hook, an inherited record whose object is missing is skipped.
TGComponent* TGReader::FindAncestor(const std::string& className, const std::string& name) {
  return events_.onAncestorNotFound ? events_.onAncestorNotFound(className, name) : nullptr;
}

// The hook takes precedence; without one, methods are found on the root's class and bound to the
// root.
bool TGReader::FindMethod(const std::string& name, MethodRef& method) {
  if (events_.onFindMethod) return events_.onFindMethod(name, method);
  if (!root_) return false;
  const MethodInfo* found = root_->classInfo().findMethod(name);
  if (!found) return false;
  method = MethodRef{root_, found};
  return true;
}

// The hook may change the name before it is set.
void TGReader::SetName(TGComponent* component, WideString& name) {
  if (events_.onSetName) events_.onSetName(component, name);
  component->SetName(name);
}

// The hook may rewrite a reference name before it is resolved.
void TGReader::ReferenceName(std::string& name) {
  if (events_.onReferenceName) events_.onReferenceName(name);
}

// ---- records --------------------------------------------------------------------------------

void TGReader::loadedAdd(TGComponent* object, bool onlyWhenAbsent) {
  // onlyWhenAbsent keeps inherited and inline objects, which may be read again, from being listed
  // twice; without a list nothing is recorded.
  if (!loaded_) return;
  if (onlyWhenAbsent && std::find(loaded_->begin(), loaded_->end(), object) != loaded_->end()) return;
  loaded_->push_back(object);
}

// Only entries added since the marks, that is, during the discarded record's own read, are
// checked. References whose record or instance dies with doomed, and loaded entries that die with
// it, are removed so nothing later touches freed objects.
void TGReader::forgetRecordsOf(TGComponent* doomed, size_t fixupMark, size_t loadedMark) {
  if (fixups_ && fixupMark < fixups_->size()) {
    auto& list = *fixups_;
    list.erase(std::remove_if(list.begin() + static_cast<std::ptrdiff_t>(fixupMark), list.end(),
                              [&](const TPropFixup& f) {
                                return DiesWith(f.record, doomed) || DiesWith(f.instance, doomed);
                              }),
               list.end());
  }
  if (loaded_ && loadedMark < loaded_->size()) {
    auto& list = *loaded_;
    list.erase(std::remove_if(list.begin() + static_cast<std::ptrdiff_t>(loadedMark), list.end(),
                              [&](TGComponent* c) { return DiesWith(c, doomed); }),
               list.end());
  }
}

void TGReader::fetchBody(TGComponent* object) {
  // The outermost body of a read opens the reference list and resolves it.
  const bool opened = !fixups_;
  // Only the outermost body opens the list; nested bodies add to it, so forward references to
  // objects read later still resolve.
  if (opened) fixups_ = std::make_unique<std::vector<TPropFixup>>();
  // Only the record fetchChild is reading tracks its phase, so a failure there tells how far the
  // stream got.
  int* phase = (recordPhase_ && phaseRecord_ == object) ? recordPhase_ : nullptr;
  TGComponent* const savedRecord = currentRecord_;
  TGComponent* const savedOwner = owner_;
  TGComponent* const savedParent = parent_;
  try {
    currentRecord_ = object;
    if (phase) *phase = kPhaseProperties;
    while (!endOfList()) fetchProperty(object);
    expectTag(ValueTag::vaNull);

    // Children are made with the object's child owner (or the root) and put
    // under its child parent (or the object itself).
    parent_ = object->GetChildParent();
    if (!parent_) parent_ = object;
    owner_ = object->GetChildOwner();
    if (!owner_) owner_ = root_;
    // From here on children are read; a failure leaves the stream inside the child list.
    if (phase) *phase = kPhaseChildren;
    while (!endOfList()) fetchChild();
    expectTag(ValueTag::vaNull);
    if (phase) *phase = kPhaseDone;
  } catch (...) {
    currentRecord_ = savedRecord;
    owner_ = savedOwner;
    parent_ = savedParent;
    // A failed outermost read drops its references unresolved.
    if (opened) fixups_.reset();
    throw;
  }
  currentRecord_ = savedRecord;
  owner_ = savedOwner;
  parent_ = savedParent;
  if (opened) {
    // Runs only after the whole tree is read, so every local name can be found.
    resolveLocalFixups();
    fixups_.reset();
  }
}

// Reads one child record: prefix, class name, object name, then the body through ReadState.
// Inherited records read into an existing object, found by name or through the ancestor hook;
// other records create one. On failure the reader state is restored and only an object created
// here is freed.
TGComponent* TGReader::fetchChild() {
  DepthGuard guard(this);
  uint8_t flags;
  int32_t position;
  fetchPrefix(flags, position);
  const std::string className = fetchShortString();
  const std::string name = fetchShortString();

  // Marks of both lists before this record, so a discarded record forgets only its own entries.
  const size_t fixupMark = fixups_ ? fixups_->size() : 0;
  const size_t loadedMark = loaded_ ? loaded_->size() : 0;
  TGComponent* const savedParent = parent_;
  TGComponent* const savedLookupRoot = lookupRoot_;
  TGComponent* const savedRecord = currentRecord_;
  int* const savedPhase = recordPhase_;
  TGComponent* const savedPhaseRecord = phaseRecord_;
  int phase = kPhaseNotBegun;
  TGComponent* result = nullptr;
  bool createdHere = false;
  std::vector<TGComponent*> subComponents;

  // Resets the reader's record state to the outer record and clears csReading on the object and
  // its sub-components; used on every exit path.
  auto restore = [&] {
    parent_ = savedParent;
    lookupRoot_ = savedLookupRoot;
    currentRecord_ = savedRecord;
    recordPhase_ = savedPhase;
    phaseRecord_ = savedPhaseRecord;
    if (result) result->clearComponentState(csReading);
    for (TGComponent* sub : subComponents) sub->clearComponentState(csReading);
  };
  // Frees only objects made by this call, after removing their references and loaded entries.
  auto discard = [&] {
    if (createdHere && result) {
      forgetRecordsOf(result, fixupMark, loadedMark);
      TGComponent* doomed = result;
      result = nullptr;
      doomed->Free();
    }
  };

  try {
    if (flags & ffInherited) {
      // Inside an inline record, names are looked up within it rather than within the root.
      result = lookupRoot_ ? lookupRoot_->FindComponent(AnsiToWide(name)) : nullptr;
      if (!result) result = FindAncestor(className, name);
      if (!result) {
        // Reading into a missing object is not possible: the record goes.
        LogInfo(u"Ancestor not found " + AnsiToWide(name));
        skipRecordBody();
        restore();
        return nullptr;
      }
      // An inherited object keeps its existing parent, or the root when it has none.
      parent_ = result->GetParentComponent();
      if (!parent_) parent_ = root_;
    } else {
      const ClassInfo* cls = findClassOf(className);
      if (events_.onFindClass) events_.onFindClass(className, cls);
      if (!cls || !cls->inheritsFrom(TGComponent::staticClassInfo()) || cls->isAbstract()) {
        LogInfo(u"Class not found " + AnsiToWide(className));
        skipRecordBody();
        restore();
        return nullptr;
      }
      // The onCreateComponent hook makes the object first; only when it gives nothing is the class
      // allocated and constructed with the current owner.
      if (events_.onCreateComponent) result = events_.onCreateComponent(*cls);
      if (result) {
        createdHere = true;
        if (flags & ffInline) result->setComponentState(csInline);
      } else {
        auto* fresh = dynamic_cast<TGComponent*>(cls->allocate());
        if (!fresh) {
          LogInfo(u"Class not found " + AnsiToWide(className));
          skipRecordBody();
          restore();
          return nullptr;
        }
        // csLoading is set before the constructor runs.
        fresh->setComponentState(csLoading);
        if (flags & ffInline) fresh->setComponentState(csInline);
        try {
          fresh->Create(owner_);
        } catch (...) {
          fresh->Free();  // a failed constructor leaves no object
          throw;
        }
        result = fresh;
        createdHere = true;
      }
    }

    // Sub-components share the object's loading and reading flags and enter the loaded list just
    // before it.
    for (int i = 0; i < result->ComponentCount(); ++i) {
      TGComponent* owned = result->GetComponent(i);
      if (owned->componentStyle() & csSubComponent) subComponents.push_back(owned);
    }
    result->setComponentState(csLoading);
    for (TGComponent* sub : subComponents) sub->setComponentState(csLoading);

    if (!(flags & ffInherited)) {
      // Only new objects are placed and named; inherited ones keep their place and name.
      result->SetParentComponent(parent_);
      // An object that neither an owner nor a parent holds would never be
      // freed (an object-tree node under a plain component, say).
      if (!result->GetOwner() && !result->HasParent()) {
        throw Exception("Object " + className + " has no place under " + (parent_ ? parent_->className() : "nil"));
      }
      WideString wideName = AnsiToWide(name);
      SetName(result, wideName);
    }
    // Names inside an inline record are looked up within it.
    if (result->hasState(csInline)) lookupRoot_ = result;
    result->setComponentState(csReading);
    for (TGComponent* sub : subComponents) sub->setComponentState(csReading);
    // Lets fetchBody for this record report its phase into this call's local variable.
    recordPhase_ = &phase;
    phaseRecord_ = result;
    currentRecord_ = result;
    result->ReadState(this);
    phase = kPhaseDone;
    // Captured before restore puts the outer parent back.
    TGComponent* const placedIn = parent_;
    restore();
    if ((flags & ffChildPos) && placedIn) placedIn->SetChildOrder(result, position);
    // Inherited and inline objects may already be listed, so they are added only if absent.
    const bool onlyWhenAbsent = (flags & (ffInherited | ffInline)) != 0;
    for (TGComponent* sub : subComponents) loadedAdd(sub, onlyWhenAbsent);
    loadedAdd(result, onlyWhenAbsent);
    return result;
  } catch (const EReadAborted&) {
    // Abort errors always propagate: the stream cannot be realigned.
    restore();
    discard();
    throw;
  } catch (const std::exception& e) {
    restore();
    discard();
    // Bring the stream to the end of this record before going on.
    if (phase == kPhaseNotBegun) {
      // Nothing of the body was read: the whole body is skipped.
      skipRecordBody();
    } else if (phase == kPhaseChildren) {
      while (!endOfList()) skipObject(true);
      ++bufferPos_;
    } else if (phase == kPhaseProperties) {
      throw;  // the position inside the entries is unknown
    }
    // A hook that answers true drops the record and lets reading go on with the next sibling;
    // TSomeReader's onError logs and answers true. Without a hook the error propagates.
    if (!Error(Utf8ToWide(e.what()))) throw;
    return nullptr;
  }
}

// Reads the signature, the prefix, then the class and name; fills a given root or creates one. The
// outermost read owns the loaded list and runs the Loaded hooks once everything is read, then
// tries the global references. On failure only a root created here is freed.
TGComponent* TGReader::fetchRoot(TGComponent* given) {
  char signature[4];
  readBytes(signature, 4);
  // A wrong signature is only logged; reading goes on.
  if (std::memcmp(signature, kObjectStreamSignature, 4) != 0) LogInfo(u"Invalid image");
  uint8_t flags;
  int32_t position;
  fetchPrefix(flags, position);

  TGComponent* created = nullptr;
  TGComponent* root = given;
  std::vector<TGComponent*> ownLoaded;
  const bool ownsLoaded = gSharedLoaded == nullptr;
  size_t loadedMark = 0;
  try {
    if (given) {
      fetchShortString();  // the stored class; the given root keeps its own
      // A root in design mode keeps its own name; the stored name is read and dropped.
      if (given->hasState(csDesigning)) {
        fetchShortString();
      } else {
        given->setComponentState(csLoading | csReading);
        const std::string stored = fetchShortString();
        std::string unique = stored;
        // Roots are found by name; a second root of a taken name gets a suffix.
        for (int counter = 1; !IsUniqueGlobalComponentName(unique) && counter < 100000; ++counter) {
          // Example: with "Main" taken, "Main_1" is tried, then "Main_2", up to "Main_99999".
          unique = stored + "_" + std::to_string(counter);
        }
        given->SetName(AnsiToWide(unique));
      }
    } else {
      const std::string className = fetchShortString();
      const ClassInfo* cls = FindClass(className);
      // An unknown class answers null without a log line.
      if (!cls) return nullptr;
      TGComponent* fresh = cls->inheritsFrom(TGComponent::staticClassInfo())
                               ? dynamic_cast<TGComponent*>(cls->allocate())
                               : nullptr;
      if (!fresh) {
        LogInfo(u"Class not found " + AnsiToWide(className));
        return nullptr;
      }
      fresh->setComponentState(csLoading);
      try {
        fresh->Create(nullptr);
      } catch (...) {
        fresh->Free();
        throw;
      }
      created = fresh;
      root = fresh;
      created->SetName(AnsiToWide(fetchShortString()));
    }

    root_ = root;
    lookupRoot_ = root;
    TClassFinder finder(&root->classInfo(), true);
    finder_ = &finder;
    // The outermost read publishes its list through gSharedLoaded; nested reads append to it
    // instead of owning one.
    loaded_ = ownsLoaded ? &ownLoaded : gSharedLoaded;
    if (ownsLoaded) gSharedLoaded = &ownLoaded;
    loadedMark = loaded_->size();
    // The mark is taken before the root is added, so a failed created root drops its own entry
    // too.
    loadedAdd(root, true);
    owner_ = root;
    parent_ = nullptr;

    root->setComponentState(csLoading | csReading);
    currentRecord_ = root;
    root->ReadState(this);
    root->clearComponentState(csReading);
    currentRecord_ = nullptr;
    finder_ = nullptr;

    if (ownsLoaded) {
      // Loaded hooks may start reads of their own; those keep their own lists.
      gSharedLoaded = nullptr;
      std::vector<TGComponent*> due;
      due.swap(ownLoaded);
      for (TGComponent* object : due) {
        // Objects already loaded, or still loading their own file, are passed over.
        if (object->isLoaded() || object->hasState(csLoadingOwnFile)) continue;
        object->Loaded();
      }
    }
    loaded_ = nullptr;

    // A failure here is reported through the Error hook and does not fail the root.
    try {
      ResolveGlobalFixups();
    } catch (const std::exception& e) {
      Error(Utf8ToWide(e.what()));
    }
    // Whatever this root still has waiting in the global list is removed, and its csFixups state
    // cleared.
    dropGlobalFixupsOf(root);
    return root;
  } catch (...) {
    finder_ = nullptr;
    currentRecord_ = nullptr;
    if (root) root->clearComponentState(csReading);
    if (root) dropGlobalFixupsOf(root);
    // The reference mark is the list's size, so only loaded entries are removed here.
    if (loaded_ && created) forgetRecordsOf(created, fixups_ ? fixups_->size() : 0, loadedMark);
    if (ownsLoaded && gSharedLoaded == &ownLoaded) gSharedLoaded = nullptr;
    loaded_ = nullptr;
    if (created) created->Free();
    root_ = nullptr;
    lookupRoot_ = nullptr;
    throw;
  }
}

// ---- references ----------------------------------------------------------------------------

void TGReader::resolveLocalFixups() {
  // Swapping empties the list first, so references queued while setters run do not extend this
  // loop.
  if (!fixups_) return;
  std::vector<TPropFixup> pending;
  pending.swap(*fixups_);
  for (TPropFixup& fixup : pending) {
    try {
      // The hook may rewrite the name before lookup.
      ReferenceName(fixup.name);
      TObject* target = ResolveFrom(fixup.instanceRoot, fixup.name);
      if (!target && events_.onFindComponentInstance) {
        target = events_.onFindComponentInstance(fixup.instanceRoot, fixup.name);
      }
      // A newer value for the same instance and property replaces any reference still waiting
      // globally.
      auto& global = GlobalFixups();
      global.erase(std::remove_if(global.begin(), global.end(),
                                  [&](const TPropFixup& g) {
                                    return g.instance == fixup.instance && g.property == fixup.property;
                                  }),
                   global.end());
      const size_t dot = fixup.name.find('.');
      // A found target, or an undotted name even when nothing was found (then null), is set at
      // once.
      if (target || dot == std::string::npos) {
        SetReference(fixup, target);
        continue;
      }
      // The first part names another root: wait for it among the global objects.
      fixup.rootName = fixup.name.substr(0, dot);
      // Example: "Other.Button1" with no local Other waits with rootName "Other" and name
      // "Button1"; the instance's root is marked csFixups.
      fixup.name = fixup.name.substr(dot + 1);
      fixup.record = nullptr;
      if (fixup.instanceRoot) fixup.instanceRoot->setComponentState(csFixups);
      global.push_back(std::move(fixup));
    } catch (const EReadAborted&) {
      throw;
    } catch (const std::exception&) {
      // A setter that refuses the object costs only this reference.
    }
  }
}

// Removes every global reference queued from this root and clears its csFixups state.
void TGReader::dropGlobalFixupsOf(TGComponent* root) {
  auto& global = GlobalFixups();
  global.erase(std::remove_if(global.begin(), global.end(),
                              [&](const TPropFixup& g) { return g.instanceRoot == root; }),
               global.end());
  root->clearComponentState(csFixups);
}

// An entry is set once its root exists and is not being read (a target that cannot be found sets
// null). With no such root and the property already holding an object, the entry is dropped;
// otherwise it stays. Roots with nothing left lose csFixups.
void ResolveGlobalFixups() {
  auto& global = GlobalFixups();
  std::vector<TGComponent*> touched;
  for (size_t i = 0; i < global.size();) {
    TPropFixup& fixup = global[i];
    TGComponent* other = FindGlobalComponent(fixup.rootName);
    bool done = false;
    if (other && !other->hasState(csReading)) {
      TObject* target = ResolveFrom(other, fixup.name);
      SetReference(fixup, target);
      done = true;
    } else if (!other && GetObjectProp(fixup.instance, *fixup.property) != nullptr) {
      // The index does not advance after an erase, since the next entry moves into this slot.
      done = true;  // the property got a value meanwhile
    }
    if (!done) {
      ++i;
      // Kept entries are passed over; erased ones do not advance the index.
      continue;
    }
    touched.push_back(fixup.instanceRoot);
    global.erase(global.begin() + static_cast<std::ptrdiff_t>(i));
  }
  for (TGComponent* root : touched) {
    if (!root) continue;
    // Another entry of the same root still waiting keeps csFixups set.
    const bool stillPending = std::any_of(global.begin(), global.end(),
                                          [&](const TPropFixup& g) { return g.instanceRoot == root; });
    if (!stillPending) root->clearComponentState(csFixups);
  }
}

// The number of references still waiting for their roots.
size_t PendingGlobalFixupCount() { return GlobalFixups().size(); }
