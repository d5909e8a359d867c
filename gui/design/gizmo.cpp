/*
 * 3D gizmo that follows the design target and moves or turns it. As a design-target listener it
 * copies the target's world frame onto itself on each change. It passes its own frame back to the
 * target whenever its transform is invalidated, except while adopting. Six GizmoBox children built
 * from kHandles serve as move and rotate handles, resized each draw to a fixed screen size.
 * Dragging the body moves it across the planes normal to Z or Y, or turns it about Z. Drag ends
 * call DesignTargetEdited.
 */
#include "gui/design/gizmo.h"

#include "core/geometry/coordinates.h"
#include "engine/applet/applet.h"
#include "gui/design/design_geometry.h"
#include "gui/design/gizmo_box.h"
#include "platform/device.h"
#include "platform/input_records.h"

namespace {
constexpr TColorARGB kTargetBoxColour = 0xFFFFFFFFu;
constexpr TColorARGB kAxisXColour = 0xFFFF0000u;
constexpr TColorARGB kAxisYColour = 0xFF00FF00u;
constexpr TColorARGB kAxisZColour = 0xFF0000FFu;
constexpr float kThird = 3.3333333f;

// One handle's starting layout: role tag (last letter picks the axis, a move prefix the kind),
// position, colour kept in the tag int, and box size. resizeHandles later replaces position and
// size.
struct HandleSpec {
  const char16_t* role;
  float x, y, z;
  TColorARGB colour;
  float width, height, depth;
};

constexpr HandleSpec kHandles[] = {
    {u"rotatex", 0, 80, 0, 0xFF008000u, 5, 5, 20},   {u"movey", 0, 100, 0, 0xFF008000u, 10, 10, 10},
    {u"rotatez", 80, 0, 0, 0xFF800000u, 5, 20, kThird}, {u"movex", 100, 0, 0, 0xFF800000u, 10, 10, 10},
    {u"rotatey", 0, 0, 80, 0xFF000080u, 20, kThird, 5}, {u"movez", 0, 0, 100, 0xFF000080u, 10, 10, 10},
};

GizmoBox* MakeHandle(Gizmo* gizmo, const HandleSpec& spec) {
  auto* box = New<GizmoBox>(gizmo);
  box->setTagString(spec.role);
  box->setTagInt(static_cast<int32_t>(spec.colour));
  box->position()->setXYZ(spec.x, spec.y, spec.z);
  box->setWidth(spec.width);
  box->setHeight(spec.height);
  box->setDepth(spec.depth);
  return box;
}

// Moves or resizes a handle only when something changed, so that a gizmo
// standing still asks for no further frames.
void PlaceHandle(GizmoBox* box, float x, float y, float z, float width, float height, float depth) {
  const TVector4F at = box->position()->vector();
  if (at.x != x || at.y != y || at.z != z) box->position()->setXYZ(x, y, z);
  box->setWidth(width);
  box->setHeight(height);
  box->setDepth(depth);
}
}  // namespace

const ClassInfo& Gizmo::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<Gizmo>("Gizmo").build();
  return info;
}

void Gizmo::Create(TObject* owner) {
  inherited::Create(owner);
  setKind(okSpace);
  setZTest(true);
  setComponentStyle(csTransient);
  setHotTrack(true);
  // slots must follow kHandles' order entry by entry, or handles land in the wrong members.
  GizmoBox** slots[] = {&rotateX_, &moveY_, &rotateZ_, &moveX_, &rotateY_, &moveZ_};
  for (size_t i = 0; i < std::size(kHandles); ++i) *slots[i] = MakeHandle(this, kHandles[i]);
  // Registering also makes this gizmo watch the current target's removal.
  AddDesignTargetListener(this);
}

void Gizmo::Destroy() {
  RemoveDesignTargetListener(this);
  inherited::Destroy();
}

GizmoBox* Gizmo::handle(const WideString& role) const {
  // Looks the role up by tag, so a role not among the six gives nil.
  for (GizmoBox* box : {moveX_, moveY_, moveZ_, rotateX_, rotateY_, rotateZ_}) {
    if (box && box->tagString() == role) return box;
  }
  return nullptr;
}

PositionObject* Gizmo::positionedTarget() const { return dynamic_cast<PositionObject*>(DesignTarget()); }

// ---- following the target ------------------------------------------------------------------

void Gizmo::designTargetChanged(BaseObject* target) {
  // A change of target ends any drag. A target that is no PositionObject leaves visibility and
  // position as they were.
  dragging_ = false;
  auto* positioned = dynamic_cast<PositionObject*>(target);
  if (!positioned) return;
  // The 3D gizmo serves objects of the 3D world; the screen gizmo the others.
  setVisible(positioned->kind() == okSpace);
  followTarget();
}

void Gizmo::followTarget() {
  PositionObject* positioned = positionedTarget();
  if (!positioned || !visible()) return;
  // adopting_ stops passToTarget, reached through invalidateTransform during the copy, from
  // writing the frame back onto the target midway.
  adopting_ = true;
  CopyWorldFrame(*positioned, *this);
  adopting_ = false;
  update();
}

void Gizmo::objectRemoved(BaseObject* object) {
  inherited::objectRemoved(object);
  // The shared design state clears the target for every listener when the freed object is the
  // target.
  DesignObjectRemoved(object);
}

void Gizmo::invalidateTransform() {
  inherited::invalidateTransform();
  passToTarget();
}

void Gizmo::passToTarget() {
  PositionObject* target = positionedTarget();
  // A hidden gizmo, or one being destroyed, never moves the target.
  if (adopting_ || !visible() || !target || isDestroying()) return;
  CopyWorldFrame(*this, *target);
}

