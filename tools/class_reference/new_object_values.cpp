/*
 * Turns the properties of freshly built objects into the short texts a class reference prints. The
 * constructor builds each class once, renders every property with ReferenceValueText, frees the
 * object and caches each text under its class and property pair. `of` answers from that cache. For
 * a class that was not built, it instead takes a vote among the cached descendants that hold the
 * same property.
 */
#include "tools/class_reference/new_object_values.h"

#include <cstdio>

#include "core/objects/class_info.h"
#include "core/text/text.h"

namespace {
// An empty text reads "empty" rather than a pair of empty quotes.
std::string Quoted(const std::string& text) { return text.empty() ? "empty" : "\"" + text + "\""; }

std::string FloatText(double value) {
  char text[32];
  // %g keeps numbers short: 0.5 stays "0.5", 2.0 becomes "2" and 1000000 becomes "1e+06".
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
// "0, 1, 0" for a held value made only of numbers (a point, a coordinate,
// a rectangle); empty for anything else.
std::string NumbersText(TObject* held) {
  std::string text;
  for (const PropInfo* p : held->classInfo().properties()) {
    // Properties marked never stored are skipped. A single non-float property makes the whole
    // value fall back to the class name.
    if (p->stored == StoredRule::Never) continue;
    if (p->kind() != TypeKind::Float) return {};
    text += (text.empty() ? "" : ", ") + FloatText(GetFloatProp(held, *p));
  }
  return text;
}
}  // namespace

std::string SetFileText(const EnumInfo& names, uint32_t bits) {
  std::string text;
  // Bit i stands for name i, and only the first 32 names are checked. With names a, b, c, bits
  // 0b101 give "a, c".
  for (int i = 0; i < names.count() && i < 32; ++i) {
    if (bits & (1u << i)) text += (text.empty() ? "" : ", ") + names.nameOf(i);
  }
  return text.empty() ? "none of them" : text;
}

std::string ReferenceValueText(const PropInfo& p, TObject* object) {
  switch (p.kind()) {
    case TypeKind::Integer: return std::to_string(GetOrdProp(object, p));
    case TypeKind::Int64: return std::to_string(GetInt64Prop(object, p));
    case TypeKind::Enumeration: {
      const std::string name = p.type.enumInfo->nameOf(GetOrdProp(object, p));
      // An ordinal that has no name is shown as its number.
      return name.empty() ? std::to_string(GetOrdProp(object, p)) : name;
    }
    case TypeKind::Set: return SetFileText(*p.type.enumInfo, static_cast<uint32_t>(GetOrdProp(object, p)));
    case TypeKind::Float: return FloatText(GetFloatProp(object, p));
    case TypeKind::WideText: return Quoted(WideToUtf8(GetWideStrProp(object, p)));
    case TypeKind::AnsiText: return Quoted(GetStrProp(object, p));
    case TypeKind::Object: {
      TObject* held = GetObjectProp(object, p);
      if (!held) return "nil";
      const std::string values = NumbersText(held);
      // A point holding 0 and 1 shows as "0, 1"; any other object shows its class name in
      // backquotes.
      return values.empty() ? "a `" + held->classInfo().name() + "`" : values;
    }
    case TypeKind::Callback: return "nil";
    case TypeKind::Variant: {
      const Variant value = GetPropVariant(object, p);
      return value.isEmpty() ? "empty" : Quoted(WideToUtf8(value.toText()));
    }
  }
  return {};
}

NewObjectValues::NewObjectValues(const std::vector<const ClassInfo*>& classes) {
  for (const ClassInfo* cls : classes) {
    // A class that yields no object gets no entries, so `of` falls back to its descendants.
    TObject* object = cls->create(nullptr);
    if (!object) continue;
    for (const PropInfo* p : cls->properties()) values_[{cls, p}] = ReferenceValueText(*p, object);
    // Every text has already been copied into values_ before the object is freed.
    object->Free();
  }
}

std::string NewObjectValues::of(const ClassInfo& cls, const PropInfo& prop) const {
  const auto it = values_.find({&cls, &prop});
  if (it != values_.end()) return it->second;
  // A class that is not built shows what most new objects below it hold.
  std::map<std::string, int> held;
  for (const auto& [key, value] : values_) {
    // Only entries for this same property count, and only from classes that inherit from cls.
    if (key.second == &prop && key.first->inheritsFrom(cls)) ++held[value];
  }
  std::string most;
  int count = 0;
  for (const auto& [value, times] : held) {
    // Strict > keeps the first of tied values, and the map iterates in text order. "0", "0", "1"
    // gives "0", and a one-to-one tie of "0" and "1" also gives "0".
    if (times > count) most = value, count = times;
  }
  return most;
}
