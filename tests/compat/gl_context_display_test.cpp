// GL contexts on windows: a frame cleared through a real context reads back.
#include <gtest/gtest.h>

#include "compat/win32/gdi.h"
#include "compat/win32/gl_context.h"
#include "compat/win32/test_hooks.h"
#include "tests/compat/message_recorder.h"

namespace {
using ClearColor = void (*)(float, float, float, float);
using Clear = void (*)(unsigned);
using GetString = const unsigned char* (*)(unsigned);
// OpenGL enum values, passed as plain unsigned numbers because the GL entry points are fetched by
// name through wglGetProcAddress rather than declared by a GL header.
constexpr unsigned kColorBufferBit = 0x4000;
constexpr unsigned kVersion = 0x1F02;

// Follows a window's GL output end to end: a pixel format is set on the window's DC, a context is
// created and made current, the frame is cleared through entry points fetched by name and
// presented with SwapBuffers, and the test hooks then read the presented frame back.
TEST(compatGLContext, FrameClearedThroughTheContextIsWhatTheWindowShows) {
  MessageRecorder recorder;
  HWND w = recorder.make(WS_POPUP, 0, 0, 0, 32, 16);
  HDC dc = GetDC(w);
  // A second GetDC on the same window must return the same handle, because the pixel format and
  // the context below are tied to that handle.
  EXPECT_EQ(GetDC(w), dc);
  PIXELFORMATDESCRIPTOR wanted;
  int format = ChoosePixelFormat(dc, &wanted);
  ASSERT_EQ(format, 1);
  ASSERT_TRUE(SetPixelFormat(dc, format, &wanted));
  PIXELFORMATDESCRIPTOR described;
  // DescribePixelFormat returns the highest format index, so 1 here means the DC offers a single
  // format.
  EXPECT_EQ(DescribePixelFormat(dc, format, sizeof(described), &described), 1);
  EXPECT_EQ(described.cAlphaBits, 8);
  HGLRC context = wglCreateContext(dc);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);  // made, not made current
  ASSERT_TRUE(wglMakeCurrent(dc, context));
  EXPECT_EQ(wglGetCurrentContext(), context);
  EXPECT_EQ(wglGetCurrentDC(), dc);
  auto version = reinterpret_cast<GetString>(wglGetProcAddress("glGetString"));
  ASSERT_NE(version, nullptr);
  // Only a non-null version string is required; its text is not checked.
  EXPECT_NE(version(kVersion), nullptr);
  auto clearColor = reinterpret_cast<ClearColor>(wglGetProcAddress("glClearColor"));
  auto clear = reinterpret_cast<Clear>(wglGetProcAddress("glClear"));
  ASSERT_TRUE(clearColor && clear);
  // Capture is switched on before drawing, so the SwapBuffers below leaves a frame for LastFrame
  // to return.
  win32_test::CaptureFrames(w, true);
  clearColor(1.0f, 0.0f, 0.0f, 1.0f);
  clear(kColorBufferBit);
  ASSERT_TRUE(SwapBuffers(dc));
  auto frame = win32_test::LastFrame(w);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width, 32);
  EXPECT_EQ(frame->height, 16);
  // Frame pixels compare as 0xAARRGGBB words, so opaque red from clearColor(1, 0, 0, 1) is
  // 0xFFFF0000. Index 0 and index 32 * 16 - 1 = 511 are the first and last pixels, so the clear
  // covered the whole 32 by 16 surface.
  EXPECT_EQ(frame->pixels[0], 0xFFFF0000u);
  EXPECT_EQ(frame->pixels[32 * 16 - 1], 0xFFFF0000u);
  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_TRUE(wglDeleteContext(context));
  // A second delete of the same handle fails.
  EXPECT_FALSE(wglDeleteContext(context));
}

