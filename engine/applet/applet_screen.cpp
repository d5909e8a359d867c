// The applet's screen side: full screen and screen modes, automatic scaling
// with letterbox margins, the mapping of window pixels to applet units, the
// alignment of the children over the visible area, and the setters of the
// properties that touch the window or the device.
#include <algorithm>

#include "core/geometry/coordinates.h"
#include "core/resources/resource_man.h"
#include "core/system/log.h"
#include "core/text/text_helpers.h"
#include "engine/applet/applet.h"
#include "engine/applet/applet_numbers.h"
#include "engine/scene/dummy.h"
#include "engine/script_engine.h"
#include "platform/device.h"
#include "platform/device_registry.h"
#include "platform/platform.h"
#include "platform/win32/window.h"

namespace {
// The device's mode that is the desktop's own, or -1 for the desktop itself.
int32_t CurrentModeIndex(const TDevice& device) {
  const auto& modes = device.screenModes();
  for (size_t i = 0; i < modes.size(); ++i) {
    const auto index = static_cast<int32_t>(i);
    if (device.ScreenModeWidth(index) == device.desktopWidth() &&
        device.ScreenModeHeight(index) == device.desktopHeight()) {
      return index;
    }
  }
  return -1;
}
}  // namespace

// Margins are the letterbox offsets in window pixels that applyScreenMode sets; without a window
// both read as 0.
int32_t Applet::marginX() const { return window_ ? window_->marginX : 0; }
int32_t Applet::marginY() const { return window_ ? window_->marginY : 0; }

// Removes the margin, then divides by the scale. For example, with marginX 240, scale 1.8 and x
// 420, the result is (420 - 240) / 1.8 = 100 applet units.
TPointF Applet::windowToApplet(float x, float y) const {
  return MakePointF((x - static_cast<float>(marginX())) / scale_, (y - static_cast<float>(marginY())) / scale_);
}

// The scale is recorded even without a window. Position and size are copied only from a live
// window, so the viewport keeps the last windowed geometry, which the windowed branches of
// applyScreenMode read back.
void Applet::updateViewport() {
  viewport_.scale = scale_;
  if (!window_) return;
  viewport_.left = static_cast<float>(window_->left);
  viewport_.top = static_cast<float>(window_->top);
  viewport_.width = static_cast<float>(window_->appliedWidth);
  viewport_.height = static_cast<float>(window_->appliedHeight);
}

// Window size and back buffer always get the same pixel size. window_ is dereferenced unchecked,
// so callers must hold a window.
void Applet::setClientSize(int32_t width, int32_t height) {
  window_->width = width;
  window_->height = height;
  window_->backBufferWidth = width;
  window_->backBufferHeight = height;
}

