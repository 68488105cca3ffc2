#include "TernObjectPropertyPublication.h"

#include "OvTranslate.h"
#include "TernItemKinds.h"

TernObjectPropertyPublication::TernObjectPropertyPublication() = default;
TernObjectPropertyPublication::~TernObjectPropertyPublication() = default;

std::wstring TernObjectPropertyPublication::GetTitle() const { return Translate(L"Publication"); }

void TernObjectPropertyPublication::GetProperties(std::vector<TernProperty>& list, const TernItem* item)
{
    const auto* publication = tern::dyn_cast<TernItemPublication>(item);
    if (!publication || item->GetKind() != GetObjectKind())
        return;
    TernObjectProperty::GetProperties(list, item);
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
