/*
 * Implements the edit's behaviour: key and mouse handlers change the caret index, the selection
 * and the text, and nearly all of it goes through setCaret, setSelection and storeTypedText. Those
 * calls rescroll the view, recount what is shown and move the platform caret. Caret and selection
 * indexes count characters of the whole text. firstVisible_ is the first character a one-line edit
 * draws, and firstLine_ is the first row of a multiLine one. Widths come from the device's
 * MeasureText with the font's device font, so without a device or font they are 0. The caret is a
 * device object made on focus and destroyed on focus loss or destruction.
 */
#include "gui/widgets/std_edit.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/coordinates.h"
#include "core/objects/wide_strings.h"
#include "core/text/text_helpers.h"
#include "engine/applet/applet.h"
#include "engine/media/font_persistent.h"
#include "gui/widgets/widget_drawing.h"
#include "platform/caret.h"
#include "platform/device.h"
#include "platform/device_window.h"
#include "platform/input_records.h"
#include "platform/platform.h"

namespace {
// Caps visibleCount_. shownLineCount also answers it when the font has no measurable height, so
// every line then counts as shown.
constexpr int32_t kMaxVisibleCount = 1000;
// The caret is made this tall on focus, and caretPoint subtracts it to centre the caret in a row.
constexpr float kCaretHeight = 10;

// Control characters that Ctrl with a letter types.
constexpr uint16_t kCtrlC = 3;
constexpr uint16_t kCtrlV = 22;
constexpr uint16_t kCtrlX = 24;

// Lengths are signed, so index arithmetic such as length - firstVisible_ may go below zero and be
// clamped.
int32_t Length(const WideString& text) { return static_cast<int32_t>(text.size()); }
}  // namespace

const ClassInfo& TStdEdit::staticClassInfo() {
  using E = TStdEdit;
  static const ClassInfo info = ClassBuilder<E>("TStdEdit")
                                    .property("contentsMargin", &E::contentsMargin, &E::setContentsMargin)
                                    .property("multiLine", &E::multiLine_).defaultValue(0)
                                    .property("font", &E::font, &E::setFont)
                                    .property("text", &GuiObject::text, &GuiObject::setText)
                                    .property("upperCase", &E::upperCase_).defaultValue(0)
                                    .method("paste", &E::paste)
                                    .build();
  return info;
}

void TStdEdit::Create(TObject* owner) {
  contentsMargin_ = New<TRectPersistent>(this);
  // Insets on each side (left, top, right, bottom) that contentsRect subtracts; this is not a
  // rectangle's corners.
  contentsMargin_->setDefaultRect(MakeRectF(2, 2, 2, 2));
  contentsMargin_->setRect(MakeRectF(2, 2, 2, 2));
  // Kept split into lines by afterTextChange.
  lines_ = New<TWideStringList>(this);
  inherited::Create(owner);
  setHotTrack(true);
}

void TStdEdit::Destroy() {
  // A focused edit freed with its tree never hears of losing the focus: the
  // caret it made would stay on the window.
  dropCaret();
  inherited::Destroy();
  FreeAndNil(contentsMargin_);
  FreeAndNil(lines_);
}

void TStdEdit::setContentsMargin(TRectPersistent* value) {
  // Copies into the owned margin object. A null value, or the owned object itself, changes
  // nothing, so contentsMargin_ stays the object made in Create.
  if (value && value != contentsMargin_) contentsMargin_->Assign(*value);
}

// ---- text -------------------------------------------------------------------------------

void TStdEdit::setText(const WideString& value) {
  inherited::setText(value);
  // The base may store a translated text; afterTextChange then resyncs the lines, caret and scroll
  // to what is shown.
  afterTextChange();
}

void TStdEdit::storeTypedText(const WideString& value) {
  // A redraw is asked for only on a real change, but afterTextChange always runs, so the caret is
  // clamped and placed again even for equal text.
  if (value != text()) {
    storeUntranslatedText(value);
    update();
  }
  afterTextChange();
}

void TStdEdit::afterTextChange() {
  lines_->setText(text());
  const int32_t length = Length(text());
  // Keeps the indexes inside a shortened text. With text cut from 10 to 4 characters and the caret
  // at 8, the caret becomes 4 and a firstVisible_ of 6 becomes 4.
  if (caretIndex_ > length) caretIndex_ = length;
  if (firstVisible_ > caretIndex_) firstVisible_ = caretIndex_;
  showCaretLine();
  updateVisibleCount();
  // The drawn caret follows the characters it stands after.
  placeCaret();
}

