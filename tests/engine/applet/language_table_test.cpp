// The language table over a real folder manager whose owner publishes `lang`
// from the table, as the applet does, with language files in temporary
// folders; and the checked "%" formatter with good and bad directives.
#include "engine/applet/language_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/objects/class_builder.h"
#include "core/resources/folder_resource_man.h"
#include "core/resources/stream.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {
// Publishes `lang` from a language table, the way the applet does: the
// folder manager reads it to resolve "lang\text.txt".
class LanguageOwner : public TSomePersistent {
  Q_OBJECT(LanguageOwner, TSomePersistent)
 public:
  // The getter answers whatever the table stored, which is the cleaned name when the value given
  // was a path (".._.._secret" for "..\..\secret").
  WideString lang() const { return table.language(); }
  // The manager is passed so the table can read lang/<value>/text.txt through it; with a null
  // manager the table stores the language and loads nothing.
  void setLang(WideString value) { table.setLanguage(manager, value); }

  TLanguageTable table;
  TResourceMan* manager = nullptr;
};
}  // namespace

// The getter and setter are registered under the property name "lang". The static ClassInfo is
// built once and shared by every call.
const ClassInfo& LanguageOwner::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<LanguageOwner>("LanguageOwner")
                                    .property("lang", &LanguageOwner::lang, &LanguageOwner::setLang)
                                    .build();
  return info;
}

