/*
 * A playable level that runs script handlers at start, pause, resume, loading and at its end. An
 * escape key pauses it, and pausing stops its tick. success and fail end it once: they mark it
 * disposed, run its farewell handlers, and schedule it to be freed after a short delay. restart
 * schedules a reload that clears and reloads the level file in place. Calls made after the level
 * has ended are refused and logged.
 */
#include "engine/scene/mission.h"

#include "core/system/log.h"
#include "engine/applet/applet.h"
#include "engine/event.h"
#include "engine/script_engine.h"
#include "platform/input_records.h"

namespace {
constexpr uint16_t kEscapeKey = 27;
constexpr float kFreeDelay = 0.2f;
constexpr float kReloadDelay = 0.1f;
}  // namespace

// Null until something installs it.
BaseObject* (*Mission::designSelectedHook)() = nullptr;

const ClassInfo& Mission::staticClassInfo() {
  using M = Mission;
  static const ClassInfo info = ClassBuilder<M>("Mission")
                                    .property("pause", &M::pause, &M::setPause).stored(false)
                                    .property("pauseNoEvent", &M::pause, &M::setPauseNoEvent).stored(false)
                                    .property("onFail", &M::onFail_)
                                    .property("onSuccess", &M::onSuccess_)
                                    .property("onLoading", &M::onLoading_)
                                    .property("onStart", &M::onStart_)
                                    .property("onPause", &M::onPause_)
                                    .property("onResume", &M::onResume_)
                                    .property("mouseAcquire", &M::mouseAcquire, &M::setMouseAcquire).defaultValue(1)
                                    .property("isSuccess", &M::isSuccess, &M::setIsSuccess)
                                    .property("onHide", &M::onHide_)
                                    .property("onFailMsg", &M::onFailMsg_)
                                    .property("onSuccessMsg", &M::onSuccessMsg_)
                                    .method("start", &M::start)
                                    .method("success", &M::success)
                                    .method("fail", &M::fail)
                                    .method("restart", &M::restart)
                                    .method("dispose", &M::dispose)
                                    .method("getDesignSelected", &M::getDesignSelected)
                                    .build();
  return info;
}

Event* Mission::event() const {
  Applet* applet = ownerApplet();
  return applet ? applet->event() : nullptr;
}

void Mission::Create(TObject* owner) {
  inherited::Create(owner);
  // Registered as a key listener so that keyDown sees the escape key.
  if (Event* queue = event()) queue->addKeyListener(this);
  LogInfo(u"Mission was created");
}

void Mission::Destroy() {
  Applet* applet = ownerApplet();
  // The script engine collects garbage before the key listener is removed and the object is
  // destroyed.
  if (applet && applet->scriptEngine()) applet->scriptEngine()->collectGarbage();
  if (applet && applet->event()) applet->event()->removeKeyListener(this);
  inherited::Destroy();
  LogInfo(u"Mission was destroyed");
}

void Mission::start() {
  // The guard keeps the mission from being freed while its handlers run.
  BusyScope guard(this);
  runHandler(WideString(onStart_));
  // A level ended by its own onStart stops there: no bodies for a freed
  // level, no mouse held after it.
  if (isDisposed()) return;
  spawn();
  if (mouseAcquire_ && event()) event()->acquireMouse();
  LogInfo(u"Mission was start successful " + fileName());
}

void Mission::success() { finish(true); }

void Mission::fail() { finish(false); }

void Mission::dispose() { fail(); }

void Mission::finish(bool won) {
  // A second success or fail, such as one from inside a farewell handler, does nothing.
  if (isDisposed()) return;
  BusyScope guard(this);
  pause_ = true;
  // The mission is marked ended before any handler runs, so a restart or reload from a handler is
  // refused.
  markDisposed();
  isSuccess_ = won;
  runFarewellHandler(WideString(won ? onSuccessMsg_ : onFailMsg_));
  runFarewellHandler(WideString(onHide_));
  hide();
  // At design time, only the message and hide handlers run and the mission is hidden. Nothing is
  // unspawned, the mouse is not released and the outcome handler does not run.
  if (!designTime()) {
    unspawn();
    if (mouseAcquire_ && event()) event()->unacquireMouse();
    runFarewellHandler(WideString(won ? onSuccess_ : onFail_));
    LogInfo((won ? u"Mission success " : u"Mission fail ") + fileName());
  }
  // The mission is freed later through the event queue, not inside the call that ended it.
  if (Event* queue = event()) queue->scheduleAction(this, kScheduleFree, kFreeDelay);
}

void Mission::restart() {
  if (endedLogged(u"restart")) return;
  isSuccess_ = false;
  // The reload is scheduled rather than run directly, so the children are not deleted while a
  // handler that asked for the restart is still running.
  if (Event* queue = event()) queue->scheduleAction(this, kScheduleReload, kReloadDelay);
}

bool Mission::endedLogged(const char16_t* what) const {
  if (!isDisposed()) return false;
  LogInfo(u"Mission has ended, no " + WideString(what) + u" of " + fileName());
  return true;
}

void Mission::reload() {
  if (designTime() || endedLogged(u"reload")) return;
  BusyScope guard(this);
  pause_ = true;
  unspawn();
  // Reloading runs onFail before the children are deleted and the file is read again into the same
  // parent.
  runHandler(WideString(onFail_));
  deleteChildren();
  Applet* applet = ownerApplet();
  if (!fileName().empty() && applet && loadObjectFile) {
    loadObjectFile(applet->resourceManager(), fileName(), parent(), this);
  }
  runHandler(WideString(onStart_));
  // If onStart ended the level, it stays paused and unspawned.
  if (isDisposed()) return;
  spawn();
  pause_ = false;
}

void Mission::setPause(bool value) { changePause(value, true); }

void Mission::setPauseNoEvent(bool value) { changePause(value, false); }

void Mission::changePause(bool value, bool withHandlers) {
  // An unchanged value returns at once, so a handler never runs twice for the same state.
  if (value == pause_) return;
  BusyScope guard(this);
  pause_ = value;
  Event* queue = event();
  if (value) {
    // The mouse is released before onPause and taken again only after onResume, so the handlers
    // run with the mouse free.
    if (mouseAcquire_ && queue) queue->unacquireMouse();
    if (withHandlers) runHandler(WideString(onPause_));
  } else {
    if (withHandlers) runHandler(WideString(onResume_));
    if (mouseAcquire_ && queue) queue->acquireMouse();
  }
}

void Mission::keyDown(uint16_t& key, uint16_t& character, uint8_t shift) {
  inherited::keyDown(key, character, shift);
  // The escape key only pauses. Resuming is left to scripts.
  if (key == kEscapeKey && !pause_) setPause(true);
}

void Mission::loadingProgress(int64_t done, int64_t total) {
  // The event parameter is set to a whole percent, for example 30 of 120 gives 25. With a total of
  // zero, no parameter is set, but onLoading still runs.
  if (Event* queue = event(); queue && total > 0) queue->setParamInt(static_cast<uint32_t>(done * 100 / total));
  runHandler(WideString(onLoading_));
}

void Mission::drawChildren() {
  // An ended mission draws no children during the delay before it is freed.
  if (!isDisposed()) inherited::drawChildren();
}

void Mission::tick(double time, double delta) {
  // While paused, the inherited tick is skipped, so the level's children do not advance.
  if (!pause_) inherited::tick(time, delta);
}
