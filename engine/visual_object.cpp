/*
 * Implements the drawable, hit-testable object of the tree: it publishes its properties, handlers
 * and show, hide, focus and capture methods to scripts, and it runs the per-frame draw walk. draw
 * counts the object as visible or culled, draws it through drawPass (prepareDraw, drawSelf, an
 * optional wireframe redraw) and then hands on to drawChildren, which skips hidden children and,
 * while the static mirrorPassRunning is set, unmirrored ones. Input comes in from a container:
 * objectAt picks the topmost non-transparent hit, and the mouse methods put the point into the
 * applet's event before running the script handler. References to other objects (the previous
 * capture holder, the cached material) are watched, and objectRemoved clears them.
 */
#include "engine/visual_object.h"

#include <algorithm>

#include "core/objects/effect.h"
#include "core/objects/step_handler.h"
#include "core/streams/object_file.h"
#include "engine/applet/applet.h"
#include "engine/container.h"
#include "engine/effects/timer.h"
#include "engine/event.h"
#include "platform/device.h"
#include "platform/platform.h"

// The names follow THitTest's enumerators one for one and in the same order, so a new enumerator
// needs its name added at the same position.
Q_DEFINE_ENUM(THitTest, "htNone", "htMove", "htSizeLeft", "htSizeRight", "htSizeTop", "htSizeBottom",
              "htSizeTopLeft", "htSizeTopRight", "htSizeBottomLeft", "htSizeBottomRight")

const ClassInfo& VisualObject::staticClassInfo() {
  using V = VisualObject;
  // The four state flags are stored(false), so object files never record them. material and alpha
  // are written only when materialStored or alphaStored says they differ from "default" and 1.0.
  // Each handler property reaches its slot in handlers_ through the template accessors, indexed by
  // the Handler enumerator.
  static const ClassInfo info = ClassBuilder<V>("VisualObject")
                                    .property("hot", &V::hot_).stored(false)
                                    .property("hotTrack", &V::hotTrack_).stored(false)
                                    .property("designTrack", &V::designTrack_).stored(false)
                                    .property("focused", &V::focused_).stored(false)
                                    .property("material", &V::material, &V::setMaterial).storedWhen(&V::materialStored)
                                    .property("alpha", &V::alpha, &V::setAlpha).storedWhen(&V::alphaStored).floatDefault(1.0f)
                                    .property("hitTest", &V::hitTest_).defaultValue(htNone)
                                    .property("transparent", &V::transparent_).defaultValue(0)
                                    .property("visible", &V::visible, &V::setVisible).defaultValue(1)
                                    .property("mirrored", &V::mirrored, &V::setMirrored).defaultValue(0)
                                    .property("onMouseMove", &V::handler<V::kOnMouseMove>, &V::setHandler<V::kOnMouseMove>)
                                    .property("onMouseDown", &V::handler<V::kOnMouseDown>, &V::setHandler<V::kOnMouseDown>)
                                    .property("onMouseUp", &V::handler<V::kOnMouseUp>, &V::setHandler<V::kOnMouseUp>)
                                    .property("onMouseEnter", &V::handler<V::kOnMouseEnter>, &V::setHandler<V::kOnMouseEnter>)
                                    .property("onMouseLeave", &V::handler<V::kOnMouseLeave>, &V::setHandler<V::kOnMouseLeave>)
                                    .property("onSetFocus", &V::handler<V::kOnSetFocus>, &V::setHandler<V::kOnSetFocus>)
                                    .property("onKillFocus", &V::handler<V::kOnKillFocus>, &V::setHandler<V::kOnKillFocus>)
                                    .method("isVisible", &V::isVisible)
                                    .method("show", &V::show)
                                    .method("hide", &V::hide)
                                    .method("fadeShow", &V::fadeShow)
                                    .method("fadeShowWait", &V::fadeShowWait)
                                    .method("fadeHide", &V::fadeHide)
                                    .method("fadeHideWait", &V::fadeHideWait)
                                    .method("scheduleHide", &V::scheduleHide)
                                    .method("scheduleShow", &V::scheduleShow)
                                    .method("focus", &V::focus)
                                    .method("capture", &V::capture)
                                    .method("releaseCapture", &V::releaseCapture)
                                    .method("pointInObject", &V::pointInObject)
                                    .build();
  return info;
}

Applet* VisualObject::ownerApplet() const { return AppletOf(this); }

// The search starts at the object itself, so a Container finds itself. Non-container ancestors are
// passed over, and the result is nil when nothing up to the root is a Container.
Container* VisualObject::findContainer() {
  for (BaseObject* o = this; o; o = o->parent()) {
    if (auto* container = dynamic_cast<Container*>(o)) return container;
  }
  return nullptr;
}

