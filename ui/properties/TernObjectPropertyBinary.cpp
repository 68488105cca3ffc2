/*
 * Describes binaries to the property grid and the filter form. The constructor hands BinaryRows
 * and BinaryEditable to the row template as function pointers, then adds the two filter fields.
 * The rows and the edit rule meet only through the key strings, so a key changed in one must be
 * changed in the other.
 */
#include "TernObjectPropertyBinary.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "TernGlobalData.h"
#include "TernItemKinds.h"
#include "TernPrivileges.h"

namespace {

void BinaryRows(TernObjectPropertyRows<TernItemBinary>& kind, std::vector<TernProperty>& list, const TernItem* item,
                const TernItemBinary& binary)
{
    TernGlobalData& global = TernGlobalData::Instance();
    kind.AddRow(list, item, TernProperty::kText, L"Checked out by", "Binary.Checkoutby", binary.GetCheckedoutBy());
    kind.AddRow(list, item, TernProperty::kText, L"File name", "Binary.FileName", binary.GetFileName());
    std::vector<TernPropertyChoice> types;
    // The map's key becomes the choice's id, so GetFileTypeId can pick the current entry.
    for (const auto& [id, type] : global.GetBinaryFileTypes())
        types.push_back({id, type.GetName()});
    if (!types.empty())
        kind.AddChoiceRow(list, item, L"File Type", "Binary.ID_BINFILETYPE", std::move(types), binary.GetFileTypeId(),
                          true);
    std::vector<TernPropertyChoice> stages;
    // Stages are looked up by the binary's file type; a type without stages gets no Stage row.
    for (const TernBinaryStageData& stage : global.GetBinaryStages(binary.GetFileTypeId()))
        stages.push_back({stage.GetId(), stage.GetName()});
    if (!stages.empty())
        kind.AddChoiceRow(list, item, L"Stage", "Binary.Stage", std::move(stages), binary.GetStageId());
}

bool BinaryEditable(const std::string& key, const TernItemBinary&)
{
    if (key == "Binary.Checkoutby" || key == "Binary.FileName")
        return false;
    if (key == "Binary.Stage")
        return TernPrivileges::Instance().HasPrivilege(tern::priv::kBinaryStage, 0, 0);
    if (key == "Binary.ID_BINFILETYPE")
        return TernPrivileges::Instance().HasPrivilege(tern::priv::kBinaryFileType, 0, 0);
    // A key not named above passes, so a new read-only row needs its own test here.
    return true;
}

} // namespace

TernObjectPropertyBinary::TernObjectPropertyBinary()
    : TernObjectPropertyRows(Spec{L"Binary", &BinaryRows, &BinaryEditable})
{
    TernObjectPropertyBinary::BuildFilterFields();
}

void TernObjectPropertyBinary::BuildFilterFields()
{
    // Filter keys carry no "Binary." prefix, unlike the row keys.
    AddFilterField(
        TernProperty(TernProperty::kText, Label(L"Checked out by"), "Checkoutby", true, std::wstring(), true, false));
    AddFilterField(
        TernProperty(TernProperty::kText, Label(L"File name"), "FileName", true, std::wstring(), true, false));
}
