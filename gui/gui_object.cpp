/*
 * Base for flat widgets placed as scene objects: a rectangle width_ by height_ from the local
 * origin, with its own font, a translated text and an alignment among its parent's children. Each
 * change of size or transform, and each added child, runs realign, which passes AlignChildren both
 * the previous and the current size. A change of align, or showing the widget, makes the parent
 * lay out its children again instead. Hit tests work in local coordinates: the mouse test through
 * screenToLocalPoint, the ray test against the z = 0 plane. The physics body and the bounding box
 * are the same rectangle, given kBodyDepth of depth.
 */
#include "gui/gui_object.h"

#include <algorithm>
#include <utility>

#include "core/geometry/coordinates.h"
#include "engine/applet/applet.h"
#include "engine/media/font_persistent.h"
#include "engine/scene/dummy.h"
#include "engine/scene/shape_bodies.h"
#include "engine/scene/shape_geometry.h"
#include "gui/align_children.h"
#include "platform/device.h"

namespace {
// Depth given to the box body and the bounding box, since the widget itself has none.
constexpr float kBodyDepth = 10.0f;
constexpr TColorARGB kDynamicBounds = 0xFFFF0000u;
constexpr TColorARGB kStaticBounds = 0xFF0000FFu;

// The parent lays its GUI children out again, whichever kind of holder it is.
void RealignParentOf(BaseObject* object) {
  // Parents of any other kind are left as they are; a null parent matches none of the casts, so
  // nothing is laid out.
  BaseObject* parent = object->parent();
  if (auto* gui = dynamic_cast<GuiObject*>(parent)) {
    gui->realign();
  } else if (auto* dummy = dynamic_cast<Dummy*>(parent)) {
    dummy->realignChildren();
  } else if (auto* applet = dynamic_cast<Applet*>(parent)) {
    applet->realignChildren();
  }
}
}  // namespace

const ClassInfo& GuiObject::staticClassInfo() {
  using G = GuiObject;
  static const ClassInfo info = ClassBuilder<G>("GuiObject")
                                    .property("width", &G::width, &G::setWidth).floatDefault(70.0f)
                                    .property("height", &G::height, &G::setHeight).floatDefault(30.0f)
                                    .property("autoShow", &G::autoShow, &G::setAutoShow).defaultValue(0)
                                    .property("align", &G::align, &G::setAlign).defaultValue(gaTopLeft)
                                    .property("showInBounds", &G::showInBounds, &G::setShowInBounds).defaultValue(0)
                                    .method("realign", &G::realign)
                                    .build();
  return info;
}

// ---- life ------------------------------------------------------------------------------------

void GuiObject::Create(TObject* owner) {
  // The font and the defaults come before the inherited construction, which
  // may read the object's stored properties over them.
  auto* ownerObject = dynamic_cast<BaseObject*>(owner);
  // Made with the owner's applet, or with none when the owner is not a BaseObject; the widget owns
  // it and frees it in Destroy.
  font_ = New<TFontPersistent>(ownerObject ? ownerObject->applet() : nullptr);
  font_->setHolder(this);
  setHotTrack(true);
  setDesignTrack(true);
  setMaterial(u"gui");
  setVisualFlags(visualFlags() | vfHitTestable | vfFocusable);
  inherited::Create(owner);
}

void GuiObject::Destroy() {
  FreeAndNil(font_);
  inherited::Destroy();
}

void GuiObject::setFont(TFontPersistent* value) {
  // The given font's settings are assigned into the widget's own font and the pointer is not kept,
  // so the caller still owns value; null is ignored.
  if (value && font_) font_->Assign(*value);
}

// ---- layout ----------------------------------------------------------------------------------

void GuiObject::realign() {
  // previousWidth_ and previousHeight_ hold the size from before the last change of each side, so
  // AlignChildren receives the old and new size together.
  AlignChildren(previousWidth_, previousHeight_, count(), TreeChildAt, this, 0, 0, width_, height_);
}

