// The class registry and the component base: registration order and case,
// duplicate and invalid names, ownership and freeing order.
#include <gtest/gtest.h>

#include "core/objects/class_builder.h"
#include "core/objects/class_registry.h"
#include "core/objects/component.h"
#include "support/log_capture.h"

namespace {
// Set only by OwnerFreesOwnedComponentsLastToFirst; while it is non-null, each RegAlpha records
// its name as it is destroyed.
std::vector<std::string>* freeOrder = nullptr;

class RegAlpha : public TGComponent {
  Q_OBJECT(RegAlpha, TGComponent)
 public:
  // The name is recorded before the base class runs, so the record shows the order in which
  // Destroy is entered.
  void Destroy() override {
    if (freeOrder) freeOrder->push_back(WideToUtf8(name()));
    inherited::Destroy();
  }
};
// Derives from RegAlpha, so registering RegBeta alone is expected to bring in RegAlpha and
// TGComponent as well.
class RegBeta : public RegAlpha {
  Q_OBJECT(RegBeta, RegAlpha)
};
// A different class that claims an already registered name.
class RegAlphaTwin : public TGComponent {
  Q_OBJECT(RegAlphaTwin, TGComponent)
};
}  // namespace

// Each class info is built once, on the first call, by a function-local static.
const ClassInfo& RegAlpha::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<RegAlpha>("RegAlpha").build();
  return info;
}
const ClassInfo& RegBeta::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<RegBeta>("RegBeta").build();
  return info;
}
const ClassInfo& RegAlphaTwin::staticClassInfo() {
  // Registers under REGALPHA, which matches RegAlpha when names are compared without regard to
  // case.
  static const ClassInfo info = ClassBuilder<RegAlphaTwin>("REGALPHA").build();
  return info;
}

