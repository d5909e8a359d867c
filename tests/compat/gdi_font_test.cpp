// GDI text on FreeType and fontconfig: the metrics and widths the atlas
// rasteriser places glyphs by, and the coverage it draws, also for scripts
// the family's face lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "compat/win32/font.h"

namespace {

// A memory DC with a top-down 32-bit DIB of width by height pixels selected into it, and a font
// chosen by family, size, weight and italic. Text is drawn white with no background, so each
// pixel's bytes read as coverage. The fields are public so tests can reach the DC, the bits and
// the font; the destructor deletes all three.
struct TextCanvas {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = nullptr;
  HFONT font = nullptr;
  uint32_t* bits = nullptr;
  int width, height;

  // size becomes CreateFontA's height: a negative value is the em size in pixels, a positive one
  // the cell height.
  TextCanvas(const char* family, int size, int weight = FW_NORMAL, bool italic = false, int w = 96, int h = 48)
      : width(w), height(h) {
    font = CreateFontA(size, 0, 0, 0, weight, italic, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       ANTIALIASED_QUALITY, DEFAULT_PITCH, family);
    BITMAPINFO info;
    info.bmiHeader.biWidth = w;
    // A negative height makes the rows run top-down, so bits[y * width + x] is pixel (x, y)
    // counted from the top left.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biBitCount = 32;
    void* memory = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<uint32_t*>(memory);
    SelectObject(dc, bitmap);
    SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
  }
  ~TextCanvas() {
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteObject(font);
  }
  TEXTMETRICA metrics() {
    TEXTMETRICA m;
    EXPECT_TRUE(GetTextMetricsA(dc, &m));
    return m;
  }
  // The string's whole-pixel width as GDI lays it out; tests compare it with the sum of the
  // characters' widths.
  int advance(const std::u16string& text) {
    SIZE size;
    EXPECT_TRUE(GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size));
    return size.cx;
  }
  ABCFLOAT abc(char16_t c) {
    ABCFLOAT widths;
    EXPECT_TRUE(GetCharABCWidthsFloatW(dc, c, c, &widths));
    return widths;
  }
  void draw(int x, int y, const std::u16string& text) {
    ASSERT_TRUE(TextOutW(dc, x, y, text.data(), static_cast<int>(text.size())));
  }
  // Coverage of a pixel (the blue byte); red, green and blue must agree.
  int at(int x, int y) {
    // White text must give equal bytes; unequal bytes would mean coloured subpixel output.
    uint32_t p = bits[y * width + x];
    EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
    EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
    return static_cast<int>(p & 0xFF);
  }
  // The box around every inked pixel: left, top, right, bottom (exclusive).
  std::vector<int> inkBox(int& count) {
    // The box starts inverted, with left at width and right at 0. A blank canvas therefore returns
    // {width, height, 0, 0} with count 0, and a single inked pixel at (5, 2) gives {5, 2, 6, 3}.
    std::vector<int> box = {width, height, 0, 0};
    count = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (!at(x, y)) continue;
        count += 1;
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1), std::max(box[3], y + 1)};
      }
    }
    return box;
  }
};

// For each family at em 16, checks four things. The height is ascent plus descent, within 16 to
// 22. Each character's A + B + C equals its single-character advance, with ink width B above 0.
// The string's advance equals the sum of these, so no pair is kerned.
TEST(compatGdiFont, WidthsAndMetricsAgreeForEveryFamily) {
  for (const char* family : {"arial", "times new roman", "courier new", "DejaVu Sans"}) {
    SCOPED_TRACE(family);
    TextCanvas canvas(family, -16);
    ASSERT_NE(canvas.font, nullptr);
    TEXTMETRICA m = canvas.metrics();
    EXPECT_EQ(m.tmHeight, m.tmAscent + m.tmDescent);
    EXPECT_GE(m.tmHeight, 16);
    EXPECT_LE(m.tmHeight, 22);
    int sum = 0;
    for (char16_t c : std::u16string(u"Hg.\u0416")) {
      ABCFLOAT abc = canvas.abc(c);
      EXPECT_FLOAT_EQ(abc.abcfA + abc.abcfB + abc.abcfC, static_cast<float>(canvas.advance(std::u16string(1, c))));
      EXPECT_GT(abc.abcfB, 0);
      sum += canvas.advance(std::u16string(1, c));
    }
    EXPECT_EQ(canvas.advance(u"Hg.\u0416"), sum);
  }
}

