// Rects and sprites in a real applet: the pixels they put on a real frame
// around their position, which points hit them, their box bodies in a
// recording physics engine, and a round trip through an object file.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "core/geometry/coordinates.h"
#include "engine/applet/applet.h"
#include "engine/media/skin_pixmap_persistent.h"
#include "engine/scene/rect.h"
#include "engine/scene/sprite.h"
#include "tests/engine/media_world.h"
#include "tests/engine/test_dynamic_engine.h"

namespace {

// 16 x 16: red top left, green top right, blue bottom left, white bottom right.
MediaMakers::PixmapRecipe Quadrants() {
  // Picks the colour by quadrant with 8 as the split on each axis: (3,3) is red, (10,3) green,
  // (3,12) blue and (12,12) white.
  return {16, 16, [](int x, int y) { return y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kWhite); }};
}

// Pixels that no shape covers are expected to read as this colour.
constexpr uint32_t kBlack = 0xFF000000u;

// Each test builds its own applet through load and looks objects up by name; the world it holds is
// torn down before the next load and at the end.
class RectsAndSprites : public ::testing::Test {
 protected:
  // Tests that give a pixmap file name of quad.png expect these quadrant colours back.
  void SetUp() override { makers.pixmaps["quad"] = Quadrants(); }
  // The world is destroyed first, while the dynamic engine class set by the bodies test is still
  // in place; only then is that setting cleared, so the next test starts without it.
  void TearDown() override {
    world.reset();
    SetDynamicEngineClass(nullptr);
  }
  // The extra attributes land on the applet's own element, as with deviceName. The returned
  // pointer belongs to world and lasts only until the next load or teardown.
  Applet* load(const std::string& children, const std::string& attributes = "") {
    world.reset();  // one log capture at a time
    world = std::make_unique<AppletWorld>(AppletText(R"(width="64" height="48" title="Shapes" )" + attributes, children));
    return world->applet;
  }
  // The cast gives null for a missing name or an object of another class, which is why the tests
  // assert on what it returns.
  template <typename T>
  T* find(const char16_t* name) {
    return dynamic_cast<T*>(world->applet->findByName(name));
  }

  // Declared before scope, which takes it by reference; members are built in this order, so the
  // recipes exist when the scope starts.
  MediaMakers makers;
  MediaPartsScope scope{makers};
  // Declared last, so it is destroyed before the scope and the makers.
  std::unique_ptr<AppletWorld> world;
};

TEST_F(RectsAndSprites, ARectFillsItsSizeCentredOnItsPositionInItsMaterialsColour) {
  Applet* applet = load(R"(<Rect name="plain" position.x="20" position.y="15" width="20" height="10"/>
<Materials name="materials"><Material name="gui"/><Material name="red" diffuse="#FFFF0000"/></Materials>
<Rect name="red" material="red" position.x="50" position.y="36"/>
)");
  ASSERT_NE(applet, nullptr);
  Frame frame = RenderFrame(applet);
  ASSERT_FALSE(frame.pixels.empty());
  // The plain rect covers x 10..30 and y 10..20 in the material "gui".
  for (auto [x, y] : {std::pair{11, 11}, {28, 11}, {11, 18}, {28, 18}, {20, 15}}) {
    // With its position as the centre, the 20 x 10 rect covers x 10..30 and y 10..20; these points
    // sit just inside its corners and at its centre.
    EXPECT_FALSE(Near(frame.at(x, y), kBlack)) << x << "," << y;
  }
  // Each point lies two pixels outside one edge: x 8 and 32, y 8 and 22.
  for (auto [x, y] : {std::pair{8, 15}, {32, 15}, {20, 8}, {20, 22}}) {
    EXPECT_TRUE(Near(frame.at(x, y), kBlack)) << x << "," << y;
  }
  // The second rect, 10 x 10 by default, in its red material.
  EXPECT_TRUE(Near(frame.at(46, 32), kRed)) << std::hex << frame.at(46, 32);
  EXPECT_TRUE(Near(frame.at(53, 39), kRed)) << std::hex << frame.at(53, 39);
  // The red rect spans x 45..55, so x 57 lies two past its right edge.
  EXPECT_TRUE(Near(frame.at(57, 36), kBlack)) << std::hex << frame.at(57, 36);

  // The rect turns with its frame: a quarter turn makes the 20 x 10 rect stand up.
  find<Rect>(u"plain")->setZAngle(90);
  frame = RenderFrame(applet);
  // Turned, the rect spans x 15..25 and y 5..25, so (20,23) is now covered and (28,15), covered
  // before, is not.
  EXPECT_FALSE(Near(frame.at(20, 23), kBlack)) << std::hex << frame.at(20, 23);
  EXPECT_TRUE(Near(frame.at(28, 15), kBlack)) << std::hex << frame.at(28, 15);
}

