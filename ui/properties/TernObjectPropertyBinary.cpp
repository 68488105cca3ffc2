#include "TernObjectPropertyBinary.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "TernGlobalData.h"
#include "TernItemKinds.h"
#include "TernPrivileges.h"

TernObjectPropertyBinary::TernObjectPropertyBinary()
    : TernObjectProperty(kObjBinary, L"Binary")
{
    TernObjectPropertyBinary::BuildFilterFields();
}

void TernObjectPropertyBinary::GetProperties(std::vector<TernProperty>& list, const TernItem* item)
{
    const auto* binary = AddCommonRows<TernItemBinary>(list, item);
    if (!binary)
        return;
    TernGlobalData& global = TernGlobalData::Instance();
    AddRow(list, item, TernProperty::kText, L"Checked out by", "Binary.Checkoutby", binary->GetCheckedoutBy());
    AddRow(list, item, TernProperty::kText, L"File name", "Binary.FileName", binary->GetFileName());
    std::vector<TernPropertyChoice> types;
    for (const auto& [id, type] : global.GetBinaryFileTypes())
        types.push_back({id, type.GetName()});
    if (!types.empty())
        AddChoiceRow(
            list, item, L"File Type", "Binary.ID_BINFILETYPE", std::move(types), binary->GetFileTypeId(), true);
    std::vector<TernPropertyChoice> stages;
    for (const TernBinaryStageData& stage : global.GetBinaryStages(binary->GetFileTypeId()))
        stages.push_back({stage.GetId(), stage.GetName()});
    if (!stages.empty())
        AddChoiceRow(list, item, L"Stage", "Binary.Stage", std::move(stages), binary->GetStageId());
}

bool TernObjectPropertyBinary::IsPropertyEditable(const std::string& key, const TernItem* item)
{
    if (!TernObjectProperty::IsPropertyEditable(key, item))
        return false;
    if (!ItemOfKind<TernItemBinary>(item))
        return true;
    if (key == "Binary.Checkoutby" || key == "Binary.FileName")
        return false;
    if (key == "Binary.Stage")
        return TernPrivileges::Instance().HasPrivilege(tern::priv::kBinaryStage, 0, 0);
    if (key == "Binary.ID_BINFILETYPE")
        return TernPrivileges::Instance().HasPrivilege(tern::priv::kBinaryFileType, 0, 0);
    return true;
}

void TernObjectPropertyBinary::BuildFilterFields()
{
    AddFilterField(
        TernProperty(TernProperty::kText, Label(L"Checked out by"), "Checkoutby", true, std::wstring(), true, false));
    AddFilterField(
        TernProperty(TernProperty::kText, Label(L"File name"), "FileName", true, std::wstring(), true, false));
}