namespace {
// Objects made with New<> are released through FreeDeleter, so these handles free them that way.
template <typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

// A wide-string list file: the mark FF FE, then UTF-16LE, every line ending
// in CR LF.
std::string ListFile(const std::vector<std::string>& utf8Lines) {
  std::string bytes = "\xFF\xFE";
  for (const std::string& line : utf8Lines) {
    // Each line gets CR LF and is written one UTF-16 unit at a time, low byte first: 'S' (0x0053)
    // becomes 53 00, and a character outside the BMP becomes two such units.
    for (char16_t c : Utf8ToWide(line) + u"\r\n") {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
  }
  return bytes;
}

// A game folder with its manager, owned by an applet stand-in.
class Game {
 public:
  // The folder must exist before it becomes the root. The applet is made first because the manager
  // is created with it as owner, and the applet learns its manager last.
  Game() {
    std::filesystem::create_directories(dir.file("game"));
    applet_.reset(New<LanguageOwner>());
    manager_.reset(New<TFolderResourceMan>(applet_.get()));
    manager_->setRoot(dir.path() + "game");
    applet_->manager = manager_.get();
  }
  // The manager is freed before the applet it was created with, the reverse of how they were made.
  ~Game() {
    manager_.reset();
    applet_.reset();
  }

  TLanguageTable& table() { return applet_->table; }
  TResourceMan* manager() { return manager_.get(); }
  void setLang(const std::string& language) { applet_->setLang(Utf8ToWide(language)); }
  std::string translate(const std::string& text) { return WideToUtf8(table().translate(Utf8ToWide(text))); }
  void write(const std::string& relative, const std::string& bytes) { dir.write("game/" + relative, bytes); }
  bool exists(const std::string& relative) { return std::filesystem::exists(dir.file("game/" + relative)); }
  std::string read(const std::string& relative) { return dir.read("game/" + relative); }

  // The temporary folder is public so a test can write outside "game", as the climb test does.
  TempDir dir;

 private:
  Owned<LanguageOwner> applet_;
  Owned<TFolderResourceMan> manager_;
};

// The template path is given with forward slashes, relative to the game folder.
const char* const kTemplate = "lang/english/text.txt";

// Collecting mode is the state `collecting()` reports: translate hands each text back as given and
// records it once, and `save` writes the records as the English template.
TEST(LanguageTable, EnglishCollectsEachTextOnceAndSavesTheTemplate) {
  Game game;
  // A template left from an earlier run is never read as a translation.
  game.write(kTemplate, ListFile({"Start game=WRONG"}));
  LogCapture log;
  // Setting English starts collecting and does not read the template already on disk, so "WRONG"
  // never appears as a translation.
  game.setLang("english");
  EXPECT_TRUE(log.messages().empty());
  EXPECT_TRUE(game.table().collecting());

  EXPECT_EQ(game.translate("Start game"), "Start game");
  EXPECT_EQ(game.translate("Options"), "Options");
  // The list ends with three texts, because case-insensitive matching folds Cyrillic too: "Выход"
  // and "выход" count once.
  EXPECT_EQ(game.translate("START GAME"), "START GAME");  // the same text, ignoring case
  EXPECT_EQ(game.translate("Start game"), "Start game");
  EXPECT_EQ(game.translate("Выход"), "Выход");
  EXPECT_EQ(game.translate("выход"), "выход");
  EXPECT_EQ(game.table().list().count(), 3);

  // The template keeps first-seen order and the first spelling of each text, one per line, with no
  // "=" and no translation.
  EXPECT_TRUE(game.table().save(game.manager()));
  EXPECT_EQ(game.read(kTemplate), ListFile({"Start game", "Options", "Выход"}));
  EXPECT_TRUE(log.messages().empty());
}

TEST(LanguageTable, CollectingStopsAtItsBoundsWithOneLine) {
  // 12,000 short texts pass the count; 100 of 30,000 characters pass 1 MB.
  for (const auto& [length, texts, kept] : {std::tuple{8, 12000, 10000}, std::tuple{30000, 100, 17}}) {
    Game game;
    game.setLang("english");
    // The capture starts after English is set, so it holds only what collecting itself logs.
    LogCapture log;
    // In the second case each text is 30,001 or 30,002 characters. Seventeen of them come to about
    // 1,020,000 bytes as two-byte characters, and an eighteenth would pass 1,048,576, which
    // matches the 17 kept.
    for (int i = 0; i < texts; ++i) game.translate(std::to_string(i) + std::string(length, '.'));
    EXPECT_EQ(game.table().list().count(), kept);
    // Thousands of texts are refused, yet the warning appears exactly once.
    EXPECT_EQ(log.messages(), std::vector<std::string>{"(e) ~Lang template full: texts past 10000 or 1 MB are not collected"});
  }
}

TEST(LanguageTable, EmptyAndEnglishInAnyCaseLoadNothing) {
  Game game;
  // A file sits where the exact name "English" or an empty name would lead, so a "NO" would show
  // if either were read.
  game.write("lang/English/text.txt", ListFile({"Yes=NO"}));
  game.write("lang/text.txt", ListFile({"Yes=NO"}));
  for (const char* language : {"English", "ENGLISH", ""}) {
    game.setLang(language);
    EXPECT_TRUE(game.table().collecting()) << language;
    EXPECT_EQ(game.translate("Yes"), "Yes") << language;
  }
  // Only the one "Yes" stands after the three settings.
  EXPECT_EQ(game.table().list().count(), 1);
}

TEST(LanguageTable, DistinctTextsAboveLatin1AreCollectedApart) {
  Game game;
  game.setLang("english");
  // Texts of the same length in Cyrillic must not be taken as the same text.
  game.translate("Да");
  game.translate("Но");
  game.translate("ДА");
  // Two texts remain: "Да" and "ДА" are one, "Но" stays apart. A comparison that only looked at
  // length, or that dropped the high bytes, would merge all three.
  ASSERT_EQ(game.table().list().count(), 2);
  // "Но" sits at index 1, so it was kept as a separate entry after "Да".
  EXPECT_EQ(WideToUtf8(game.table().list().get(1)), "Но");
}

// "lang/russian/text.txt" with the lines games ship.
std::string RussianTable() {
  // Each line tests a case: a repeated name in another case, a line without "=", an empty
  // translation, a format line, Cyrillic names, and a line with two "=".
  return ListFile({"Start game=Начать игру", "OPTIONS=Настройки", "options=second, never used",
                   "a line without a translation", "Quit=", "Level %d of %d=Уровень %d из %d",
                   "Да=Yes", "Нет=No", "x=y=z"});
}

TEST(LanguageTable, LoadedTableTranslatesIgnoringCaseAndCollectsNothing) {
  Game game;
  game.setLang("english");
  // This collected text must be gone once the table loads, since the count after loading equals
  // the file's nine lines.
  game.translate("collected before the table came");
  game.write("lang/russian/text.txt", RussianTable());
  LogCapture log;
  game.setLang("russian");
  EXPECT_EQ(log.messages(), std::vector<std::string>{"(i) ~Lang russian was load successful"});
  EXPECT_FALSE(game.table().collecting());
  // Every line counts, including the one without "=".
  EXPECT_EQ(game.table().list().count(), 9);

  EXPECT_EQ(game.translate("Start game"), "Начать игру");
  EXPECT_EQ(game.translate("start GAME"), "Начать игру");
  EXPECT_EQ(game.translate("Options"), "Настройки");  // the first line of a name wins
  EXPECT_EQ(game.translate("да"), "Yes");
  EXPECT_EQ(game.translate("НЕТ"), "No");
  EXPECT_EQ(game.translate("x"), "y=z");  // the name ends at the first "="
  // "Quit=" translates to the empty string, which is not the same as a missing line.
  EXPECT_EQ(game.translate("Quit"), "");
  // A line without "=" is taken as a name with no translation, so its text passes through.
  EXPECT_EQ(game.translate("a line without a translation"), "a line without a translation");
  EXPECT_EQ(game.translate("Missing text"), "Missing text");
  // Only whole names match, so "Start" does not match the prefix of "Start game".
  EXPECT_EQ(game.translate("Start"), "Start");

  EXPECT_EQ(game.table().list().count(), 9);  // nothing collected
  // Saving outside collecting mode fails and writes nothing: no template and no english folder.
  EXPECT_FALSE(game.table().save(game.manager()));
  EXPECT_FALSE(game.exists(kTemplate));
  EXPECT_FALSE(game.exists("lang/english"));
}

TEST(LanguageTable, SettingTheSameLanguageLoadsNothingAgain) {
  Game game;
  game.write("lang/russian/text.txt", ListFile({"Yes=Да"}));
  LogCapture log;
  game.setLang("russian");
  game.write("lang/russian/text.txt", ListFile({"Yes=Конечно"}));
  // The language is unchanged, so the rewritten file is not read; the log holds one load line and
  // "Yes" is still "Да".
  game.setLang("russian");
  EXPECT_EQ(log.count("(i) ~Lang russian was load successful"), 1);
  EXPECT_EQ(game.translate("Yes"), "Да");
}

TEST(LanguageTable, MissingFileLeavesListAndFlagAsTheyWere) {
  Game game;
  game.setLang("english");
  game.translate("One");
  LogCapture log;
  // When no file exists, the language is stored, collecting goes on and the list is kept. Nothing
  // is logged.
  game.setLang("german");
  EXPECT_EQ(WideToUtf8(game.table().language()), "german");
  EXPECT_TRUE(game.table().collecting());
  EXPECT_EQ(game.translate("Two"), "Two");
  EXPECT_TRUE(game.table().save(game.manager()));
  // "One", collected before the switch, is still in the template, ahead of "Two".
  EXPECT_EQ(game.read(kTemplate), ListFile({"One", "Two"}));

  // After a loaded table, a language without a file keeps that table.
  game.write("lang/russian/text.txt", ListFile({"One=Один"}));
  game.setLang("russian");
  // After a loaded table, a missing French file changes nothing in it, and the only log line is
  // Russian's.
  game.setLang("french");
  EXPECT_FALSE(game.table().collecting());
  EXPECT_EQ(game.translate("one"), "Один");
  EXPECT_EQ(log.messages(), std::vector<std::string>{"(i) ~Lang russian was load successful"});
}

TEST(LanguageTable, BackToEnglishTurnsTranslationOffAndCollectsAfresh) {
  Game game;
  game.setLang("english");
  game.translate("Seen in english first");
  game.write("lang/russian/text.txt", ListFile({"Yes=Да"}));
  game.setLang("russian");
  ASSERT_EQ(game.translate("Yes"), "Да");
  // Returning to English empties the list: "Seen in english first" is missing from the template,
  // which holds only "Yes" and "No", in that order.
  game.setLang("english");
  EXPECT_TRUE(game.table().collecting());
  EXPECT_EQ(game.translate("Yes"), "Yes");
  EXPECT_EQ(game.translate("No"), "No");
  EXPECT_TRUE(game.table().save(game.manager()));
  EXPECT_EQ(game.read(kTemplate), ListFile({"Yes", "No"}));
}

TEST(LanguageTable, FileWithoutTheMarkIsNotTaken) {
  Game game;
  game.setLang("english");
  game.translate("Kept");
  // This file has no FF FE mark and so is refused.
  game.write("lang/french/text.txt", "Kept=Garde\r\n");
  LogCapture log;
  game.setLang("french");
  EXPECT_EQ(log.messages(), std::vector<std::string>{"(e) ~Lang french is not a language file"});
  // A refused file is logged as an error and leaves both collecting and the list as they were.
  EXPECT_TRUE(game.table().collecting());
  EXPECT_EQ(game.translate("Kept"), "Kept");
  EXPECT_EQ(game.table().list().count(), 1);

  // An empty marked file is a table that translates nothing.
  game.write("lang/spanish/text.txt", "\xFF\xFE");
  // A file holding only the mark loads as an empty table: collecting stops, the list is empty and
  // every text passes through.
  game.setLang("spanish");
  EXPECT_FALSE(game.table().collecting());
  EXPECT_EQ(game.table().list().count(), 0);
  EXPECT_EQ(game.translate("Kept"), "Kept");
}

TEST(LanguageTable, LanguageNamesCannotLeaveTheLangFolder) {
  Game game;
  game.write("lang/russian/text.txt", ListFile({"Yes=Да"}));
  game.dir.write("secret/text.txt", ListFile({"Yes=escaped"}));
  // The manager refuses the climb itself as well; the table never asks.
  Owned<TFolderResourceMan> raw(New<TFolderResourceMan>());
  raw->setRoot(game.dir.path() + "game");
  raw->setLanguageSubstitution(false);
  // The manager itself returns no stream for a path that climbs above its root.
  Owned<TStream> reached(raw->createStream(u"lang\\..\\..\\secret\\text.txt", fmOpenRead));
  ASSERT_EQ(reached, nullptr);

  LogCapture log;
  // Each "\", "/" and ":" becomes "_". A name that is exactly ".." becomes "__". In longer names
  // the dots stay, because once the separators are replaced no part is "..".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"..\\..\\secret", ".._.._secret"}, {"../../secret", ".._.._secret"}, {"..", "__"},
      {"/etc", "_etc"},                   {"C:\\lang", "C__lang"},          {"russian/../..", "russian_.._.."}};
  for (const auto& [value, stored] : cases) {
    game.setLang(value);
    // The cleaned name leads to a folder that does not exist, so "Yes" passes through, collecting
    // stays on and nothing is logged.
    EXPECT_EQ(WideToUtf8(game.table().language()), stored);
    EXPECT_EQ(game.translate("Yes"), "Yes");
    EXPECT_TRUE(game.table().collecting());
  }
  EXPECT_TRUE(log.messages().empty());
}

TEST(LanguageTable, NoManagerStoresTheLanguageOnly) {
  TLanguageTable table;
  EXPECT_TRUE(table.language().empty());
  table.setLanguage(nullptr, u"russian");
  EXPECT_EQ(table.language(), u"russian");
  EXPECT_TRUE(table.collecting());
  EXPECT_EQ(table.translate(u"a"), u"a");
  // With no manager, save fails.
  EXPECT_FALSE(table.save(nullptr));
}

TEST(LanguageTable, TableFromAStreamAcceptsEitherMark) {
  TLanguageTable table;
  std::string bytes = ListFile({"a=b"});
  bytes[0] = '\xFE';
  // The mark's bytes are swapped, yet the content is still read little-endian, and "A" matches
  // "a".
  bytes[1] = '\xFF';  // read as little-endian all the same, as list files are
  TReadOnlyMemoryStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
  ASSERT_TRUE(table.loadTable(stream));
  EXPECT_EQ(table.translate(u"A"), u"b");

  // A single byte is too short for a mark. The load fails and the table loaded before, "a=b", is
  // kept.
  TReadOnlyMemoryStream single("\xFF", 1);
  EXPECT_FALSE(table.loadTable(single));
  EXPECT_EQ(table.translate(u"a"), u"b");
}

// ---- format -----------------------------------------------------------------------

std::string Format(const std::string& format, const std::vector<Variant>& values = {}) {
  // This helper calls FormatWithValues directly, so nothing is translated. Each u"..." in a value
  // list converts implicitly to a Variant.
  return WideToUtf8(FormatWithValues(Utf8ToWide(format), values));
}

TEST(LanguageTable, FormatTranslatesTheFormatText) {
  Game game;
  game.setLang("english");
  // The format text itself is what gets collected, not the filled result.
  EXPECT_EQ(WideToUtf8(game.table().format(u"%s=%.2f", {Variant(u"pi"), Variant(3.14159)})), "pi=3.14");
  EXPECT_EQ(WideToUtf8(game.table().list().get(0)), "%s=%.2f");

  game.write("lang/russian/text.txt", RussianTable());
  game.setLang("russian");
  // Translations outside the 8-bit code page survive formatting.
  EXPECT_EQ(WideToUtf8(game.table().format(u"level %d OF %d", {Variant(3.0), Variant(int32_t{10})})),
            "Уровень 3 из 10");
  EXPECT_EQ(WideToUtf8(game.table().format(u"%s!", {Variant(u"Ура")})), "Ура!");
}

TEST(LanguageTable, FormatTextDirectives) {
  EXPECT_EQ(Format("[%s]", {u"Привет"}), "[Привет]");
  // A width pads on the left, "-" pads on the right, and a text longer than the width is not cut.
  EXPECT_EQ(Format("%5s|%-5s|%2s", {u"ab", u"cd", u"long"}), "   ab|cd   |long");
  // A precision cuts the text, and "%.0s" gives nothing.
  EXPECT_EQ(Format("%.3s|%.0s|%.9s", {u"abcdef", u"gone", u"short"}), "abc||short");
  // A cut never splits a pair of surrogates.
  EXPECT_EQ(Format("%.1s|%.2s", {u"\U0001F600x", u"\U0001F600x"}), "|\U0001F600");
  // "%%" writes one "%", and "%S" fills like "%s".
  EXPECT_EQ(Format("100%% %S", {u"sure"}), "100% sure");
  EXPECT_EQ(Format("no directives"), "no directives");
  EXPECT_EQ(Format(""), "");
}

TEST(LanguageTable, FormatWholeNumberDirectives) {
  // "%d" cuts toward zero (42.9 gives 42, -42.9 gives -42), and "%D" fills the same way, here with
  // 2^40.
  EXPECT_EQ(Format("%d %d %d %D", {42.9, -42.9, int32_t{-7}, int64_t{1} << 40}), "42 -42 -7 1099511627776");
  // A precision pads with zeros after any sign (-7 gives "-0007"), then the width pads with spaces
  // (6.3 on 5 gives "   005").
  EXPECT_EQ(Format("%.4d|%.4d|%6.3d|%-6d|", {7.0, -7.0, 5.0, 12.0}), "0007|-0007|   005|12    |");
  // -1 wraps at 32 bits to 4294967295. -5e9 does not fit in 32 bits and wraps at 64: 2^64 -
  // 5,000,000,000 = 18446744068709551616.
  EXPECT_EQ(Format("%u %u %u", {-1.0, 3000000000.0, -5000000000.0}), "4294967295 3000000000 18446744068709551616");
  // Both "%x" and "%X" give uppercase digits. -1 gives eight F's, and a precision zero-pads: 26
  // gives "001A".
  EXPECT_EQ(Format("%x %X %x %.4x", {255.0, -1.0, 0.0, 26.0}), "FF FFFFFFFF 0 001A");
  EXPECT_EQ(Format("%d", {-9223372036854774784.0}), "-9223372036854774784");
}

TEST(LanguageTable, FormatFloatDirectives) {
  // "%f" defaults to two decimals, 2.7 at ".0" rounds to 3, and -0.0 prints without a sign.
  EXPECT_EQ(Format("%f|%.0f|%.3f|%f", {2.5, 2.7, -1.0 / 3.0, -0.0}), "2.50|3|-0.333|0.00");
  // "%e" defaults to 15 significant digits with a signed three-digit exponent, and a precision
  // counts digits. 9.96 at ".1" rounds up to 1E+001, with no decimal point.
  EXPECT_EQ(Format("%e|%.3e|%.1e", {1234.5, -0.000123456, 9.96}), "1.23450000000000E+003|-1.23E-004|1E+001");
  // "%n" groups thousands with commas and defaults to two decimals.
  EXPECT_EQ(Format("%n|%.0n|%n|%.1n", {1234567.891, -1234.0, 999.5, 100.04}), "1,234,567.89|-1,234|999.50|100.0");
  // "%g" prints up to 15 significant digits with no trailing zeros. 0.0001 stays plain while
  // 0.00001234 turns to exponent form.
  EXPECT_EQ(Format("%g|%g|%g|%g|%g", {0.5, 100.0, 1.0 / 3.0, 0.0001, 0.00001234}),
            "0.5|100|0.333333333333333|0.0001|1.234E-005");
  // At ".3", 1234.5 has more whole digits than the precision allows and so takes exponent form.
  // 99.99 rounds to 100.
  EXPECT_EQ(Format("%g|%.3g|%.3g|%g", {1e20, 1234.5, 99.99, 123456789012345.0}),
            "1E+020|1.23E+003|100|123456789012345");
  // Magnitudes this large leave "%f" and "%n" for the exponent form with 15 digits.
  EXPECT_EQ(Format("%f|%n", {1e20, -2e18}), "1.00000000000000E+020|-2.00000000000000E+018");
  EXPECT_EQ(Format("%8.2f|%-8.1f|", {3.14159, 2.0}), "    3.14|2.0     |");
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Format("%f %e %g %n", {std::numeric_limits<double>::quiet_NaN(), inf, -inf, inf}), "NAN INF -INF INF");
  EXPECT_EQ(Format("%.40f", {1.5}), "1.500000000000000000");  // at most 18 decimals
  EXPECT_EQ(Format("%f", {int32_t{3}}), "3.00");
}

