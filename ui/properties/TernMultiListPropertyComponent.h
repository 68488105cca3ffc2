// The row of several-choices properties (type 10): the chosen ids joined with "," in the
// property's text, shown as the texts of the choice list's entries; "..." opens a dialog
// of check boxes over the server value list of the property's choice-list id. Ids the
// list lacks are kept in the text but not shown.
#pragma once

#include "OvJuceDialogComponent.h"
#include "TernEditorHolder.h"
#include "TernWrappedPropertyComponent.h"

#include <cstdint>
#include <memory>
#include <string>

class TernCheckListBoxModel;
class TernListBox;

class TernMultiListPropertyComponent
    : public TernWrappedPropertyComponent<TernMultiListPropertyComponent, std::wstring> {
public:
    // The check-box dialog (395 x 285): Ok ends with 1 and the checked ids joined with
    // ",", Cancel with 0.
    class InternalMultiListDialog : public OvJuceDialogComponent, public juce::Button::Listener {
    public:
        InternalMultiListDialog(int32_t choiceListId, const std::wstring& idText);
        ~InternalMultiListDialog() override;

        // The checked ids in list order joined with ","; set by Ok.
        const std::wstring& GetResultText() const { return mResult; }
        TernCheckListBoxModel& GetModel() { return *mModel; }
        juce::Button& GetButton(const juce::String& name);
        void resized() override;
        void buttonClicked(juce::Button* button) override;

    private:
        std::unique_ptr<TernCheckListBoxModel> mModel;
        std::unique_ptr<TernListBox> mList;
        juce::TextButton mCancel, mOk, mSelectAll, mDeselectAll;
        std::wstring mResult;
    };

    class InternalWrapperComponent : public TernEditorHolder, public juce::Button::Listener {
    public:
        InternalWrapperComponent(TernMultiListPropertyComponent& row, bool filterMode);
        ~InternalWrapperComponent() override;

        juce::TextEditor& GetText() { return mText; }
        juce::TextButton& GetButton() { return mButton; }
        const std::wstring& GetIdText() const { return mIdText; }
        void resized() override;

        // The widgets' notifications.
        void buttonClicked(juce::Button* button) override;
        void SetIdText(const std::wstring& ids);

    private:
        friend class TernMultiListPropertyComponent;
        TernMultiListPropertyComponent& mRow;
        juce::TextEditor mText;
        juce::TextButton mButton;
        std::wstring mIdText;
    };

    TernMultiListPropertyComponent(const TernProperty& property, bool filterMode);

    // The texts of the ids in `idText` that read whole as integers and have an entry in
    // the value list, joined with "," in the text's order.
    static std::wstring GetDisplayText(int32_t choiceListId, const std::wstring& idText);

    void StoreValue() override;
    void SetValueText(const std::wstring& text, const std::wstring& text2) override;

private:
    std::wstring ShownValue() const override;
    void ShowValue(const std::wstring& value) override;
};