// Display lists are made in the first context and looked up from the second, which was created
// with the first as its share context.
TEST(compatGLContext, SharedContextSeesTheSameObjects) {
  MessageRecorder recorder;
  HWND w = recorder.make(WS_POPUP, 0, 0, 0, 8, 8);
  HDC dc = GetDC(w);
  HGLRC first = wglCreateContext(dc);
  HGLRC second = wglCreateContextAttribsARB(dc, first, nullptr);
  ASSERT_NE(second, nullptr);
  using GenLists = unsigned (*)(int);
  using IsList = unsigned char (*)(unsigned);
  using NewList = void (*)(unsigned, unsigned);
  using EndList = void (*)();
  ASSERT_TRUE(wglMakeCurrent(dc, first));
  auto genLists = reinterpret_cast<GenLists>(wglGetProcAddress("glGenLists"));
  auto newList = reinterpret_cast<NewList>(wglGetProcAddress("glNewList"));
  auto endList = reinterpret_cast<EndList>(wglGetProcAddress("glEndList"));
  auto isList = reinterpret_cast<IsList>(wglGetProcAddress("glIsList"));
  // One list name is reserved; newList and endList then define it, empty, so that glIsList can
  // report it.
  unsigned list = genLists(1);
  newList(list, 0x1300);
  endList();
  ASSERT_TRUE(wglMakeCurrent(dc, second));
  // isList was fetched while the first context was current and is called here under the second;
  // true means the list name is seen through the share.
  EXPECT_TRUE(isList(list));
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(second);
  wglDeleteContext(first);
}

// A window resized while its context is current draws into a surface of its
// new size: what lies beyond it is no longer there to clear, read or present.
TEST(compatGLContext, AResizedWindowsContextDrawsAtTheNewSize) {
  MessageRecorder recorder;
  HWND w = recorder.make(WS_POPUP, 0, 0, 0, 64, 48);
  HDC dc = GetDC(w);
  HGLRC context = wglCreateContext(dc);
  ASSERT_TRUE(wglMakeCurrent(dc, context));
  // The window shrinks from 64 by 48 to 32 by 16 while its context stays current, and nothing is
  // made again before drawing.
  ASSERT_TRUE(SetWindowPos(w, nullptr, 0, 0, 32, 16, SWP_NOMOVE | SWP_NOZORDER));
  EXPECT_EQ(wglGetCurrentContext(), context);
  auto clearColor = reinterpret_cast<ClearColor>(wglGetProcAddress("glClearColor"));
  auto clear = reinterpret_cast<Clear>(wglGetProcAddress("glClear"));
  auto readPixels = reinterpret_cast<void (*)(int, int, int, int, unsigned, unsigned, void*)>(wglGetProcAddress("glReadPixels"));
  ASSERT_TRUE(clearColor && clear && readPixels);
  clearColor(0.0f, 0.0f, 1.0f, 1.0f);
  clear(kColorBufferBit);
  // Reads one pixel as four bytes into a word preset to a marker, so a position with no pixel
  // shows up as the marker left unchanged.
  auto pixelAt = [&](int x, int y) {
    uint32_t rgba = 0x12345678;  // left alone where no pixel is
    readPixels(x, y, 1, 1, 0x1908, 0x1401, &rgba);
    return rgba;
  };
  // The bytes come back as R, G, B, A, so on a little-endian host opaque blue (0, 0, 255, 255)
  // reads as 0xFFFF0000; (31, 15) is the last pixel of the new size.
  EXPECT_EQ(pixelAt(31, 15), 0xFFFF0000u);  // blue, opaque
  // (40, 20) lies inside the old 64 by 48 surface but past the new width, and (20, 30) lies past
  // the new height; both leave the marker.
  EXPECT_EQ(pixelAt(40, 20), 0x12345678u);
  EXPECT_EQ(pixelAt(20, 30), 0x12345678u);
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context);
}

// A memory DC made without a window gets no pixel format and no context.
TEST(compatGLContext, OnlyWindowContextsCarryGL) {
  HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_EQ(ChoosePixelFormat(memory, nullptr), 0);
  EXPECT_EQ(wglCreateContext(memory), nullptr);
  DeleteDC(memory);
  // Extension lookup by name works with no context made current in this test.
  EXPECT_NE(wglGetProcAddress("wglSwapIntervalEXT"), nullptr);
}
}  // namespace
