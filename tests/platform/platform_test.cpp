// The Windows platform's services that need no window: start-up, clock,
// errors, settings, dialog, application-data folder, addresses, console.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "compat/win32/last_error.h"
#include "compat/win32/test_hooks.h"
#include "core/objects/class_registry.h"
#include "core/objects/engine.h"
#include "platform/win32/platform_win32.h"
#include "tests/compat/fake_program.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {
class platformServices : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration comes first, so New and the platform class pointer already know the Win32
    // platform when each test starts.
    RegisterWin32Platform();
    platform = New<TPlatformWin32>();
  }
  void TearDown() override {
    platform->Free();
    // Clearing the fake clock puts the real clock back, so a test that froze time cannot change
    // the timings of the next one.
    win32_test::SetFakeClock(std::nullopt);
  }
  TPlatformWin32* platform = nullptr;
};

TEST(platformStart, LogsItsStartWithItsClassName) {
  LogCapture log;
  auto* platform = New<TPlatformWin32>();
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"(i) Platrorm started TPlatformWin32"}));
  platform->Free();
}

TEST(platformStart, RegistrationSetsThePlatformClass) {
  RegisterWin32Platform();
  EXPECT_EQ(PlatformClass, &TPlatformWin32::staticClassInfo());
  EXPECT_EQ(GetClass("tplatformwin32"), &TPlatformWin32::staticClassInfo());
  // Created through the registered class pointer with a null owner, the object must be a
  // TPlatform.
  TObject* made = PlatformClass->create(nullptr);
  EXPECT_NE(dynamic_cast<TPlatform*>(made), nullptr);
  made->Free();
}

TEST_F(platformServices, TimeStartsNearZeroAndCountsSeconds) {
  win32_test::SetFakeClock(1000);
  // The platform notes the clock when it is made, so time counts from then: made at 1000 ms and
  // read at 3500 ms gives (3500 - 1000) / 1000 = 2.5 seconds.
  auto* timed = New<TPlatformWin32>();
  EXPECT_FLOAT_EQ(timed->GetCurrentTime(), 0.0f);
  win32_test::SetFakeClock(3500);
  EXPECT_FLOAT_EQ(timed->GetCurrentTime(), 2.5f);
  timed->Free();
}

TEST_F(platformServices, TimeRunsOnAcrossTheClockWrappingAround) {
  // The millisecond counter is 32 bits wide and wraps: from 0xFFFFFF00 to 0x100 is 0x100 + 0x100 =
  // 512 ms in unsigned arithmetic, read as 0.512 seconds.
  win32_test::SetFakeClock(0xFFFFFF00u);
  auto* timed = New<TPlatformWin32>();
  win32_test::SetFakeClock(0x00000100u);
  EXPECT_FLOAT_EQ(timed->GetCurrentTime(), 0.512f);
  timed->Free();
}

TEST_F(platformServices, RealTimeGrows) {
  float before = platform->GetCurrentTime();
  EXPECT_GE(before, 0.0f);
  EXPECT_LT(before, 5.0f);
  usleep(20000);
  EXPECT_GT(platform->GetCurrentTime(), before);
}

TEST_F(platformServices, LastSystemErrorIsLoggedWithItsText) {
  LogCapture log;
  // A known code is logged as code, colon and system text, and an unknown code such as 987654 is
  // logged bare. Code 0 logs nothing, so the three calls give two lines.
  SetLastError(ERROR_CLASS_ALREADY_EXISTS);
  platform->LogLastOSError();
  SetLastError(987654);
  platform->LogLastOSError();
  SetLastError(0);
  platform->LogLastOSError();
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"(e) 1410:Class already exists.", "(e) 987654"}));
}

