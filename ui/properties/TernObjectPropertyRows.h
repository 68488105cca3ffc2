// A kind given by its row of data: the item class `Item` (its kKind is the kind), the
// title, the rows an item of the kind shows after the common ones and the kind's rule for
// its own keys. The rule is asked only where the common rule allows the edit and the item
// is of the kind; elsewhere the common answer stands. A kind that also filters, searches or
// answers differently derives from it and overrides just that. Message thread only.
#pragma once

#include "TernItemKinds.h"
#include "TernObjectProperty.h"

#include <string>
#include <vector>

template <class Item>
class TernObjectPropertyRows : public TernObjectProperty {
public:
    // Appends the rows of `item` (`of` is the same item as its class) to `list` with the
    // kind's AddRow and AddChoiceRow.
    using Rows = void (*)(TernObjectPropertyRows& kind, std::vector<TernProperty>& list, const TernItem* item,
                          const Item& of);
    // Whether the property `key` of `of` may be edited.
    using Editable = bool (*)(const std::string& key, const Item& of);

    struct Spec {
        const wchar_t* title;
        Rows rows;
        Editable editable = nullptr; // null: the common rule alone
        bool observations = false; // the common rows show the observations
    };

    explicit TernObjectPropertyRows(const Spec& spec) : TernObjectProperty(Item::kKind, spec.title), mSpec(spec) {}

    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override
    {
        if (const Item* of = AddCommonRows<Item>(list, item))
            mSpec.rows(*this, list, item, *of);
    }

    bool IsPropertyEditable(const std::string& key, const TernItem* item) override
    {
        if (!TernObjectProperty::IsPropertyEditable(key, item))
            return false;
        const Item* of = ItemOfKind<Item>(item);
        return !of || !mSpec.editable || mSpec.editable(key, *of);
    }

    bool HasObservations() const override { return mSpec.observations; }

    using TernObjectProperty::AddChoiceRow;
    using TernObjectProperty::AddRow;
    using TernObjectProperty::Label;

private:
    Spec mSpec;
};
