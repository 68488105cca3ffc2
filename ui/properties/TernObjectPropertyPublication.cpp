#include "TernObjectPropertyPublication.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "TernItemKinds.h"

TernObjectPropertyPublication::TernObjectPropertyPublication() : TernObjectProperty(kObjPublication, L"Publication") {}

void TernObjectPropertyPublication::GetProperties(std::vector<TernProperty>& list, const TernItem* item)
{
    const auto* publication = AddCommonRows<TernItemPublication>(list, item);
    if (!publication)
        return;
    AddRow(list, item, TernProperty::kText, L"Styles doc", "Publication.DocStylesName",
           publication->GetStylesDocument());
    AddRow(list, item, TernProperty::kText, L"Short name", "Publication.ShortName", publication->GetShortName());
}

bool TernObjectPropertyPublication::IsPropertyEditable(const std::string& key, const TernItem* item)
{
    if (!TernObjectProperty::IsPropertyEditable(key, item))
        return false;
    if (item->GetKind() == GetObjectKind() && key == "Publication.DocStylesName")
        return false;
    return true;
}
