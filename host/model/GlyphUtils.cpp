#include "model/GlyphUtils.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace host {

namespace {
// One face of a font file, open for the lifetime of the object.
class OpenedFace {
public:
    explicit OpenedFace(const FontFace* f)
    {
        if (!f || FT_Init_FreeType(&mLib)) return;
        if (FT_New_Face(mLib, f->file.c_str(), f->index, &mFace)) mFace = nullptr;
    }
    ~OpenedFace()
    {
        if (mFace) FT_Done_Face(mFace);
        if (mLib) FT_Done_FreeType(mLib);
    }
    OpenedFace(const OpenedFace&) = delete;
    OpenedFace& operator=(const OpenedFace&) = delete;
    FT_Face Get() const { return mFace; }

private:
    FT_Library mLib = nullptr;
    FT_Face mFace = nullptr;
};
} // namespace

char32_t GlyphUtils::CharOfGlyph(const FontFace* face, uint32_t glyph)
{
    OpenedFace opened(face);
    FT_Face f = opened.Get();
    if (!f || glyph == 0) return 0;
    // The character map in code point order: the first hit is the lowest code point.
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(f, &index); index != 0; c = FT_Get_Next_Char(f, c, &index))
        if (index == glyph) return static_cast<char32_t>(c);
    return 0;
}

uint32_t GlyphUtils::GlyphOfChar(const FontFace* face, char32_t c)
{
    OpenedFace opened(face);
    return opened.Get() ? FT_Get_Char_Index(opened.Get(), c) : 0;
}

} // namespace host
