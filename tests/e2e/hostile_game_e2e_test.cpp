// Games made by others, run by the built program: a forged compiled cache, a
// handler that never ends, and a game that reaches out of its folder. The
// program must neither crash, nor hang, nor read or write outside the game.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Fixture over two temporary folders: `game` becomes the program's working folder and holds
// game/main.qxml, while `data` serves as the application-data folder, where log() finds the run's
// log under qplay/hostile/.
class HostileGame : public ::testing::Test {
 protected:
  // `attributes` is spliced into the Applet's opening tag as it is, so handler text must already
  // be XML-escaped (the churn test writes &lt; for that reason); `body` goes between the tags.
  void writeMain(const std::string& body, const std::string& attributes) {
    game.write("game/main.qxml", "<?xml version=\"1.0\"?>\n<Applet name=\"hostile\" width=\"200\" height=\"100\" "
                                 "title=\"Hostile\" frameRate=\"30\" " + attributes + ">\n" + body + "</Applet>\n");
  }

  // Starts the program on the game; answers its process id.
  pid_t start() {
    // Everything before execl runs only in the child, so the test process keeps its own
    // environment and folder; offscreen video and dummy audio let it run without a display or
    // sound device, and both streams go to /dev/null so the tests judge the run by its log alone.
    pid_t pid = fork();
    if (pid == 0) {
      setenv("XDG_DATA_HOME", data.path().c_str(), 1);
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      // The relative name game/main.qxml given to qplay resolves against the game folder only
      // after this chdir; exit code 127 marks a failed chdir or exec.
      if (chdir(game.path().c_str()) != 0) _exit(127);
      freopen("/dev/null", "w", stdout);
      freopen("/dev/null", "w", stderr);
      execl(Q_BINARY_DIR "/qplay", "qplay", "game/main.qxml", static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }

  // Waits for the program to end; the exit status, or -1 when it still runs
  // after `seconds`.
  static int wait(pid_t pid, double seconds) {
    // Polls with WNOHANG every 20 ms instead of blocking, so a program that never ends cannot hang
    // the test; the raw status is returned for WIFEXITED and WEXITSTATUS.
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  void stop(pid_t pid) {
    // SIGKILL cannot be caught or ignored; the blocking waitpid then reaps the child so none
    // outlives the test.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }

  // Read afresh on each call, so logged() also sees lines written while the program still runs.
  std::string log() const { return data.read("qplay/hostile/log.txt"); }
  bool logged(const std::string& text) const { return log().find(text) != std::string::npos; }

  // On the 120 s timeout the child is killed and -1 is returned, which fails every WIFEXITED check
  // and any comparison with 0.
  int runToEnd() {
    pid_t pid = start();
    int status = wait(pid, 120);
    if (status == -1) stop(pid);
    return status;
  }

  TempDir data, game;
};

TEST_F(HostileGame, AForgedCacheOfItsOnlyScriptIsRefused) {
  // The first forged cache crashed the program as the cache of a game's only script.
  // The fuzz corpus keeps it after the target's mode byte.
  const std::string forged = TempDir::readFile(std::string(Q_SOURCE_DIR) + "/fuzz/corpus/jsbin/jsbin-1");
  // The forged cache is written with its first byte dropped, so at least two bytes must have been
  // read; no lib.js is written, so the cache is the only form of the script on disk.
  ASSERT_GT(forged.size(), 1u);
  game.write("game/lib.jsbin", forged.substr(1));
  writeMain("  <Script name=\"lib\" fileName=\"lib.js\"/>\n", "onTick=\"applet.terminate()\"");
  int status = runToEnd();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(logged("(e) Can't load compiled script lib.jsbin")) << log();
  EXPECT_TRUE(logged("===== Applet was destroyed ======")) << log();
}

// Polls until the endless handler has logged, bounded at 120 s, then measures from the SIGTERM
// alone, so slow startup does not count toward the 2 s.
TEST_F(HostileGame, AnEndlessOnLoadEndsSoonAfterSigterm) {
  writeMain("", "onLoad=\"engine.log('spinning'); for (;;) {}\" onTick=\"applet.terminate()\"");
  pid_t pid = start();
  const auto until = Clock::now() + std::chrono::seconds(120);
  while (!logged("spinning") && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(logged("spinning")) << log();
  kill(pid, SIGTERM);
  const auto sent = Clock::now();
  int status = wait(pid, 2.0);
  const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
  if (status == -1) stop(pid);
  ASSERT_NE(status, -1) << "still running 2 s after SIGTERM";
  EXPECT_LE(seconds, 2.0);
  EXPECT_TRUE(logged("Script stopped: the program was asked to close while onLoad of Applet \"hostile\" ran")) << log();
}

// The onLoad loop never ends; the 10 s stop fits inside runToEnd's 120 s, and the logged tick
// shows onTick still ran afterwards.
TEST_F(HostileGame, AHandlerPastTheBoundIsStoppedAndTheGameGoesOn) {
  writeMain("", "onLoad=\"for (;;) {}\" onTick=\"engine.log('ticked'); applet.terminate()\"");
  int status = runToEnd();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(logged("(e) Script stopped: onLoad of Applet \"hostile\" ran longer than 10 s")) << log();
  EXPECT_TRUE(logged("(i) ticked")) << log();
}

// Objects made and freed by the ten thousand a frame: no failure, no stall (checked builds are slower).
TEST_F(HostileGame, ObjectChurnNeitherFillsTheScriptHeapNorStallsFrames) {
#ifdef __SANITIZE_ADDRESS__
  // Pairs give about one million objects per run in both shapes: 20001 × 50 and 2001 × 500, or
  // 20001 × 30 and 2001 × 300 under AddressSanitizer, whose limit is ten times 1000 ms.
  const int scale = 10, frames[] = {30, 300};
#else
  const int scale = 1, frames[] = {50, 500};
#endif
  for (const auto& [made, frameCount] : {std::pair{20001, frames[0]}, std::pair{2001, frames[1]}}) {
    // `last` is taken after the creation loop, so `longest` is the widest gap between the end of
    // one tick's churn and the start of the next; `if (n++)` skips the first tick, which has no
    // gap before it.
    writeMain("", "onLoad=\"n = 0; longest = 0; last = Date.now()\" onTick=\"var now = Date.now();"
                  " if (n++) longest = Math.max(longest, now - last); for (var i = 0; i &lt; " + std::to_string(made) +
                  "; i++) new Dummy().dispose(); last = Date.now(); if (n == " + std::to_string(frameCount) +
                  ") { engine.log('longest frame ' + longest + ' ms'); applet.terminate() }\"");
    EXPECT_EQ(runToEnd(), 0);
    const std::string text = log();
    EXPECT_EQ(text.find(" (e) "), std::string::npos) << text.substr(0, 1000);
    // 14 is the length of "longest frame ", so stoi parses the milliseconds that follow it.
    EXPECT_LE(std::stoi(text.substr(text.find("longest frame ") + 14)), 1000 * scale) << text;
  }
}

TEST_F(HostileGame, NamesCannotLeaveTheGameFolder) {
  game.write("outside.qxml", "<?xml version=\"1.0\"?>\n<Dummy name=\"outsider\" onCreate=\"engine.log('escaped object')\"/>\n");
  game.write("evil.js", "engine.log('escaped script');\n");
  const std::string absolute = data.file("elsewhere/abs.qxml");
  writeMain("  <Script name=\"evil\" fileName=\"..\\evil.js\"/>\n  <Dummy name=\"inner\" fileName=\"../outside.qxml\"/>\n",
            "onLoad=\"engine.log('stored ' + applet.storeObject(applet, 'saved.qxml'));"
            "engine.log('up ' + applet.storeObject(applet, '../stored.qxml'));"
            "engine.log('absolute ' + applet.storeObject(applet, '" + absolute + "'));"
            "engine.log('loaded ' + applet.newFromFile('../outside.qxml', applet));"
            "applet.createBin('../outside.qxml'); applet.makepng('../shot.png'); applet.makepng('linkdir/x.png');\" "
            "onTick=\"applet.terminate()\"");
  // The link points to the folder above game/, so a file written through linkdir would land beside
  // outside.qxml; it is made before the run.
  fs::create_directory_symlink(game.path(), game.file("game/linkdir"));
  int status = runToEnd();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string text = log();
  EXPECT_EQ(text.find("escaped"), std::string::npos) << text;
  EXPECT_TRUE(logged("(i) stored true")) << text;
  EXPECT_TRUE(logged("(i) up false")) << text;
  EXPECT_TRUE(logged("(i) absolute false")) << text;
  EXPECT_TRUE(logged("(i) loaded undefined")) << text;
  EXPECT_TRUE(logged("(e) Name leaves the game's folder: ..\\evil.js")) << text;
  EXPECT_TRUE(logged("(e) Name leaves the game's folder: linkdir/x.png")) << text;
  EXPECT_TRUE(fs::exists(game.file("game/saved.qxml")));
  // Each name is what a call above would leave in the folder above game/ if it were let out:
  // storeObject, createBin's .qbin, makepng through ../ or the link, and a compiled cache of
  // evil.js.
  for (const char* outside : {"stored.qxml", "outside.qbin", "shot.png", "evil.jsbin", "x.png"}) {
    EXPECT_FALSE(fs::exists(game.file(outside))) << outside;
  }
  EXPECT_FALSE(fs::exists(absolute));
}
}  // namespace
