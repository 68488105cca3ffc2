/*
 * Writes the font family and, on Apply, finds or adds a matching font in the target document. It
 * works as a pair with the owner's "CFONTSTYLE" attribute: Write may reset that one and Apply may
 * replace its pending value, so this attribute has to run first in both directions. Apply tries
 * the exact family and face, then a substitute by PostScript name, then the family name alone,
 * moving on while no UID has been obtained.
 */
#include "attributes/OvCFontFaceAttr.h"

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvAttrValues.h"
#include "attributes/OvCharStyle.h"
#include "attributes/OvFontLookup.h"

#include "TernLog/TernLog.h"

#include "model/Compose.h"
#include "model/TextWorkspace.h"

bool OvCFontFaceAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    OvStyle* owner = GetStyle();
    OvAttributes* faceAttr = owner ? owner->FindAttribute(L"CFONTSTYLE") : nullptr;
    SetValueText(L"");
    const host::CompleteTextStyle* style = QueryStyleAt(index);
    if (style && !style->FontFamilyName().empty()) {
        const std::wstring& family = style->FontFamilyName();
        const std::wstring& face = style->FontFaceName();
        // If only the face goes from "Regular" to "Bold", the family text is unchanged and would
        // be skipped; clearing both last values lets both pass the change rule.
        if (faceAttr && (IsChanged(family) || faceAttr->IsChanged(face))) {
            Reset();
            faceAttr->Reset();
        }
        SetValueText(family);
    }
    return OvAttributes::Write(index, document, parent);
}

bool OvCFontFaceAttr::Apply(OvAttributeListPtr list)
{
    OvStyle* owner = GetStyle();
    OvAttributes* faceAttr = owner ? owner->FindAttribute(L"CFONTSTYLE") : nullptr;
    if (!IsPending() || !faceAttr) return IsPending();
    host::TextWorkspace* workspace = GetWorkspace();
    host::Database* db = workspace ? workspace->GetDataBase() : nullptr;
    if (!db) return IsPending();

    // Copies, since SetValue below overwrites both last values while the original family is still
    // needed for the final fallback and the log.
    const std::wstring family = GetLastValue(), face = faceAttr->GetLastValue();
    host::UID uid = host::kInvalidUID;
    host::FontManager& fonts = host::FontManager::Get();
    // An installed face whose family gets no document UID falls through to the next step as well.
    if (const host::FontFace* installed = fonts.FindFace(family, face))
        uid = OvFindOrAddDocumentFont(db, installed->family);
    if (uid == host::kInvalidUID) {
        auto* chars = dynamic_cast<OvCharStyle*>(owner);
        const std::wstring psName = chars ? chars->GetFontPSName(family, face) : std::wstring();
        if (const host::FontFace* substitute = fonts.FindByPostScriptName(psName)) {
            uid = OvFindOrAddDocumentFont(db, substitute->family);
            // The substitute's face is the one "CFONTSTYLE" applies next.
            SetValue(GetKeyword(), substitute->family);
            faceAttr->SetValue(faceAttr->GetKeyword(), substitute->style);
        }
    }
    if (uid == host::kInvalidUID) uid = OvFindOrAddDocumentFont(db, family);
    if (uid == host::kInvalidUID) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Font family \"" << family << L"\" not applied";
        return IsPending();
    }
    OvAddAttr(*list, ovattr::kFontUID, host::IID_ITEXTATTRUID, host::UIDValue{uid});
    return IsPending();
}
