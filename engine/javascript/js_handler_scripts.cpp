#include "engine/javascript/js_handler_scripts.h"

#include <js/CompilationAndEvaluation.h>
#include <js/SourceText.h>

namespace {
// Past this many handler names (objects made and freed by the thousand, each
// with its own name) the kept scripts start afresh, so memory stays bounded.
constexpr size_t kMostKeptHandlers = 4096;
}  // namespace

JsHandlerScripts::Entry* JsHandlerScripts::keptScript(const WideString& label, const WideString& text) {
  const auto found = byLabel_.find(label);
  if (found == byLabel_.end() || !found->second.script || found->second.text != text) return nullptr;
  return &found->second;
}

JSScript* JsHandlerScripts::scriptFor(JSContext* cx, const JS::ReadOnlyCompileOptions& options,
                                      const WideString& label, const WideString& text, bool& failedBefore) {
  failedBefore = false;
  auto found = byLabel_.find(label);
  if (found != byLabel_.end() && found->second.text == text) {
    if (found->second.script) return *found->second.script;
    failedBefore = true;
    return nullptr;
  }

  ++compileCount_;
  JS::SourceText<char16_t> source;
  if (!source.init(cx, text.data(), text.size(), JS::SourceOwnership::Borrowed)) return nullptr;
  JS::RootedScript script(cx, JS::Compile(cx, options, source));
  if (found == byLabel_.end()) {
    if (byLabel_.size() >= kMostKeptHandlers) byLabel_.clear();
    found = byLabel_.try_emplace(label).first;
  }
  found->second.text = text;
  found->second.rememberedAt = UINT64_MAX;
  // A text that does not compile is kept without a script: it fails again
  // without being compiled or told again.
  found->second.script = script ? std::make_unique<JS::PersistentRooted<JSScript*>>(cx, script) : nullptr;
  return script;
}