TEST(compatGdiFont, FamiliesResolveToMetricCompatibleFaces) {
  // Arial's "H" advances 1479/2048 em, Times New Roman's 1479, Courier New's
  // every glyph 1229; DejaVu Sans (the fallback) would give 1540.
  TextCanvas arial("Arial", -100), times("Times New Roman", -100), courier("courier new", -100);
  // At em 100, 1479/2048 em is 72.2 pixels and 1229/2048 em is 60.0. Within 1 pixel, these values
  // single out the named faces rather than the fallback's 75.
  EXPECT_NEAR(arial.advance(u"H"), 72, 1);
  EXPECT_NEAR(times.advance(u"H"), 72, 1);
  EXPECT_NEAR(courier.advance(u"H"), 60, 1);
  // Equal advances for the narrowest and the widest letters show a monospaced face.
  EXPECT_EQ(courier.advance(u"iiii"), courier.advance(u"WWWW"));
  // A positive height is the cell: ascent + descent.
  TextCanvas cell("arial", 30);
  EXPECT_EQ(cell.metrics().tmHeight, 30);
}

TEST(compatGdiFont, TextIsDrawnTopAlignedInGreyscaleCoverage) {
  TextCanvas canvas("arial", -20);
  // y 3 is where the cell's top goes, not the baseline. The ink must start at or below row 3 and
  // end within 3 rows above 3 + ascent, since O has no descender. Horizontally it must start at x
  // plus the A width and span the B width.
  canvas.draw(10, 3, u"O");
  int count = 0;
  std::vector<int> box = canvas.inkBox(count);
  ABCFLOAT abc = canvas.abc(u'O');
  TEXTMETRICA m = canvas.metrics();
  EXPECT_EQ(box[0], 10 + static_cast<int>(abc.abcfA));
  EXPECT_EQ(box[2] - box[0], static_cast<int>(abc.abcfB));
  EXPECT_GE(box[1], 3);
  EXPECT_LE(box[3], 3 + m.tmAscent);  // no descender
  EXPECT_GT(box[3], 3 + m.tmAscent - 3);
  // Fully and partly covered pixels are counted separately, to check that edges are greyscale
  // rather than one-bit.
  int full = 0, partial = 0;
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      int c = canvas.at(x, y);
      full += c == 255;
      partial += c > 0 && c < 255;
    }
  }
  EXPECT_GT(full, 10);
  EXPECT_GT(partial, 10);
}

TEST(compatGdiFont, BoldAndItalicShowWhetherTheFaceHasThemOrNot) {
  // Without an italic face of the family (as with fonts-dejavu-core alone)
  // the upright face is slanted; either way the stem leans.
  TextCanvas upright("DejaVu Serif", -32), slanted("DejaVu Serif", -32, FW_NORMAL, true);
  TextCanvas regular("arial", -32), bold("arial", -32, FW_BOLD);
  for (TextCanvas* canvas : {&upright, &slanted, &regular, &bold}) canvas->draw(8, 4, u"l");
  // Finds the first pixel above 128 at a quarter and at three quarters of the ink height. An
  // upright l gives 0; an italic one leaning right gives a larger x higher up, so the difference
  // is positive.
  auto lean = [](TextCanvas& canvas) {
    int count = 0;
    std::vector<int> box = canvas.inkBox(count);
    int high = box[1] + (box[3] - box[1]) / 4, low = box[1] + (box[3] - box[1]) * 3 / 4;
    auto firstInk = [&](int row) {
      for (int x = 0; x < canvas.width; ++x) {
        if (canvas.at(x, row) > 128) return x;
      }
      return -1;
    };
    return firstInk(high) - firstInk(low);
  };
  EXPECT_EQ(lean(upright), 0);
  EXPECT_GE(lean(slanted), 2);
  int regularInk = 0, boldInk = 0;
  regular.inkBox(regularInk);
  bold.inkBox(boldInk);
  // Bold needs more than 5/4 of the regular ink count, for example more than 125 pixels against
  // 100.
  EXPECT_GT(boldInk, regularInk * 5 / 4);
  EXPECT_EQ(bold.metrics().tmWeight, FW_BOLD);
}

