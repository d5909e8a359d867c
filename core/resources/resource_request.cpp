/*
 * Names the object and property that asked for a file. Each ResourceRequest pushes itself on a
 * chain through outer_, with the file-level innermost pointer as the head, and its destructor pops
 * it. Requests must therefore end in the reverse order of their creation, as objects on the stack
 * do.
 */
#include "core/resources/resource_request.h"

#include "core/objects/component.h"

namespace {
ResourceRequest* innermost = nullptr;
}  // namespace

ResourceRequest::ResourceRequest(const TObject* object, const char* property)
    : object_(object), property_(property), outer_(innermost) {
  innermost = this;
}

ResourceRequest::ResourceRequest(WideString path) : path_(std::move(path)), outer_(innermost) { innermost = this; }

ResourceRequest::~ResourceRequest() { innermost = outer_; }

// A path request wins; otherwise the answer is the component's name, or the class name when the
// component has none, then "." and the property. An example is "Script1.fileName".
WideString ResourceRequest::current() {
  if (innermost && !innermost->path_.empty()) return innermost->path_;
  if (!innermost || !innermost->object_) return {};
  const TObject* object = innermost->object_;
  const auto* component = dynamic_cast<const TGComponent*>(object);
  const WideString name =
      component && !component->name().empty() ? component->name() : AnsiToWide(object->className());
  return name + u"." + AnsiToWide(innermost->property_);
}

// With no request in progress the line is just "File a.png not found"; otherwise ", named by
// Script1.fileName" is appended.
WideString MissingFileMessage(const WideString& name) {
  const WideString by = ResourceRequest::current();
  return u"File " + name + u" not found" + (by.empty() ? WideString() : u", named by " + by);
}
