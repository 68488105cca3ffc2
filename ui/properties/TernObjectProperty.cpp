/*
 * Supplies the shared behaviour behind the kinds of server objects: property rows built from an
 * item, the rule for what may be edited, and filter fields read from the server. GetProperties
 * appends the fixed rows, then the aux data, then the channels, and the row helpers ask
 * IsPropertyEditable with the row's key. That key is therefore more than a label: its type prefix
 * and trailing id are parsed again to find the aux-data record that decides.
 */
#include "TernObjectProperty.h"

#include "OvLocaleNumbers.h"
#include "OvTranslate.h"
#include "SCMasterDataCommands.h"
#include "SoapData.h"
#include "TernItem.h"
#include "TernPrivileges.h"
#include "TernServerCall.h"

#include <typeinfo>

namespace {


// The aux-data records of the item's list (elements that are not records skipped).
template <class Visit>
void ForEachAuxRecord(const TernItem* item, Visit visit)
{
    // A null item or a missing list visits nothing. The visitor returns true to go on and false to
    // stop.
    ovs__array* list = item ? item->GetAuxData() : nullptr;
    for (int i = 0; list && i < list->__size; ++i)
        if (ovs__array* record = list->GetArrayAt(static_cast<size_t>(i)))
            if (!visit(SOAuxData(record)))
                return;
}

} // namespace

TernObjectProperty::~TernObjectProperty() = default;

std::wstring TernObjectProperty::GetTitle() const { return mTitle ? Translate(mTitle) : std::wstring(); }

void TernObjectProperty::Search(const std::vector<TernFilterCondition>&, OvItemsList&) {}

bool TernObjectProperty::CanImport() const { return false; }

void TernObjectProperty::Import() {}

std::wstring TernObjectProperty::Label(const wchar_t* english) { return Translate(english); }

void TernObjectProperty::BuildFilterFields() {}

bool TernObjectProperty::HasObservations() const { return false; }

// Rows are appended and existing ones kept, so a subclass can put its own before or after these.
// Keys start with the item's type key; for a type "T", channel 3 becomes "T.Channel3".
void TernObjectProperty::GetProperties(std::vector<TernProperty>& list, const TernItem* item)
{
    if (!item)
        return;
    const std::string type = item->GetTypeKey();
    AddRow(list, item, TernProperty::kInteger, L"ID", type + ".ItemId", item->GetId());
    AddRow(list, item, TernProperty::kText, L"Name", type + ".ItemName", item->GetName());
    if (HasObservations())
        AddRow(list, item, TernProperty::kText, L"Observations", type + ".Observations", item->GetSecondaryText(),
               false);
    AddAuxDataProperties(list, item);
    const std::wstring channel = Label(L"Channel ");
    for (const auto& [id, entry] : item->GetChannels()) {
        const std::string key = type + ".Channel" + std::to_string(id);
        list.emplace_back(TernProperty::kBoolean, channel + entry.GetName(), key, IsPropertyEditable(key, item),
                          entry.GetFlag(), true, false);
    }
}

void TernObjectProperty::AddAuxDataProperties(std::vector<TernProperty>& list, const TernItem* item,
                                              const std::string& sharedKey, int privilege)
{
    const std::string prefix = item ? item->GetTypeKey() + ".AuxData" : std::string();
    // The privilege does not depend on the record, so it is asked once before the loop.
    const bool privileged = privilege != 0 && TernPrivileges::Instance().HasPrivilege(privilege, 0, 0);
    ForEachAuxRecord(item, [&](const SOAuxData& aux) {
        if (!aux.GetBoolField3())
            return true; // hidden
        const int32_t id = aux.GetIntField0();
        // With a shared key the rows can be told apart only by the aux-data id passed beside it.
        const std::string key = sharedKey.empty() ? prefix + std::to_string(id) : sharedKey;
        // A given privilege replaces the common rule: the record's flag and that privilege must
        // both hold. With 0, IsPropertyEditable finds the record again through the key.
        const bool editable = privilege != 0 ? aux.GetBoolField4() && privileged : IsPropertyEditable(key, item);
        list.emplace_back(id, aux.GetIntField2(), aux.GetStringField1(), key, aux.GetIntField7(), editable,
                          aux.GetValue(), true, false);
        return true;
    });
}

void TernObjectProperty::AddChoiceRow(std::vector<TernProperty>& list, const TernItem* item, const wchar_t* label,
                                      const std::string& key, std::vector<TernPropertyChoice> choices,
                                      int32_t chosen, bool reload)
{
    list.emplace_back(std::move(choices), TernProperty::kChoice, Label(label), key, IsPropertyEditable(key, item),
                      chosen, true, reload);
}

// The checks run from general to special: no item, the ID, the privilege, then the aux-data
// record. Virtual, so a kind can change the answer for the rows built here.
bool TernObjectProperty::IsPropertyEditable(const std::string& key, const TernItem* item)
{
    if (!item)
        return false;
    const std::string type = item->GetTypeKey();
    if (key == type + ".ItemId")
        return false;
    if (!TernPrivileges::Instance().HasPrivilege(tern::priv::kEditProperties, 0, 0))
        return false;
    const std::string auxPrefix = type + ".AuxData";
    // Keys outside the aux data are settled by the privilege check above, as is an item without an
    // aux-data list.
    if (!item->GetAuxData() || key.compare(0, auxPrefix.size(), auxPrefix) != 0)
        return true;
    int32_t id = 0;
    try {
        // For a type "T", the key "T.AuxData12" leaves "12" and so id 12. The "C" locale keeps the
        // user's number format out of the parsing.
        const std::string rest = key.substr(auxPrefix.size());
        id = ParseIntInLocale(std::wstring(rest.begin(), rest.end()).c_str(), "C");
    } catch (const std::bad_cast&) {
        // A suffix that is no number names no record, so the privilege alone decides.
        return true;
    }
    // Stays true when no record has the id.
    bool editable = true;
    ForEachAuxRecord(item, [&](const SOAuxData& aux) {
        if (aux.GetIntField0() != id)
            return true;
        editable = aux.GetBoolField4();
        return false; // the first record of the id decides
    });
    return editable;
}

void TernObjectProperty::AddAuxDataFilterFields(SoapCommand& definitions, const std::string& key)
{
    TernServerCall call;
    // Errors are not shown to the user, since the form still works without these fields.
    if (!call.Execute(definitions, nullptr, ShowErrors::No))
        return; // the form keeps its fixed fields
    for (int i = 0, count = definitions.GetResultCount(0); i < count; ++i) {
        SDDefAuxData definition;
        if (!definitions.GetResultRecord(0, i, definition) || !definition.GetFilterField())
            continue;
        // The fields share one key, so the definition's id is what distinguishes them in a search
        // condition.
        AddFilterField(TernProperty(definition.GetAuxDataId(), definition.GetPropertyType(), definition.GetLabel(),
                                    key, definition.GetChoiceListId(), definition.GetDescriptorFlag(),
                                    definition.GetDefaultValue(), true, false));
    }
}