// ---- tree notifications ------------------------------------------------------------

void VisualObject::Loaded() {
  inherited::Loaded();
  // A negative pendingAlpha_ means nothing is pending. It is cleared before setAlpha so the parked
  // value is applied only once. For example, alpha 0.5 read from a file is parked while alpha_
  // stays 1.0, and here it reaches the object and its visual children.
  if (pendingAlpha_ >= 0) {
    float pending = pendingAlpha_;
    pendingAlpha_ = -1.0f;
    setAlpha(pending);
  }
}

void VisualObject::objectRemoved(BaseObject* object) {
  inherited::objectRemoved(object);
  // Both slots are filled through holdReference, which watches removal, so a removed holder or
  // material never stays behind as a dangling pointer.
  if (object == prevCaptured_) prevCaptured_ = nullptr;
  if (object == cachedMaterial_) cachedMaterial_ = nullptr;
}

void VisualObject::addChild(BaseObject* child) {
  inherited::addChild(child);
  // Only the new child's place changed; its siblings keep theirs (telling
  // them all would make building a tree quadratic in its width).
  auto* visual = ObjectCast<VisualObject>(child);
  // Non-visual children get only the base class's handling.
  if (!visual) return;
  if (visual->parent() == this) visual->invalidateTransform();
  // A child takes a translucent parent's alpha, without passing it further.
  if (alpha_ < 1.0f) visual->alpha_ = alpha_;
}

void VisualObject::invalidateTransform() {
  // The base class has no transform of its own. It only passes the invalidation down, recursively,
  // to every visual child.
  for (int i = 0; i < count(); ++i) {
    if (auto* visual = dynamic_cast<VisualObject*>(childAt(i))) visual->invalidateTransform();
  }
}

// ---- properties ----------------------------------------------------------------------

void VisualObject::setVisible(bool value) {
  // An unchanged value returns early, so it costs no update.
  if (value == visible_) return;
  visible_ = value;
  update();
}

void VisualObject::setMirrored(bool value) {
  // Only the vfMirrored bit changes; vfHitTestable and vfFocusable keep their state.
  visualFlags_ = value ? (visualFlags_ | vfMirrored) : (visualFlags_ & ~vfMirrored);
}

void VisualObject::setAlpha(float value) {
  if (value == alpha_) return;
  // While the object is being read, the value is parked for Loaded rather than pushed down a
  // subtree that is not complete yet.
  if (hasState(csReading)) {
    pendingAlpha_ = value;
    return;
  }
  alpha_ = value;
  // Each visual child gets the same value through the virtual setAlpha, so the subtree fades as
  // one. A parent set to 0.3 leaves a child that was at 1.0 at 0.3 as well.
  for (int i = 0; i < count(); ++i) {
    if (auto* visual = dynamic_cast<VisualObject*>(childAt(i))) visual->setAlpha(value);
  }
  update();
}

void VisualObject::setMaterial(const WideString& name) {
  if (name == material_) return;
  material_ = name;
  // A new name is reported again if it turns out unknown, and its place no longer points at an
  // object file.
  materialNameReported_ = false;
  materialPlace_ = ObjectFilePlace();
  // The material is looked up again only when one was already cached; without an applet the cache
  // becomes nil.
  if (cachedMaterial_) {
    Applet* applet = ownerApplet();
    holdReference(cachedMaterial_, applet ? applet->findMaterial(name) : nullptr);
  }
}

bool VisualObject::isVisible() const {
  // A hidden visual ancestor hides the object. Non-visual ancestors do not count, whatever their
  // state.
  for (const BaseObject* o = this; o; o = o->parent()) {
    auto* visual = dynamic_cast<const VisualObject*>(o);
    if (visual && !visual->visible_) return false;
  }
  return true;
}

// ---- show and hide -------------------------------------------------------------------

void VisualObject::show() {
  if (fadeHidePending_) {
    // The hide timers stop and go; they no longer hide this object.
    for (int i = 0; i < count(); ++i) {
      auto* timer = dynamic_cast<Timer*>(childAt(i));
      if (timer && timer->tagInt() == kFadeHideTimerTag && timer->enabled()) {
        timer->setEnabled(false);
        timer->scheduleDispose(0);
      }
    }
    fadeHidePending_ = false;
    // The fade itself stops too, or it would go on to leave a shown object
    // at alpha 0; the object comes back as the fade found it, fully opaque.
    if (Effect* fade = findOwnEffect(u"hide"); fade && fade->running()) {
      fade->setRunning(false);
      fade->apply(0, 0);
      setAlpha(1);
    }
  }
  setVisible(true);
}