TEST_F(platformServices, AppDataFolderEndsWithASeparatorAndExists) {
  TempDir home;
  // The variable is saved here and restored before any check, so a failing check cannot leave the
  // process environment changed for later tests.
  const char* saved = std::getenv("XDG_DATA_HOME");
  std::string savedValue = saved ? saved : "";
  // The folder lies two levels below the temporary directory, and neither level exists yet, so the
  // call has to create both.
  setenv("XDG_DATA_HOME", (home.path() + "deep/er").c_str(), 1);
  WideString folder;
  platform->getAppDataFolder(folder);
  if (saved) {
    setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  // The folder comes back as the path with a trailing backslash appended.
  EXPECT_EQ(WideToUtf8(folder), home.path() + "deep/er\\");
  EXPECT_TRUE(std::filesystem::is_directory(home.path() + "deep/er"));
}

TEST_F(platformServices, ValuesAreKeptForTheRun) {
  // An unknown key reads as empty, and a written value reads back within the same run.
  EXPECT_EQ(platform->ReadValue(u"volume"), u"");
  platform->WriteValue(u"volume", u"0.5");
  EXPECT_EQ(platform->ReadValue(u"volume"), u"0.5");
}

TEST_F(platformServices, OpenUrlHandsTheAddressToTheDesktop) {
  FakePrograms programs;
  programs.add("xdg-open", "");
  // The address reaches xdg-open as UTF-8, so the ü becomes the two bytes C3 BC. Each recorded
  // argument ends in a newline.
  platform->openUrl(u"https://example.org/spiel?name=\u00FC");
  EXPECT_EQ(programs.arguments("xdg-open"), "https://example.org/spiel?name=\xC3\xBC\n");
}

TEST_F(platformServices, OneOpenerASecondAtMostAndTheFirstRefusalSaysSo) {
  FakePrograms programs;
  programs.add("xdg-open", "");
  LogCapture log;
  // At 5000 a opens. At 5999, under a second later, b is refused and logged, and c is refused
  // without a second line. At 6000, a full 1000 ms after a, d opens.
  for (const auto& [ms, url] : std::vector<std::pair<uint32_t, const char*>>{{5000, "a"}, {5999, "b"}, {5999, "c"}, {6000, "d"}}) {
    win32_test::SetFakeClock(ms);
    platform->openUrl(Utf8ToWide(url));  // and waits for each opener started
    // The opener runs apart from the test, so this loop waits up to ten seconds for the expected
    // address to be recorded.
    for (int i = 0; i < 1000 && programs.arguments("xdg-open") != (ms == 6000 ? "d\n" : "a\n"); ++i) usleep(10000);
  }
  EXPECT_EQ(programs.arguments("xdg-open"), "d\n");
  EXPECT_EQ(log.messages(), std::vector<std::string>{"(e) Address not opened: one opener a second at most: b"});
}

TEST_F(platformServices, FileDialogOffersAllFilesWithTheFilter) {
  FakePrograms programs;
  programs.add("zenity", "/games/main.qxml\n");
  WideString chosen = u"before";
  // The dialog's output loses its trailing newline. The arguments are the selection switch and a
  // filter labelled all files with the given pattern.
  ASSERT_TRUE(platform->SelectExternalFile(u"*.qxml", chosen));
  EXPECT_EQ(chosen, u"/games/main.qxml");
  EXPECT_EQ(programs.arguments("zenity"), "--file-selection\n--file-filter=all files | *.qxml\n");
}

TEST_F(platformServices, CancelledFileDialogLeavesTheNameAsItWas) {
  FakePrograms programs;
  // The program prints nothing and is given 1 for the cancelled dialog, so the call returns false
  // and leaves the name untouched.
  programs.add("zenity", "", 1);
  WideString chosen = u"before";
  EXPECT_FALSE(platform->SelectExternalFile(u"*.qxml", chosen));
  EXPECT_EQ(chosen, u"before");
}

TEST_F(platformServices, WritelnWritesALine) {
  testing::internal::CaptureStdout();
  platform->Writeln(u"Hallo Wörld");
  // The UTF-16 text reaches standard output as UTF-8 followed by a newline.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Hallo Wörld\n");
}

TEST_F(platformServices, ConsoleComesAndGoes) {
  platform->CreateConsole();
  platform->DestroyConsole();
  SUCCEED();
}

// With nothing queued, the pump returns false at once instead of blocking.
TEST_F(platformServices, PumpWithNothingWaitingReturnsAtOnce) { EXPECT_FALSE(platform->PeekHandler()); }
}  // namespace
