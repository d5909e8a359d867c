// The usual mistakes of a new author, each run twice as a player starts the
// game: every run names the mistake once, with its file and line or object.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace {
using Files = std::vector<std::pair<std::string, std::string>>;

// Counts frames in applet.tagInt and calls applet.terminate() when the count reaches 3, so every
// game built with Game ends by itself after three ticks with no input; the leading space keeps it
// apart from the title attribute before it.
constexpr char kEnd[] = " onTick=\"if (++applet.tagInt == 3) applet.terminate(); applet.update()\"";

// An applet of the title with the children; it ends itself on its third frame.
std::string Game(const std::string& title, const std::string& children, const std::string& extra = "") {
  return "<?xml version=\"1.0\"?>\n<Applet width=\"64\" height=\"64\" title=\"" + title + "\"" + kEnd + extra +
         ">\n" + children + "</Applet>\n";
}

// One case: `what` labels failure messages, `title` names both the game folder and the log folder
// the test reads, `files` are written into that folder, and `status` is the exit code expected
// from each run, 0 unless a case sets it, as the entity loop case sets 1.
struct Mistake {
  const char* what;
  std::string title;
  Files files;
  std::vector<std::string> lines;  // each in the log exactly once a run
  int status = 0;
};

// `mod` is a complete tracker module; the media case writes it with its last 64 bytes cut off to
// get a module that fails to load.
std::vector<Mistake> Mistakes() {
  const std::string mod = sound_files::Mod();
  std::string wide = "\xFF\xFE";  // UTF-16, little-endian
  // Each character gets a zero high byte after it, which yields correct UTF-16LE only because
  // every character of this text is ASCII; the two leading bytes are the little-endian byte-order
  // mark.
  for (char c : "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Applet width=\"64\" title=\"wide\" "
                "onLoad=\"engine.log('read as UTF-16')\"" + std::string(kEnd) + "/>\n") wide += {c, '\0'};
  // Expected lines that do not end in "\n" match only the start of a message, and the rest of that
  // line is left unchecked.
  return {
      {"unknown material in a file, own materials without the built-in ones", "mat",
       {{"main.qxml", Game("mat", "<Materials><Material name=\"red\"/></Materials>\n"
                                  "<Rect name=\"player\" material=\"yelow\" width=\"8\" height=\"8\"/>\n"
                                  "<Rect name=\"wall\" width=\"8\" height=\"8\"/>\n")}},
       {"(e) Material yelow not found, named by player.material in file main.qxml line 4\n",
        "(e) The game's Materials have no material \"gui\", named by wall.material: rects, sprites and widgets draw black; add "
        "<Material name=\"gui\"/> to it\n"}},
      {"unknown material and missing media named from a script", "script",
       {{"main.qxml", Game("script",
                           "<Rect name=\"player\" width=\"8\" height=\"8\"/>\n<Sprite name=\"pic\"/>\n<Mesh name=\"ship\"/>\n"
                           "<SoundPlayer name=\"jump\"/>\n<MusicPlayer name=\"song\"/>\n",
                           " onLoad=\"player.material = 'yelow'; pic.pixmap.fileName = 'pics/hero.png'; "
                           "ship.mesh.fileName = 'ship.3ds'; jump.fileName = 'jmup.wav'; song.fileName = 'tune.mod'\"")}},
       {"(e) Material yelow not found, named by player.material\n",
        "(e) File pics/hero.png not found, named by pic.pixmap.fileName\n",
        "(e) File ship.3ds not found, named by ship.mesh.fileName\n",
        "(e) File jmup.wav not found, named by jump.fileName\n", "(e) File tune.mod not found, named by song.fileName\n"}},
      {"floats out of range, two objects of one name", "floats",
       {{"main.qxml", Game("floats", "<Rect name=\"a\" width=\"nan\"/>\n<Rect name=\"b\" height=\"inf\"/>\n"
                                     "<Rect name=\"c\" alpha=\"1e39\"/>\n"
                                     "<Rect name=\"hero\"/>\n<Container name=\"level\"><Rect name=\"hero\"/></Container>\n")}},
       {"(e) Invalid property value Rect.width=nan in file main.qxml line 3\n",
        "(e) Invalid property value Rect.height=inf in file main.qxml line 4\n",
        "(e) Invalid property value Rect.alpha=1e39 in file main.qxml line 5\n",
        "(e) Two objects are named hero: hero and level.hero; scripts now reach the second as hero\n"}},
      {"fonts that change nothing or stand in", "fonts",
       {{"main.qxml", Game("fonts", "<StaticText name=\"title\" text=\"Hi\" width=\"60\" height=\"20\" font.size=\"20\"/>\n"
                                    "<StaticText name=\"score\" text=\"0\" width=\"60\" height=\"20\" font.fontName=\"big\"/>\n"
                                    "<StaticText name=\"odd\" text=\"x\" width=\"60\" height=\"20\" font.fontName=\"\" "
                                    "font.family=\"No Such Face\"/>\n")}},
       {"(e) title.font sets family, size or style, which change nothing while fontName names the Font \"default\"; "
        "set fontName=\"\" to use family and size\n",
        "(e) Font big not found, named by score.font.fontName; the \"default\" font stands in.",
        "(e) Font family No Such Face is not installed; "}},
      {"a picture no filter reads, a tracker module cut short, text beyond ASCII in the log", "media",
       {{"main.qxml", Game("media", "<Sprite name=\"hero\" pixmap.fileName=\"hero.tga\"/>\n<MusicPlayer name=\"song\" "
                                    "fileName=\"cut.mod\"/>\n", " onLoad=\"song.play(); engine.log('Lautst\xC3\xA4rke \xC3\xA9')\"")},
        {"hero.tga", "TGA?"}, {"cut.mod", mod.substr(0, mod.size() - 64)}},
       {"(e) No filter reads .tga files (pictures: .pixmap, .jpg, .png), named by hero.pixmap.fileName\n",
        "(e) Can't load music cut.mod\n", "(i) Lautst\xC3\xA4rke \xC3\xA9\n"}},
      {"an entity that refers to itself", "loop",
       {{"main.qxml", "<?xml version=\"1.0\"?>\n<!DOCTYPE Applet [<!ENTITY a \"&a;\">]>\n"
                      "<Applet width=\"64\" title=\"loop\" tagString=\"&a;\"/>\n"}},
       {"(e) XML Fatal Parser: Detected an entity reference loop line: 3 col: "},
       1},
      {"an XML file saved as UTF-16", "wide",
       {{"main.qxml", wide}},
       {"(i) read as UTF-16\n"}},
      {"a handler that does not compile, keyword text with a mistake, a script file's error (run 2: its compiled copy)",
       "code",
       {{"main.qxml", Game("code", "<Timer name=\"clock\" interval=\"0.001\" enabled=\"True\" onTimer=\"if (\"/>\n"
                                   "<Script name=\"code\" fileName=\"game.js\"/>\n",
                           " onLoad=\"applet.newFromFile('level.qxml', applet)\"")},
        {"level.qxml", "object level: Container\n  width = 64\n  = 3\nend\n"}, {"game.js", "var a = null;\na.x = 1;\n"}},
       {"(e) clock.onTimer(0:4) SyntaxError: ", "(e) Parse error  parser IdentifierExpected3 in file level.qxml line 3\n",
        "(e) game.js(2:", " a is null \"a.x = 1;\"\n"}},
  };
}

