/*
 * Turns a stored font description into a device font on first use. If fontName is set, it borrows
 * the resolved font of the applet's Font object of that name, falling back to "default". Otherwise
 * it asks the applet's cache for a font of the given family, style and size. A static set of live
 * descriptions lets one that holds a cache font clear every borrower's pointer before the font is
 * released or the description is destroyed. Setting family, size or style drops a cache font so
 * the next getFont resolves it again. Each description logs a bad name or ignored looks at most
 * once.
 */
#include "engine/media/font_persistent.h"

#include <unordered_set>

#include "core/streams/object_reader.h"
#include "core/streams/object_writer.h"
#include "core/system/log.h"
#include "engine/applet/applet.h"
#include "engine/cache/cache.h"
#include "engine/media/font_object.h"
#include "platform/font.h"

Q_DEFINE_ENUM(TFontStyle, "fsBold", "fsItalic")

namespace {
// Every live description, so that one whose font others borrowed can call
// the loan back when it lets the font go.
std::unordered_set<TFontPersistent*>& LiveFontDescriptions() {
  static std::unordered_set<TFontPersistent*> live;
  return live;
}
}  // namespace

const ClassInfo& TFontPersistent::staticClassInfo() {
  using F = TFontPersistent;
  // The storedWhen predicates leave family, size and style unwritten while fontName names a Font,
  // and also whenever they equal their defaults (arial, 10, no style).
  static const ClassInfo info = ClassBuilder<F>("TFontPersistent")
                                    .property("family", &F::family, &F::setFamily).storedWhen(&F::familyStored)
                                    .property("size", &F::size, &F::setSize).storedWhen(&F::sizeStored)
                                    .property("style", &F::style, &F::setStyle).storedWhen(&F::styleStored)
                                    .property("color", &F::colorText, &F::setColorText).storedWhen(&F::colorStored)
                                    .property("stepHorz", &F::stepHorz, &F::setStepHorz)
                                    .property("stepVert", &F::stepVert, &F::setStepVert)
                                    .property("fontName", &F::fontName, &F::setFontName)
                                    .storedWhen(&F::fontNameStored)
                                    .build();
  return info;
}

void TFontPersistent::Create(TObject* owner) {
  inherited::Create(owner);
  // Registration lets recallLentFont find the descriptions that borrowed from this one.
  LiveFontDescriptions().insert(this);
}

void TFontPersistent::Destroy() {
  // dropFont recalls loans only for a cache font; the second call also clears those that borrowed
  // a font this one had itself borrowed, so none keeps a pointer to this description after the
  // erase.
  dropFont();
  recallLentFont();
  LiveFontDescriptions().erase(this);
  inherited::Destroy();
}

// An empty fontName is no default here ("default" is): the writer leaves
// empty texts out, so without this the description would read back naming
// the "default" font instead of its own family, size and style.
void TFontPersistent::DefineProperties(TGFiler* filer) {
  if (!filer) return;
  // The custom writer runs only when fontName is empty, the case fontNameStored leaves out.
  filer->DefineProperty(
      "fontName", [this](TGReader& reader) { setFontName(reader.fetchWideText()); },
      // An empty 8-bit text: the text form keeps it, where it drops an empty
      // wide text.
      [](TGWriter& writer) { writer.emitAnsiText(""); }, fontName_.empty());
}

Applet* TFontPersistent::ownerApplet() const { return dynamic_cast<Applet*>(owner()); }

bool TFontPersistent::familyStored() const {
  return fontName_.empty() && !SameTextAsciiW(family_, u"arial");
}

// ---- the device font ----------------------------------------------------------------------

TFont* TFontPersistent::getFont() {
  // If Font A names B and B names A, A's resolve reaches B, which asks A again; A sees resolving_
  // and returns nil instead of recursing.
  if (!font_ && !resolving_) {
    resolving_ = true;
    resolveFont();
    resolving_ = false;
  }
  // Applied on every call because a borrowed font is shared by several descriptions.
  if (font_) {
    font_->charSpacing = static_cast<float>(stepHorz_);
    font_->lineSpacing = static_cast<float>(stepVert_);
  }
  return font_;
}

