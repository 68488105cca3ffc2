#include "TernObjectPropertyUser.h"

#include "OvTranslate.h"
#include "TernItemKinds.h"

TernObjectPropertyUser::TernObjectPropertyUser() = default;
TernObjectPropertyUser::~TernObjectPropertyUser() = default;

std::wstring TernObjectPropertyUser::GetTitle() const { return Translate(L"User"); }

void TernObjectPropertyUser::GetProperties(std::vector<TernProperty>& list, const TernItem* item)
{
    const auto* user = tern::dyn_cast<TernItemUser>(item);
    if (!user || item->GetKind() != GetObjectKind())
        return;
    TernObjectProperty::GetProperties(list, item);
    AddRow(list, item, TernProperty::kText, L"Login", "User.Login", user->GetLogin());
}
