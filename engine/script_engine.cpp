/*
 * Keeps the scripts an engine compiles and frees them with the engine, labels handler runs by
 * object and property, maps file extensions to engine classes, and fills an engine with the
 * classes, global objects and constants that scripts see. A script joins its engine's list in
 * newScript and leaves it from its own Destroy, so either side may be freed first. The extension
 * map and the default class are function-local statics that registration writes and lookups read.
 */
#include "engine/script_engine.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <unordered_map>
#include <utility>

#include "core/objects/base_object.h"
#include "core/objects/class_registry.h"
#include "core/objects/engine.h"
#include "core/text/text.h"

const ClassInfo& TScript::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<TScript>("TScript").build();
  return info;
}

const ClassInfo& TScriptEngine::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<TScriptEngine>("TScriptEngine").build();
  return info;
}

// ---- scripts --------------------------------------------------------------------

void TScript::Destroy() {
  // The compiled code goes first, then the engine drops the script from its list; engine_ is
  // cleared so the engine is not reached again.
  compiled_.reset();
  if (engine_) engine_->forgetScript(this);
  engine_ = nullptr;
  inherited::Destroy();
}

// ---- engines ------------------------------------------------------------------------

void TScriptEngine::Create(TObject* owner) { inherited::Create(owner); }

void TScriptEngine::Destroy() {
  releaseScripts();
  inherited::Destroy();
}

bool TScriptEngine::evaluateHandler(const WideString& source, const WideString& label) {
  // Handlers nest (a handler's call runs another object's handler).
  WideString outer = std::exchange(handlerLabel_, label);
  bool ok = evaluate(source);
  // The outer label comes back whether evaluate succeeded or not, so an inner handler never leaves
  // its label behind for the outer one.
  handlerLabel_ = std::move(outer);
  return ok;
}

// This relies on each Free reaching TScript::Destroy, whose forgetScript call takes that script
// off scripts_; that shrinking is what ends the loop.
void TScriptEngine::releaseScripts() {
  // The applet frees its cache before its engine, and the cache leaves the
  // scripts to the engine: the engine frees whatever it still holds.
  while (!scripts_.empty()) scripts_.back()->Free();
}

TScript* TScriptEngine::newScript(const WideString& name, std::unique_ptr<TCompiledScript> compiled) {
  // The script has no owner: scripts_ and the script's own Free govern its lifetime, and engine_
  // lets its Destroy find this list.
  auto* script = New<TScript>(nullptr);
  script->engine_ = this;
  script->setName(name);
  script->setCompiled(std::move(compiled));
  scripts_.push_back(script);
  return script;
}

void TScriptEngine::forgetScript(TScript* script) {
  // Every entry equal to script is dropped; a script that is not listed leaves the vector
  // unchanged.
  scripts_.erase(std::remove(scripts_.begin(), scripts_.end(), script), scripts_.end());
}

// ---- handlers ---------------------------------------------------------------------------

namespace {
// The published text properties of a class whose names begin with "on": the
// places a handler's text can come from.
const std::vector<const PropInfo*>& HandlerProperties(const ClassInfo& cls) {
  // One entry per class, filled on the first request and reused afterwards; the map is node based,
  // so a returned reference stays valid when later classes are added.
  static std::unordered_map<const ClassInfo*, std::vector<const PropInfo*>> byClass;
  auto [it, added] = byClass.try_emplace(&cls);
  if (added) {
    for (const PropInfo* prop : cls.properties()) {
      // The prefix test ignores case, so onClick and ONCLICK both count, while a property named
      // just on does not.
      if (prop->kind() == TypeKind::WideText && prop->name.size() > 2 && SameTextAscii(prop->name.substr(0, 2), "on")) {
        it->second.push_back(prop);
      }
    }
  }
  return it->second;
}
}  // namespace

namespace {
// Only A to Z move to lower case; every other code unit is returned as it is.
char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Whether the object's name is its automatic one (class and address, letters
// in either case). Compared in place, with nothing spelt out, since a handler
// runs for every object every frame.
bool HasAutoName(BaseObject& node) {
  const WideString& name = node.name();
  const std::string& className = node.className();
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, reinterpret_cast<intptr_t>(&node));
  const size_t digitCount = static_cast<size_t>(written.ptr - digits);
  // Length first: for class Rect at address 1234, only an eight-character name such as rect1234 or
  // RECT1234 can match.
  if (name.size() != className.size() + digitCount) return false;
  for (size_t i = 0; i < className.size(); ++i) {
    if (LowerAscii(name[i]) != LowerAscii(static_cast<unsigned char>(className[i]))) return false;
  }
  for (size_t i = 0; i < digitCount; ++i) {
    if (name[className.size() + i] != static_cast<unsigned char>(digits[i])) return false;
  }
  return true;
}
}  // namespace