// ---- hits ------------------------------------------------------------------------------------

VisualObject* Gizmo::objectAt(float x, float y) {
  // With no target, neither the gizmo nor its handles can be hit.
  if (!DesignTarget()) return nullptr;
  return inherited::objectAt(x, y);
}

bool Gizmo::pointInObject(float x, float y) {
  PositionObject* target = positionedTarget();
  // The body counts as hit wherever the target is, so clicking the target grabs the gizmo.
  return target && target->pointInObject(x, y);
}

bool Gizmo::rayHit(const TVector4F& origin, const TVector4F& direction) {
  PositionObject* target = positionedTarget();
  return target && target->rayHit(origin, direction);
}

// ---- drawing ---------------------------------------------------------------------------------

void Gizmo::draw() {
  if (isDestroying() || !DesignTarget()) return;
  Applet* applet = ownerApplet();
  TDevice* device = applet ? applet->device() : nullptr;
  if (device) {
    device->SetRenderState(rs3D);
    device->SetRenderState(rsLightOff);
    device->SetRenderState(rsTextureOff);
    device->SetRenderState(rsDepthTestOff);
    if (PositionObject* target = positionedTarget()) {
      // The bound box is drawn in the target's transform before the gizmo applies its own for the
      // axes.
      target->applyTransform();
      device->SetColor(kTargetBoxColour);
      device->DrawBoundBox(target->getBoundingBox(), 0.1f);
    }
    applyTransform();
    // The axis lines span 100 window units at the gizmo's position, so their on-screen length
    // holds at any distance.
    const float length = ScreenLengthAt(device, getWorldPosition(), 100);
    const TVector4F origin = MakeVector4F(0, 0, 0, 1);
    const TColorARGB colours[] = {kAxisXColour, kAxisYColour, kAxisZColour};
    const TVector4F ends[] = {MakeVector4F(length, 0, 0, 1), MakeVector4F(0, length, 0, 1),
                              MakeVector4F(0, 0, length, 1)};
    for (int axis = 0; axis < 3; ++axis) {
      device->SetColor(colours[axis]);
      device->DrawSegment(origin, ends[axis], 1);
    }
    resizeHandles(device);
  }
  drawChildren();
}

// Each handle keeps its size on the screen: s is what 10 units of the window
// cover where the gizmo stands.
void Gizmo::resizeHandles(TDevice* device) {
  const TVector4F at = getWorldPosition();
  const float s = ScreenLengthAt(device, at, 10);
  const float bar = ScreenLengthAt(device, at, 80);
  const float tip = ScreenLengthAt(device, at, 100);
  // Rotate bars stand 80 window units out and move cubes 100, at the axis lines' ends.
  PlaceHandle(rotateX_, 0, bar, 0, s / 3, s / 2, 2.5f * s);
  PlaceHandle(rotateY_, 0, 0, bar, 2.5f * s, s / 3, s / 2);
  PlaceHandle(rotateZ_, bar, 0, 0, s / 2, 2.5f * s, s / 3);
  PlaceHandle(moveX_, tip, 0, 0, s, s, s);
  PlaceHandle(moveY_, 0, tip, 0, s, s, s);
  PlaceHandle(moveZ_, 0, 0, tip, s, s, s);
}

// ---- dragging the target itself ---------------------------------------------------------------

void Gizmo::mouseDown(uint8_t button, uint8_t shift, float x, float y) {
  inherited::mouseDown(button, shift, x, y);
  if (button != kButtonLeft) return;
  followTarget();
  dragging_ = true;
  grabOffset_ = TVector4F{};
  // zAngleSum_ accumulates raw horizontal motion, so small moves add up between snaps instead of
  // each being snapped away.
  zAngleSum_ = zAngle();
  capture();
}

void Gizmo::mouseMove(uint8_t shift, float dx, float dy, float x, float y) {
  TVector4F origin, direction;
  const bool picked = PickAtEventPoint(*this, origin, direction);
  inherited::mouseMove(shift, dx, dy, x, y);
  if (!dragging_) return;
  const TVector4F at = getWorldPosition();
  TVector4F hit;
  // With exactly the left button, the gizmo moves across the plane normal to Z, keeping its Z.
  // With Shift it moves along Z on the plane normal to Y. With Control it turns about Z. Positions
  // snap to half units.
  if (shift == kShiftLeftButton) {
    if (!picked || !RayPlaneIntersect(origin, direction, at, MakeVector4F(0, 0, 1, 0), hit)) return;
    setWorldPosition(MakeVector4F(SnapHalfUnit(hit.x + grabOffset_.x), SnapHalfUnit(hit.y + grabOffset_.y),
                                  SnapHalfUnit(at.z), 1));
  } else if (shift & kShiftShift) {
    if (!picked || !RayPlaneIntersect(origin, direction, at, MakeVector4F(0, -1, 0, 0), hit)) return;
    setWorldPosition(MakeVector4F(SnapHalfUnit(at.x), SnapHalfUnit(at.y), SnapHalfUnit(hit.z + grabOffset_.z), 1));
  } else if (shift & kShiftControl) {
    zAngleSum_ += dx;
    setZAngle(SnapFifteenDegrees(zAngleSum_));
    passToTarget();
  }
}

void Gizmo::mouseUp(uint8_t button, uint8_t shift, float x, float y) {
  inherited::mouseUp(button, shift, x, y);
  const bool dragged = dragging_;
  dragging_ = false;
  releaseCapture();
  // Only a drag begun by a left press announces an edit.
  if (dragged) DesignTargetEdited();
}
