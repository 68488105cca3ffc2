// The font lookups of the character attributes, one function each: names of the font in a
// complete style, the style bits of a face, installed faces by names or PostScript name,
// and the document's font family by name.
#pragma once

#include "core/HostIds.h"
#include "model/TextAttributes.h"

#include <string>

namespace host {
struct FontFace;
}

// Family and face name of the font in `style` (the document's family, installed or missing,
// and the face name); false when the style names no family of `db`.
bool OvFontNamesOf(host::Database* db, const host::AttributeSet* style, std::wstring* family, std::wstring* face);

// Style bits of a face: 2 bold, 1 italic; from the installed face's name, or from the given
// face name's words when the font is missing.
int32_t OvFontStyleBits(const std::wstring& family, const std::wstring& face);

// The installed face of exactly this family and face name (case ignored); null when none.
const host::FontFace* OvFindInstalledFace(const std::wstring& family, const std::wstring& face);

// The installed face with this PostScript name; null when none.
const host::FontFace* OvFindFaceByPostScriptName(const std::wstring& postScriptName);

// The document's font family of this name, added when the document has none; 0 for an
// empty name or without a database.
host::UID OvFindOrAddDocumentFont(host::Database* db, const std::wstring& family);
