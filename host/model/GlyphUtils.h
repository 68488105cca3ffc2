// Glyphs of installed font faces and the characters they stand for.
#pragma once

#include "model/Compose.h"

#include <cstdint>

namespace host {

namespace GlyphUtils {
// The character that glyph `glyph` of `face` stands for: the lowest code point that the
// face's character map gives that glyph; 0 without a face, for a face that cannot be
// opened, or when no character maps to the glyph.
char32_t CharOfGlyph(const FontFace* face, uint32_t glyph);
// The glyph of character `c` in `face`; 0 (the missing glyph) when the face has none.
uint32_t GlyphOfChar(const FontFace* face, char32_t c);
} // namespace GlyphUtils

} // namespace host