TEST_F(RectsAndSprites, ARectIsHitStrictlyInsideItsHalfSizesAndOnlyWhileVisible) {
  Applet* applet = load(R"(<Rect name="target" position.x="30" position.y="20"/>)");
  ASSERT_NE(applet, nullptr);
  auto* rect = find<Rect>(u"target");
  ASSERT_NE(rect, nullptr);
  // The default 10 x 10 rect at (30,20) has half sizes of 5, so 34.9 is in and 35.0, on the edge
  // itself, is out.
  EXPECT_TRUE(rect->pointInObject(34.9f, 20));
  EXPECT_FALSE(rect->pointInObject(35.0f, 20));
  EXPECT_TRUE(rect->pointInObject(30, 15.1f));
  EXPECT_FALSE(rect->pointInObject(30, 14.9f));
  // The applet's picking must agree with the rect's own test at the same edge.
  EXPECT_EQ(applet->objectAt(34.9f, 20), rect);
  EXPECT_NE(applet->objectAt(35.0f, 20), rect);
  // Scaled frames are taken into account: at scale 2 the rect reaches 10 out.
  rect->scale()->setVector(MakeVector4F(2, 2, 1, 1));
  // At scale 2 the half size is 10, so x 39.5 is inside.
  EXPECT_TRUE(rect->pointInObject(39.5f, 20));
  rect->setVisible(false);
  EXPECT_FALSE(rect->pointInObject(30, 20));
}

TEST_F(RectsAndSprites, ASpriteIsNeverHitItselfOnlyThroughItsChildren) {
  Applet* applet = load(R"(<Sprite name="sprite" position.x="30" position.y="20" width="40" height="40">
  <Rect name="inner" position.x="-10"/>
</Sprite>
)");
  ASSERT_NE(applet, nullptr);
  auto* sprite = find<Sprite>(u"sprite");
  auto* inner = find<Rect>(u"inner");
  ASSERT_TRUE(sprite && inner);
  EXPECT_FALSE(sprite->pointInObject(30, 20));
  // The child's x of -10 is taken in the sprite's frame, which puts it at 20,20 in the window.
  EXPECT_EQ(applet->objectAt(20, 20), inner) << "the child, placed in the sprite's frame";
  // (35,20) lies inside the 40 x 40 sprite but outside the child's 15..25, so neither of them is
  // picked there.
  VisualObject* under = applet->objectAt(35, 20);
  EXPECT_NE(under, sprite);
  EXPECT_NE(under, inner);
  // Both radii are half the side: 40 gives 20 and 10 gives 5.
  EXPECT_FLOAT_EQ(sprite->getBoundingRadius(), 20);
  EXPECT_FLOAT_EQ(inner->getBoundingRadius(), 5);
}

TEST_F(RectsAndSprites, ASpriteDrawsItsPixmapOverItsSizeCentredOnItsPosition) {
  Applet* applet = load(R"(<Sprite name="sprite" position.x="20" position.y="20" width="32" height="32" pixmap.fileName="quad.png"/>)");
  ASSERT_NE(applet, nullptr);
  auto* sprite = find<Sprite>(u"sprite");
  ASSERT_NE(sprite, nullptr);
  // A sprite with no material set reports "gui".
  EXPECT_EQ(sprite->material(), u"gui");
  ASSERT_EQ(sprite->pixmap()->width(), 16);
  Frame frame = RenderFrame(applet);
  ASSERT_FALSE(frame.pixels.empty());
  // The sprite covers 4..36 on both axes.
  EXPECT_TRUE(Near(frame.at(10, 10), kRed)) << std::hex << frame.at(10, 10);
  EXPECT_TRUE(Near(frame.at(30, 10), kGreen)) << std::hex << frame.at(30, 10);
  EXPECT_TRUE(Near(frame.at(10, 30), kBlue)) << std::hex << frame.at(10, 30);
  EXPECT_TRUE(Near(frame.at(30, 30), kWhite)) << std::hex << frame.at(30, 30);
  EXPECT_TRUE(Near(frame.at(40, 20), kBlack)) << std::hex << frame.at(40, 20);
  EXPECT_TRUE(Near(frame.at(20, 2), kBlack)) << std::hex << frame.at(20, 2);

  // Assigning a pixmap description copies it into the sprite's own.
  auto* other = New<TSkinPixmapPersistent>(applet);
  // This sub-rectangle selects the white quadrant, so both corners tested below read white.
  other->rect()->setRect({8, 8, 16, 16});
  other->setFileName(u"quad.png");
  sprite->setPixmap(other);
  // The source is freed before anything is checked, so the results below depend on the sprite's
  // own copy.
  other->Free();
  EXPECT_EQ(sprite->pixmap()->fileName(), u"quad.png");
  frame = RenderFrame(applet);
  EXPECT_TRUE(Near(frame.at(10, 10), kWhite)) << std::hex << frame.at(10, 10);
  EXPECT_TRUE(Near(frame.at(30, 30), kWhite)) << std::hex << frame.at(30, 30);
}

