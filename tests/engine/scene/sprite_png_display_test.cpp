// A sprite whose pixmap is a PNG of the game folder, in a real applet with
// the program's own filter, drawn through each device: the frame read back
// from GL shows the picture's four quadrants where the sprite lies, and the
// converted copy lies beside the PNG. Scripts reach the same filter, and
// what they load through it is freed with the object that holds it.
#include <gtest/gtest.h>

#include <vector>

#include "compat/d3d8/test_hooks.h"
#include "engine/applet/applet.h"
#include "engine/media/skin_pixmap_persistent.h"
#include "engine/scene/sprite.h"
#include "platform/device.h"
#include "platform/filters/png_codec.h"
#include "tests/engine/applet_world.h"
#include "tests/engine/media_world.h"

namespace {
class SpriteWithPng : public ::testing::TestWithParam<const char*> {};

TEST_P(SpriteWithPng, DrawsThePicturesPixelsInAFrameReadBackFromGL) {
  AppletWorld world(AppletText(std::string(R"(width="64" height="48" title="Png" deviceName=")") + GetParam() + "\"",
                               R"(<Sprite name="sprite" position.x="20" position.y="20" width="32" height="32"/>)"));
  ASSERT_NE(world.applet, nullptr);
  ASSERT_NE(world.applet->device(), nullptr);
  EXPECT_EQ(world.applet->device()->DeviceName(), AnsiToWide(GetParam()));
  // 16 x 16: red top left, green top right, blue bottom left, white bottom right.
  std::vector<uint32_t> quadrants(256);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) quadrants[y * 16 + x] = y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kWhite);
  }
  std::vector<uint8_t> png;
  ASSERT_TRUE(EncodePng(16, 16, quadrants, png));
  world.game.write("quad.png", std::string(png.begin(), png.end()));

  auto* sprite = dynamic_cast<Sprite*>(world.applet->findByName(u"sprite"));
  ASSERT_NE(sprite, nullptr);
  sprite->pixmap()->setFileName(u"quad.png");
  ASSERT_EQ(sprite->pixmap()->width(), 16);
  const Frame frame = RenderFrame(world.applet);
  ASSERT_FALSE(frame.pixels.empty());
  // The sprite covers 4..36 on both axes.
  EXPECT_TRUE(Near(frame.at(10, 10), kRed)) << std::hex << frame.at(10, 10);
  EXPECT_TRUE(Near(frame.at(30, 10), kGreen)) << std::hex << frame.at(30, 10);
  EXPECT_TRUE(Near(frame.at(10, 30), kBlue)) << std::hex << frame.at(10, 30);
  EXPECT_TRUE(Near(frame.at(30, 30), kWhite)) << std::hex << frame.at(30, 30);
  EXPECT_FALSE(Near(frame.at(45, 20), kWhite)) << "outside the sprite";
  EXPECT_EQ(world.game.read("quad.pixmap").size(), 527u + 16 * 16 * 4);

  // Scripts reach the same filter as "filter".
  world.applet->runHandler(
      u"engine.log([typeof filter.loadPixmap, filter.loadRGBAFile(resMan, 'quad.png'),"
      u" filter.loadRGBAFile(resMan, 'none.png')].join())");
  EXPECT_TRUE(world.log.contains("(i) function,true,false"));

  // A script's loadPixmap leaves no texture behind: read through a manager,
  // nothing holds it; into a pixmap object, that object holds it until it
  // goes.
  TDevice* device = world.applet->device();
  sprite->pixmap()->setFileName(u"");
  const size_t textures = device->pixmaps().size();
  world.applet->runHandler(
      u"for (var i = 0; i < 20; ++i) filter.loadPixmap(resMan, 'quad.png');"
      u" filter.loadPixmap(sprite.pixmap, 'quad.png'); filter.loadPixmap(sprite.pixmap, 'quad.png');");
  EXPECT_EQ(sprite->pixmap()->width(), 16);
  EXPECT_EQ(device->pixmaps().size(), textures + 1);
  sprite->Free();
  EXPECT_EQ(device->pixmaps().size(), textures);
}

INSTANTIATE_TEST_SUITE_P(BothDevices, SpriteWithPng, ::testing::Values("ogl", "dx8"));

// Sprites of one picture, each where it is and some turned, cost the frame
// one draw on the default device, whatever their number; each shows its
// picture where it lies.
TEST(SpritesOfOnePicture, AreOneDrawAndEachShowsWhereItLies) {
  auto drawsWith = [](int sprites, Frame& frame) {
    std::string children;
    for (int i = 0; i < sprites; ++i) {
      children += "<Sprite name=\"s" + std::to_string(i) + "\" position.x=\"" + std::to_string(4 + i % 8 * 8) +
                  "\" position.y=\"" + std::to_string(4 + i / 8 * 8) + "\" zAngle=\"" + std::to_string(i % 3) +
                  "\" width=\"6\" height=\"6\"/>";
    }
    AppletWorld world(AppletText(R"(width="64" height="48" title="Sprites" bkColor="#FF000000")", children));
    std::vector<uint8_t> png;
    EncodePng(2, 2, std::vector<uint32_t>(4, kRed), png);
    world.game.write("red.png", std::string(png.begin(), png.end()));
    for (int i = 0; i < sprites; ++i) {
      auto* sprite = dynamic_cast<Sprite*>(world.applet->findByName(u"s" + AnsiToWide(std::to_string(i))));
      if (sprite) sprite->pixmap()->setFileName(u"red.png");
    }
    d3d8_test::TakeDrawCounts();
    frame = RenderFrame(world.applet);
    return d3d8_test::TakeDrawCounts().drawn;
  };
  Frame one, many;
  const int oneDraws = drawsWith(1, one);
  EXPECT_EQ(drawsWith(48, many), oneDraws);
  for (int i = 0; i < 48; ++i) {
    EXPECT_TRUE(Near(many.at(4 + i % 8 * 8, 4 + i / 8 * 8), kRed)) << i;
    EXPECT_FALSE(Near(many.at(i % 8 * 8, i / 8 * 8), kRed)) << i;
  }
}
}  // namespace
