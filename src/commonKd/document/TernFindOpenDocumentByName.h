// Looking up an open document by name.
#pragma once

#include "document/KdDocument.h"

#include <string>

// The first open document, in the host's order, whose name equals `name` exactly
// (case-sensitive); a null wrapper when none.
KdDocument TernFindOpenDocumentByName(const std::wstring& name);