// Runs the game in the folder named after its title, as "qplay folder/main.qxml".
int RunQplay(const TempDir& data, const TempDir& game, const std::string& folder) {
  // The command changes into the game directory so the relative "folder/main.qxml" resolves, and
  // sets XDG_DATA_HOME to `data` so the log lands at data/qplay/<title>/log.txt, where the test
  // reads it; the offscreen video and dummy audio drivers let it run without a display or sound
  // device, and timeout kills a hung run after 120 seconds.
  const std::string command = "cd '" + game.path() + "' && timeout -s KILL 120 env XDG_DATA_HOME='" + data.path() +
                              "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 "
                              "ASAN_OPTIONS=detect_leaks=0 " Q_BINARY_DIR "/qplay '" + folder + "/main.qxml' >/dev/null 2>&1";
  // std::system returns a wait status rather than the exit code, so the next line unpacks it and
  // returns -1 when the shell did not exit normally.
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each case gets fresh directories, but both runs share them, so run 2 starts with whatever run 1
// left beside the game and in the data folder.
TEST(AuthorMistakes, EveryRunNamesEachMistakeOnceWithItsPlace) {
  for (const Mistake& mistake : Mistakes()) {
    TempDir data, game;
    for (const auto& [name, bytes] : mistake.files) game.write(mistake.title + "/" + name, bytes);
    for (int run = 1; run <= 2; ++run) {
      EXPECT_EQ(RunQplay(data, game, mistake.title), mistake.status) << mistake.what << ", run " << run;
      const std::string log = data.read("qplay/" + mistake.title + "/log.txt");
      // The log must use "\n" line ends only, with no "\r" anywhere.
      EXPECT_EQ(log.find('\r'), std::string::npos) << mistake.what;
      for (const std::string& line : mistake.lines) {
        // A second search starting after the first hit must fail, so each line appears exactly
        // once; because `data` is shared, run 2 passes only if its log no longer holds run 1's
        // lines.
        const size_t at = log.find(line);
        EXPECT_TRUE(at != std::string::npos && log.find(line, at + 1) == std::string::npos)
            << mistake.what << ", run " << run << ": " << line << "\n" << log;
      }
    }
  }
}
}  // namespace
