/*
 * A rectangle of width by height centred on the object's origin, filled with the gui material; its
 * hit test, bounding radius, covering box and box body all come from those two sizes.
 */
#include "engine/scene/rect.h"

#include <algorithm>
#include <cmath>

#include "core/objects/class_builder.h"
#include "engine/applet/applet.h"
#include "engine/scene/shape_bodies.h"
#include "engine/scene/shape_geometry.h"
#include "platform/device.h"

const ClassInfo& Rect::staticClassInfo() {
  using R = Rect;
  static const ClassInfo info = ClassBuilder<R>("Rect")
                                    .property("width", &R::width, &R::setWidth).floatDefault(10.0f)
                                    .property("height", &R::height, &R::setHeight).floatDefault(10.0f)
                                    .build();
  return info;
}

void Rect::Create(TObject* owner) {
  setMaterial(u"gui");
  inherited::Create(owner);
}

void Rect::drawSelf() {
  Applet* applet = ownerApplet();
  TDevice* device = applet ? applet->device() : nullptr;
  if (device) drawFlippable([&] { device->FillRectF(CentredArea(width_, height_), 0); });
}

// The window point goes into local space through the inverse world matrix, and the edges are
// excluded: with width 10, x=5 misses and x=4.9 hits.
bool Rect::pointInObject(float x, float y) {
  const TPointF local = screenToLocalPoint(MakePointF(x, y));
  return visible() && std::fabs(local.x) < width_ / 2 && std::fabs(local.y) < height_ / 2;
}

float Rect::getBoundingRadius() { return std::max(width_, height_) / 2; }

// The covering box has zero depth, so it is flat, while the body gets kRectBodyDepth as its depth.
TBoundBoxF Rect::getCoveringBox() { return CentredBox(width_, height_, 0); }

void Rect::createBody() {
  inherited::createBody();
  CreateShapeBody(*this, body_, &TDynamicEngine::CreateBoxBody, MakeVector4F(width_, height_, kRectBodyDepth, 0));
}

void Rect::destroyBody() { RemoveShapeBody(*this, body_); }
