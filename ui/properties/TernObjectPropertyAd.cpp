/*
 * Describes adverts to the property and filter forms. AdRows turns one advert into rows and is
 * handed to the base class through its Spec, while the constructor fills the filter fields once.
 * Row keys carry an "Ad." prefix and filter keys do not, so the two sets are not interchangeable.
 */
#include "TernObjectPropertyAd.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "TernCEManager.h"
#include "TernItemKinds.h"

namespace {

// Editability is worked out per row from its key, so a changed key can change who may edit the
// row. The order of the calls is the order in the list.
void AdRows(TernObjectPropertyRows<TernItemPublicity>& kind, std::vector<TernProperty>& list, const TernItem* item,
            const TernItemPublicity& ad)
{
    kind.AddRow(list, item, TernProperty::kText, L"Code", "Ad.Code", ad.GetCode());
    kind.AddRow(list, item, TernProperty::kInteger, L"Horizontal Unit", "Ad.HUnit", ad.GetHUnit());
    kind.AddRow(list, item, TernProperty::kInteger, L"Width", "Ad.Width", ad.GetWidth());
    kind.AddRow(list, item, TernProperty::kInteger, L"Vertical Unit", "Ad.VUnit", ad.GetVUnit());
    kind.AddRow(list, item, TernProperty::kInteger, L"Height", "Ad.Height", ad.GetHeight());
    kind.AddRow(list, item, TernProperty::kText, L"File", "Ad.File", ad.GetFile());
    kind.AddRow(list, item, TernProperty::kText, L"Observations", "Ad.Observations", item->GetSecondaryText());
    kind.AddRow(list, item, TernProperty::kInteger, L"Folio", "Ad.Folio", ad.GetFolio());
    kind.AddRow(list, item, TernProperty::kInteger, L"Color", "Ad.Color", ad.GetColor());
    // The number in each pair is the stored value, so an advert holding 2 shows "Even".
    kind.AddChoiceRow(list, item, L"Odd Even", "Ad.OddEven",
                      {{0, kind.Label(L"None")}, {1, kind.Label(L"Odd")}, {2, kind.Label(L"Even")}}, ad.GetOddEven());
    // One row per definition the advert holds a value of, keyed by the definition's
    // position in the configuration's list.
    const auto& definitions = TernCEManager::Instance().GetDefAuxDataPublicity(ad.GetCEId());
    // Definitions without a value are skipped but still counted: with values for the first and
    // third of three, the keys are "Ad.field_0" and "Ad.field_2". Reordering the configuration's
    // list therefore changes the keys.
    for (size_t i = 0; i < definitions.size(); ++i) {
        TernItemPublicity::AuxValue value;
        if (!ad.GetAuxValue(definitions[i].GetAuxDataId(), value))
            continue;
        const std::string key = "Ad.field_" + std::to_string(i);
        list.emplace_back(TernProperty::kText, definitions[i].GetName(), key, kind.IsPropertyEditable(key, item),
                          value.GetValue(), true, false);
    }
}

} // namespace

TernObjectPropertyAd::TernObjectPropertyAd() : TernObjectPropertyRows(Spec{L"Advert", &AdRows})
{
    // Virtual calls do not reach further derived classes during construction; the qualified name
    // makes that plain.
    TernObjectPropertyAd::BuildFilterFields();
}

// Each call appends, so a second run would duplicate the fields. Labels are translated here, once,
// and keep that language.
void TernObjectPropertyAd::BuildFilterFields()
{
    AddFilterField(TernProperty(TernProperty::kText, Label(L"Code"), "Code", true, std::wstring(), true, false));
    AddFilterField(TernProperty(TernProperty::kInteger, Label(L"Width"), "Width", true, 0, true, false));
    AddFilterField(TernProperty(TernProperty::kInteger, Label(L"Height"), "Height", true, 0, true, false));
    AddFilterField(
        TernProperty(TernProperty::kText, Label(L"Observations"), "Observations", true, std::wstring(), true, false));
    AddFilterField(TernProperty(TernProperty::kInteger, Label(L"Folio"), "Folio", true, 0, true, false));
    AddFilterField(TernProperty(TernProperty::kInteger, Label(L"Color"), "Color", true, 0, true, false));
    // A plain integer here, unlike the choice row of the advert: the user enters 0, 1 or 2.
    AddFilterField(TernProperty(TernProperty::kInteger, Label(L"Odd Even"), "OddEven", true, 0, true, false));
}