void Applet::applyScreenMode() {
  // Nothing is applied before the first child has arrived or while the window or device is
  // missing.
  if (firstChildPending_ || !window_ || !device_) return;
  const auto modeW = static_cast<float>(device_->ScreenModeWidth(screenModeIndex_));
  const auto modeH = static_cast<float>(device_->ScreenModeHeight(screenModeIndex_));
  if (autoScale_) {
    // The setters keep the design size at least 1.
    const auto sizeX = static_cast<float>(autoScaleSizeX_);
    const auto sizeY = static_cast<float>(autoScaleSizeY_);
    if (fullScreen_) {
      // The smaller ratio makes the design fit both ways. For a 1920x1080 mode and an 800x600
      // design, 1080/600 = 1.8 beats 1920/800 = 2.4, so the scale is 1.8. With width_ 800 and
      // height_ 600 the client is 1920x1080, marginX is (1920 - 1440) / 2 = 240 and marginY is 0.
      scale_ = SaneScale(std::min(modeH / sizeY, modeW / sizeX));
      setClientSize(std::max(kMinimumSize, RoundHalfEven(modeW / sizeX * static_cast<float>(width_))),
                    std::max(kMinimumSize, RoundHalfEven(modeH / sizeY * static_cast<float>(height_))));
      window_->marginX = RoundHalfEven((static_cast<float>(window_->width) - sizeX * scale_) / 2);
      window_->marginY = RoundHalfEven((static_cast<float>(window_->height) - sizeY * scale_) / 2);
    } else {
      // Windowed auto scaling takes back the scale last stored by updateViewport, with no
      // letterbox.
      scale_ = SaneScale(viewport_.scale);
      setClientSize(scaledWidth(), scaledHeight());
      window_->marginX = window_->marginY = 0;
    }
  } else {
    window_->marginX = window_->marginY = 0;
    if (fullScreen_) {
      // Without auto scaling, full screen resizes the applet instead: a 1920x1080 mode at scale 2
      // gives 960x540 applet units.
      width_ = SaneSize(RoundHalfEven(modeW / scale_), u"width");
      height_ = SaneSize(RoundHalfEven(modeH / scale_), u"height");
    } else if (viewport_.width > 0 && viewport_.height > 0) {
      // The window's client area in applet units: taking the pixels as they
      // stand would grow the window by the scale on every pass.
      width_ = SaneSize(RoundHalfEven(viewport_.width / scale_), u"width");
      height_ = SaneSize(RoundHalfEven(viewport_.height / scale_), u"height");
    }
    // Children and console follow the new applet size before the client size is derived from it.
    realignChildren();
    if (parts_) parts_->placeConsole(consoleRect());
    setClientSize(scaledWidth(), scaledHeight());
  }
  // An index outside the list, such as -1 for no desktop mode, leaves the mode text as it was.
  if (screenModeIndex_ >= 0 && screenModeIndex_ < static_cast<int32_t>(screenModes_.size())) {
    screenMode_ = screenModes_[static_cast<size_t>(screenModeIndex_)];
  }
  // The device switches modes first, then the platform window covers the display or leaves it.
  device_->FullScreen(fullScreen_, screenModeIndex_);
  // The window itself covers the display, or goes back to its place.
  if (platform()) platform()->SetFullScreen(window_, fullScreen_);
  LogInfo(FloatToWideStr(window_->width) + u"x" + FloatToWideStr(window_->height) + u":" +
          FloatToWideStr(window_->backBufferWidth) + u"x" + FloatToWideStr(window_->backBufferHeight));
  // Going back to a window restores the position and size taken from the viewport.
  if (!fullScreen_ && platform()) {
    platform()->ReposWindow(window_, RoundHalfEven(viewport_.left), RoundHalfEven(viewport_.top));
    platform()->ResizeWindow(window_, window_->width, window_->height);
  }
  // Realigned again so that children see the final margins; in the auto-scale branch this is the
  // only realignment.
  realignChildren();
}

// Full screen skips the size tracking and only replaces the console.
void Applet::windowResized() {
  if (!device_ || !window_) return;
  if (!fullScreen_) {
    left_ = window_->left;
    top_ = window_->top;
    // Windowed and not layer style: the applet size becomes the applied window size over the
    // scale, so 1000x700 pixels at scale 2 gives 500x350. The old size goes to previous* first, so
    // realignChildren moves children from the old size to the new one.
    if (style_ != layerStyle) {
      const int32_t w = RoundHalfEven(static_cast<float>(window_->appliedWidth) / scale_);
      const int32_t h = RoundHalfEven(static_cast<float>(window_->appliedHeight) / scale_);
      // A window shrunk to nothing keeps the last real size.
      if ((w != width_ || h != height_) && w >= kMinimumSize && h >= kMinimumSize) {
        previousWidth_ = static_cast<float>(width_);
        previousHeight_ = static_cast<float>(height_);
        width_ = w;
        height_ = h;
        realignChildren();
      }
    }
    // Runs after the size change, so the viewport holds the new window geometry.
    updateViewport();
  }
  if (parts_) parts_->placeConsole(consoleRect());
}

