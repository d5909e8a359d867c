// The applet's pass and frame on a real window and device: the frame-rate
// rule with a clock that stands still until the test moves it, the delta
// floor, resuming after a pause, frames only on request at frame rate -1.
#include <gtest/gtest.h>

#include "compat/win32/test_hooks.h"
#include "compat/win32/window.h"
#include "engine/applet/applet.h"
#include "platform/win32/window.h"
#include "tests/engine/applet_world.h"

namespace {
// A handler that logs every frame's times with three decimals.
const char* kTickLogger = R"q(onTick="engine.log('tick ' + applet.deltaTime.toFixed(3) + ' ' + applet.time.toFixed(3))")q";

// Counts one line for each onTick run under kTickLogger.
int TickLines(const AppletWorld& world) {
  int ticks = 0;
  for (const std::string& m : world.log.messages()) ticks += m.rfind("(i) tick ", 0) == 0 ? 1 : 0;
  return ticks;
}

TEST(AppletFrameRate, At25FramesASecondTheRuleWaitsThenRunsOneFrameWithTheWholeInterval) {
  AppletWorld world(AppletText(std::string(R"(width="160" height="120" title="Rate" frameRate="25" )") + kTickLogger));
  ASSERT_NE(world.applet, nullptr);
  // A pending redraw request, then a cleared log, so only frames from here on are counted.
  world.applet->requestRedraw();
  world.log.clear();

  world.setAppletClock(10);
  // At 25 frames a second the interval is 40 ms: 40 − 10 = 30 ms still to wait.
  EXPECT_EQ(world.applet->runStep(), 30);  // 40 ms interval, 10 ms gone
  EXPECT_EQ(TickLines(world), 0);
  EXPECT_GT(world.applet->updateCounter(), 0);  // the request still waits

  world.setAppletClock(50);
  EXPECT_EQ(world.applet->runStep(), 0);
  // At 50 ms the frame gets all 50 ms since the start as its delta, not the 40 ms interval.
  EXPECT_NEAR(world.applet->deltaTime(), 0.05, 1e-6);
  EXPECT_NEAR(world.applet->time(), 0.05, 1e-6);
  EXPECT_TRUE(world.log.contains("(i) tick 0.050 0.050"));
  EXPECT_EQ(world.applet->updateCounter(), 0);

  // The next frame is due a whole interval after this one.
  world.setAppletClock(60);
  // The next frame is due at 50 + 40 = 90, so at 60 the wait is 30 ms and at 89 it is 1 ms.
  EXPECT_EQ(world.applet->runStep(), 30);
  world.setAppletClock(89);
  EXPECT_EQ(world.applet->runStep(), 1);
  EXPECT_EQ(TickLines(world), 1);
}

// No frameRate attribute: every pass with a request runs a frame; the second pass at the same
// clock would give a zero delta, which is raised to 1e-6 s so time still grows.
TEST(AppletFrameRate, AFrameOnEveryPassAtZeroAndTwoPassesInOneMillisecondGiveTheFloor) {
  AppletWorld world(AppletText(std::string(R"(width="160" height="120" title="Floor" )") + kTickLogger));
  ASSERT_NE(world.applet, nullptr);
  world.setAppletClock(100);
  world.applet->requestRedraw();
  EXPECT_EQ(world.applet->runStep(), 0);
  EXPECT_NEAR(world.applet->deltaTime(), 0.1, 1e-6);
  const float before = world.applet->time();

  world.applet->requestRedraw();
  EXPECT_EQ(world.applet->runStep(), 0);
  EXPECT_FLOAT_EQ(world.applet->deltaTime(), 1e-6f);
  EXPECT_GT(world.applet->time(), before);
  EXPECT_EQ(TickLines(world), 2);
}

TEST(AppletFrameRate, AnEmptyPassAtZeroRestsInsteadOfSpinning) {
  AppletWorld world(AppletText(R"(width="160" height="120" title="Rest")"));
  ASSERT_NE(world.applet, nullptr);
  world.applet->requestRedraw();
  EXPECT_EQ(world.applet->runStep(), 0);
  // With no request pending, the pass answers 1 ms of rest instead of 0.
  EXPECT_EQ(world.applet->runStep(), 1);  // nothing asked for a frame
}

TEST(AppletFrameRate, ResumingGivesAZeroDeltaAndSmallOnesAfterIt) {
  AppletWorld world(AppletText(R"(width="160" height="120" title="Resume")"));
  ASSERT_NE(world.applet, nullptr);
  world.setAppletClock(100);
  world.applet->requestRedraw();
  world.applet->runStep();
  world.applet->setPause(true);
  // Five seconds pass while paused; after resuming, the delta is 0, and the next frame at 5120
  // measures only the 20 ms since 5100.
  world.setAppletClock(5100);
  EXPECT_EQ(world.applet->runStep(), 1);  // paused: no frame
  world.applet->setPause(false);
  EXPECT_EQ(world.applet->deltaTime(), 0.0f);

  world.setAppletClock(5120);
  world.applet->requestRedraw();
  EXPECT_EQ(world.applet->runStep(), 0);
  EXPECT_NEAR(world.applet->deltaTime(), 0.02, 1e-5);
}

TEST(AppletFrameRate, OnRequestOnlyAnIdleSceneDrawsNothingUntilAnObjectAsks) {
  AppletWorld world(AppletText(std::string(R"(width="64" height="48" title="Idle" frameRate="-1" )") + kTickLogger));
  ASSERT_NE(world.applet, nullptr);
  // Settle whatever loading asked for.
  world.applet->requestRedraw();
  world.setAppletClock(10);
  ASSERT_EQ(world.applet->runStep(), 0);

  HWND handle = world.applet->window()->handle;
  win32_test::CaptureFrames(handle, true);
  // Changing the background colour alone asks for no frame at frame rate −1, so two passes draw
  // nothing and run no tick.
  world.applet->setBkColor(0xFF0000FFu);
  const int ticks = TickLines(world);
  world.setAppletClock(500);
  EXPECT_EQ(world.applet->runStep(), 1);
  EXPECT_EQ(world.applet->runStep(), 1);
  EXPECT_EQ(TickLines(world), ticks);
  EXPECT_FALSE(win32_test::LastFrame(handle).has_value());  // nothing was drawn

  world.applet->update();  // any object's redraw request
  EXPECT_EQ(world.applet->runStep(), 0);
  EXPECT_EQ(TickLines(world), ticks + 1);
  auto frame = win32_test::LastFrame(handle);
  ASSERT_TRUE(frame.has_value());
  ASSERT_EQ(frame->pixels.size(), 64u * 48u);
  // Both corners are checked with the top byte masked off, matching the low 24 bits of 0xFF0000FF.
  EXPECT_EQ(frame->pixels[0] & 0xFFFFFFu, 0x0000FFu);
  EXPECT_EQ(frame->pixels[64 * 48 - 1] & 0xFFFFFFu, 0x0000FFu);
  win32_test::CaptureFrames(handle, false);
}

TEST(AppletFrame, AnEnabledTimerRunsInAGameThatAsksForNoFramesOfItsOwn) {
  AppletWorld world(AppletText(R"(width="64" height="48" title="Still")",
                               R"q(<Timer name="beat" interval="0.5" onTimer="engine.log('beat ' + applet.time)"/>)q"));
  ASSERT_NE(world.applet, nullptr);
  world.applet->runHandler(u"beat.enabled = true");
  // Clock steps of 125 ms up to 2 s; the checks name the applet times at which the 0.5 s timer
  // must have logged.
  for (uint32_t ms = 125; ms <= 2000; ms += 125) {  // nothing else moves
    world.setAppletClock(ms);
    world.applet->runStep();
  }
  for (const char* at : {"0", "0.625", "1.125", "1.625"}) EXPECT_TRUE(world.log.contains("(i) beat " + std::string(at)));
}

TEST(AppletFrame, AnInvisibleWindowRunsNoPass) {
  AppletWorld world(AppletText(R"(width="64" height="48" title="Hidden")"));
  ASSERT_NE(world.applet, nullptr);
  // A hidden window runs no frame: the pass rests 1 ms, the delta stays 0 and the redraw request
  // is still pending.
  ShowWindow(world.applet->window()->handle, SW_HIDE);
  world.applet->requestRedraw();
  world.setAppletClock(100);
  EXPECT_EQ(world.applet->runStep(), 1);
  EXPECT_EQ(world.applet->deltaTime(), 0.0f);
  EXPECT_GT(world.applet->updateCounter(), 0);
}

TEST(AppletFrame, ActivationResumesAndDeactivationPausesWithTheirHandlers) {
  AppletWorld world(AppletText(
      R"q(width="64" height="48" title="Focus" onActivate="engine.log('on')" onDeactivate="engine.log('off')")q"));
  ASSERT_NE(world.applet, nullptr);
  world.log.clear();
  world.applet->deactivate();
  EXPECT_TRUE(world.applet->paused());
  EXPECT_FALSE(world.applet->active());
  world.applet->activate();
  EXPECT_FALSE(world.applet->paused());
  EXPECT_TRUE(world.applet->active());
  // The runtime's own lines come before and after each handler's line, in this order, with the
  // spellings as logged.
  const std::vector<std::string> expected{"(i) deactivate", "(i) off", "(i) deactivatet",
                                          "(i) activate",   "(i) on",  "(i) activated"};
  EXPECT_EQ(world.log.messages(), expected);
}
}  // namespace