void TStdEdit::updateVisibleCount() {
  // With 20 characters and firstVisible_ 5 this gives 15; a firstVisible_ past the end gives 0.
  // drawText takes this many characters, and DrawTextFit cuts them further to the width.
  visibleCount_ = std::min(std::max(Length(text()) - firstVisible_, 0), kMaxVisibleCount);
}

// ---- measuring ----------------------------------------------------------------------------

TRectF TStdEdit::contentsRect() const {
  const TRectF m = contentsMargin_->getRect();
  return MakeRectF(m.left, m.top, width() - m.right, height() - m.bottom);
}

float TStdEdit::textWidth(int32_t from, int32_t to) {
  const WideString& all = text();
  from = std::clamp(from, 0, Length(all));
  to = std::clamp(to, 0, Length(all));
  // An empty or reversed range is 0 wide, with no measuring.
  if (to <= from) return 0;
  TDevice* device = WidgetDevice(this);
  TFont* deviceFont = device && font() ? font()->getFont() : nullptr;
  if (!deviceFont) return 0;
  // The substring is measured in a box 2000 wide, and its width is read back from the measured
  // rect's right edge.
  TRectF measured = MakeRectF(0, 0, 2000, RectHeight(contentsRect()));
  int32_t fitCount = 0;
  device->MeasureText(deviceFont, all.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)), 65535,
                      fitCount, 0, measured);
  return measured.right;
}

int32_t TStdEdit::shownCount(int32_t from, int32_t to) {
  const WideString& all = text();
  from = std::clamp(from, 0, Length(all));
  to = std::clamp(to, 0, Length(all));
  TDevice* device = WidgetDevice(this);
  TFont* deviceFont = device && font() ? font()->getFont() : nullptr;
  // Without a font every character counts as shown, so setCaret's scroll loop never advances.
  if (!deviceFont || to <= from) return std::max(to - from, 0);
  TRectF measured = contentsRect();
  int32_t fitCount = 0;
  device->MeasureText(deviceFont, all.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)),
                      RectWidth(measured), fitCount, kTextMiddle, measured);
  return fitCount;
}

float TStdEdit::lineHeight() {
  TDevice* device = WidgetDevice(this);
  TFont* deviceFont = device && font() ? font()->getFont() : nullptr;
  if (!deviceFont) return 0;
  TRectF measured = MakeRectF(0, 0, 2000, 2000);
  int32_t fitCount = 0;
  // A capital and a descender, so the measured height spans a full row.
  device->MeasureText(deviceFont, u"Ag", 65535, fitCount, 0, measured);
  return RectHeight(measured);
}

// ---- lines -------------------------------------------------------------------------------

std::vector<TStdEdit::TextLine> TStdEdit::textLines() const {
  const WideString& all = text();
  std::vector<TextLine> lines;
  TextLine line;
  // For "ab\r\ncd\n" this gives lines (0, 2), (4, 6) and (7, 7). There is always at least one
  // line, and empty text gives (0, 0).
  for (int32_t i = 0; i < Length(all); ++i) {
    const char16_t c = all[static_cast<size_t>(i)];
    if (c != u'\r' && c != u'\n') continue;
    line.end = i;
    lines.push_back(line);
    if (c == u'\r' && i + 1 < Length(all) && all[static_cast<size_t>(i) + 1] == u'\n') ++i;
    line.start = i + 1;
  }
  line.end = Length(all);
  lines.push_back(line);
  return lines;
}

int32_t TStdEdit::LineOfIndex(const std::vector<TextLine>& lines, int32_t index) {
  int32_t found = 0;
  for (size_t i = 0; i < lines.size() && lines[i].start <= index; ++i) found = static_cast<int32_t>(i);
  return found;
}

int32_t TStdEdit::shownLineCount() {
  const float rowHeight = lineHeight();
  if (rowHeight <= 0) return kMaxVisibleCount;
  // Whole rows only. A contents rect 35 tall with 16-high rows shows 2, and a contents rect
  // shorter than a row still shows 1.
  return std::max(static_cast<int32_t>(RectHeight(contentsRect()) / rowHeight), 1);
}

void TStdEdit::showCaretLine() {
  if (!multiLine_) {
    firstLine_ = 0;
    return;
  }
  const std::vector<TextLine> lines = textLines();
  const int32_t caretLine = LineOfIndex(lines, caretIndex_);
  const int32_t shown = shownLineCount();
  firstLine_ = std::clamp(firstLine_, std::max(caretLine - shown + 1, 0), caretLine);
}

