// The document-side font lookup of the character attributes. Installed faces are found
// through host::FontManager (FindFace, FindByPostScriptName) and the names and style bits of
// a text's font through host::CompleteTextStyle.
#pragma once

#include "core/HostIds.h"

#include <string>

// The document's font family of this name, added when the document has none; 0 for an
// empty name or without a database.
host::UID OvFindOrAddDocumentFont(host::Database* db, const std::wstring& family);