WideString HandlerLabel(TObject* object, const WideString& script, std::string_view handler) {
  if (!object) return WideString();
  // An automatic name (class and address) says less than the class alone.
  auto* node = dynamic_cast<BaseObject*>(object);
  // An object that is not a BaseObject, or has an empty or automatic name, falls back to its class
  // name.
  const bool named = node && !node->name().empty() && !HasAutoName(*node);
  WideString label = named ? node->name() : AnsiToWide(object->className());
  if (handler.empty()) {
    // With no handler given, the first handler property whose text equals the script supplies it;
    // if none matches, the label is the name alone.
    for (const PropInfo* prop : HandlerProperties(object->classInfo())) {
      if (GetWideStrProp(object, *prop) == script) {
        handler = prop->name;
        break;
      }
    }
  }
  // A button named Ok with handler onClick gives Ok.onClick.
  if (!handler.empty()) label += u"." + AnsiToWide(handler);
  return label;
}

// ---- engines by extension --------------------------------------------------------------

namespace {
std::map<std::string, const ClassInfo*>& EnginesByExtension() {
  // Keys are lower case, so registering and looking up ignore ASCII case; registering an extension
  // again replaces its class.
  static std::map<std::string, const ClassInfo*> engines;
  return engines;
}

const ClassInfo*& DefaultEngineClass() {
  // Null until SetDefaultScriptEngineClass stores a class; returning a reference lets that
  // function write the static.
  static const ClassInfo* engineClass = nullptr;
  return engineClass;
}
}  // namespace

void RegisterScriptEngine(std::string_view extension, const ClassInfo& engineClass) {
  EnginesByExtension()[LowerCaseAscii(extension)] = &engineClass;
}

const ClassInfo* ScriptEngineClassFor(std::string_view extension) {
  auto& engines = EnginesByExtension();
  auto it = engines.find(LowerCaseAscii(extension));
  return it == engines.end() ? nullptr : it->second;
}

const ClassInfo* DefaultScriptEngineClass() { return DefaultEngineClass(); }

void SetDefaultScriptEngineClass(const ClassInfo* engineClass) { DefaultEngineClass() = engineClass; }

TScriptEngine* CreateScriptEngine(const ClassInfo& engineClass, TObject* owner) {
  // The static_cast below depends on this check; a class outside TScriptEngine gives null rather
  // than an object of the wrong type.
  if (!engineClass.inheritsFrom(TScriptEngine::staticClassInfo())) return nullptr;
  return static_cast<TScriptEngine*>(engineClass.create(owner));
}

// ---- the script API -------------------------------------------------------------------