int32_t TStdEdit::indexInLineAt(const TextLine& line, float x) {
  int32_t best = line.start;
  // The line's start sits at x 0, so its distance is |x|. The scan stops at the first boundary
  // that is no nearer, and ties keep the earlier index.
  float bestDistance = std::abs(x);
  for (int32_t i = line.start + 1; i <= line.end; ++i) {
    const float distance = std::abs(textWidth(line.start, i) - x);
    if (distance >= bestDistance) break;  // widths only grow along the line
    best = i;
    bestDistance = distance;
  }
  return best;
}

int32_t TStdEdit::indexAtPoint(float x, float y) {
  if (!multiLine_) return charIndexAt(x);
  const TRectF contents = contentsRect();
  const float rowHeight = lineHeight();
  const std::vector<TextLine> lines = textLines();
  // With contents top 2, rows 16 high and y 40, the row is floor(38 / 16) = 2. Rows above or below
  // are clamped to the shown rows, and then to the existing lines.
  const int32_t row = rowHeight > 0 ? static_cast<int32_t>(std::floor((y - contents.top) / rowHeight)) : 0;
  const int32_t line = std::clamp(firstLine_ + std::min(std::max(row, 0), shownLineCount() - 1), 0,
                                  static_cast<int32_t>(lines.size()) - 1);
  return indexInLineAt(lines[static_cast<size_t>(line)], x - contents.left);
}

void TStdEdit::moveCaretToLine(int32_t step) {
  const std::vector<TextLine> lines = textLines();
  const int32_t from = LineOfIndex(lines, caretIndex_);
  const int32_t to = from + step;
  if (to < 0 || to >= static_cast<int32_t>(lines.size())) return;
  // The x offset is measured from the line's start, so Up and Down keep the horizontal place. A
  // step past the first or last line does nothing.
  const float x = textWidth(lines[static_cast<size_t>(from)].start, caretIndex_);
  setCaret(indexInLineAt(lines[static_cast<size_t>(to)], x));
}

int32_t TStdEdit::charIndexAt(float x) {
  // A press right on the boundary between two characters finds the second.
  const int32_t length = Length(text());
  // Finds i where the width up to i is at most x and the width up to i + 1 is greater. With 8-wide
  // characters and x 12, i is 1. An x past the text gives its length, and a negative x matches
  // nothing.
  for (int32_t i = firstVisible_; i <= length; ++i) {
    if (textWidth(firstVisible_, i) <= x && (i == length || x < textWidth(firstVisible_, i + 1))) return i;
  }
  return -1;
}

// ---- caret ----------------------------------------------------------------------------------

void TStdEdit::setCaret(int32_t index) {
  // An unchanged index does no rescroll or caret placing; typeText presets caretIndex_ with this
  // in mind.
  if (index == caretIndex_) return;
  caretIndex_ = index;
  // A caret left of the view scrolls it left at once.
  if (index < firstVisible_) firstVisible_ = index;
  // Scrolls until the drawing shows every character up to the caret (by the
  // drawing's own measure, so that the one just typed is drawn); in an edit
  // narrower than its margins that ends with the caret at the first place
  // shown. The lines of a multiLine edit are all drawn from the start.
  while (!multiLine_ && firstVisible_ < caretIndex_ &&
         shownCount(firstVisible_, caretIndex_) < caretIndex_ - firstVisible_) {
    // Each step drops one leading character. With room for 10 characters, firstVisible_ 0 and the
    // caret at 12, it stops at 2.
    ++firstVisible_;
  }
  showCaretLine();
  updateVisibleCount();
  placeCaret();
  update();
}

TDevice* TStdEdit::caretDevice() {
  TDevice* device = WidgetDevice(this);
  // Only while the window's caret is the one this edit made; otherwise nil, so placing and
  // dropping leave another widget's caret alone.
  return device && caret_ && device->windowParts().caret == caret_ ? device : nullptr;
}

bool TStdEdit::hasCaret() { return caretDevice() != nullptr; }

