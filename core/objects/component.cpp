/*
 * Gives components an owner tree: each component is listed in its owner's component list and owns
 * what it lists. Create joins an owner that is a component; Destroy marks the whole subtree as
 * destroying, frees owned components from the back, then leaves its owner. Renames and insertions
 * pass through ValidateRename, which reports a name already used under the same owner, comparing
 * ASCII case-insensitively. Inserting and removing tell every owned component through
 * Notification.
 */
#include "core/objects/component.h"

#include <algorithm>
#include <string_view>

#include "core/objects/class_builder.h"
#include "core/streams/object_reader.h"
#include "core/streams/object_writer.h"
#include "core/system/log.h"

// Name is published but not stored; Tag is written only when it differs from 0.
const ClassInfo& TGComponent::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<TGComponent>("TGComponent")
                                    .property("Name", &TGComponent::name, &TGComponent::SetName)
                                    .stored(false)
                                    .property("Tag", &TGComponent::tag, &TGComponent::setTag)
                                    .defaultValue(0)
                                    .build();
  return info;
}

const ClassInfo& TSomePersistent::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<TSomePersistent>("TSomePersistent").build();
  return info;
}

void TSomePersistent::Create(TObject* owner) {
  inherited::Create(owner);
  owner_ = owner;
}

namespace {
// One rule for one-byte and wide names alike: no character outside ASCII is
// a letter, digit or underscore, so a wide name answers as its one-byte form.
template <typename Char>
bool IsValidIdentOf(std::basic_string_view<Char> name) {
  auto isAlpha = [](Char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  auto isAlnum = [&](Char c) { return isAlpha(c) || (c >= '0' && c <= '9'); };
  // An identifier starts with a letter or underscore and goes on with letters, digits or
  // underscores: "_a1" passes, "1a" and the empty name fail.
  if (name.empty() || !isAlpha(name[0])) return false;
  return std::all_of(name.begin() + 1, name.end(), isAlnum);
}
}  // namespace

bool IsValidIdent(const std::string& name) { return IsValidIdentOf(std::string_view(name)); }

void TGComponent::Create(TObject* owner) {
  inherited::Create(owner);
  componentStyle_ = csInheritable;
  if (auto* ownerComponent = dynamic_cast<TGComponent*>(owner)) ownerComponent->InsertComponent(this);
}

void TGComponent::Destroy() {
  // Destroying runs first so that every owned component, however deep, is marked before any is
  // freed.
  Destroying();
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
  inherited::Destroy();
}

void TGComponent::Loaded() {
  componentState_ &= ~csLoading;
  loaded_ = true;
}

void TGComponent::Notification(TGComponent* component, TOperation operation) {
  // Owned components may remove others while they are told; clamp each time.
  for (size_t i = components_.size(); i-- > 0;) {
    // A component that was told may have removed others: with five components, telling index 4 may
    // drop two, and the next index, 3, is clamped to 2.
    if (i >= components_.size()) {
      if (components_.empty()) break;
      i = components_.size() - 1;
    }
    components_[i]->Notification(component, operation);
  }
}

// The object reader and writer fill in these two: they read or write the
// component's published data through the class description.
void TGComponent::ReadState(TGReader* reader) { reader->fetchBody(this); }
void TGComponent::WriteState(TGWriter* writer) { writer->emitRecord(this); }

void TGComponent::SetName(const WideString& newName) {
  // Without an owner the component checks itself with no component, which does nothing here: the
  // first check needs a component and the second an owner.
  if (newName == name_) return;
  if (!newName.empty() && !IsValidIdentOf(std::u16string_view(newName))) LogError(u"InvalidName " + newName);
  if (owner_) {
    owner_->ValidateRename(this, name_, newName);
  } else {
    ValidateRename(nullptr, name_, newName);
  }
  SetReference(false);
  name_ = newName;
  SetReference(true);
}

void TGComponent::ValidateRename(TGComponent* component, const WideString& currentName, const WideString& newName) {
  // Only a changed name (ignoring ASCII case) of a component this one owns is checked, so renaming
  // "Box" to "box" does not clash with itself.
  if (component && !SameTextAscii(WideToAnsi(currentName), WideToAnsi(newName)) && component->owner_ == this &&
      FindComponent(newName)) {
    LogError(u"DuplicateName " + newName);
  }
  // At design time the check goes on up the owner chain.
  if (hasState(csDesigning) && owner_) owner_->ValidateRename(component, currentName, newName);
}

void TGComponent::GetChildren(const GetChildProc&, TGComponent*) {}

void TGComponent::InsertComponent(TGComponent* component) {
  component->ValidateContainer(this);
  // A component that moves leaves its old owner's list, with the removal notice, before joining
  // this one.
  if (component->owner_) component->owner_->RemoveComponent(component);
  ValidateRename(component, WideString(), component->name_);
  components_.push_back(component);
  component->owner_ = this;
  component->SetReference(true);
  if (hasState(csDesigning)) component->SetDesigning(true, true);
  Notification(component, TOperation::opInsert);
}

void TGComponent::RemoveComponent(TGComponent* component) {
  // The removal notice goes out while the component is still listed and owned.
  ValidateRename(component, component->name_, WideString());
  Notification(component, TOperation::opRemove);
  component->SetReference(false);
  RemoveComponentQuietly(component);
}

void TGComponent::RemoveComponentQuietly(TGComponent* component) {
  const std::ptrdiff_t index = components_.indexOf(component);
  // A component not in the list is left alone, its owner untouched.
  if (index < 0) return;
  components_.erase(static_cast<size_t>(index));
  component->owner_ = nullptr;
}

TGComponent* TGComponent::FindComponent(const WideString& name) const {
  // Empty names never match, so unnamed components never clash.
  if (name.empty()) return nullptr;
  for (TGComponent* c : components_) {
    if (SameTextAsciiW(c->name_, name)) return c;
  }
  return nullptr;
}

TGComponent* TGComponent::GetComponent(int index) const {
  // An index out of range is logged, and the caller gets null.
  if (index < 0 || index >= ComponentCount()) {
    LogInfo(u"ListIndexError " + AnsiToWide(std::to_string(index)));
    return nullptr;
  }
  return components_[static_cast<size_t>(index)];
}

void TGComponent::Destroying() {
  // The flag makes a repeated call return at once.
  if (componentState_ & csDestroying) return;
  componentState_ |= csDestroying;
  // Walks a copy, as components may leave the list while they are told.
  for (TGComponent* c : components_.snapshot()) c->Destroying();
}

void TGComponent::DestroyComponents() {
  while (!components_.empty()) {
    TGComponent* last = components_.back();
    // Components that asked for free notification, and all of them when this is an inline
    // component being designed, are removed with the notice; the others go quietly.
    if ((last->componentState_ & csFreeNotification) ||
        ((componentState_ & csDesigning) && (componentState_ & csInline))) {
      RemoveComponent(last);
    } else {
      RemoveComponentQuietly(last);
    }
    // Each is delisted before it is freed, so every pass shrinks the list.
    last->Free();
  }
}

void TGComponent::SetDesigning(bool value, bool recurse) {
  if (value) {
    componentState_ |= csDesigning;
  } else {
    componentState_ &= ~csDesigning;
  }
  // Without recurse only this component's state changes.
  if (!recurse) return;
  for (TGComponent* c : components_) c->SetDesigning(value, true);
}

// Classes here publish no fields that mirror owned components by name, so
// there is no field to point at the component.
void TGComponent::SetReference(bool) {}
