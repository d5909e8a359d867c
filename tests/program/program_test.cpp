// The program entry: the main-file rule with real folders, and the log writer.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <thread>

#include "compat/win32/close_watch.h"
#include "core/system/log.h"
#include "core/text/text_helpers.h"

#include "engine/applet/log_writer.h"
#include "core/resources/player_data_folder.h"
#include "program/program.h"
#include "support/temp_dir.h"

namespace {
// ChooseMainFile takes the argument list and the program's own path; the first argument comes back
// unchanged even though no such file exists, and the second argument plays no part.
TEST(MainFileRule, TheFirstArgumentIsUsedAsItStands) {
  EXPECT_EQ(ChooseMainFile({"missing/thing.qxml", "second"}, "/opt/qplay"), "missing/thing.qxml");
}

// A folder argument maps to folder/main.qxml, whether or not it ends in a slash. Only main.qbin is
// written here, so MainFileFound answers true on the strength of that file alone.
TEST(MainFileRule, AFolderArgumentStandsForItsMainFile) {
  TempDir dir;
  dir.write("game/main.qbin", "GFE0");
  EXPECT_EQ(ChooseMainFile({dir.file("game")}, "/opt/qplay"), dir.file("game/main.qxml"));
  EXPECT_EQ(ChooseMainFile({dir.file("game/")}, "/opt/qplay"), dir.file("game/main.qxml"));
  EXPECT_TRUE(MainFileFound(dir.file("game/main.qxml")));  // its binary twin is there
  EXPECT_FALSE(MainFileFound(dir.file("other/main.qxml")));
}

// The program's path game.exe loses its extension to give "game". That folder exists holding only
// readme.txt, and game.qfs exists beside it, yet the folder is chosen, with "/main.qxml" appended.
TEST(MainFileRule, AFolderNamedLikeTheProgramWinsOverAnArchive) {
  TempDir dir;
  dir.write("game.exe", "");
  dir.write("game/readme.txt", "");
  dir.write("game.qfs", "VFILEST");
  // The folder wins whether or not main.qxml is in it.
  EXPECT_EQ(ChooseMainFile({}, dir.file("game.exe")), dir.file("game") + "/main.qxml");
}

// Each write adds a candidate of higher rank, so the answer climbs: nothing found gives an empty
// string, then main.qfs, then game.qfs, and finally qplay.qfs, named after the program.
TEST(MainFileRule, ThenTheArchiveNamedLikeTheProgramThenGameThenMain) {
  TempDir dir;
  dir.write("qplay", "");
  EXPECT_EQ(ChooseMainFile({}, dir.file("qplay")), "");
  dir.write("main.qfs", "x");
  EXPECT_EQ(ChooseMainFile({}, dir.file("qplay")), dir.file("main.qfs"));
  dir.write("game.qfs", "x");
  EXPECT_EQ(ChooseMainFile({}, dir.file("qplay")), dir.file("game.qfs"));
  dir.write("qplay.qfs", "x");
  EXPECT_EQ(ChooseMainFile({}, dir.file("qplay")), dir.file("qplay.qfs"));
}

// The program qplay lives in the folder v1.2, and a folder v1 sits beside it, which cutting the
// whole path at its first dot would find. Getting main.qfs back shows the name comes from the file
// name alone.
TEST(MainFileRule, DotsInTheProgramsFolderAreNoExtension) {
  TempDir dir;
  dir.write("v1.2/qplay", "");
  dir.write("v1.2/main.qfs", "x");
  // "v1" is not the program's name without extension.
  std::filesystem::create_directories(dir.file("v1"));
  EXPECT_EQ(ChooseMainFile({}, dir.file("v1.2/qplay")), dir.file("v1.2/main.qfs"));
}

// Points XDG_DATA_HOME at a fresh temporary folder, so logs land under dir/qplay/<title>/. Both
// SetUp and TearDown reset ProgramAppletInfo, so a title set by one test never reaches the next.
class LogWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_DATA_HOME");
    saved_ = old ? old : "";
    // Whether the variable existed is kept apart from its text, so a variable that was set but
    // empty is restored as set rather than removed.
    hadOld_ = old != nullptr;
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    ProgramAppletInfo() = AppletInfo();
  }
  void TearDown() override {
    if (hadOld_) {
      setenv("XDG_DATA_HOME", saved_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    ProgramAppletInfo() = AppletInfo();
  }
  TempDir dir;
  std::string saved_;
  bool hadOld_ = false;
};

// SetUp leaves the title empty, and the temporary folder stays wholly empty: no log folder is made
// either.
TEST_F(LogWriterTest, NothingIsWrittenWhileTheTitleIsEmpty) {
  TLog log;
  log.Write(u"12:00:00 (i) lost");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The earlier log.txt is moved aside byte for byte, CRLF included. The new file uses LF, and é is
// written as UTF-8 C3 A9.
TEST_F(LogWriterTest, FirstLineTruncatesLaterLinesAppendAsUtf8WithLf) {
  dir.write("qplay/hello world/log.txt", "old run\r\n");
  ProgramAppletInfo().title = u"hello world";
  TLog log;
  log.Write(u"12:00:00 (i) first 100%");
  log.Write(u"12:00:01 (e) caf\u00E9");
  EXPECT_EQ(dir.read("qplay/hello world/log.txt"), "12:00:00 (i) first 100%\n12:00:01 (e) caf\xC3\xA9\n");
  // The run before keeps its log once, crash report and all.
  EXPECT_EQ(dir.read("qplay/hello world/log.old.txt"), "old run\r\n");
}

TEST_F(LogWriterTest, ALogStopsAtItsSizeLimitWithALineThatSaysSo) {
  ProgramAppletInfo().title = u"chatty";
  TLog log(100);
  // Error lines go to standard error too, within the same limit.
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 10; ++i) log.Write(u"12:00:00 (e) line " + AnsiToWide(std::to_string(i)));
  const std::string stderrText = ::testing::internal::GetCapturedStderr();
  for (const std::string& text : {dir.read("qplay/chatty/log.txt"), stderrText}) {
    EXPECT_EQ(text.substr(0, 40), "12:00:00 (e) line 0\n12:00:00 (e) line 1\n");
    EXPECT_EQ(text.find("line 5"), std::string::npos);
    const std::regex cut(R"(\d\d:\d\d:\d\d \(e\) The log is cut here: it reached its size limit of 100 bytes\n$)");
    EXPECT_TRUE(std::regex_search(text, cut)) << text;
    EXPECT_LT(text.size(), 200u);
  }
}

// GameLogName takes the folder's name for main.qxml and the file's stem for an archive. The log
// folder appears in lower case. ProgramLogName is cleared by hand because TearDown does not reset
// it.
TEST_F(LogWriterTest, AnUntitledGameLogsUnderItsFoldersName) {
  EXPECT_EQ(GameLogName("/games/Space Game/main.qxml"), u"Space Game");
  EXPECT_EQ(GameLogName("/games/pong.qfs"), u"pong");
  ProgramLogName() = u"Space Game";
  TLog log;
  log.Write(u"12:00:00 (i) untitled");
  ProgramLogName().clear();
  EXPECT_EQ(dir.read("qplay/space game/log.txt"), "12:00:00 (i) untitled\n");
}

TEST_F(LogWriterTest, ATitleCannotWriteOutsideTheApplicationDataFolder) {
  // Under the qplay folder the slash becomes an underscore, giving ".._escape".
  ProgramAppletInfo().title = u"../escape";
  TLog log;
  log.Write(u"12:00:00 (i) x");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "../escape"));
  EXPECT_TRUE(std::filesystem::exists(dir.file("qplay/.._escape/log.txt")));
}

