/*
 * Reads a text of "Key = text" lines into a map from key to description text and parameter names,
 * then checks that map against class metadata. Parse can add malformed or wordless lines to an
 * optional problem list. `missing` looks up each class, own property and own method through
 * `find`, and lists keys that have no entry or a wrong parameter count.
 */
#include "tools/class_reference/descriptions.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "core/objects/class_info.h"

namespace {
// Strips spaces, tabs and carriage returns at both ends, so CRLF files parse like LF ones and an
// all-blank line becomes empty.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A description says something when it holds a letter at least.
bool HasWord(const std::string& text) {
  // Takes unsigned char so bytes above 127 reach isalpha as valid values.
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); });
}

// "a, b" -> {"a", "b"}; "" -> {}.
std::vector<std::string> ParameterNames(const std::string& list) {
  std::vector<std::string> names;
  std::istringstream in(list);
  std::string name;
  while (std::getline(in, name, ',')) {
    // Blank pieces are dropped, so "a, , b" gives {"a", "b"} and a trailing comma adds nothing.
    if (!Trimmed(name).empty()) names.push_back(Trimmed(name));
  }
  return names;
}
}  // namespace

Descriptions Descriptions::Parse(const std::string& text, std::vector<std::string>* problems) {
  Descriptions result;
  std::istringstream in(text);
  std::string line;
  // Counts every line, comments and blanks included, so reported numbers match the file's 1-based
  // line numbers.
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    line = Trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    // "Name =" with nothing after it is a line left empty, not a line without " = ".
    const size_t equals = line.ends_with(" =") ? line.size() - 2 : line.find(" = ");
    if (equals == std::string::npos) {
      if (problems) problems->push_back("line " + std::to_string(number) + ": no \" = \"");
      continue;
    }
    std::string key = Trimmed(line.substr(0, equals));
    // The text starts two characters past `equals`. For "A.b =" that is the end of the line, so
    // the text is empty, which is reported below but still stored.
    Description description{Trimmed(line.substr(equals + 2)), {}};
    // With a null `problems`, nothing is reported and parsing goes on.
    if (!HasWord(description.text) && problems) {
      problems->push_back("line " + std::to_string(number) + ": " + key + " has an empty description");
    }
    const size_t open = key.find('(');
    if (open != std::string::npos) {
      const size_t close = key.find(')', open);
      // "Shape.move(dx, dy)" gives parameters {"dx", "dy"} and key "Shape.move". A key without
      // parentheses keeps zero parameters, which matches a method that takes none.
      description.parameters = ParameterNames(key.substr(open + 1, close - open - 1));
      key.erase(open);
    }
    // A later line with the same key replaces the earlier one.
    result.entries_[key] = std::move(description);
  }
  return result;
}

const Description* Descriptions::find(const std::string& key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> Descriptions::missing(const std::vector<const ClassInfo*>& classes) const {
  std::vector<std::string> lines;
  for (const ClassInfo* cls : classes) {
    // Each class needs its own entry, plus one per own property and own method, keyed
    // "Class.member". Inherited members are checked under the class that declares them.
    if (!find(cls->name())) lines.push_back(cls->name());
    for (const PropInfo& p : cls->ownProperties()) {
      if (!find(cls->name() + "." + p.name)) lines.push_back(cls->name() + "." + p.name);
    }
    for (const MethodInfo& m : cls->ownMethods()) {
      const Description* d = find(cls->name() + "." + m.name);
      if (!d) {
        lines.push_back(cls->name() + "." + m.name + "(" + std::to_string(m.params.size()) + " parameters)");
      } else if (d->parameters.size() != m.params.size()) {
        lines.push_back(cls->name() + "." + m.name + " names " + std::to_string(d->parameters.size()) +
                        " parameters but takes " + std::to_string(m.params.size()));
      }
    }
  }
  return lines;
}

std::string DescriptionsFileText() {
  // Opened in binary so line endings reach Parse unchanged; Trimmed then drops any carriage
  // returns.
  std::ifstream in(Q_CLASS_DESCRIPTIONS, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