TRectF Applet::consoleRect() const {
  // Margins in applet units: 240 px at scale 1.8 is about 133.3. The rect starts over the margins
  // like visibleArea, but its last value is half the applet height rather than the height plus the
  // margin.
  const float mx = static_cast<float>(marginX()) / scale_, my = static_cast<float>(marginY()) / scale_;
  return MakeRectF(-mx, -my, static_cast<float>(width_) + mx, static_cast<float>(height_) / 2);
}

namespace {
// Every GUI holder Dummy below `object` lays its children out from the size
// the applet had before: a Dummy's GUI covers the screen, so it follows each
// change of the screen's size as the applet's own GUI children do.
void RealignGuiHolders(BaseObject* object, float fromWidth, float fromHeight, const TRectF& area) {
  // Depth-first over every descendant, including the children of a holder. Each holder gets a
  // fresh copy of the old size, so whatever the hook writes into width and height never reaches
  // the next holder.
  for (int i = 0; i < object->count(); ++i) {
    BaseObject* child = object->childAt(i);
    if (auto* dummy = dynamic_cast<Dummy*>(child); dummy && dummy->guiHolder()) {
      float width = fromWidth, height = fromHeight;
      AlignChildrenHook(dummy, width, height, area);
    }
    RealignGuiHolders(child, fromWidth, fromHeight, area);
  }
}
}  // namespace

void Applet::realignChildren() {
  // The hook receives the applet's own pair and may update it. The copy keeps the old size for the
  // GUI holders aligned afterwards.
  const float fromWidth = previousWidth_, fromHeight = previousHeight_;
  const TRectF area = visibleArea();
  AlignChildrenHook(this, previousWidth_, previousHeight_, area);
  // GUI holders are realigned only when a window exists.
  if (window_) RealignGuiHolders(this, fromWidth, fromHeight, area);
}

TRectF Applet::visibleArea() const {
  // The applet rect widened by the letterbox margins, converted to applet units, on each side.
  const float mx = static_cast<float>(marginX()) / scale_, my = static_cast<float>(marginY()) / scale_;
  return MakeRectF(-mx, -my, static_cast<float>(width_) + mx, static_cast<float>(height_) + my);
}

void Applet::alignGuiChildrenOf(BaseObject* holder) {
  // The applet's pair is only read: moving a holder's anchored children does
  // not use up the change that the applet's own children still follow.
  float width = previousWidth_, height = previousHeight_;
  AlignChildrenHook(holder, width, height, visibleArea());
}

void Applet::invalidateTransform() {
  inherited::invalidateTransform();
  realignChildren();
}

// Linear search by name: a known name gets its value replaced, a new one is appended, so names
// stay unique and in first-seen order.
void Applet::setDebugValue(const WideString& name, const WideString& value) {
  for (auto& entry : debugValues_) {
    if (entry.first == name) {
      entry.second = value;
      return;
    }
  }
  debugValues_.emplace_back(name, value);
}

// ---- setters -------------------------------------------------------------------------------------

void Applet::setScale(float value) {
  // A value equal to the current scale after sanitizing does nothing. The window and device are
  // resized only when both exist.
  value = SaneScale(value);
  if (value == scale_) return;
  scale_ = value;
  if (device_ && window_) {
    resizeWindowToScale();
    device_->Resize();
  }
}

void Applet::setWidth(int32_t value) {
  value = SaneSize(value, u"width");
  if (value == width_) return;
  // The old width is kept so that realignChildren moves anchored children from it to the new
  // width.
  previousWidth_ = static_cast<float>(width_);
  width_ = value;
  realignChildren();
  resizeWindowToScale();
}

void Applet::setHeight(int32_t value) {
  value = SaneSize(value, u"height");
  if (value == height_) return;
  previousHeight_ = static_cast<float>(height_);
  height_ = value;
  realignChildren();
  resizeWindowToScale();
}