// Only a side that changed updates its previous value, so a pure move keeps the earlier previous
// size; realign and update run in every case.
void GuiObject::setRect(const TRectF& rect) {
  position()->setXYZ(rect.left, rect.top, 0);
  const float w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w != width_) {
    previousWidth_ = width_;
    width_ = w;
  }
  if (h != height_) {
    previousHeight_ = height_;
    height_ = h;
  }
  realign();
  update();
}

// Bounds are in the parent's coordinates (position plus size), while the client rect starts at
// 0,0; holdsWhole compares a child's bounds against this widget's own size.
TRectF GuiObject::getBoundsRect() const { return MakeRectF(x(), y(), x() + width_, y() + height_); }

TRectF GuiObject::getClientRect() const { return MakeRectF(0, 0, width_, height_); }

void GuiObject::setWidth(float value) {
  if (value == width_) return;
  previousWidth_ = width_;
  width_ = value;
  realign();
  update();
}

void GuiObject::setHeight(float value) {
  if (value == height_) return;
  previousHeight_ = height_;
  height_ = value;
  realign();
  update();
}

void GuiObject::setText(const WideString& value) {
  // The same source text set again after the language changed is
  // translated anew: a menu that relabels itself follows the new language.
  Applet* applet = ownerApplet();
  WideString shown = applet ? applet->translate(value) : value;
  // Returns early only when both the source and its translation are unchanged; without an applet
  // the source text is shown as it is.
  if (value == sourceText_ && shown == text_) return;
  sourceText_ = value;
  text_ = std::move(shown);
  update();
}

void GuiObject::setAlign(TGuiAlign value) {
  if (value == align_) return;
  align_ = value;
  RealignParentOf(this);
}

void GuiObject::setAutoShow(bool value) {
  if (value == autoShow_) return;
  autoShow_ = value;
  if (autoShow_) setVisible(!hot());
}

void GuiObject::setVisible(bool value) {
  // Only showing the widget realigns the parent; hiding it leaves the parent's layout as it is.
  if (value == visible()) return;
  inherited::setVisible(value);
  if (visible()) RealignParentOf(this);
}

void GuiObject::Loaded() {
  inherited::Loaded();
  // Unlike RealignParentOf, an applet parent is not realigned here.
  if (auto* gui = dynamic_cast<GuiObject*>(parent())) {
    gui->realign();
  } else if (auto* dummy = dynamic_cast<Dummy*>(parent())) {
    dummy->realignChildren();
  }
}

void GuiObject::addChild(BaseObject* child) {
  inherited::addChild(child);
  realign();
}

void GuiObject::invalidateTransform() {
  inherited::invalidateTransform();
  // Every transform change, a plain move included, lays out the children again.
  realign();
}

// ---- input -----------------------------------------------------------------------------------

void GuiObject::mouseDown(uint8_t button, uint8_t shift, float x, float y) {
  inherited::mouseDown(button, shift, x, y);
  // Any button press focuses the widget.
  focus();
}

void GuiObject::mouseEnter() {
  inherited::mouseEnter();
  if (hotTrack() && autoShow_) fadeShow();
}

void GuiObject::mouseLeave() {
  inherited::mouseLeave();
  if (hotTrack() && autoShow_) fadeHide();
}

bool GuiObject::pointInObject(float x, float y) {
  // A hidden autoShow widget is still hit, so that the mouse can bring it up.
  if (!visible() && !autoShow_) return false;
  const TPointF local = screenToLocalPoint(MakePointF(x, y));
  // Edges are excluded: in a 70 by 30 widget the local points 0,10 and 70,10 miss, while 1,10
  // hits.
  return local.x > 0 && local.x < width_ && local.y > 0 && local.y < height_;
}

bool GuiObject::rayHit(const TVector4F& origin, const TVector4F& direction) {
  TVector4F o = origin, d = direction;
  ToLocalRay(*this, o, d);
  // The ray must cross the z = 0 plane: from behind (z below 0) it must point toward positive z,
  // from in front toward negative z. A ray parallel to the plane (d.z of 0) is refused here,
  // before the division.
  const bool headsToPlane = (o.z < 0 && d.z > 0) || (o.z >= 0 && d.z < 0);
  if (!headsToPlane) return false;
  const float t = o.z / d.z;
  // o = (10, 5, -4) with d = (1, 0, 2) gives t = -2 and a hit at x 12, y 5.
  const float x = o.x - t * d.x, y = o.y - t * d.y;
  // Unlike pointInObject, the right and bottom edges count as hits here.
  return x > 0 && x <= width_ && y > 0 && y <= height_;
}

