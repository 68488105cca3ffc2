// A property row whose editor is one wrapper (`Row::InternalWrapperComponent`, a
// TernEditorHolder made with the row and its own arguments) holding the value widgets.
// The row owns the wrapper and keeps the accepted value: the value the widgets showed
// when it was last accepted. A subclass says how to read the widgets' value
// (`ShownValue`), show one (`ShowValue`) and store the shown one in the property
// (`StoreValue`); modified, accept and revert follow from them.
#pragma once

#include "TernEditorHolder.h"
#include "TernPropertyComponent.h"

#include <memory>
#include <utility>

template <class Row, class Value>
class TernWrappedPropertyComponent : public TernPropertyComponent {
public:
    auto& GetWrapper() { return static_cast<typename Row::InternalWrapperComponent&>(*mWrapper); }
    const auto& GetWrapper() const { return static_cast<const typename Row::InternalWrapperComponent&>(*mWrapper); }

    bool IsModified() const override { return ShownValue() != mAccepted; }
    void AcceptValue() override { mAccepted = ShownValue(); }
    // Shows the accepted value again and stores it.
    void RevertValue() override
    {
        ShowValue(mAccepted);
        StoreValue();
        AcceptValue();
    }

protected:
    using TernPropertyComponent::TernPropertyComponent;

    // Makes the wrapper for this row, lays it out as the editor area and accepts what it
    // shows. The subclass calls it from its constructor.
    template <class... Args>
    void MakeWrapper(Args&&... args)
    {
        mWrapper = std::make_unique<typename Row::InternalWrapperComponent>(static_cast<Row&>(*this),
                                                                            std::forward<Args>(args)...);
        SetEditorHolder(mWrapper.get());
        AcceptValue();
    }

    virtual Value ShownValue() const = 0;
    // Shows `value` in the widgets (without telling the listeners, unless the widget
    // itself reports a change later).
    virtual void ShowValue(const Value& value) = 0;

private:
    std::unique_ptr<TernEditorHolder> mWrapper;
    Value mAccepted{};
};