void TStdEdit::placeCaret() {
  TDevice* device = caretDevice();
  if (!device) return;
  const TPointF at = caretPoint();
  // The world matrix maps the client-frame point to the screen; the coordinates are truncated to
  // whole pixels.
  device->PlaceCaret(caret_, getWorldMatrix(), static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
}

TPointF TStdEdit::caretPoint() {
  const TRectF contents = contentsRect();
  if (!multiLine_) {
    // The caret is centred vertically: for contents top 2 and height 26 it stands at y 2 + (26 -
    // 10) / 2 = 10.
    return MakePointF(contents.left + textWidth(firstVisible_, caretIndex_),
                      contents.top + (RectHeight(contents) - kCaretHeight) / 2);
  }
  const std::vector<TextLine> lines = textLines();
  const int32_t line = LineOfIndex(lines, caretIndex_);
  const float rowHeight = lineHeight();
  return MakePointF(contents.left + textWidth(lines[static_cast<size_t>(line)].start, caretIndex_),
                    contents.top + static_cast<float>(line - firstLine_) * rowHeight + (rowHeight - kCaretHeight) / 2);
}

void TStdEdit::dropCaret() {
  // The window has one caret: another widget may have made its own since.
  if (TDevice* device = caretDevice()) {
    device->HideCaret();
    device->DestroyCaret();
  }
  // Cleared even when the window no longer held it, so caretDevice never matches a caret this edit
  // has given up.
  caret_ = nullptr;
}

void TStdEdit::invalidateTransform() {
  inherited::invalidateTransform();
  // Moving or resizing the widget moves the caret with it.
  placeCaret();
}

// ---- selection ------------------------------------------------------------------------------

void TStdEdit::setSelection(int32_t start, int32_t end) {
  // (-1, -1) means no selection. Equal values cause no redraw.
  if (start == selStart_ && end == selEnd_) return;
  selStart_ = start;
  selEnd_ = end;
  update();
}

int32_t TStdEdit::cutSelection(WideString& text) {
  // The selection may run backwards after a leftward drag or Shift+Left, hence min and max,
  // clamped to the text.
  if (!hasSelection()) return caretIndex_;
  const int32_t length = Length(text);
  const int32_t from = std::clamp(std::min(selStart_, selEnd_), 0, length);
  const int32_t to = std::clamp(std::max(selStart_, selEnd_), 0, length);
  text.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
  return from;
}

// ---- focus ----------------------------------------------------------------------------------

void TStdEdit::focusGained() {
  inherited::focusGained();
  if (TDevice* device = WidgetDevice(this)) {
    // A caret 3 wide and kCaretHeight tall. It is placed at once, since the caret index may
    // already be past 0.
    caret_ = device->CreateCaret(3, static_cast<int32_t>(kCaretHeight), 0xFF00FF00u);
    device->ShowCaret();
    placeCaret();
  }
  // Focus selects the whole text, so the first typed character replaces it.
  if (!text().empty()) setSelection(0, Length(text()));
}

void TStdEdit::focusLost() {
  clearSelection();
  dropCaret();
  inherited::focusLost();
}

// ---- keys -----------------------------------------------------------------------------------

bool TStdEdit::moveCaretByKey(uint16_t key) {
  const int32_t length = Length(text());
  switch (key) {
    case kKeyLeft:
      // The arrows answer true even at the ends, so the key is still consumed and the selection
      // still updated.
      if (caretIndex_ > 0) setCaret(caretIndex_ - 1);
      return true;
    case kKeyRight:
      if (caretIndex_ < length) setCaret(caretIndex_ + 1);
      return true;
    case kKeyHome:
      setCaret(0);
      return true;
    case kKeyEnd:
      setCaret(length);
      return true;
    case kKeyUp:
    case kKeyDown:
      // A one-line edit leaves Up and Down unhandled, and the key stays set for the caller.
      if (!multiLine_) return false;
      moveCaretToLine(key == kKeyUp ? -1 : 1);
      return true;
    default:
      return false;
  }
}

void TStdEdit::extendSelection(int32_t oldCaret, uint8_t shift) {
  if (!(shift & kShiftShift)) {
    clearSelection();
    return;
  }
  // With Shift, the anchor is the caret before the move when there was no selection, and it is
  // kept afterwards. From caret 3, two presses of Shift+Right give (3, 4), then (3, 5).
  setSelection(selStart_ < 0 ? oldCaret : selStart_, caretIndex_);
}

void TStdEdit::deleteForward() {
  WideString edited = text();
  if (hasSelection()) {
    const int32_t start = cutSelection(edited);
    storeTypedText(edited);
    setCaret(start);
  } else if (caretIndex_ < Length(edited)) {
    // With no selection, the character after the caret goes and the caret stays put.
    edited.erase(static_cast<size_t>(caretIndex_), 1);
    storeTypedText(edited);
  }
  clearSelection();
  update();
}

void TStdEdit::deleteBackward() {
  // A selection goes as a whole, as with Delete; a stale selection would
  // otherwise reach past the shortened text.
  if (hasSelection() && selStart_ != selEnd_) {
    deleteForward();
    return;
  }
  clearSelection();
  if (caretIndex_ <= 0) return;
  WideString edited = text();
  // The caret steps back first, so the erase at the new caret removes the character before the old
  // one. storeTypedText then resyncs the lines and scroll.
  setCaret(caretIndex_ - 1);
  edited.erase(static_cast<size_t>(caretIndex_), 1);
  storeTypedText(edited);
}

void TStdEdit::typeText(const WideString& typed) {
  WideString edited = text();
  const int32_t at = cutSelection(edited);
  // Keeps the caret inside the text shortened by the cut.
  caretIndex_ = std::min(caretIndex_, Length(edited));
  edited.insert(static_cast<size_t>(at), typed);
  // The whole text is upper-cased, not only the typed part.
  if (upperCase_) edited = UpperCaseW(edited);
  storeTypedText(edited);
  // The caret is preset to the insert point so that setCaret sees a change and scrolls from there.
  // For "abcd" with selection 1..3 and "x" typed, the text becomes "axd" and the caret 2.
  caretIndex_ = at;
  setCaret(at + Length(typed));
  if (typed.empty()) placeCaret();  // a cut leaves the caret index as it was set
  clearSelection();
}

void TStdEdit::keyDown(uint16_t& key, uint16_t& character, uint8_t shift) {
  BusyScope busy(this);
  // The base handles the keys first; each branch here zeroes what it consumed, so the branches
  // after it and the caller skip it.
  inherited::keyDown(key, character, shift);
  const int32_t oldCaret = caretIndex_;
  if (moveCaretByKey(key)) {
    extendSelection(oldCaret, shift);
    key = 0;
  }
  if (key == kKeyDelete) {
    deleteForward();
    key = 0;
  }
  if (key == kKeyBackspace) {
    deleteBackward();
    key = 0;
  }
  if (key == kKeyEnter) {
    key = 0;
    if (multiLine_) {
      typeText(u"\r\n");
    } else {
      enterCallback(this);
      // The callback may lead to the edit being freed; in that case nothing more is touched.
      if (freePending()) return;
      clearSelection();
    }
  }
  if (character == kCtrlV || character == kCtrlC || character == kCtrlX) {
    if (character != kCtrlV) copy();
    // Ctrl+X copies and then types empty text, which removes the selection; Ctrl+C only copies.
    if (character == kCtrlX) typeText(WideString());
    if (character == kCtrlV) paste();
    character = 0;
  }
  // Other control characters type nothing visible.
  if (character >= 32) {
    typeText(WideString(1, static_cast<char16_t>(character)));
    character = 0;
  }
}

// ---- clipboard ------------------------------------------------------------------------------

void TStdEdit::paste() {
  Applet* applet = ownerApplet();
  TPlatform* platform = applet ? applet->platform() : nullptr;
  if (!platform) return;
  WideString pasted = platform->GetClipboardText();
  // A one-line edit takes the first line.
  if (!multiLine_) pasted = pasted.substr(0, pasted.find_first_of(u"\r\n"));
  // An empty clipboard still removes a selection.
  if (!pasted.empty() || hasSelection()) typeText(pasted);
}

void TStdEdit::copy() {
  // A selection of no characters copies nothing.
  if (!hasSelection() || selStart_ == selEnd_) return;
  Applet* applet = ownerApplet();
  TPlatform* platform = applet ? applet->platform() : nullptr;
  if (!platform) return;
  const WideString& all = text();
  const int32_t from = std::clamp(std::min(selStart_, selEnd_), 0, Length(all));
  const int32_t to = std::clamp(std::max(selStart_, selEnd_), 0, Length(all));
  platform->SetClipboardText(all.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

// ---- mouse ----------------------------------------------------------------------------------

void TStdEdit::mouseDown(uint8_t button, uint8_t shift, float x, float y) {
  inherited::mouseDown(button, shift, x, y);
  if (button != kButtonLeft) return;
  const int32_t i = indexAtPoint(x, y);
  // A press left of the first character shown in a one-line edit is ignored.
  if (i < 0) return;
  // Capture keeps moves coming while dragging outside the edit. The press sets both the anchor and
  // the end of the selection.
  capture();
  selecting_ = true;
  setSelection(i, i);
  setCaret(i);
  update();
}

void TStdEdit::mouseMove(uint8_t shift, float dx, float dy, float x, float y) {
  inherited::mouseMove(shift, dx, dy, x, y);
  // Dragging only extends while the left button is held; the anchor from mouseDown stays.
  if (!selecting_ || !(shift & kShiftLeftButton)) return;
  const int32_t i = indexAtPoint(x, y);
  if (i < 0) return;
  setSelection(selStart_, i);
  setCaret(i);
  update();
}

void TStdEdit::mouseUp(uint8_t button, uint8_t shift, float x, float y) {
  BusyScope busy(this);
  inherited::mouseUp(button, shift, x, y);
  if (button != kButtonLeft || freePending()) return;
  releaseCapture();
  selecting_ = false;
}

// ---- drawing --------------------------------------------------------------------------------

void TStdEdit::drawText() {
  TDevice* device = WidgetDevice(this);
  TFontPersistent* textFont = font();
  TFont* deviceFont = textFont ? textFont->getFont() : nullptr;
  const WideString& all = text();
  // Empty text draws nothing in either mode.
  if (!device || !deviceFont || firstVisible_ >= Length(all)) return;
  const TColorARGB color = ColorScaleAlpha(textFont->color(), alpha());
  TRectF area = contentsRect();
  if (multiLine_) {
    const std::vector<TextLine> lines = textLines();
    forEachShownLine(lines, [&](const TextLine& line, const TRectF& row) {
      TRectF cut = row;
      device->DrawTextFit(deviceFont, all.substr(static_cast<size_t>(line.start), static_cast<size_t>(line.end - line.start)),
                          color, 0, cut);
    });
    return;
  }
  device->DrawTextFit(deviceFont, all.substr(static_cast<size_t>(firstVisible_), static_cast<size_t>(visibleCount_)),
                      color, kTextMiddle, area);
}

void TStdEdit::drawBackground() {
  TDevice* device = WidgetDevice(this);
  if (!device) return;
  const TRectF client = getClientRect();
  // Both the fill and the outline fade with the widget's alpha.
  FillArea(device, client, ColorScaleAlpha(0xFFD3D3D3u, alpha()));
  OutlineArea(device, client, ColorScaleAlpha(0xFF000000u, alpha()));
}

void TStdEdit::forEachShownLine(const std::vector<TextLine>& lines,
                                const std::function<void(const TextLine&, const TRectF&)>& visit) {
  const TRectF contents = contentsRect();
  const float rowHeight = lineHeight();
  // The rows stop at the text's last line even when more would fit.
  const int32_t last = std::min(firstLine_ + shownLineCount(), static_cast<int32_t>(lines.size()));
  for (int32_t i = firstLine_; i < last; ++i) {
    const float top = contents.top + static_cast<float>(i - firstLine_) * rowHeight;
    visit(lines[static_cast<size_t>(i)], MakeRectF(contents.left, top, contents.right, top + rowHeight));
  }
}

void TStdEdit::drawSelectionBar() {
  TDevice* device = WidgetDevice(this);
  if (!device || !hasSelection()) return;
  if (multiLine_) {
    // The selected part of each line shown, on its own row.
    const int32_t from = std::min(selStart_, selEnd_), to = std::max(selStart_, selEnd_);
    forEachShownLine(textLines(), [&](const TextLine& line, const TRectF& row) {
      // Each line is cut to its part of the selection. With selection 3..9 over lines (0, 5) and
      // (6, 10), row 0 is filled from 3 to 5 and row 1 from 6 to 9, each clipped to the row's
      // right edge.
      const int32_t a = std::max(from, line.start), b = std::min(to, line.end);
      if (a >= b) return;
      const float left = row.left + textWidth(line.start, a);
      FillArea(device, MakeRectF(left, row.top, std::min(row.left + textWidth(line.start, b), row.right), row.bottom),
               0x660000FFu);
    });
    return;
  }
  const TRectF contents = contentsRect();
  // A selection starting left of the view begins at the contents' left edge; its right end is
  // clipped to the contents.
  const float left = contents.left + textWidth(firstVisible_, std::max(std::min(selStart_, selEnd_), firstVisible_));
  const float right = std::min(contents.left + textWidth(firstVisible_, std::max(selStart_, selEnd_)), contents.right);
  FillArea(device, MakeRectF(left, contents.top, right, contents.bottom), 0x660000FFu);
}

void TStdEdit::drawSelf() {
  drawBackground();
  // The text is drawn before the translucent bar, so the bar tints the selected characters.
  drawText();
  drawSelectionBar();
}
