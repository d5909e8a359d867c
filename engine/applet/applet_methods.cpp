// The applet's published factory and utility methods: objects from files and
// class names, storing and compiling object files, screenshots, waits, and
// the messages, fades and particles the top layer serves.
#include <algorithm>

#include "compat/win32/system.h"
#include "core/objects/class_registry.h"
#include "core/objects/effect.h"
#include "core/objects/engine.h"
#include "core/resources/ext_resource_man.h"
#include "core/streams/object_file.h"
#include "core/text/text_helpers.h"
#include "engine/applet/applet.h"
#include "engine/applet/applet_numbers.h"
#include "engine/cache/cache.h"
#include "engine/script_engine.h"
#include "platform/platform.h"

namespace {
// Names an unnamed object after its class and identity and makes it a
// script global of that name.
void NameAndExport(Applet* applet, BaseObject* object, bool logIt) {
  // An unnamed object gets its class name followed by its address in decimal, so two live objects
  // of one class get different names.
  if (object->name().empty()) {
    object->SetName(AnsiToWide(object->className()) + DecimalText(reinterpret_cast<intptr_t>(object)));
  }
  // Without a script engine the object is only named, not exported as a global.
  if (TScriptEngine* engine = applet->scriptEngine()) {
    engine->exportObject(object->name(), AnsiToWide(object->className()), object);
  }
  if (logIt) LogInfo(u"Resiter variable " + object->name() + u" " + AnsiToWide(object->className()));
}

bool IsUsable(BaseObject* object) { return object && !object->isDisposed(); }

// Points the engine's external manager at the program's folder and makes it
// the applet's manager; both come back when the scope ends, also when the
// load in between fails.
class ProgramFolderScope {
 public:
  // The constructor saves the external manager's root, the applet's manager pointer and the
  // NoBinaryCache flag before changing them, and the destructor restores all three, so an
  // exception thrown by the load still leaves the applet on its own manager.
  ProgramFolderScope(TExtResourceMan& external, TResourceMan*& appletManager)
      : external_(external), appletManager_(appletManager), savedRoot_(external.root()), savedManager_(appletManager) {
    external_.setRoot(ExtractFilePath(GetProgramFileName()));
    appletManager_ = &external_;
    // The program's folder is no place for binary twins.
    savedNoBinaryCache_ = NoBinaryCache;
    NoBinaryCache = true;
  }
  ~ProgramFolderScope() {
    NoBinaryCache = savedNoBinaryCache_;
    appletManager_ = savedManager_;
    external_.setRoot(savedRoot_);
  }
  ProgramFolderScope(const ProgramFolderScope&) = delete;
  ProgramFolderScope& operator=(const ProgramFolderScope&) = delete;

 private:
  TExtResourceMan& external_;
  TResourceMan*& appletManager_;
  std::string savedRoot_;
  TResourceMan* savedManager_;
  bool savedNoBinaryCache_ = false;
};
}  // namespace

// Loads under the given parent, or under the applet when none is given; a null or disposed result
// comes back as it is, neither named nor exported.
BaseObject* Applet::newFromFile(const WideString& fileName, BaseObject* parent) {
  BaseObject* result = NewObjectFromFile(fileName, parent ? parent : this, false, nullptr);
  if (!IsUsable(result)) return result;
  NameAndExport(this, result, true);
  // A design-time object loses its children and external part, and its file name is set quietly,
  // first to empty and then to the given name, while design time is off; design time is switched
  // back on afterwards.
  if (result->designTime()) {
    result->deleteChildren();
    result->removeExternal();
    result->setDesignTime(false);
    result->setFileNameQuiet(WideString());
    result->setFileNameQuiet(fileName);
    result->setDesignTime(true);
  }
  return result;
}

// Unlike newFromFile, an object that already has a name is neither renamed nor exported, nothing
// is logged, and a design-time object only loses its external part.
BaseObject* Applet::newFromCache(const WideString& fileName, BaseObject* parent) {
  BaseObject* result = NewObjectFromFile(fileName, parent ? parent : this, true, nullptr);
  if (!IsUsable(result)) return result;
  if (result->name().empty()) NameAndExport(this, result, false);
  if (result->designTime()) result->removeExternal();
  return result;
}

