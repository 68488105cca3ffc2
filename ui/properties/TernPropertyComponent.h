// One property row: a label and a value editor for a TernProperty, side by side (a
// single-line property) or the label above the editor. The row keeps its own copy of
// the property, which the editor reads and writes; the editor classes derive from it and
// implement the value operations. A row tells its listeners (not owned, each at most
// once, last added first) when the user has finished an edit. The label width is the
// enclosing TernPropertyPanel's, or min(width / 3, 200) outside a panel; a draggable bar
// on the label's edge changes the panel's. Message thread only.
#pragma once

#include "TernProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class TernEditorHolder;
class TernPropertyPanel;

class TernPropertyComponent : public juce::Component {
public:
    class TernPropListener {
    public:
        virtual ~TernPropListener() = default;
        // The user finished an edit of `row` (Return or focus lost, a click, a choice).
        virtual void PropertyChanged(TernPropertyComponent* row) = 0;
    };

    // The vertical bar on the label's right edge; dragging it sets the panel's label width.
    class TernStretchableLayoutResizerBarWrapper : public juce::StretchableLayoutResizerBar {
    public:
        explicit TernStretchableLayoutResizerBarWrapper(TernPropertyComponent& row);
        ~TernStretchableLayoutResizerBarWrapper() override;

        void resized() override;
        void hasBeenMoved() override;

    private:
        // Lays the placeholders and the bar across the row with the active flag cleared.
        void LayOutAcross();

        TernPropertyComponent& mRow;
        juce::StretchableLayoutManager mLayout;
        juce::Component mLeft;
        juce::Component mRight;
        bool mActive = true;
    };

    // Colour slot of the row's label background.
    static constexpr int kBackgroundColourId = 0x100e801;
    // Height of the editor below the label of a label-above row in a plain panel.
    static constexpr int kLabelAboveEditorHeight = 66;

    TernPropertyComponent(const TernProperty& property, int preferredHeight);
    ~TernPropertyComponent() override;

    // The operator id chosen in the editor holder's operator combo; 0 without one.
    int32_t GetFilterOperator() const;
    // Selects an operator id in the combo, with an asynchronous change notification so
    // that the fields follow as after a user's choice; nothing without a combo.
    void SetFilterOperator(int32_t id);
    // SetValueText with two empty texts.
    virtual void ClearValue();
    // Writes the editor's value into the row's property copy.
    virtual void StoreValue() = 0;
    // Whether the editor's value differs from the accepted one.
    virtual bool IsModified() const = 0;
    // The editor's value becomes the accepted (and revert) value.
    virtual void AcceptValue() = 0;
    // Puts the revert value back into the editor and accepts it.
    virtual void RevertValue() = 0;
    // Sets editor and property from value texts (the form of TernProperty::GetValueText);
    // `text2` is the second value of "Between", ignored by editors with one value.
    virtual void SetValueText(const std::wstring& text, const std::wstring& text2) = 0;
    // Tells the listeners, last added first; stops when one deletes the row.
    virtual void NotifyListeners();

    // A null listener or one already added is ignored.
    void AddListener(TernPropListener* listener);
    void RemoveListener(TernPropListener* listener);

    // When IsModified: StoreValue, then NotifyListeners; otherwise nothing.
    void ApplyIfModified();

    const TernProperty& GetProperty() const { return mProperty; }
    TernProperty& GetProperty() { return mProperty; }
    int GetPreferredHeight() const { return mPreferredHeight; }
    // The height a plain panel gives the row: the preferred height, plus the editor's
    // room below the label of a label-above row.
    int GetRowHeight() const;
    bool IsLabelAbove() const { return !mProperty.IsSingleLine(); }
    // The enclosing panel's label width, or min(width / 3, 200) outside a panel.
    int GetLabelWidth() const;
    // The nearest TernPropertyPanel above the row; null when none.
    TernPropertyPanel* FindPanel() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

protected:
    // The subclass adds its editor holder, which the row lays out as the editor area.
    void SetEditorHolder(TernEditorHolder* holder);

private:
    TernProperty mProperty;
    int mPreferredHeight;
    juce::Array<TernPropListener*> mListeners;
    std::unique_ptr<TernStretchableLayoutResizerBarWrapper> mBar;
    TernEditorHolder* mHolder = nullptr; // owned by the subclass
};