// ---- drawing ---------------------------------------------------------------------------------

bool GuiObject::prepareDraw(TDevice* device) {
  inherited::prepareDraw(device);
  // Answers false whatever the inherited call returned.
  return false;
}

bool GuiObject::holdsWhole(const GuiObject& child) const {
  const TRectF r = child.getBoundsRect();
  // All four corners must lie within 0..width_ by 0..height_, edges included: a child at x 60 and
  // 20 wide in a 70-wide parent reaches 80 and is not held.
  auto inside = [this](float px, float py) { return px >= 0 && px <= width_ && py >= 0 && py <= height_; };
  return inside(r.left, r.top) && inside(r.right, r.top) && inside(r.right, r.bottom) && inside(r.left, r.bottom);
}

void GuiObject::drawChildren() {
  if (isDestroying()) return;
  // Read once, so the whole loop follows one pass; during the mirror pass only mirrored children
  // are drawn.
  const bool mirrorPass = mirrorPassRunning;
  for (int i = 0; i < count(); ++i) {
    auto* child = dynamic_cast<VisualObject*>(childAt(i));
    if (!child || !child->visible()) continue;
    if (mirrorPass && !child->mirrored()) continue;
    auto* gui = dynamic_cast<GuiObject*>(child);
    // A showInBounds child that sticks out of this widget is skipped entirely, not clipped.
    if (gui && gui->showInBounds_ && !holdsWhole(*gui)) continue;
    child->draw();
  }
}

void GuiObject::outlineClientRect() {
  Applet* applet = ownerApplet();
  TDevice* device = applet ? applet->device() : nullptr;
  if (!device) return;
  device->SetRenderState(rs2D);
  device->SetRenderState(rsLightOff);
  device->SetRenderState(rsDepthTestOff);
  const TVector4F a = MakeVector4F(0, 0, 0, 1), b = MakeVector4F(width_, 0, 0, 1);
  const TVector4F c = MakeVector4F(width_, height_, 0, 1), d = MakeVector4F(0, height_, 0, 1);
  // Eight points make four separate segments, one per side, with each corner appearing twice and
  // the last segment closing back at a.
  const TVector4F outline[8] = {a, b, b, c, c, d, d, a};
  device->DrawLine(outline, 8, 1);
}

void GuiObject::drawDesignHighlight() {
  if (!hot()) return;
  applyTransform();
  outlineClientRect();  // in the colour the device has
}

void GuiObject::drawBounds() {
  Applet* applet = ownerApplet();
  // kDynamicBounds for a dynamic widget, kStaticBounds otherwise; without a device,
  // outlineClientRect draws nothing either.
  if (TDevice* device = applet ? applet->device() : nullptr) device->SetColor(dynamic() ? kDynamicBounds : kStaticBounds);
  outlineClientRect();
}

// ---- physics and bounds ----------------------------------------------------------------------

void GuiObject::createBody() {
  inherited::createBody();
  // The box takes the widget's width and height and kBodyDepth; its handle is kept in body_ for
  // destroyBody.
  CreateShapeBody(*this, body_, &TDynamicEngine::CreateBoxBody, MakeVector4F(width_, height_, kBodyDepth, 0));
}

void GuiObject::destroyBody() {
  RemoveShapeBody(*this, body_);
  inherited::destroyBody();
}

// Half the larger side: a 70 by 30 widget gives 35.
float GuiObject::getBoundingRadius() { return std::max(width_, height_) / 2; }

TBoundBoxF GuiObject::getBoundingBox() {
  TBoundBoxF box;
  box.min = MakeVector4F(0, 0, 0, 1);
  // The box starts at the local origin rather than being centred, matching the rectangle the hit
  // tests and the outline use.
  box.max = MakeVector4F(width_, height_, kBodyDepth, 1);
  return box;
}