// Without an engine or its external manager nothing is loaded and nullptr comes back.
BaseObject* Applet::newFromExtFile(const WideString& fileName, BaseObject* parent) {
  SomeEngine* engine = Engine();
  TExtResourceMan* external = engine ? engine->externalResourceManager() : nullptr;
  if (!external) return nullptr;
  BaseObject* result = nullptr;
  {
    ProgramFolderScope scope(*external, resourceManager_);
    result = NewObjectFromFile(fileName, parent ? parent : this, false, external);
  }
  if (IsUsable(result)) NameAndExport(this, result, true);
  return result;
}

BaseObject* Applet::newObject(const WideString& className, BaseObject* parent) {
  BaseObject* result = CreateObjectByClassName(WideToAnsi(className), parent ? parent : this);
  if (IsUsable(result) && result->name().empty()) NameAndExport(this, result, false);
  return result;
}

// The object's start method runs, with no arguments, only when a Mission class is registered and
// the loaded object inherits from it; any other object is returned as loaded.
BaseObject* Applet::startMission(const WideString& fileName, BaseObject* parent) {
  BaseObject* result = newFromFile(fileName, parent);
  const ClassInfo* mission = GetClass("Mission");
  if (IsUsable(result) && mission && result->inheritsFrom(*mission)) {
    if (const MethodInfo* start = result->classInfo().findMethod("start")) start->invoke(result, {});
  }
  return result;
}

BaseObject* Applet::editMission(const WideString& fileName, BaseObject* parent) {
  BaseObject* result = newFromFile(fileName, parent);
  if (IsUsable(result)) result->setDesignTime(true);
  return result;
}

// The cache's streams for this file are released before writing. An absolute name switches to the
// engine's external manager when an engine exists and falls back to the applet's manager
// otherwise; the log line is written in both cases.
bool Applet::storeObject(BaseObject* object, const WideString& fileName) {
  if (!object) return false;
  if (cache_ && resourceManager_) cache_->releaseFileStreams(resourceManager_, fileName);
  TResourceMan* manager = resourceManager_;
  if (IsAbsoluteResourceName(fileName)) {
    if (SomeEngine* engine = Engine()) manager = engine->externalResourceManager();
    LogInfo(u"Use external resource for file " + fileName);
  }
  return StoreObjectFile(manager, fileName, object);
}

void Applet::createBin(const WideString& fileName) { CompileObjectFile(resourceManager_, fileName); }

void Applet::makepng(const WideString& fileName) {
  if (platform() && window_) platform()->MakePng(window_, WideToAnsi(fileName));
}

void Applet::openUrl(const WideString& url) {
  if (platform()) platform()->openUrl(url);
}

// A non-looping effect owned by the applet runs for the given seconds, and this call blocks until
// it stops, which keeps the frames going meanwhile.
void Applet::sleep(float seconds) {
  Effect* waiter = New<Effect>(this);
  waiter->setRunningTime(seconds);
  waiter->setLoop(false);
  waiter->setRunning(true);
  waiter->waitUntilStopped();
  // The wait ends early when the applet terminates; the effect may be gone then.
  if (BaseObject::isLive(waiter)) waiter->dispose();
}

int32_t Applet::showMessage(const WideString& text) { return parts_->showMessage(text); }

// The Wait variants pass true, so the call returns only when the fade ends; the others return at
// once.
void Applet::fadeScreenToColor(const WideString& color, float seconds) {
  parts_->fadeScreenToColor(color, seconds, false);
}

void Applet::fadeScreenToColorWait(const WideString& color, float seconds) {
  parts_->fadeScreenToColor(color, seconds, true);
}

void Applet::hideScreen(float seconds) { parts_->hideScreen(seconds, false); }
void Applet::hideScreenWait(float seconds) { parts_->hideScreen(seconds, true); }
void Applet::killParticles() { parts_->killParticles(); }

// Nil when the applet has no parts object, as is defaultSkin below.
BaseObject* Applet::findMaterial(const WideString& name) { return parts_ ? parts_->findMaterial(name) : nullptr; }

BaseObject* Applet::defaultSkin() const { return parts_ ? parts_->defaultSkin() : nullptr; }
