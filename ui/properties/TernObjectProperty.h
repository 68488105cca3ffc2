// What the UI asks of one kind of server object: its title, which properties an item of
// the kind shows and which of them the user may edit, the fields of its filter form, its
// filtered server search and its import. One subclass per kind, one instance each, owned
// by TernObjectPropertyMgr. The base builds the properties every kind shares (ID, name,
// observations, aux data, channels) and the common editability rule: the ID is never
// editable, everything else needs privilege 1007 and, for aux data, the definition's own
// editable flag. Kind objects hold no per-item state. Message thread only.
#pragma once

#include "TernFilterCondition.h"
#include "TernItem.h"
#include "TernProperty.h"

#include <cstdint>
#include <string>
#include <vector>

class OvItemsList;
class SoapCommand;

class TernObjectProperty {
public:
    TernObjectProperty() = default;
    // The kind of object type `kind`, titled `title` (English, translated when asked).
    TernObjectProperty(int32_t kind, const wchar_t* title) : mKind(kind), mTitle(title) {}
    virtual ~TernObjectProperty();
    TernObjectProperty(const TernObjectProperty&) = delete;
    TernObjectProperty& operator=(const TernObjectProperty&) = delete;

    // The object type code of the kind.
    virtual int32_t GetObjectKind() const { return mKind; }
    // The kind's translated display title.
    virtual std::wstring GetTitle() const;
    // Runs the kind's filtered search into `list`; kinds without one do nothing.
    virtual void Search(const std::vector<TernFilterCondition>& conditions, OvItemsList& list);
    // Appends the item's properties to `list`; the base appends the common ones (nothing
    // for a null item).
    virtual void GetProperties(std::vector<TernProperty>& list, const TernItem* item);
    // Fills the filter form; run once by the constructors of the kinds that have one.
    virtual void BuildFilterFields();
    // Whether the kind imports, and its import; by default it does not.
    virtual bool CanImport() const;
    virtual void Import();
    // Whether the user may edit the property `key` of `item` (false for a null item).
    virtual bool IsPropertyEditable(const std::string& key, const TernItem* item);
    virtual bool HasObservations() const;

    // The filter form's fields, in order; fixed after construction.
    const std::vector<TernProperty>& GetFilterFields() const { return mFilterFields; }

protected:
    // `item` as an `Item` when it is one of this kind; null otherwise.
    template <class Item>
    const Item* ItemOfKind(const TernItem* item) const
    {
        const Item* of = tern::dyn_cast<Item>(item);
        return of && item->GetKind() == GetObjectKind() ? of : nullptr;
    }
    // With an `Item` of this kind: appends the common properties and returns it; null
    // otherwise, with nothing appended.
    template <class Item>
    const Item* AddCommonRows(std::vector<TernProperty>& list, const TernItem* item)
    {
        const Item* of = ItemOfKind<Item>(item);
        if (of)
            TernObjectProperty::GetProperties(list, item);
        return of;
    }
    void AddFilterField(const TernProperty& field) { mFilterFields.push_back(field); }
    // Appends a filter field (key `key`) for each definition the aux-data definitions
    // command answers with its filter flag set; a failed command adds nothing.
    void AddAuxDataFilterFields(SoapCommand& definitions, const std::string& key);
    // The rows of a shown aux-data record of `item`'s list, in list order: key
    // TypeKey + ".AuxData" + id unless `sharedKey` is given; editable by
    // IsPropertyEditable, or by the record's flag and `privilege` when one is given.
    void AddAuxDataProperties(std::vector<TernProperty>& list, const TernItem* item,
                              const std::string& sharedKey = std::string(), int privilege = 0);
    // A row of the kind, editable by IsPropertyEditable of its key and the item.
    template <class Value>
    void AddRow(std::vector<TernProperty>& list, const TernItem* item, int32_t type, const wchar_t* label,
                const std::string& key, const Value& value, bool singleLine = true)
    {
        list.emplace_back(type, Label(label), key, IsPropertyEditable(key, item), value, singleLine, false);
    }
    void AddChoiceRow(std::vector<TernProperty>& list, const TernItem* item, const wchar_t* label,
                      const std::string& key, std::vector<TernPropertyChoice> choices, int32_t chosen,
                      bool reload = false);
    // The translated text of a label.
    static std::wstring Label(const wchar_t* english);

private:
    int32_t mKind = 0;
    const wchar_t* mTitle = nullptr;
    std::vector<TernProperty> mFilterFields;
};
