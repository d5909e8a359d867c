// Missions and triggers in a running game: a level started from its file,
// paused by Escape, ended once, restarted (also while paused) and freed
// shortly after it ends; an object entering a trigger runs its onTrigger.
#include <gtest/gtest.h>

#include "core/geometry/coordinates.h"
#include "engine/event.h"
#include "engine/scene/mission.h"
#include "engine/scene/trigger.h"
#include "engine/script_engine.h"
#include "tests/engine/event_test_applet.h"

namespace {
using Lines = std::vector<std::string>;

// Each handler logs "@" plus its own name, which scriptLines then reads back as the handler's
// name.
std::string Handler(const std::string& name) { return " " + name + "=\"engine.log('@" + name + "')\""; }

// The level hooks every handler, logs the loading percentage it is given, and holds one child
// whose recreation the restart test counts.
const std::string kLevel = "<?xml version=\"1.0\"?>\r\n<Mission name=\"level\"" + Handler("onStart") +
                           Handler("onPause") + Handler("onResume") + Handler("onSuccess") + Handler("onFail") +
                           Handler("onSuccessMsg") + Handler("onHide") +
                           " onLoading=\"engine.log('@onLoading ' + event.paramInt)\">\r\n"
                           "<Dummy name=\"inside\"/>\r\n</Mission>\r\n";

class MissionGame : public ::testing::Test {
 protected:
  // This writes the level file, loads an applet whose onLoad starts it, and runs two passes so the
  // start completes. It answers the mission found by name, or null.
  Mission* startLevel() {
    game.game.write("level.qxml", kLevel);
    if (!game.load("frameRate=\"60\" onLoad=\"applet.startMission('level.qxml', applet)\"", "")) return nullptr;
    game.step(2);
    return dynamic_cast<Mission*>(game.applet->findByName(u"level"));
  }
  // This answers whether evaluation succeeded; a script that calls something not available to
  // scripts yields false.
  bool run(const WideString& script) { return game.applet->scriptEngine()->evaluate(script); }
  bool logged(const std::string& line) const { return game.log.contains(line); }
  EventTestGame game;
};

TEST_F(MissionGame, ALevelStartsPausesOnEscapeOnceEndsOnceAndIsFreed) {
  Mission* level = startLevel();
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(logged("(i) Mission was created"));
  EXPECT_TRUE(logged("(i) Mission was start successful level.qxml"));
  // Two Escapes (each a press and a release) still leave the level paused, with a single onPause.
  game.key(27, 27);
  game.key(27, 27);
  game.step(2);
  EXPECT_TRUE(level->pause());
  // Progress 2 of 3 is reported as 66: two thirds of 100, cut down.
  level->loadingProgress(2, 3);
  // fail() after success() is ignored: only the success handlers run and no failure is logged.
  ASSERT_TRUE(run(u"level.pause = false; level.success(); level.fail();"));
  EXPECT_EQ(game.scriptLines(),
            (Lines{"onLoading 95", "onLoading 100", "onStart", "onPause", "onLoading 66", "onResume", "onSuccessMsg",
                   "onHide", "onSuccess"}));
  EXPECT_TRUE(level->isSuccess());
  EXPECT_TRUE(logged("(i) Mission success level.qxml"));
  EXPECT_FALSE(logged("(i) Mission fail level.qxml"));
  // The mission is freed a few passes after it ends, and after that it can no longer be found by
  // name.
  EXPECT_TRUE(game.stepUntil([&] { return logged("(i) Mission was destroyed"); }));
  EXPECT_EQ(game.applet->findByName(u"level"), nullptr);
}

TEST_F(MissionGame, ARestartAskedForWhilePausedReloadsAndDisposeFails) {
  Mission* level = startLevel();
  ASSERT_NE(level, nullptr);
  BaseObject* inside = level->findByName(u"inside");
  ASSERT_NE(inside, nullptr);
  // A restart while paused runs onFail, then reloads with a single onLoading 95 before onStart,
  // and clears the pause.
  ASSERT_TRUE(run(u"level.pause = true; level.restart();"));
  ASSERT_TRUE(game.stepUntil([&] { return game.log.count("(i) @onStart") == 2; }));
  EXPECT_EQ(game.scriptLines(),
            (Lines{"onLoading 95", "onLoading 100", "onStart", "onPause", "onFail", "onLoading 95", "onStart"}));
  EXPECT_FALSE(level->pause());
  // The reload leaves exactly one "inside", not a second copy next to the old one.
  ASSERT_EQ(level->count(), 1);
  EXPECT_EQ(level->childAt(0)->name(), u"inside");
  // dispose ends the mission as a failure and marks it disposed before it is freed.
  ASSERT_TRUE(run(u"level.dispose();"));
  EXPECT_TRUE(logged("(i) Mission fail level.qxml"));
  EXPECT_TRUE(level->isDisposed());
  EXPECT_TRUE(game.stepUntil([&] { return logged("(i) Mission was destroyed"); }));
}

// A "retry" in onFail (or onSuccess) finds the level ended: nothing runs
// again and the mission is freed; a restart asked for just before the end
// does not reload it either, and scripts cannot call the reload itself.
TEST_F(MissionGame, ARestartOfAnEndedMissionDoesNothing) {
  game.game.write("retry.qxml", "<?xml version=\"1.0\"?>\r\n<Mission name=\"level\"" + Handler("onStart") +
                                    Handler("onSuccess") +
                                    " onFail=\"engine.log('@onFail'); level.restart()\"/>\r\n");
  ASSERT_NE(game.load("frameRate=\"60\" onLoad=\"applet.startMission('retry.qxml', applet)\"", ""), nullptr);
  game.step(2);
  auto* level = dynamic_cast<Mission*>(game.applet->findByName(u"level"));
  ASSERT_NE(level, nullptr);
  // Scripts cannot call reload: the evaluation fails.
  EXPECT_FALSE(run(u"level.reload()"));
  ASSERT_TRUE(run(u"level.fail()"));
  EXPECT_TRUE(game.stepUntil([&] { return logged("(i) Mission was destroyed"); }));
  EXPECT_EQ(game.scriptLines(), (Lines{"onStart", "onFail"}));
  EXPECT_EQ(game.log.count("(i) Mission has ended, no restart of retry.qxml"), 1);
  // The restart is still pending when success() ends the mission, so no reload happens and the log
  // says so once.
  ASSERT_TRUE(run(u"var m = applet.startMission('retry.qxml', applet); m.restart(); m.success()"));
  EXPECT_TRUE(game.stepUntil([&] { return game.log.count("(i) Mission was destroyed") == 2; }));
  EXPECT_EQ(game.scriptLines(), (Lines{"onStart", "onFail", "onStart", "onSuccess"}));
  EXPECT_EQ(game.log.count("(i) Mission has ended, no reload of retry.qxml"), 1);
}

// A level ended in its own onStart stops there: no bodies, no mouse held.
TEST_F(MissionGame, AMissionEndedInItsOwnStartStopsThere) {
  ASSERT_NE(game.load("frameRate=\"60\"", ""), nullptr);
  // Each pass writes a mission that ends itself in onStart, with a collisable child whose onSpawn
  // would log.
  for (const std::string end : {"fail", "success"}) {
    game.game.write("short.qxml", "<Mission name=\"short\" onStart=\"short." + end + "()\"><Dummy collisable=\"1\"" +
                                      Handler("onSpawn") + "/></Mission>");
    ASSERT_TRUE(run(u"applet.startMission('short.qxml', applet)"));
    // The destroyed count adds up across the loop: 1 after "fail", 2 after "success".
    EXPECT_TRUE(game.stepUntil([&] { return game.log.count("(i) Mission was destroyed") == (end == "fail" ? 1 : 2); }));
    // onStart's own log line is absent, onSpawn never runs, and the mouse is not captured.
    EXPECT_TRUE(game.scriptLines().empty() && !game.applet->event()->mouseAsquired()) << end;
    EXPECT_FALSE(logged("(i) Mission was start successful short.qxml"));
  }
}

TEST_F(MissionGame, AnObjectEnteringATriggerRunsItsOwnOnTrigger) {
  ASSERT_NE(game.load("frameRate=\"-1\"",
                      "<Trigger name=\"gate\" width=\"2\" height=\"4\" depth=\"1\"/>\r\n"
                      "<Sphere name=\"ball\" onTrigger=\"engine.log('@' + event.paramThis.name + ' in ' + "
                      "event.paramObject.name + ' ' + event.paramPosition.x)\"/>\r\n"
                      "<Sphere name=\"ghost\"/>\r\n"),
            nullptr);
  auto* gate = dynamic_cast<Trigger*>(game.applet->findByName(u"gate"));
  auto* ball = dynamic_cast<PositionObject*>(game.applet->findByName(u"ball"));
  auto* ghost = dynamic_cast<PositionObject*>(game.applet->findByName(u"ghost"));
  ASSERT_TRUE(gate && ball && ghost);
  EXPECT_TRUE(gate->collisable());
  // The radius equals the largest of the three sizes given: 4.
  EXPECT_EQ(gate->getBoundingRadius(), 4.0f);
  // Only the ball has onTrigger, so it logs its name, the gate's name and the x of the entry point
  // (3). The ghost logs nothing.
  ball->collise(gate, MakeVector4F(3, 0, 0, 1), MakeVector4F(0, 1, 0, 0));
  ghost->collise(gate, MakeVector4F(3, 0, 0, 1), MakeVector4F(0, 1, 0, 0));
  gate->markDisposed();
  // Once the gate is marked disposed, entering it no longer runs onTrigger.
  ball->collise(gate, MakeVector4F(5, 0, 0, 1), MakeVector4F(0, 1, 0, 0));
  EXPECT_EQ(game.scriptLines(), Lines{"ball in gate 3"});
}
}  // namespace
