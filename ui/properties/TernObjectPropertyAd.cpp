#include "TernObjectPropertyAd.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "TernCEManager.h"
#include "TernItemKinds.h"

TernObjectPropertyAd::TernObjectPropertyAd()
    : TernObjectProperty(kObjAd, L"Advert")
{
    TernObjectPropertyAd::BuildFilterFields();
}

void TernObjectPropertyAd::GetProperties(std::vector<TernProperty>& list, const TernItem* item)
{
    const auto* ad = AddCommonRows<TernItemPublicity>(list, item);
    if (!ad)
        return;
    AddRow(list, item, TernProperty::kText, L"Code", "Ad.Code", ad->GetCode());
    AddRow(list, item, TernProperty::kInteger, L"Horizontal Unit", "Ad.HUnit", ad->GetHUnit());
    AddRow(list, item, TernProperty::kInteger, L"Width", "Ad.Width", ad->GetWidth());
    AddRow(list, item, TernProperty::kInteger, L"Vertical Unit", "Ad.VUnit", ad->GetVUnit());
    AddRow(list, item, TernProperty::kInteger, L"Height", "Ad.Height", ad->GetHeight());
    AddRow(list, item, TernProperty::kText, L"File", "Ad.File", ad->GetFile());
    AddRow(list, item, TernProperty::kText, L"Observations", "Ad.Observations", item->GetSecondaryText());
    AddRow(list, item, TernProperty::kInteger, L"Folio", "Ad.Folio", ad->GetFolio());
    AddRow(list, item, TernProperty::kInteger, L"Color", "Ad.Color", ad->GetColor());
    AddChoiceRow(list, item, L"Odd Even", "Ad.OddEven", {{0, Label(L"None")}, {1, Label(L"Odd")}, {2, Label(L"Even")}},
                 ad->GetOddEven());
    // One row per definition the advert holds a value of, keyed by the definition's
    // position in the configuration's list.
    const auto& definitions = TernCEManager::Instance().GetDefAuxDataPublicity(ad->GetCEId());
    for (size_t i = 0; i < definitions.size(); ++i) {
        TernItemPublicity::AuxValue value;
        if (!ad->GetAuxValue(definitions[i].GetAuxDataId(), value))
            continue;
        const std::string key = "Ad.field_" + std::to_string(i);
        list.emplace_back(TernProperty::kText, definitions[i].GetName(), key, IsPropertyEditable(key, item),
                          value.GetValue(), true, false);
    }
}

void TernObjectPropertyAd::BuildFilterFields()
{
    AddFilterField(TernProperty(TernProperty::kText, Label(L"Code"), "Code", true, std::wstring(), true, false));
    AddFilterField(TernProperty(TernProperty::kInteger, Label(L"Width"), "Width", true, 0, true, false));
    AddFilterField(TernProperty(TernProperty::kInteger, Label(L"Height"), "Height", true, 0, true, false));
    AddFilterField(
        TernProperty(TernProperty::kText, Label(L"Observations"), "Observations", true, std::wstring(), true, false));
    AddFilterField(TernProperty(TernProperty::kInteger, Label(L"Folio"), "Folio", true, 0, true, false));
    AddFilterField(TernProperty(TernProperty::kInteger, Label(L"Color"), "Color", true, 0, true, false));
    AddFilterField(TernProperty(TernProperty::kInteger, Label(L"Odd Even"), "OddEven", true, 0, true, false));
}