TEST(LanguageTable, FormatIndexesAndStars) {
  // A plain directive takes the value after the last one used: "%0:s" reads a, so the "%s" that
  // follows reads b.
  EXPECT_EQ(Format("%1:s %0:s %s", {u"a", u"b"}), "b a b");
  EXPECT_EQ(Format("%0:s%0:s%0:-3s|", {u"x"}), "xxx  |");
  // A "*" takes the width from the value before the number: 4 then 7 gives "   7", and 3 then 8
  // with "-" gives "8  ".
  EXPECT_EQ(Format("%*d|%-*d|", {4.0, 7.0, 3.0, 8.0}), "   7|8  |");
  // Width and precision are both taken from values in order: 6, then 2, then 2.5 gives "  2.50".
  EXPECT_EQ(Format("%.*f|%*.*f", {1.0, 3.14159, 6.0, 2.0, 2.5}), "3.1|  2.50");
}

TEST(LanguageTable, FormatDirectivesThatCannotBeFilledStandAsWritten) {
  // No value left: written as it stands, nothing read past the values.
  EXPECT_EQ(Format("%s and %s", {u"a"}), "a and %s");
  EXPECT_EQ(Format("%s%d%f%*d%.*f"), "%s%d%f%*d%.*f");
  // An index past the values leaves its directive as written and does not move the position, so
  // "%s" still takes "a".
  EXPECT_EQ(Format("%7:s %s", {u"a"}), "%7:s a");
  // Wrong type: written as it stands, and the value is used up.
  EXPECT_EQ(Format("%d %s", {u"x", u"y"}), "%d y");
  EXPECT_EQ(Format("%s %f", {1.0, 2.0}), "%s 2.00");
  // A string under "%f", a bool under "%d", an empty Variant and a Null are all refused.
  EXPECT_EQ(Format("%f|%d|%s|%x", {u"1.5", Variant(true), Variant(), Variant(Variant::Null{})}), "%f|%d|%s|%x");
  // 1e300 is too big for "%d" and NaN is refused by "%u". Both are used up, so the third directive
  // gets 3.0.
  EXPECT_EQ(Format("%d|%u|%d", {1e300, std::numeric_limits<double>::quiet_NaN(), 3.0}), "%d|%u|3");
  // Malformed: the "%" is text, the rest reads on as text, no value taken.
  EXPECT_EQ(Format("50% off %s", {u"now"}), "50% off now");
  EXPECT_EQ(Format("%q %p %m %s", {u"a", u"b"}), "%q %p %m a");
  EXPECT_EQ(Format("100%"), "100%");
  EXPECT_EQ(Format("%5|%-|%.|%1:|%-5", {u"a"}), "%5|%-|%.|%1:|%-5");
  // A width too large leaves the directive as written and takes no value, so the next "%s" gets
  // "a".
  EXPECT_EQ(Format("%99999s %s", {u"a"}), "%99999s a");
  // Width 1025 is refused while 1024 is filled: the six characters of "%1025d" plus "|" plus a
  // 1024-wide field.
  EXPECT_EQ(Format("%1025d|%1024d", {1.0, 2.0}).size(), 7u + 1024u);
  // The string under "*" is not taken as a width, so the following "%s" still receives "x".
  EXPECT_EQ(Format("%*s %s", {u"x"}), "%*s x");
  // A star width past the limit, or a negative one, leaves both directives unfilled, and "b" never
  // appears.
  EXPECT_EQ(Format("%*d %s", {5000.0, u"b"}), "%*d %s");
  EXPECT_EQ(Format("%*d %s", {-1.0, u"b"}), "%*d %s");
  // A flag after the width makes the directive malformed.
  EXPECT_EQ(Format("%5-d", {1.0}), "%5-d");
}

}  // namespace
