// What a 2D game's frame costs: a game of 1,000 sprites of one 32 x 32
// picture, each moving itself in its onTick handler (and the same game with
// sprites that stay put), run frame by frame through the applet as the
// program runs it; against a plain GL program drawing as many textured,
// blended quads of the same picture in one call, moved by C. Both sides are
// whole frames (drawn, finished by GL, presented) on windows of the windows
// layer, timed in alternating rounds; the last benchmark reports the game's
// frame over the plain one against its goals (bench_goals.cpp).
//
// Run as bench_host.h says, headless (SDL_VIDEODRIVER=offscreen) or under
// Xvfb (DISPLAY set, SDL_VIDEODRIVER unset).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_goals.h"
#include "bench/bench_host.h"
#include "compat/win32/gl_context.h"
#include "core/geometry/coordinates.h"
#include "core/objects/engine.h"
#include "engine/applet/applet.h"
#include "engine/registration.h"
#include "engine/scene/position_object.h"
#include "platform/filters/png_codec.h"
#include "platform/pixmap.h"

namespace {
namespace fs = std::filesystem;

constexpr int kSprites = 1000;
constexpr float kSide = kBenchSide;
constexpr float kRightmost = kBenchWidth - kSide;

// A sprite's step: one pixel right, back to the left edge past the right.
const char* kMoveHandler =
    "var p = event.paramThis.position; p.x = p.x &lt; 620 ? p.x + 1 : 20;";

float NextX(float x) { return x < kRightmost - 4 ? x + 1 : 4; }

// The game in a folder of its own (with its data folder): the sprite's
// picture and a main file of kSprites sprites where the host's quads lie.
class SpriteGame {
 public:
  explicit SpriteGame(bool moving) {
    folder_ = fs::temp_directory_path() / ("sprite-bench-" + std::to_string(getpid()) + (moving ? "-m" : "-s"));
    fs::create_directories(folder_ / "data");
    setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    std::vector<uint8_t> png;
    EncodePng(kBenchSide, kBenchSide, BenchSpritePixels(), png);
    std::ofstream(folder_ / "sprite.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                 static_cast<std::streamsize>(png.size()));
    std::ofstream(folder_ / "main.qxml") << MainText(moving);
    RegisterAllClasses();
    engine_ = New<SomeEngine>(nullptr);
    applet_ = dynamic_cast<Applet*>(engine_->loadApplet((folder_ / "main.qxml").string()));
    if (!applet_) {
      std::fprintf(stderr, "the sprite game did not load\n");
      std::abort();
    }
  }
  ~SpriteGame() {
    engine_->Free();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  SpriteGame(const SpriteGame&) = delete;
  SpriteGame& operator=(const SpriteGame&) = delete;

  // One pass of the program's loop (its frame asks for the next), finished by GL.
  void frame() {
    applet_->runStep();
    glFinish();
  }
  // Where the first sprite's centre is now.
  float firstX() const {
    auto* sprite = dynamic_cast<PositionObject*>(applet_->childAt(0));
    return sprite ? sprite->position()->x() : -1;
  }

 private:
  static std::string MainText(bool moving) {
    std::string text = "<?xml version=\"1.0\"?>\n<Applet name=\"sprites\" width=\"640\" height=\"480\" "
                       "frameRate=\"0\" bkColor=\"#FF202020\" onTick=\"applet.update()\">\n";
    for (int i = 0; i < kSprites; ++i) {
      float x, y;
      BenchQuadPlace(i, x, y);
      text += "<Sprite name=\"s" + std::to_string(i) + "\" position.x=\"" + std::to_string(x + kSide / 2) +
              "\" position.y=\"" + std::to_string(y + kSide / 2) + "\" width=\"32\" height=\"32\" "
              "pixmap.fileName=\"sprite.png\"" + (moving ? std::string(" onTick=\"") + kMoveHandler + "\"" : "") +
              "/>\n";
    }
    return text + "</Applet>\n";
  }

  fs::path folder_;
  SomeEngine* engine_ = nullptr;
  Applet* applet_ = nullptr;
};

// The plain side: the host's window and GL context, kSprites quads drawn in
// one call, each moved by C the way the game's handlers move its sprites.
class PlainSprites {
 public:
  PlainSprites() : quads_(static_cast<unsigned>(host_.sprite()->deviceState().texture), true) {
    quads_.addSprites(kSprites);
    for (int i = 0; i < kSprites; ++i) {
      float y;
      BenchQuadPlace(i, x_.emplace_back(), y);
      y_.push_back(y);
    }
    host_.frame();
    dc_ = wglGetCurrentDC();
    context_ = wglGetCurrentContext();
  }
  void frame(bool moving) {
    wglMakeCurrent(dc_, context_);
    if (moving) {
      for (int i = 0; i < kSprites; ++i) {
        x_[i] = NextX(x_[i]);
        quads_.moveTo(i, x_[i], y_[i]);
      }
    }
    quads_.frame();
  }

 private:
  BenchHost host_{"ogl"};
  PlainQuads quads_;
  std::vector<float> x_, y_;
  HDC dc_ = nullptr;
  HGLRC context_ = nullptr;
};

BenchRatio GameOverPlain(bool moving, int frames) {
  PlainSprites plain;
  SpriteGame game(moving);
  game.frame();  // each side's first frame sets up what later frames reuse
  plain.frame(moving);
  const float startX = game.firstX();
  const BenchRatio ratio = AlternatingRatio(25, TimedFrames(frames, [&game] { game.frame(); }),
                                            TimedFrames(frames, [&plain, moving] { plain.frame(moving); }));
  // A game whose handlers did not run measures nothing.
  if (moving == (game.firstX() == startX)) {
    std::fprintf(stderr, "the sprites %s\n", moving ? "did not move" : "moved");
    std::abort();
  }
  return ratio;
}

void GameFrames(benchmark::State& state) {
  const bool moving = state.range(0) != 0;
  PlainSprites plain;  // the host registers the platform and devices the game needs
  SpriteGame game(moving);
  for (auto _ : state) game.frame();
  state.counters["sprites"] = kSprites;
}
BENCHMARK(GameFrames)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void PlainFrames(benchmark::State& state) {
  const bool moving = state.range(0) != 0;
  PlainSprites plain;
  for (auto _ : state) plain.frame(moving);
  state.counters["quads"] = kSprites;
}
BENCHMARK(PlainFrames)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Goals(benchmark::State& state) {
  BenchRatio moving, still;
  for (auto _ : state) {
    moving = GameOverPlain(true, 10);
    still = GameOverPlain(false, 10);
  }
  ReportGoal(state, "sprites_scripted_vs_gl", moving);
  ReportGoal(state, "sprites_static_vs_gl", still);
}
BENCHMARK(BM_Goals)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
