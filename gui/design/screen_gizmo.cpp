/*
 * Draws a frame with move, size and rotate handles over the design target when that target is a
 * screen object, and turns left-button drags on it into moves, resizes and turns of the target.
 * followTarget copies the target's size and world frame into the gizmo with adopting_ set. In the
 * other direction, each transform change of the gizmo runs passToTarget, which copies them back
 * unless adopting_ is set, so copying in does not write straight back out. A drag picks one mode
 * at mouseDown and clears it at mouseUp, which then reports the edit to the design listeners.
 */
#include "gui/design/screen_gizmo.h"

#include <cmath>

#include "core/geometry/coordinates.h"
#include "engine/applet/applet.h"
#include "gui/design/design_geometry.h"
#include "gui/gui_object.h"
#include "platform/device.h"
#include "platform/input_records.h"

namespace {
constexpr TColorARGB kFrameColour = 0xA0FFFF00u;
constexpr TColorARGB kSizeColour = 0xA000FFFFu;
constexpr TColorARGB kRotateColour = 0xA0FF0000u;
// How far from an edge a point still takes the edge.
constexpr float kEdgeReach = 5;

bool Inside(float x, float y, float left, float top, float right, float bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}
}  // namespace

// Handles of 8 x 8 units: big enough to take with the mouse, small enough to
// leave the target visible. Moves and sizes land on whole units.
float ScreenGizmo::handleHalfSize = 4;
float ScreenGizmo::gridStep = 1;

const ClassInfo& ScreenGizmo::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<ScreenGizmo>("ScreenGizmo").build();
  return info;
}

void ScreenGizmo::Create(TObject* owner) {
  inherited::Create(owner);
  setKind(okScreen);
  setZTest(false);
  setComponentStyle(csTransient);
  setHotTrack(true);
  AddDesignTargetListener(this);
}

void ScreenGizmo::Destroy() {
  RemoveDesignTargetListener(this);
  inherited::Destroy();
}

// Null when nothing is designed or the target has no position; followTarget and passToTarget then
// do nothing.
PositionObject* ScreenGizmo::positionedTarget() const { return dynamic_cast<PositionObject*>(DesignTarget()); }

// ---- following the target ------------------------------------------------------------------

void ScreenGizmo::designTargetChanged(BaseObject* target) {
  // A new target ends any drag in progress, so later mouse moves change nothing until the next
  // press.
  dragging_ = moveMode_ = sizeMode_ = rotateMode_ = false;
  auto* positioned = dynamic_cast<PositionObject*>(target);
  if (!positioned) return;
  // Objects on the screen are this gizmo's; those of the 3D world the other's.
  setVisible(positioned->kind() == okScreen);
  followTarget();
}

void ScreenGizmo::followTarget() {
  PositionObject* target = positionedTarget();
  if (!target || !visible()) return;
  // While this is set, passToTarget returns at once, so the frame being copied in is not written
  // back to the target through invalidateTransform.
  adopting_ = true;
  if (auto* gui = dynamic_cast<GuiObject*>(target)) {
    width_ = gui->width();
    height_ = gui->height();
  } else {
    const TBoundBoxF box = target->getBoundingBox();
    width_ = box.max.x - box.min.x;
    height_ = box.max.y - box.min.y;
  }
  CopyWorldFrame(*target, *this);
  adopting_ = false;
  update();
}

void ScreenGizmo::objectRemoved(BaseObject* object) {
  inherited::objectRemoved(object);
  DesignObjectRemoved(object);
}

void ScreenGizmo::invalidateTransform() {
  inherited::invalidateTransform();
  passToTarget();
}

void ScreenGizmo::passToTarget() {
  PositionObject* target = positionedTarget();
  // Nothing is written while copying in, while hidden (the target then belongs to the 3D world's
  // gizmo), without a target, or during destruction.
  if (adopting_ || !visible() || !target || isDestroying()) return;
  CopyWorldFrame(*this, *target);
  // Only GUI targets take the width and height; other targets get just the frame, so a size drag
  // on them changes only the gizmo's outline.
  if (auto* gui = dynamic_cast<GuiObject*>(target)) {
    gui->setWidth(width_);
    gui->setHeight(height_);
  }
}

// ---- drawing and hits --------------------------------------------------------------------------