void VisualObject::fadeShow() {
  // The object is shown first, so the show effect runs on a visible object. The effect is applied
  // at (0, 0) before it starts running.
  show();
  if (Effect* effect = findOwnEffect(u"show")) {
    effect->apply(0, 0);
    effect->setRunning(true);
  }
}

void VisualObject::fadeShowWait() {
  fadeShow();
  // Without a "show" effect this is a plain show that returns at once.
  if (Effect* effect = findOwnEffect(u"show")) effect->waitUntilStopped();
}

void VisualObject::fadeHide() {
  Effect* effect = findOwnEffect(u"hide");
  // Without a "hide" effect the object hides at once, and no timer or pending flag is set.
  if (!effect) {
    hide();
    return;
  }
  // A timer child, firing every tick after the effect's own step, hides the
  // object once the effect has ended, however long it turns out to run (an
  // animation knows its length only once it runs); show stops the timer.
  // Enabling fires at once, so the timer is enabled before it gets the
  // callback: the first firing hides nothing.
  auto* timer = New<Timer>(this);
  timer->setTagInt(kFadeHideTimerTag);
  timer->setInterval(0);
  timer->setEnabled(true);
  timer->setCallback([this](Timer* fired) {
    Effect* fade = findOwnEffect(u"hide");
    if (fade && fade->running()) return;  // a finishing fade still makes its last step
    fired->setEnabled(false);
    fired->scheduleDispose(0);
    fadeHidePending_ = false;
    hide();
  });
  // fadeHidePending_ is what lets show look for and stop this timer.
  effect->setRunning(true);
  fadeHidePending_ = true;
}

void VisualObject::fadeHideWait() {
  // The wait blocks until the effect ends, so no timer is needed before hiding.
  runEffectWait(u"hide");
  hide();
}

void VisualObject::scheduleHide(float seconds) {
  // The action code is 0 here and 1 in scheduleShow. Without an applet or its event object, the
  // call does nothing.
  if (Applet* applet = ownerApplet(); applet && applet->event()) applet->event()->scheduleAction(this, 0, seconds);
}

void VisualObject::scheduleShow(float seconds) {
  if (Applet* applet = ownerApplet(); applet && applet->event()) applet->event()->scheduleAction(this, 1, seconds);
}

// ---- focus and capture ----------------------------------------------------------------

void VisualObject::focus() {
  // Without a container, the call does nothing.
  if (Container* container = findContainer()) container->setFocusedObject(this);
}

void VisualObject::capture() {
  Container* container = findContainer();
  if (!container) return;
  // A repeated capture keeps the holder from before the first one.
  if (container->capturedObject() != this) {
    holdReference(prevCaptured_, container->capturedObject());
    container->setCapturedObject(this);
  }
  Applet* applet = ownerApplet();
  // The platform capture is requested on every call, repeated ones included.
  if (applet && applet->platform() && applet->window()) applet->platform()->CaptureMouse(applet->window());
}

void VisualObject::releaseCapture() {
  Container* container = findContainer();
  if (!container || container->capturedObject() != this) return;
  container->setCapturedObject(prevCaptured_);
  // Passing nil through holdReference also stops watching the old holder.
  holdReference(prevCaptured_, static_cast<VisualObject*>(nullptr));
  // The platform capture stays while an earlier holder still has it.
  Applet* applet = ownerApplet();
  if (!container->capturedObject() && applet && applet->platform()) applet->platform()->ReleaseMouse();
}

void VisualObject::focusGained() {
  // The handler runs before update, so a change it makes is drawn with the new focus state.
  runOwnHandler(kOnSetFocus);
  update();
}

void VisualObject::focusLost() {
  runOwnHandler(kOnKillFocus);
  update();
}

void VisualObject::mouseEnter() {
  // Enter effects run before the handler. mouseLeave runs its handler first and its effects after,
  // the reverse order.
  if (hotTrack_) {
    runOwnEffect(u"enter");
    runOwnEffect(u"enter_snd");
  }
  runOwnHandler(kOnMouseEnter);
}

void VisualObject::mouseLeave() {
  runOwnHandler(kOnMouseLeave);
  if (hotTrack_) {
    runOwnEffect(u"leave");
    runOwnEffect(u"leave_snd");
  }
}

// ---- mouse -------------------------------------------------------------------------------

void VisualObject::setEventPoint(float dx, float dy, float x, float y) {
  Applet* applet = ownerApplet();
  if (!applet || !applet->event()) return;
  applet->event()->setParamDelta(dx, dy);
  applet->event()->setParamPoint(x, y);
}

void VisualObject::mouseDown(uint8_t, uint8_t, float x, float y) {
  // Button presses carry a zero delta; only mouseMove passes the movement on.
  setEventPoint(0, 0, x, y);
  runOwnHandler(kOnMouseDown);
}

