/*
 * Adds the login row to a user's properties; the constructor gives UserRows to the base and,
 * unlike tasks, passes no edit check of its own.
 */
#include "TernObjectPropertyUser.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "TernItemKinds.h"

namespace {

void UserRows(TernObjectPropertyRows<TernItemUser>& kind, std::vector<TernProperty>& list, const TernItem* item,
              const TernItemUser& user)
{
    kind.AddRow(list, item, TernProperty::kText, L"Login", "User.Login", user.GetLogin());
}

} // namespace

TernObjectPropertyUser::TernObjectPropertyUser() : TernObjectPropertyRows(Spec{L"User", &UserRows}) {}
