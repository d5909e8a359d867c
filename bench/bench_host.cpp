/*
 * Sets up the drawing benchmarks' shared window and device and two ways of drawing the same
 * sprites. BenchHost's constructor registers the platform, devices and fonts, then opens the
 * window, creates the named device on it and fills the sprite. Each render then goes through
 * drawScene, which runs the scene or the default quads. PlainQuads builds one interleaved vertex
 * array and draws it in a single GL call, saving and restoring GL state around the draw.
 */
#include "bench/bench_host.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>

#include "compat/win32/gdi.h"
#include "compat/win32/gl_context.h"
#include "platform/device.h"
#include "platform/device_registry.h"
#include "platform/fonts/fonts_registration.h"
#include "platform/win32/platform_win32.h"

// Opaque and half-transparent texels in a checkerboard, coloured by place.
std::vector<uint32_t> BenchSpritePixels() {
  std::vector<uint32_t> pixels(kBenchSide * kBenchSide);
  for (int y = 0; y < kBenchSide; ++y) {
    for (int x = 0; x < kBenchSide; ++x) {
      // Alpha follows the parity of x + y, while red and green grow by 8 per column and row,
      // staying within a byte up to 31. For x 3, y 2 the sum is odd, giving 0xFF181000.
      uint32_t alpha = (x + y) % 2 ? 0xFF : 0x80;
      pixels[y * kBenchSide + x] =
          (alpha << 24) | (static_cast<uint32_t>(x * 8) << 16) | (static_cast<uint32_t>(y * 8) << 8);
    }
  }
  return pixels;
}

void BenchQuadPlace(int i, float& x, float& y) {
  // Coordinates are taken modulo the window size less the sprite side (608 and 448), so every quad
  // lies wholly inside the window. For i 20, x is 740 % 608 = 132 and y is 1060 % 448 = 164.
  x = static_cast<float>((i * 37) % (kBenchWidth - kBenchSide));
  y = static_cast<float>((i * 53) % (kBenchHeight - kBenchSide));
}

BenchHost::BenchHost(const char* deviceName) {
  // Passing 0 as the last argument keeps any value the caller already set.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  RegisterPlatformDevices();
  RegisterWin32Platform();
  RegisterFonts();
  platform_ = New<TPlatformWin32>();
  window_ = platform_->CreateWindow(this, "BenchWnd", W("bench"), TWindowKind::Framed, kBenchWidth, kBenchHeight, 0, 0);
  const auto index = static_cast<size_t>(FindDeviceClass(AnsiToWide(deviceName)));
  device_ = CreateDeviceOfClass(DeviceClasses().at(index), window_, this);
  sprite_ = device_->CreatePixmap(kBenchSide, kBenchSide);
  uint32_t* bits = nullptr;
  int32_t pitch = 0;
  const std::vector<uint32_t> pixels = BenchSpritePixels();
  // If the lock fails, the sprite keeps whatever contents the device created it with.
  if (device_->LockPixmapRectARGB(sprite_, {0, 0, kBenchSide, kBenchSide}, false, bits, pitch)) {
    std::copy(pixels.begin(), pixels.end(), bits);
    device_->UnlockPixmap(sprite_);
  }
}

BenchHost::~BenchHost() {
  // Torn down in reverse order of creation: the device goes before the window it was created on,
  // and the platform goes last.
  device_->Free();
  platform_->DestroyWindow(window_);
  platform_->Free();
}

void BenchHost::drawScene(TDevice* device) {
  device->SetRenderState(rs2D);
  device->SetRenderState(rsBlendAlpha);
  if (scene) {
    scene(*device);
  } else {
    drawQuads(*device);
  }
}

void BenchHost::drawQuads(TDevice& device, int count, TRenderState filter) {
  // A white colour under texture modulation leaves the sprite's texels unchanged.
  device.SetColor(0xFFFFFFFF);
  device.SetPixmap(0, sprite_);
  device.SetRenderState(filter);
  device.SetRenderState(rsTextureModulate);
  for (int i = 0; i < count; ++i) {
    float x, y;
    BenchQuadPlace(i, x, y);
    device.DrawPixmapAt(sprite_, x, y);
  }
}

void BenchHost::frame() {
  device_->Render();
  // Waiting for GL here makes a timed frame include the rasterising, not just the queued commands.
  // PlainQuads::frame does the same before swapping.
  glFinish();
  device_->Present();
}

void PlainQuads::add(float x, float y, float w, float h, float u0, float v0, float u1, float v1) {
  // Corners go top-left, top-right, bottom-right, bottom-left. GL_QUADS in frame takes them four
  // at a time, and moveTo relies on this order.
  vertices_.push_back({x, y, 0, {255, 255, 255, 255}, u0, v0});
  vertices_.push_back({x + w, y, 0, {255, 255, 255, 255}, u1, v0});
  vertices_.push_back({x + w, y + h, 0, {255, 255, 255, 255}, u1, v1});
  vertices_.push_back({x, y + h, 0, {255, 255, 255, 255}, u0, v1});
}

void PlainQuads::moveTo(int i, float x, float y) {
  Vertex* quad = &vertices_.at(static_cast<size_t>(i) * 4);
  // Width and height are read back from the quad's own corners, so only its position changes. at()
  // throws for an i past the last quad.
  const float w = quad[1].x - quad[0].x, h = quad[3].y - quad[0].y;
  quad[0].x = quad[3].x = x;
  quad[1].x = quad[2].x = x + w;
  quad[0].y = quad[1].y = y;
  quad[2].y = quad[3].y = y + h;
}

void PlainQuads::addSprites(int count) {
  vertices_.reserve(vertices_.size() + static_cast<size_t>(count) * 4);
  for (int i = 0; i < count; ++i) {
    float x, y;
    BenchQuadPlace(i, x, y);
    constexpr auto side = static_cast<float>(kBenchSide);
    add(x, y, side, side, 0, 0, 1, 1);
  }
}

void PlainQuads::frame() {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  glActiveTexture(GL_TEXTURE0);
  glClientActiveTexture(GL_TEXTURE0);
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // Putting the top at 0 and the bottom at the height makes y grow downward, matching
  // BenchQuadPlace's coordinates.
  glOrtho(0, kBenchWidth, kBenchHeight, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glViewport(0, 0, kBenchWidth, kBenchHeight);
  glClearColor(0.125f, 0.125f, 0.125f, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glDisable(GL_ALPHA_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture_);
  const GLint filter = linear_ ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  // All three pointers step by sizeof(Vertex) through the one interleaved array.
  glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &vertices_[0].x);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), vertices_[0].colour);
  glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices_[0].u);
  glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices_.size()));
  glFinish();
  SwapBuffers(wglGetCurrentDC());
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  glPopClientAttrib();
  glPopAttrib();
}