// A character as FreeType renders it at `em` pixels in each installed face that has it: the
// bitmap's left and top from the pen on the baseline, its size and its coverage.
struct Rendering {
  int left, top;
  unsigned width, rows;
  std::vector<uint8_t> coverage;
};
// Asks fontconfig for every installed face whose charset holds c; for U+4E2D the query is
// ":charset=4e2d". Each face is loaded with FreeType at em pixels as an outline and rendered in
// 8-bit greyscale, and faces FreeType cannot open are skipped. Rows are copied without the pitch
// padding, so the coverage holds width bytes per row.
std::vector<Rendering> RenderedByEachFace(char16_t c, int em) {
  std::vector<Rendering> renderings;
  char query[32];
  std::snprintf(query, sizeof query, ":charset=%x", static_cast<unsigned>(c));
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query));
  FcObjectSet* fields = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
  FcFontSet* found = FcFontList(nullptr, pattern, fields);
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  for (int i = 0; found && i < found->nfont; ++i) {
    FcChar8* file = nullptr;
    int index = 0;
    FT_Face face = nullptr;
    FcPatternGetString(found->fonts[i], FC_FILE, 0, &file);
    FcPatternGetInteger(found->fonts[i], FC_INDEX, 0, &index);
    if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) != 0) continue;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
    FT_Load_Char(face, c, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL);
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    const FT_Bitmap& b = face->glyph->bitmap;
    Rendering& r = renderings.emplace_back(face->glyph->bitmap_left, face->glyph->bitmap_top, b.width, b.rows);
    for (unsigned y = 0; y < b.rows; ++y) r.coverage.insert(r.coverage.end(), b.buffer + y * b.pitch, b.buffer + y * b.pitch + b.width);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  if (found) FcFontSetDestroy(found);
  FcObjectSetDestroy(fields);
  FcPatternDestroy(pattern);
  return renderings;
}

TEST(compatGdiFont, CharactersTheFamilyLacksComeFromAFaceThatHasThem) {
  const std::u16string line = u"\u4E2D\u6587\u65E5\u672C\u8A9E";  // Chinese and Japanese
  const std::vector<Rendering> expected = RenderedByEachFace(line[0], 20);
  // An empty list means no installed face has the first character, so no comparison could pass and
  // the test stops here.
  ASSERT_FALSE(expected.empty()) << "no CJK face installed (scripts/install_deps.sh installs one)";
  for (const char* family : {"arial", "times new roman", "courier new"}) {
    SCOPED_TRACE(family);
    TextCanvas canvas(family, -20, FW_NORMAL, false, 120, 40);
    canvas.draw(0, 0, line);
    int ink = 0;
    canvas.inkBox(ink);
    EXPECT_GT(ink, 500);
    // The first character's pixels are those of a face that has it.
    EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](const Rendering& r) {
      std::vector<uint8_t> drawn;
      for (unsigned i = 0; i < r.rows * r.width; ++i) {
        // Places each FreeType pixel on the canvas with the pen at x 0 and the baseline at ascent.
        // Because bitmap_top counts up from the baseline, row i / width lands at ascent - top + i
        // / width. The test passes if any face's coverage matches pixel for pixel.
        drawn.push_back(canvas.at(r.left + i % r.width, canvas.metrics().tmAscent - r.top + i / r.width));
      }
      return drawn == r.coverage;
    }));
  }
}

TEST(compatGdiFont, ADeletedFontIsNoLongerUsable) {
  TextCanvas canvas("arial", -12);
  // After the font selected into the DC is deleted, both the metrics call and drawing must fail.
  EXPECT_TRUE(DeleteObject(canvas.font));
  TEXTMETRICA m;
  EXPECT_FALSE(GetTextMetricsA(canvas.dc, &m));
  EXPECT_FALSE(TextOutW(canvas.dc, 0, 0, u"x", 1));
  // Cleared so the destructor does not delete the same handle a second time.
  canvas.font = nullptr;
}

}  // namespace
