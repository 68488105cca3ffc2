/*
 * Wraps the host command that supplies a font family and turns a failure into the invalid UID.
 */
#include "attributes/OvFontLookup.h"

#include "model/TextCmds.h"

host::UID OvFindOrAddDocumentFont(host::Database* db, const std::wstring& family)
{
    if (!db || family.empty()) return host::kInvalidUID;
    host::UID uid = host::kInvalidUID;
    if (host::TextCmds::AddFontFamily(db, family, &uid) != host::kSuccess) return host::kInvalidUID;
    return uid;
}