void ScreenGizmo::draw() {
  if (isDestroying() || !DesignTarget()) return;
  Applet* applet = ownerApplet();
  TDevice* device = applet ? applet->device() : nullptr;
  if (!device) return;
  const float k = handleHalfSize;
  device->SetRenderState(rs2D);
  device->SetRenderState(rsLightOff);
  device->SetRenderState(rsDepthTestOff);
  device->SetRenderState(rsTextureOff);
  device->SetRenderState(rsBlendAlpha);
  // From here on, drawing is in the gizmo's own frame: the rectangle from 0,0 to width_,height_
  // covers the target, and the handles sit at its centre (move), bottom-right corner (size) and
  // the middle of its right edge (rotate).
  applyTransform();
  device->SetColor(kFrameColour);
  device->FrameRectF(MakeRectF(0, 0, width_, height_), 0, 1);
  device->FillRect(width_ / 2 - k, height_ / 2 - k, width_ / 2 + k, height_ / 2 + k, 0);
  device->SetColor(kSizeColour);
  device->FillRect(width_ - k, height_ - k, width_ + k, height_ + k, 0);
  device->SetColor(kRotateColour);
  device->FillRect(width_ - k, height_ / 2 - k, width_ + k, height_ / 2 + k, 0);
}

bool ScreenGizmo::inHandle(float x, float y, float cx, float cy) {
  const float k = handleHalfSize;
  return Inside(x, y, cx - k, cy - k, cx + k, cy + k);
}

// Only bands kEdgeReach wide around the four edges, plus the centre handle, take a hit, so a click
// well inside the frame reaches the object beneath. In a 100 by 50 gizmo the local point 50,3 hits
// the top edge, while 30,25 misses.
bool ScreenGizmo::pointInObject(float x, float y) {
  if (!visible()) return false;
  const TPointF p = screenToLocalPoint(MakePointF(x, y));
  const float w = width_, h = height_, e = kEdgeReach;
  return Inside(p.x, p.y, 0, -e, w, e) || Inside(p.x, p.y, -e, 0, e, h) || Inside(p.x, p.y, w - e, 0, w + e, h) ||
         Inside(p.x, p.y, 0, h - e, w, h + e) || inHandle(p.x, p.y, w / 2, h / 2);
}

// ---- dragging --------------------------------------------------------------------------------

void ScreenGizmo::mouseDown(uint8_t button, uint8_t shift, float x, float y) {
  inherited::mouseDown(button, shift, x, y);
  if (button != kButtonLeft) return;
  followTarget();
  dragging_ = true;
  capture();
  // The move adds the mouse's way to where the gizmo stands now.
  const TVector4F at = position()->vector();
  sumX_ = at.x;
  sumY_ = at.y;
  // The corner handle is tested before the right-edge handle; a press anywhere else the hit test
  // lets through, the centre handle included, starts a move.
  if (inHandle(x, y, width_, height_)) {
    sizeMode_ = true;
  } else if (inHandle(x, y, width_, height_ / 2)) {
    rotateMode_ = true;
    startAngle_ = zAngle();
  } else {
    moveMode_ = true;
  }
}

void ScreenGizmo::mouseMove(uint8_t shift, float dx, float dy, float x, float y) {
  inherited::mouseMove(shift, dx, dy, x, y);
  if (!dragging_) return;
  // The sums run in every mode but are used only for moving, starting from the position at the
  // press: pressing with x at 100 and dragging 7 then 6 units sets x to SnapGrid(113).
  sumX_ += dx;
  sumY_ += dy;
  if (sizeMode_) {
    // The pointer's coordinates are taken directly as the new width and height, so the size
    // follows where the pointer is, not how far it moved.
    width_ = SnapGrid(x, gridStep);
    height_ = SnapGrid(y, gridStep);
    invalidateTransform();
    update();
  } else if (rotateMode_) {
    // The pointer's angle to the x axis, made negative when y is below zero, is snapped to 15
    // degrees and added to the last angle set, which then becomes the base for the next move.
    float angle = AngleTo(MakeVector4F(x, y, 0, 0), MakeVector4F(1, 0, 0, 0));
    if (y < 0) angle = -angle;
    const float turned = SnapFifteenDegrees(angle) + startAngle_;
    setZAngle(turned);
    passToTarget();
    startAngle_ = turned;
  } else if (moveMode_) {
    setX(SnapGrid(sumX_, gridStep));
    setY(SnapGrid(sumY_, gridStep));
  }
}

void ScreenGizmo::mouseUp(uint8_t button, uint8_t shift, float x, float y) {
  inherited::mouseUp(button, shift, x, y);
  if (button != kButtonLeft) return;
  releaseCapture();
  // Read before the flags are cleared, so only a release that ends a drag reports an edit; a stray
  // left-button release reports nothing.
  const bool dragged = dragging_;
  dragging_ = moveMode_ = sizeMode_ = rotateMode_ = false;
  if (dragged) DesignTargetEdited();
}
