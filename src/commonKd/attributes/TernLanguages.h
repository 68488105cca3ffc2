// Languages of a document found by host language ID or by name, copied from the
// application's languages when the document lacks them. `doc` is any object of the
// document's database. Failures give UID 0; nothing is reported.
#pragma once

#include "core/HostIds.h"

#include <cstdint>
#include <string>

// The document's language with `id`. When only the application knows it, it is first added
// to the document with the add-language command (one undo step).
[[nodiscard]] host::UID FindOrAddLanguageById(const host::UIDRef& doc, int16_t id);

// The same by name: the first language (language ID not 0) whose name equals `name` exactly,
// in the document's list, else in the application's list, added to the document as above.
[[nodiscard]] host::UID FindOrAddLanguageByName(const host::UIDRef& doc, const std::wstring& name);