// The new design size is not applied here; it takes effect on the next applyScreenMode.
void Applet::setAutoScaleSizeX(int32_t value) { autoScaleSizeX_ = SaneSize(value, u"autoScaleSizeX"); }
void Applet::setAutoScaleSizeY(int32_t value) { autoScaleSizeY_ = SaneSize(value, u"autoScaleSizeY"); }

void Applet::setLeft(int32_t value) {
  if (value == left_) return;
  left_ = value;
  // Either coordinate moves the window to the pair of stored values.
  if (platform() && window_) platform()->ReposWindow(window_, left_, top_);
}

void Applet::setTop(int32_t value) {
  if (value == top_) return;
  top_ = value;
  if (platform() && window_) platform()->ReposWindow(window_, left_, top_);
}

void Applet::setPlace(TWindowPlace value) {
  if (value == place_) return;
  place_ = value;
  updateWindow();
}

void Applet::setTitle(const WideString& value) {
  // Marked as given even when the title equals the current one.
  titleGiven_ = true;
  if (value == title_) return;
  title_ = value;
  updateWindow();
}

void Applet::setStyle(TWindowStyle value) {
  // Any value outside systemStyle..layerStyle falls back to systemStyle. The window kind takes the
  // style's number and the window is recreated.
  if (value < systemStyle || value > layerStyle) value = systemStyle;
  if (value == style_) return;
  style_ = value;
  if (window_ && platform()) {
    window_->kind = static_cast<TWindowKind>(style_);
    platform()->RecreateWnd(window_);
  }
}

void Applet::setCursorSystem(bool value) {
  if (value == cursorSystem_) return;
  cursorSystem_ = value;
  update();
}

void Applet::setMaskFile(const WideString& value) {
  maskFile_ = value;
  // An empty name is stored but leaves the window's mask file as it was.
  if (window_ && !value.empty()) window_->maskFile = WideToAnsi(value);
}

void Applet::setMaskMargin(TRectPersistent* value) {
  // Copies into the applet's own rect only from a different object. Null just copies the current
  // margins to the window again.
  if (value && maskMargin_ && value != maskMargin_) maskMargin_->Assign(*value);
  copyMaskToWindow();
}

void Applet::copyMaskToWindow() {
  if (!window_ || !maskMargin_) return;
  const TRectF r = maskMargin_->getRect();
  window_->maskLeft = r.left;
  window_->maskTop = r.top;
  window_->maskRight = r.right;
  window_->maskBottom = r.bottom;
  if (!maskFile_.empty()) window_->maskFile = WideToAnsi(maskFile_);
}

void Applet::setUsesList(const WideString& value) {
  usesList_ = value;
  // An empty list is stored but not passed to the resource manager.
  if (!value.empty() && resourceManager_) resourceManager_->setUsesList(value);
}

void Applet::setFullScreen(bool value) {
  // While loading, the value waits in pendingFullScreen_.
  if (hasState(csLoading)) {
    pendingFullScreen_ = value;
    return;
  }
  if (value == fullScreen_) return;
  // Captures the windowed geometry before going full screen, so that leaving full screen can
  // restore it.
  if (value) updateViewport();
  fullScreen_ = value;
  applyScreenMode();
}

WideString Applet::screenModesText() const {
  WideString text;
  // Each mode is followed by CR LF.
  for (const WideString& mode : screenModes_) text += mode + u"\r\n";
  return text;
}

void Applet::setScreenModesText(const WideString& text) {
  screenModes_.clear();
  WideString rest = text;
  while (!rest.empty()) {
    // The loop ends because each extraction consumes its token from rest. Blank lines after
    // trimming are dropped.
    WideString line = TrimW(ExtractTokenW(rest, u"\n"));
    if (!line.empty()) screenModes_.push_back(line);
  }
}