void TFontPersistent::resolveFont() {
  Applet* applet = ownerApplet();
  if (!applet || !applet->device()) return;
  if (!fontName_.empty()) {
    auto* named = dynamic_cast<Font*>(applet->findByClassAndName("Font", fontName_));
    // A missing "default" is not reported here; it reaches the error below.
    if (!named && fontName_ != u"default" && !nameReported_) {
      nameReported_ = true;
      LogError(u"Font " + fontName_ + u" not found, named by " + holderName() +
               u".fontName; the \"default\" font stands in. Add <Font name=\"" + fontName_ +
               u"\"/> or set fontName=\"\" to use family and size");
    }
    if (!named) named = dynamic_cast<Font*>(applet->findByClassAndName("Font", u"default"));
    // A Font object naming itself would lend its own font to itself.
    if (named && named->font() != this) {
      font_ = named->font()->getFont();
      // The lender is recorded only when a font actually came back, so a nil result stays
      // unresolved and is retried on the next call.
      if (font_) lender_ = named->font();
      reportIgnoredLooks();
      return;
    }
    // Reached when no Font was found, not even "default", or when the named Font is this
    // description's own holder; resolution then falls through to the cache.
    LogError(u"Font error " + fontName_);
  }
  if (!applet->cache()) return;
  font_ = applet->cache()->getFont(family_, static_cast<int32_t>(style_.bits()), static_cast<float>(size_));
  fontFromCache_ = font_ != nullptr;
}

WideString TFontPersistent::holderName() const {
  if (!holder_) return u"font";
  const WideString name = holder_->name().empty() ? AnsiToWide(holder_->className()) : holder_->name();
  return name + u".font";
}

void TFontPersistent::reportIgnoredLooks() {
  // Looks count as the description's own when any differs from the defaults arial, 10 and no
  // style.
  const bool ownLooks = !SameTextAsciiW(family_, u"arial") || size_ != 10 || style_.bits() != 0;
  if (looksReported_ || fontName_.empty() || !ownLooks) return;
  looksReported_ = true;
  LogError(holderName() + u" sets family, size or style, which change nothing while fontName names the Font \"" +
           fontName_ + u"\"; set fontName=\"\" to use family and size");
}

void TFontPersistent::dropFont() {
  TFont* font = font_;
  const bool fromCache = fontFromCache_;
  font_ = nullptr;
  fontFromCache_ = false;
  lender_ = nullptr;
  // A borrowed font belongs to its lender, so it is only forgotten here and never released.
  if (!fromCache || !font) return;
  // Those who borrowed the font must not keep it past its release.
  recallLentFont();
  if (Applet* applet = ownerApplet(); applet && applet->cache()) applet->cache()->releaseFont(font);
}

void TFontPersistent::recallLentFont() {
  for (TFontPersistent* other : LiveFontDescriptions()) {
    if (other->lender_ != this) continue;
    other->font_ = nullptr;
    other->lender_ = nullptr;
  }
}

// ---- setters --------------------------------------------------------------------------------

void TFontPersistent::setFamily(const WideString& value) {
  if (value == family_) return;
  family_ = value;
  // The cache font of the old looks is given back; the next getFont fetches one matching the new
  // family.
  if (fontFromCache_) dropFont();
  if (lender_) reportIgnoredLooks();
}

void TFontPersistent::setSize(int32_t value) {
  if (value == size_) return;
  size_ = value;
  if (fontFromCache_) dropFont();
  if (lender_) reportIgnoredLooks();
}

void TFontPersistent::setStyle(TFontStyles value) {
  if (value == style_) return;
  style_ = value;
  if (fontFromCache_) dropFont();
  if (lender_) reportIgnoredLooks();
}

void TFontPersistent::Assign(const TFontPersistent& source) {
  if (&source == this) return;
  // Releases any cache font of the old looks and clears the lender, so the copied values are
  // resolved afresh; the holder and the report flags are not copied.
  dropFont();
  family_ = source.family_;
  size_ = source.size_;
  style_ = source.style_;
  color_ = source.color_;
  stepHorz_ = source.stepHorz_;
  stepVert_ = source.stepVert_;
  fontName_ = source.fontName_;
}