namespace {
std::vector<ScriptConstant> MakeScriptConstants() {
  // Several names share a value, such as VK_RETURN and VK_ENTER, or VK_PRIOR and VK_PAGEUP.
  std::vector<ScriptConstant> constants = {
      {u"VK_BACK", 8},          {u"VK_TAB", 9},         {u"VK_CLEAR", 12},      {u"VK_RETURN", 13},
      {u"VK_ENTER", 13},        {u"VK_SHIFT", 16},      {u"VK_CONTROL", 17},    {u"VK_MENU", 18},
      {u"VK_PAUSE", 19},        {u"VK_CAPITAL", 20},    {u"VK_KANA", 21},       {u"VK_HANGUL", 21},
      {u"VK_JUNJA", 23},        {u"VK_FINAL", 24},      {u"VK_HANJA", 25},      {u"VK_KANJI", 25},
      {u"VK_CONVERT", 28},      {u"VK_NONCONVERT", 29}, {u"VK_ACCEPT", 30},     {u"VK_MODECHANGE", 31},
      {u"VK_ESCAPE", 27},       {u"VK_SPACE", 32},      {u"VK_PRIOR", 33},      {u"VK_NEXT", 34},
      {u"VK_PAGEUP", 33},       {u"VK_PAGEDOWN", 34},   {u"VK_END", 35},        {u"VK_HOME", 36},
      {u"VK_LEFT", 37},         {u"VK_UP", 38},         {u"VK_RIGHT", 39},      {u"VK_DOWN", 40},
      {u"VK_SELECT", 41},       {u"VK_PRINT", 42},      {u"VK_EXECUTE", 43},    {u"VK_SNAPSHOT", 44},
      {u"VK_INSERT", 45},       {u"VK_DELETE", 46},     {u"VK_HELP", 47},       {u"VK_LWIN", 91},
      {u"VK_RWIN", 92},         {u"VK_APPS", 93},       {u"VK_SLEEP", 95},
  };
  for (int i = 0; i <= 9; ++i) constants.push_back({u"VK_NUMPAD" + AnsiToWide(std::to_string(i)), 96 + i});
  for (const ScriptConstant& c : std::initializer_list<ScriptConstant>{
           {u"VK_MULTIPLY", 106}, {u"VK_ADD", 107}, {u"VK_SEPARATOR", 108}, {u"VK_SUBTRACT", 109},
           {u"VK_DECIMAL", 110}, {u"VK_DIVIDE", 111}, {u"VK_F1", 112}, {u"VK_F2", 113}}) {
    constants.push_back(c);
  }
  // F3 is defined last, after the modal results.
  for (int f = 4; f <= 24; ++f) constants.push_back({u"VK_F" + AnsiToWide(std::to_string(f)), 111 + f});
  // The loop above gives VK_F4 to VK_F24 the value 111 plus their number, so VK_F4 is 115 and
  // VK_F24 is 135.
  for (const ScriptConstant& c : std::initializer_list<ScriptConstant>{
           {u"VK_NUMLOCK", 144}, {u"VK_SCROLL", 145}, {u"MR_NONE", 0}, {u"MR_OK", 1}, {u"MR_YES", 2},
           {u"MR_NO", 3}, {u"MR_CANCEL", 4}, {u"VK_F3", 114}}) {
    constants.push_back(c);
  }
  return constants;
}

// The base classes of the tree and the GUI whose prototypes every applet
// builds first (those a later unit registers are found when registered).
constexpr const char* kBaseScriptClasses[] = {
    "BaseObject", "PositionObject", "Container", "VisualObject", "Dummy",     "Mission",  "GuiObject", "Button",
    "StaticText", "Image",          "Dropdown",  "ColorDropdown", "Edit",     "Form",     "ImageForm", "DebugForm",
};
}  // namespace

bool ScriptsCanCreate(const ClassInfo& cls, bool fromFile) {
  // Only BaseObject descendants that are not engines qualify, and an abstract class qualifies only
  // when it is read from a file.
  return cls.inheritsFrom(BaseObject::staticClassInfo()) && !cls.inheritsFrom(SomeEngine::staticClassInfo()) &&
         (fromFile || !cls.isAbstract());
}

const std::vector<ScriptConstant>& ScriptConstants() {
  // Built on the first call and shared afterwards, so every engine gets the same list in the same
  // order.
  static const std::vector<ScriptConstant> constants = MakeScriptConstants();
  return constants;
}

void RegisterScriptNames(TScriptEngine& engine, const ScriptGlobals& globals) {
  for (const char* name : kBaseScriptClasses) {
    // A base class not registered under that name is skipped rather than failing.
    if (const ClassInfo* cls = GetClass(name)) engine.registerClass(*cls);
  }
  const std::pair<const char16_t*, TObject*> named[] = {
      {u"engine", globals.engine},
      {u"device", globals.device},
      {u"applet", globals.applet},
      {u"preferences", globals.preferences},
      {u"scoreTable", globals.scoreTable},
      {u"event", globals.event},
      {u"materials", globals.materials},
      {u"filter", globals.filter},
      {u"mostTop", globals.mostTop},
      {u"inspector", globals.inspector},
      {u"externalResMan", globals.externalResMan},
      {u"embeddedResMan", globals.embeddedResMan},
      {u"resMan", globals.resMan},
  };
  for (const auto& [name, object] : named) {
    // Each global is exported under its fixed name, with its own class name as the script type; a
    // null global is left out.
    if (object) engine.exportObject(name, AnsiToWide(object->className()), object);
  }
  for (const ScriptConstant& constant : ScriptConstants()) engine.defineConstant(constant.name, constant.value);
}

void RegisterScriptClasses(TScriptEngine& engine) {
  const ClassInfo& base = BaseObject::staticClassInfo();
  // The loop walks a copy of the registry list, so classes registered while registerClass runs
  // cannot disturb it; only BaseObject descendants are passed on.
  for (const ClassInfo* cls : std::vector<const ClassInfo*>(RegisteredClasses())) {
    if (cls->inheritsFrom(base)) engine.registerClass(*cls);
  }
}
