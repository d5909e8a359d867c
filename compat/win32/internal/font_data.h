#pragma once
// A font handle: one FreeType face at one pixel size, with the styles the
// face lacks made up (emboldened outlines, slanted outlines). A character
// the face lacks comes from the face fontconfig offers for it, at the same
// size (as Windows links fonts for other scripts).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compat/win32/internal/handles.h"

struct FontFace;

// One rendered glyph: coverage bytes, rows top-down.
struct RenderedGlyph {
  int left = 0;     // from the pen to the first column
  int top = 0;      // from the baseline up to the first row
  int width = 0;
  int rows = 0;
  int advance = 0;  // whole pixels
  std::vector<uint8_t> coverage;
};

// A face at the font's size, with the styles it lacks made up.
struct StyledFace {
  std::shared_ptr<FontFace> face;
  bool syntheticBold = false;
  bool syntheticItalic = false;
};

struct FontObject : HandleObject {
  static constexpr HandleKind kKind = HandleKind::Font;
  FontObject() : HandleObject(kKind) {}
  ~FontObject() override;

  StyledFace main;
  std::string family;
  int em = 0;  // pixels
  int weight = 400;
  bool italic = false;
  // The face's name as GetTextFace gives it: the family asked for when the
  // system has it (or a face configured to stand for it, as Liberation Sans
  // for Arial), else the family of the default face that stands in.
  std::string faceName;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int averageWidth = 0;
  int maxWidth = 0;

  // The glyph of a character: from the font's face, else from the face
  // fontconfig offers for it, else the face's missing-glyph box.
  const RenderedGlyph& glyph(uint32_t code);

 private:
  const StyledFace& faceFor(uint32_t code);

  std::vector<std::pair<uint32_t, RenderedGlyph>> cache_;
  std::vector<StyledFace> fallbacks_;  // opened as characters needed them
};

// Opens the face fontconfig matches for the family and style at a size:
// negative height = em size in pixels, positive = ascent + descent.
std::shared_ptr<FontObject> OpenFont(const std::string& family, int height, int weight, bool italic);