// A negative scale flips a flat object: it draws mirrored, on both devices.
TEST_F(RectsAndSprites, ASpriteOrRectFlippedByANegativeScaleDrawsMirrored) {
  // The quadrants seen at the sprite's corners, from the top left clockwise.
  const std::pair<std::string, std::array<uint32_t, 4>> cases[] = {{R"(scale.x="-1")", {kGreen, kRed, kBlue, kWhite}},
                                                                   {R"(scale.y="-1")", {kBlue, kWhite, kGreen, kRed}},
                                                                   {R"(scale.x="-1" scale.y="-1")", {kWhite, kBlue, kRed, kGreen}}};
  // Listed clockwise from the top left, in the same order as the colours in each case; with
  // scale.x of -1, for example, the top left shows green.
  const std::pair<int, int> corners[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  for (const std::string device : {"ogl", "dx8"}) {
    for (const auto& [scale, colours] : cases) {
      // Each pass loads a fresh applet, giving the device as an applet attribute and the same
      // scale to both objects.
      ASSERT_NE(load(R"(<Sprite position.x="20" position.y="20" width="32" height="32" pixmap.fileName="quad.png" )" + scale +
                         R"(/><Rect position.x="54" position.y="24" width="8" height="40" )" + scale + "/>",
                     "deviceName=\"" + device + "\""),
                nullptr);
      const Frame f = RenderFrame(world->applet);
      for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(f.at(corners[i].first, corners[i].second), colours[i])) << device << scale;
      // The flipped rect must still cover its own centre.
      EXPECT_FALSE(Near(f.at(54, 24), kBlack)) << device << scale << " the flipped rect";
    }
  }
}

TEST_F(RectsAndSprites, BodiesAreFlatBoxesOfTheirSizeRectsShallowSpritesDeep) {
  // Set before load so that spawning makes a TTestEngine, reachable through TTestEngine::made.
  SetDynamicEngineClass(&TTestEngine::staticClassInfo());
  Applet* applet = load(R"(<Rect name="floor" collisable="True" width="60" height="4"/>
<Sprite name="crate" dynamic="True" width="8" height="6"/>
<Rect name="ghost"/>
)");
  ASSERT_NE(applet, nullptr);
  for (const char16_t* name : {u"floor", u"crate", u"ghost"}) find<PositionObject>(name)->spawn();
  TTestEngine* engine = TTestEngine::made;
  ASSERT_NE(engine, nullptr);
  // The ghost has neither flag and so asks for no body.
  EXPECT_EQ(engine->boxSizes.size(), 2u) << "only collisable and dynamic objects get bodies";
  // The third size is the depth: 10 for a rect and 50 for a sprite, as these expectations set.
  ExpectSize(engine->boxSizes[u"floor"], 60, 4, 10);
  ExpectSize(engine->boxSizes[u"crate"], 8, 6, 50);
  EXPECT_NE(find<Rect>(u"floor")->body(), 0);
  EXPECT_NE(find<Sprite>(u"crate")->body(), 0);

  find<Sprite>(u"crate")->unspawn();
  EXPECT_EQ(find<Sprite>(u"crate")->body(), 0);
  // Unspawning asks the engine to remove the body and clears the object's handle to 0.
  EXPECT_EQ(engine->calls.back(), "RemoveBody crate");
}

TEST_F(RectsAndSprites, SizesAndThePixmapSurviveAnObjectFile) {
  Applet* applet = load(R"(<PositionObject name="holder">
  <Sprite name="sprite" width="24" pixmap.objectName="cursor" pixmap.fileName="quad.png"/>
  <Rect name="rect" height="3.5"/>
</PositionObject>
)");
  ASSERT_NE(applet, nullptr);
  // The holder is written with its children to stored.qxml in the world's game files, and the text
  // is read back from there.
  applet->storeObject(applet->findByName(u"holder"), u"stored.qxml");
  const std::string text = world->game.read("stored.qxml");
  EXPECT_NE(text.find("pixmap.objectName=\"cursor\""), std::string::npos) << text;
  EXPECT_NE(text.find("pixmap.fileName=\"quad.png\""), std::string::npos) << text;
  EXPECT_EQ(text.find("pixmap.skin"), std::string::npos) << "the default skin is not written";
  // Only the start of the number is matched, so any decimal form of 24 passes.
  EXPECT_NE(text.find("width=\"24"), std::string::npos) << text;
  EXPECT_NE(text.find("height=\"3.5"), std::string::npos) << text;

  auto* copy = dynamic_cast<BaseObject*>(applet->newFromFile(u"stored.qxml", applet));
  ASSERT_NE(copy, nullptr);
  auto* sprite = dynamic_cast<Sprite*>(copy->findByName(u"sprite"));
  ASSERT_NE(sprite, nullptr);
  EXPECT_FLOAT_EQ(sprite->width(), 24);
  // The sprite's height was never set, so it reads back as the default of 10.
  EXPECT_FLOAT_EQ(sprite->height(), 10);
  EXPECT_EQ(sprite->pixmap()->objectName(), u"cursor");
  EXPECT_EQ(sprite->pixmap()->fileName(), u"quad.png");
  EXPECT_FLOAT_EQ(dynamic_cast<Rect*>(copy->findByName(u"rect"))->height(), 3.5f);
}
}  // namespace