TEST_F(LogWriterTest, ALogFolderInOtherCapitalsIsTheLogsFolder) {
  ProgramAppletInfo().title = u"Capital Game";
  // LogFolder ends with a separator; pop_back drops it so ExtractFilePath and ExtractFileName
  // split off the last folder. A lower-case copy made beforehand must receive the log.
  std::string folder = TLog::LogFolder();
  folder.pop_back();
  const std::string lower = ExtractFilePath(folder) + LowerCaseAscii(ExtractFileName(folder));
  std::filesystem::create_directories(lower);
  TLog log;
  log.Write(u"12:00:00 (i) found");
  EXPECT_EQ(TempDir::readFile(lower + "/log.txt"), "12:00:00 (i) found\n");
}

TEST_F(LogWriterTest, AStuckProgramEndsSoonAfterSigtermWithItsClosingLine) {
  ProgramAppletInfo().title = u"stuck";
  const std::string logFile = TLog::LogFolder() + "log.txt";
  // The child arms the close watch, logs one line and then spins. The parent waits up to 60 s for
  // that line, sends SIGTERM and polls for up to 30 s.
  pid_t child = fork();
  if (child == 0) {
    // The main thread stuck in native code: no pump, no script watch.
    TLog log;
    LogHandler() = [&log](const WideString& line) { log.Write(line); };
    ArmProgramCloseWatch();
    InstallCloseWatch();
    LogInfo(u"spinning");
    // volatile makes the compiler keep the endless loop and its writes.
    volatile uint64_t turns = 0;
    for (;;) turns = turns + 1;
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (TempDir::readFile(logFile).find("spinning") == std::string::npos && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto sent = Clock::now();
  kill(child, SIGTERM);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0 && Clock::now() < sent + std::chrono::seconds(30)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
  // A child still alive after 30 s is killed and reaped with a blocking wait, so it never outlives
  // the test; its status then fails the check below.
  if (seconds >= 30) kill(child, SIGKILL), waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_GE(seconds, kCloseGraceSeconds - 0.1);
  EXPECT_LT(seconds, kCloseGraceSeconds + 5);
  const std::string text = TempDir::readFile(logFile);
  EXPECT_NE(text.find(" (e) Program ended: it did not close within 3 s of the request to close\n"), std::string::npos)
      << text;
}
}  // namespace
