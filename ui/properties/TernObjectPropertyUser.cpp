#include "TernObjectPropertyUser.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "TernItemKinds.h"

TernObjectPropertyUser::TernObjectPropertyUser() : TernObjectProperty(kObjUser, L"User") {}

void TernObjectPropertyUser::GetProperties(std::vector<TernProperty>& list, const TernItem* item)
{
    const auto* user = AddCommonRows<TernItemUser>(list, item);
    if (!user)
        return;
    AddRow(list, item, TernProperty::kText, L"Login", "User.Login", user->GetLogin());
}
