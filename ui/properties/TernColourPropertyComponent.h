// The row of colour properties (type 8, 0xRRGGBB): a swatch with the colour's hex text.
// A press opens a colour selector in a call-out box; a picked colour is stored and told
// to the listeners.
#pragma once

#include "TernColourSelector.h"
#include "TernEditorHolder.h"
#include "TernWrappedPropertyComponent.h"

class TernColourPropertyComponent : public TernWrappedPropertyComponent<TernColourPropertyComponent, int32_t> {
public:
    class InternalWrapperComponent : public TernEditorHolder, public TernColourSelector::Listener {
    public:
        // The swatch: an opaque colour over a checkerboard, its hex text on top.
        class ColourPropertyComponent : public juce::Component {
        public:
            explicit ColourPropertyComponent(InternalWrapperComponent& wrapper);
            void SetColour(int32_t rgb);
            // (red << 16) | (green << 8) | blue.
            int32_t GetValue() const { return mRgb; }
            void paint(juce::Graphics& g) override;
            void mouseDown(const juce::MouseEvent& event) override;

        private:
            InternalWrapperComponent& mWrapper;
            int32_t mRgb = 0;
        };

        InternalWrapperComponent(TernColourPropertyComponent& row, bool filterMode);
        ~InternalWrapperComponent() override;

        ColourPropertyComponent& GetSwatch() { return mSwatch; }
        // Opens the selector in a call-out box pointing at the swatch.
        void ShowSelector();
        void resized() override;

        // The widgets' notifications.
        void ColourSelected(uint32_t argb) override;
        void SelectionCancelled() override;
        void CloseBox();

    private:
        friend class TernColourPropertyComponent;
        TernColourPropertyComponent& mRow;
        ColourPropertyComponent mSwatch;
        juce::Component::SafePointer<juce::CallOutBox> mBox;
        juce::Component::SafePointer<TernColourSelector> mSelector; // owned by the box
    };

    TernColourPropertyComponent(const TernProperty& property, bool filterMode);

    void StoreValue() override;
    void SetValueText(const std::wstring& text, const std::wstring& text2) override;

private:
    int32_t ShownValue() const override;
    void ShowValue(const int32_t& value) override;
};
