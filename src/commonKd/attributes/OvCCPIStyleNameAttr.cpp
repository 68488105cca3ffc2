/*
 * Writes which custom definition belongs to the character style at a text position. Write starts
 * from "off", builds the style's group path from the story's database and looks that path up in
 * the definitions that a replaceable function supplies. The base Write then applies the change
 * rule, so a stretch of equal values gives one instruction.
 */
#include "attributes/OvCCPIStyleNameAttr.h"

#include "OvEqualsNoCase.h"
#include "OvNumberFormat.h"
#include "TernGlobalData.h"

#include "model/Story.h"
#include "model/Style.h"
#include "model/StyleGroup.h"

namespace {
const std::map<int32_t, TernCustomPIData>& MasterDataDefinitions()
{
    return TernGlobalData::Instance().GetCustomPIData();
}
// Shared by all instances; it is called anew for each looked-up path, so no definitions are kept
// here.
OvCCPIStyleNameAttr::Definitions gDefinitions = &MasterDataDefinitions;
} // namespace

void OvCCPIStyleNameAttr::SetDefinitionsForTesting(Definitions definitions)
{
    gDefinitions = definitions ? definitions : &MasterDataDefinitions;
}

bool OvCCPIStyleNameAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    // "off" is not empty, so it passes the change rule and ends an earlier "on:" value once the
    // style no longer matches.
    SetValueText(L"off");
    const OvAttributeSource& source = GetAttributeSourceRef();
    host::Story* story = source ? source->GetStory() : nullptr;
    // An index equal to the story's length is already outside and stays "off".
    if (story && index >= 0 && index < story->Length()) {
        const std::wstring path = StylePath(story->GetDataBase(), story->CharStyleAt(index));
        if (!path.empty())
            if (std::optional<int32_t> id = FindDefinition(path, gDefinitions()))
                SetValueText(L"on:" + FormatInteger(*id));
    }
    return OvAttributes::Write(index, document, parent);
}

std::wstring OvCCPIStyleNameAttr::StylePath(host::Database* db, host::UID uid)
{
    if (!db || !db->IsValidUID(uid) || db->GetClass(uid) != host::kCharStyleBoss) return std::wstring();
    const host::Style* style = db->Get<host::Style>(uid);
    if (!style) return std::wstring();
    std::wstring path = style->GetName();
    // Nested groups have a parent group; the root group has none and adds nothing.
    for (host::UID g = style->Group(); g != host::kInvalidUID && db->IsValidUID(g);) {
        const host::StyleGroup* group = db->Get<host::StyleGroup>(g);
        // Stopping before the name is added keeps the root out of the path: "Title" becomes
        // "Sports/Title", then "Heads/Sports/Title", and the parentless root ends the loop.
        if (!group || group->Parent() == host::kInvalidUID) break;
        path = group->GetName() + L"/" + path;
        g = group->Parent();
    }
    return path;
}

std::optional<int32_t> OvCCPIStyleNameAttr::FindDefinition(const std::wstring& path,
                                                           const std::map<int32_t, TernCustomPIData>& definitions)
{
    // The map runs in ascending id order, so the first match has the smallest id.
    for (const auto& [id, definition] : definitions)
        if ((definition.GetKind() == 1 || definition.GetKind() == 2) && EqualsNoCase(definition.GetName(), path))
            return id;
    return std::nullopt;
}