void Applet::setScreenMode(const WideString& value) {
  // The text is kept even if no mode matches, and then nothing is applied. Matching ignores ASCII
  // case. applyScreenMode also runs when the applet is windowed.
  if (value == screenMode_) return;
  screenMode_ = value;
  LogInfo(u"set screnMode " + value);
  for (size_t i = 0; i < screenModes_.size(); ++i) {
    if (SameTextAsciiW(screenModes_[i], value)) {
      setScreenModeIndex(static_cast<int32_t>(i));
      applyScreenMode();
      return;
    }
  }
}

void Applet::setScreenModeIndex(int32_t index) {
  LogInfo(u"set screenModeIndex " + DecimalText(index));
  const bool inRange = index >= 0 && index < static_cast<int32_t>(screenModes_.size());
  // While loading or windowed, the index is only recorded. An out-of-range index is stored but
  // leaves the mode text unchanged.
  if (hasState(csLoading) || !fullScreen_) {
    screenModeIndex_ = index;
    if (inRange) screenMode_ = screenModes_[static_cast<size_t>(index)];
    return;
  }
  // In full screen an unchanged index does nothing; any other index is applied at once.
  if (index == screenModeIndex_) return;
  screenModeIndex_ = index;
  if (inRange) screenMode_ = screenModes_[static_cast<size_t>(index)];
  applyScreenMode();
}

void Applet::setDeviceName(const WideString& value) {
  // While loading, the name waits in pendingDeviceName_.
  if (hasState(csLoading)) {
    pendingDeviceName_ = value;
    return;
  }
  applyDeviceName(value);
}

void Applet::applyDeviceName(const WideString& value) {
  // The name is stored even when no device class has it, and then the device stays as it is.
  if (value == deviceName_) return;
  deviceName_ = value;
  const int index = FindDeviceClass(value);
  if (index >= 0) setDeviceIndex(index);
}

int32_t Applet::deviceCount() const { return static_cast<int32_t>(DeviceClasses().size()); }

void Applet::setDeviceIndex(int32_t index) {
  // A window is required. An existing device is recreated with the new class, otherwise a new one
  // is made.
  if (index == deviceIndex_ || index < 0 || index >= deviceCount() || !window_) return;
  const TDeviceClass& cls = DeviceClasses()[static_cast<size_t>(index)];
  TDevice* made = device_ ? TDevice::RecreateDevice(device_, cls) : CreateDeviceOfClass(cls, window_, this);
  // On failure the index, device and mode list stay as they were.
  if (!made) return;
  deviceIndex_ = index;
  device_ = made;
  screenModes_ = device_->screenModes();
  // After a switch, the mode list is the new device's, and the selected mode is the desktop's own,
  // or -1.
  screenModeIndex_ = CurrentModeIndex(*device_);
}

WideString Applet::devices(int32_t index) const {
  if (index < 0 || index >= deviceCount()) return WideString();
  const TDeviceClass& cls = DeviceClasses()[static_cast<size_t>(index)];
  // Empty for an index out of range or a class without a name function.
  return cls.deviceName ? cls.deviceName() : WideString();
}

WideString Applet::bkColorText() const { return ColorToText(bkColor_); }
void Applet::setBkColorText(const WideString& text) { bkColor_ = ColorFromText(text); }

void Applet::setDebugLevel(int32_t value) {
  debugLevel_ = value;
  if (scriptEngine_) scriptEngine_->setDebugLevel(value);
}

void Applet::setDebugInfoVisible(bool value) {
  debugInfo_ = value;
  if (scriptEngine_) {
    // The script engine reports its collector's figures while the form shows.
    if (value) {
      // The sink captures this, so it feeds setDebugValue only while debug info is shown; hiding
      // it clears the sink.
      scriptEngine_->setDebugValueSink([this](const WideString& n, const WideString& v) { setDebugValue(n, v); });
    } else {
      scriptEngine_->setDebugValueSink(nullptr);
    }
  }
  // The debug form is shown or hidden only once parts and a top layer exist.
  if (parts_ && topLayer_) parts_->showDebugForm(value);
}
