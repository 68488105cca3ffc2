/*
 * Converts between the language UID of a run and a locale name. Write resolves the UID in the
 * story's database and looks up the language's numeric ID in the header's table. Apply goes the
 * other way, from name to ID to a UID in the target document. Both walk the same table, so a
 * listed locale keeps its ID in both directions.
 */
#include "attributes/OvCLanguageAttr.h"

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvAttrValues.h"
#include "attributes/TernLanguages.h"

#include "model/Language.h"
#include "model/TextWorkspace.h"

bool OvCLanguageAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    const OvAttributeSource& source = GetAttributeSourceRef();
    host::Database* db = source ? source->GetRef().db : nullptr;
    const std::optional<host::AttrValue> value = db ? QueryRunAttribute(index, ovattr::kLanguage) : std::nullopt;
    const host::UIDValue* uid = value ? std::get_if<host::UIDValue>(&*value) : nullptr;
    const host::Language* language = uid && db->IsValidUID(uid->uid) ? db->Get<host::Language>(uid->uid) : nullptr;
    if (language) {
        const int16_t id = language->GetLanguageID();
        std::wstring text = language->GetName();
        // The low byte of the ID is the primary part and the high byte the secondary: 0x040D gives
        // 13 and 4, which is en_GB.
        for (const Locale& locale : kLocaleLanguageIds)
            if (locale.primary == (id & 0xFF) && locale.secondary == static_cast<int16_t>(id >> 8)) {
                text = locale.name;
                break;
            }
        SetValueText(text);
    }
    return OvAttributes::Write(index, document, parent);
}

bool OvCLanguageAttr::Apply(OvAttributeListPtr list)
{
    if (!IsPending()) return false;
    // The document read into: the story's, else the context's.
    host::UIDRef doc = GetAttributeSourceRef() ? GetAttributeSourceRef()->GetRef() : host::UIDRef();
    if (!doc.db)
        if (host::TextWorkspace* workspace = GetWorkspace()) doc = workspace->GetRef();
    const std::wstring& pending = GetLastValue();
    host::UID uid = host::kInvalidUID;
    for (const Locale& locale : kLocaleLanguageIds)
        if (pending == locale.name) {
            // For de_DE this is 1 * 256 + 19 = 275.
            uid = FindOrAddLanguageById(doc, static_cast<int16_t>(locale.secondary * 256 + locale.primary));
            break;
        }
    // Reached for a text outside the table, and also for a listed locale whose ID search found
    // nothing.
    if (uid == host::kInvalidUID) uid = FindOrAddLanguageByName(doc, pending);
    if (uid != host::kInvalidUID) OvAddAttr(*list, ovattr::kLanguage, host::IID_ITEXTATTRUID, host::UIDValue{uid});
    return IsPending();
}