namespace {
// Gives the position of cls in the registry; an absent class gives RegisteredClasses().size(),
// because find returns the end iterator.
size_t IndexOf(const ClassInfo& cls) {
  const auto& all = RegisteredClasses();
  return static_cast<size_t>(std::find(all.begin(), all.end(), &cls) - all.begin());
}

TEST(ClassRegistry, RegistersAncestorsAfterDescendantsAndFindsIgnoringCase) {
  LogCapture log;
  // Registering only RegBeta must also list its ancestor, and after it.
  RegisterClass(RegBeta::staticClassInfo());
  EXPECT_LT(IndexOf(RegBeta::staticClassInfo()), IndexOf(RegAlpha::staticClassInfo()));
  // Because an absent class gives size(), this check proves that RegAlpha was registered.
  EXPECT_LT(IndexOf(RegAlpha::staticClassInfo()), RegisteredClasses().size());
  EXPECT_EQ(GetClass("regbeta"), &RegBeta::staticClassInfo());
  EXPECT_EQ(GetClass("TGCOMPONENT"), &TGComponent::staticClassInfo());
  size_t before = RegisteredClasses().size();
  RegisterClass(RegBeta::staticClassInfo());  // already there: nothing
  EXPECT_EQ(RegisteredClasses().size(), before);
  // Neither the first registration nor the repeat writes to the log.
  EXPECT_TRUE(log.lines().empty());
}

TEST(ClassRegistry, DuplicateNameIsLoggedAndTheFirstStaysFound) {
  // RegAlpha is registered before the capture starts, so the count sees only the twin's message.
  RegisterClass(RegAlpha::staticClassInfo());
  LogCapture log;
  RegisterClass(RegAlphaTwin::staticClassInfo());
  EXPECT_EQ(log.count("(i) Duplicate class REGALPHA"), 1);
  // The twin's registration does not replace the entry already found under that name.
  EXPECT_EQ(GetClass("RegAlpha"), &RegAlpha::staticClassInfo());
}

TEST(ClassRegistry, FindClassLogsAMissingClass) {
  RegisterClass(RegBeta::staticClassInfo());
  LogCapture log;
  // GetClass answers null without logging; FindClass answers null and logs the missing name.
  EXPECT_EQ(GetClass("NoSuchThing"), nullptr);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(FindClass("NoSuchThing"), nullptr);
  EXPECT_EQ(log.messages(), std::vector<std::string>{"(i) Class not found NoSuchThing"});
  EXPECT_EQ(TClassFinder(nullptr, true).GetClass("regbeta"), &RegBeta::staticClassInfo());
}

RegAlpha* globalRoot = nullptr;

// Lookup hook that answers globalRoot only for GlobalRoot, compared without regard to ASCII case,
// and answers null for any other name.
TGComponent* FindGlobalNamedRoot(std::string_view name) {
  return SameTextAscii(name, "GlobalRoot") ? globalRoot : nullptr;
}

TEST(ClassRegistry, GlobalComponentHooks) {
  globalRoot = New<RegAlpha>();
  globalRoot->SetName(u"GlobalRoot");
  // Until a hook is added, the component is not found by name even though it carries that name.
  EXPECT_EQ(FindGlobalComponent("GlobalRoot"), nullptr);
  EXPECT_TRUE(IsUniqueGlobalComponentName("GlobalRoot"));
  AddFindGlobalComponent(FindGlobalNamedRoot);
  AddFindGlobalComponent(FindGlobalNamedRoot);  // once only
  ASSERT_NE(FindGlobalComponent("globalroot"), nullptr);
  // Once the hook finds the name, that name is no longer unique; names the hook does not answer
  // stay unique.
  EXPECT_FALSE(IsUniqueGlobalComponentName("GlobalRoot"));
  EXPECT_TRUE(IsUniqueGlobalComponentName("Other"));
  // The hook is removed before globalRoot is freed.
  RemoveFindGlobalComponent(FindGlobalNamedRoot);
  FreeAndNil(globalRoot);
}

// Each name is set on a fresh component under a fresh capture; an invalid name logs one line and
// is kept all the same.
TEST(Component, InvalidNameIsLoggedButSet) {
  // Letters outside ASCII do not make an identifier; an underscore does.
  const std::pair<WideString, bool> cases[] = {
      {u"1abc", false}, {u"_a1", true}, {u"caf\u00e9", false}, {u"\u0161ip", false}, {u"a b", false}, {u"Zz9", true}};
  for (const auto& [name, valid] : cases) {
    LogCapture log;
    RegAlpha* c = New<RegAlpha>();
    c->SetName(name);
    const std::vector<std::string> expected =
        valid ? std::vector<std::string>{} : std::vector<std::string>{"(e) InvalidName " + WideToUtf8(name)};
    EXPECT_EQ(log.messages(), expected);
    EXPECT_EQ(c->name(), name);
    c->Free();
  }
}

TEST(Component, DuplicateNameAmongSiblingsIsLoggedButKept) {
  RegAlpha* owner = New<RegAlpha>();
  RegAlpha* a = New<RegAlpha>(owner);
  RegAlpha* b = New<RegAlpha>(owner);
  a->SetName(u"Ship");
  LogCapture log;
  b->SetName(u"SHIP");
  // The clash is detected among components of the same owner without regard to case, and b still
  // takes the name.
  EXPECT_EQ(log.messages(), std::vector<std::string>{"(e) DuplicateName SHIP"});
  EXPECT_EQ(b->name(), u"SHIP");
  log.clear();
  a->SetName(u"ship");  // its own name in other case is no duplicate of itself
  EXPECT_TRUE(log.lines().empty());
  // Both children now carry the name in different cases; the lookup ignores case and answers a,
  // the first one added.
  EXPECT_EQ(owner->FindComponent(u"SHIP"), a);
  owner->Free();
}

TEST(Component, OwnerFreesOwnedComponentsLastToFirst) {
  std::vector<std::string> order;
  freeOrder = &order;
  RegAlpha* owner = New<RegAlpha>();
  owner->SetName(u"owner");
  // Three owned children are created in the order a, b, c.
  for (const char16_t* n : {u"a", u"b", u"c"}) New<RegAlpha>(owner)->SetName(n);
  owner->Free();
  // Cleared before order goes out of scope, so components freed later do not write through a
  // dangling pointer.
  freeOrder = nullptr;
  // The owner's own Destroy is entered first, then its owned components from the last added to the
  // first.
  EXPECT_EQ(order, (std::vector<std::string>{"owner", "c", "b", "a"}));
}

TEST(Component, IndexOutsideTheListLogsAndAnswersNil) {
  RegAlpha* owner = New<RegAlpha>();
  LogCapture log;
  // The indexes tried are 0 on an empty list, then 1 and -1 with one child; each is out of range,
  // logs its index and answers null.
  EXPECT_EQ(owner->GetComponent(0), nullptr);
  New<RegAlpha>(owner);
  EXPECT_EQ(owner->GetComponent(1), nullptr);
  EXPECT_EQ(owner->GetComponent(-1), nullptr);
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{"(i) ListIndexError 0", "(i) ListIndexError 1", "(i) ListIndexError -1"}));
  EXPECT_NE(owner->GetComponent(0), nullptr);
  owner->Free();
}

TEST(Component, QuietRemovalClearsTheOwner) {
  RegAlpha* owner = New<RegAlpha>();
  RegAlpha* child = New<RegAlpha>(owner);
  // Removal clears the child's owner and the owner's count without freeing the child, so the child
  // must be freed on its own.
  owner->RemoveComponentQuietly(child);
  EXPECT_EQ(child->GetOwner(), nullptr);
  EXPECT_EQ(owner->ComponentCount(), 0);
  owner->Free();
  child->Free();
}
}  // namespace