void VisualObject::mouseMove(uint8_t, float dx, float dy, float x, float y) {
  setEventPoint(dx, dy, x, y);
  runOwnHandler(kOnMouseMove);
}

void VisualObject::mouseUp(uint8_t, uint8_t, float x, float y) {
  setEventPoint(0, 0, x, y);
  runOwnHandler(kOnMouseUp);
}

// ---- hit search ------------------------------------------------------------------------

VisualObject* VisualObject::objectAt(float x, float y) {
  // A disposed object takes no input while it waits to be freed.
  if (!visible_ || isDisposed()) return nullptr;
  // Children are drawn in index order, so the search runs from the last child to the first and the
  // child drawn last is tried first. A transparent hit does not end the search: later siblings and
  // then the object itself are tried. A child is searched only if its own vfHitTestable bit is
  // set.
  for (int i = count() - 1; i >= 0; --i) {
    auto* child = dynamic_cast<VisualObject*>(childAt(i));
    if (!child || !child->visible_ || child->isDisposed() || !(child->visualFlags_ & vfHitTestable)) continue;
    VisualObject* hit = child->objectAt(x, y);
    if (hit && !hit->transparent_) return hit;
  }
  return hitsItself(x, y) ? this : nullptr;
}

// By default pointInObject answers false, so a plain VisualObject is found only through its
// children.
bool VisualObject::hitsItself(float x, float y) { return pointInObject(x, y); }

THitTest VisualObject::hitTestAt(float x, float y) {
  Applet* applet = ownerApplet();
  // While the event reports the mouse acquired, no sizing or moving area is reported.
  if (applet && applet->event() && applet->event()->mouseAsquired()) return htNone;
  VisualObject* hit = objectAt(x, y);
  // When nothing is hit, the object's own hitTest_ is the answer.
  return hit ? hit->hitTest_ : hitTest_;
}

// ---- the frame walk ----------------------------------------------------------------------

void VisualObject::draw() {
  if (isDestroying()) return;
  Applet* applet = ownerApplet();
  TDevice* device = applet ? applet->device() : nullptr;
  // Culling applies only with an applet that has boundsCulling on. Without an applet the object
  // counts as drawn but is not counted.
  const bool drawn = !applet || !applet->boundsCulling() || passesCulling();
  if (drawn) {
    if (applet) applet->countVisible();
    if (device) drawPass();
  } else if (applet) {
    applet->countInvisible();
  }
  // Children are walked even when the object itself was culled, because their bounds are checked
  // on their own.
  drawChildren();
  if (designTime() && device) drawDesignHighlight();
  // A non-nil device implies a non-nil applet, so applet is not null here.
  if (drawn && device && applet->debugDynamics()) drawDynamicsDebug(device);
}

// drawPass is called from draw only when an applet and its device exist.
void VisualObject::drawPass() {
  Applet* applet = ownerApplet();
  TDevice* device = applet->device();
  const bool wireframePass = prepareDraw(device);
  drawSelf();
  if (!wireframePass || !applet->debugWireFrame()) return;
  // The wireframe redraw turns lighting and texturing off and then restores solid fill and decal
  // texturing. An early return between these steps would leave the device in wireframe.
  device->SetRenderState(rsLightOff);
  applyDepthStates(device);
  device->SetRenderState(rsWireframe);
  device->SetRenderState(rsTextureOff);
  drawSelf();
  device->SetRenderState(rsSolid);
  device->SetRenderState(rsTextureDecal);
}

void VisualObject::drawChildren() {
  if (isDestroying()) return;
  // The static flag is read once for the whole loop.
  const bool mirrorPass = mirrorPassRunning;
  for (int i = 0; i < count(); ++i) {
    auto* child = dynamic_cast<VisualObject*>(childAt(i));
    if (!child || !child->visible_) continue;
    if (mirrorPass && !(child->visualFlags_ & vfMirrored)) continue;
    child->draw();
  }
}

void VisualObject::drawDesignHighlight() {
  // The transform is applied even when the object is not hot.
  applyTransform();
  if (!hot_) return;
  Applet* applet = ownerApplet();
  TDevice* device = applet ? applet->device() : nullptr;
  if (!device) return;
  device->SetRenderState(rsLightOff);
  device->SetRenderState(rsDepthTestOn);
  device->SetRenderState(rsDepthWriteOn);
  device->SetColor(0xFFFFEE77u);
  device->DrawBoundBox(boundingBox(), 0.1f);
}

// The flag is false outside a mirror pass, so every visible child is drawn.
bool VisualObject::mirrorPassRunning = false;
