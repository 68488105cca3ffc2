// The scrolling grid of property rows: it turns properties into editor rows, stacks
// them in untitled sections inside a viewport, shows "(nothing selected)" while it has
// no rows, shares one label width among its rows, merges the values of further selected
// items (rows that differ are emptied and shaded) and passes every finished edit on to
// its listeners (not owned, each at most once, last added first). A split panel puts
// label-above rows into an extension area below a bar; a plain panel gives them 88
// pixels, 22 for the label and 66 for the editor. Message thread only.
#pragma once

#include "TernPropertyComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TernPropertyPanel : public juce::Component, public TernPropertyComponent::TernPropListener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // `property` is the stored copy of the row that finished an edit.
        virtual void PropertyChanged(const TernProperty& property) = 0;
    };

    // One block of rows, with a title bar when its title is not empty.
    class SectionComponent : public juce::Component {
    public:
        SectionComponent(const juce::String& title, std::vector<std::unique_ptr<TernPropertyComponent>> rows);
        ~SectionComponent() override;

        int GetTitleHeight() const { return mTitleHeight; }
        bool IsOpen() const { return mOpen; }
        void SetOpen(bool open);
        // The title height plus, when open, the rows' heights.
        int GetPreferredHeight() const;
        const std::vector<std::unique_ptr<TernPropertyComponent>>& GetRows() const { return mRows; }
        // The first row whose label equals `upperLabel` (upper-cased); null when none.
        TernPropertyComponent* FindRow(const std::wstring& upperLabel) const;

        void paint(juce::Graphics& g) override;
        void resized() override;
        void mouseUp(const juce::MouseEvent& event) override;
        void mouseDoubleClick(const juce::MouseEvent& event) override;

    private:
        std::vector<std::unique_ptr<TernPropertyComponent>> mRows;
        std::unordered_map<std::wstring, TernPropertyComponent*> mByLabel;
        int mTitleHeight;
        bool mOpen = true;
    };

    // The viewed component of the viewport: the sections, in order.
    class PropertyHolderComponent : public juce::Component {
    public:
        PropertyHolderComponent();
        ~PropertyHolderComponent() override;

        // Inserts at `index`; an index out of range appends.
        void InsertSection(int index, std::unique_ptr<SectionComponent> section);
        void ClearSections();
        // Stacks the sections at `width` and takes their height.
        void UpdateLayout(int width);
        const std::vector<std::unique_ptr<SectionComponent>>& GetSections() const { return mSections; }

    private:
        std::vector<std::unique_ptr<SectionComponent>> mSections;
    };

    // The extension area of a split panel: rows without sections, sharing its height.
    class PropertyHolderComponentExt : public juce::Component {
    public:
        PropertyHolderComponentExt();
        ~PropertyHolderComponentExt() override;

        void AddRows(std::vector<std::unique_ptr<TernPropertyComponent>> rows);
        void LayoutRows(int width);
        const std::vector<std::unique_ptr<TernPropertyComponent>>& GetRows() const { return mRows; }
        TernPropertyComponent* FindRow(const std::wstring& upperLabel) const;
        void resized() override;

    private:
        std::vector<std::unique_ptr<TernPropertyComponent>> mRows;
        std::unordered_map<std::wstring, TernPropertyComponent*> mByLabel;
    };

    static constexpr juce::uint32 kDifferentColour = 0xFFD3D3D3;

    explicit TernPropertyPanel(bool splitLayout = false);
    ~TernPropertyPanel() override;

    // Clear, then one row per property that has a row class, in order, each telling this
    // panel of its edits, added as one section.
    void SetProperties(const std::vector<TernProperty>& properties);
    // Adds the rows as a new section at the end (label-above rows of a split panel go to
    // the extension area). The caller registers listeners on the rows.
    void AddPropertyComponents(std::vector<std::unique_ptr<TernPropertyComponent>> rows);
    // Deletes every row and section (and the extension area), then lays out.
    void Clear();
    // Every row: the sections' rows in order, then the extension rows.
    std::vector<TernPropertyComponent*> GetPropertyComponents() const;
    // The stored label width, or min(width / 3, 200) while none is stored.
    double GetLabelWidth() const;
    void SetLabelWidth(double width, bool relayout);
    // For the second and later selected items: in each section (and the extension area)
    // the first row labelled like `property` (case ignored) is emptied and shaded when
    // the values differ.
    void MergeProperty(const TernProperty& property);
    // ApplyIfModified on every row, sections first.
    void ApplyModifiedRows();
    // Whether the panel shows no row (the empty message).
    bool IsEmpty() const;
    const juce::String& GetEmptyMessage() const { return mEmptyMessage; }

    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    // From a row: tells the listeners with the row's property.
    void PropertyChanged(TernPropertyComponent* row) override;

    PropertyHolderComponent& GetHolder() { return *mHolder; }
    juce::Viewport& GetViewport() { return mViewport; }
    PropertyHolderComponentExt* GetExtensionArea() const { return mExtension.get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Upper-cases every character, as labels are compared.
    static std::wstring UpperLabel(const std::wstring& label);

private:
    void CreateExtensionArea();
    void UpdateLayout();

    bool mSplitLayout;
    juce::Viewport mViewport;
    PropertyHolderComponent* mHolder; // owned by the viewport
    juce::String mEmptyMessage;
    juce::Array<Listener*> mListeners;
    double mLabelWidth = 0;
    std::unique_ptr<PropertyHolderComponentExt> mExtension;
    std::unique_ptr<juce::StretchableLayoutResizerBar> mBar;
    juce::StretchableLayoutManager mLayout;
    double mRememberedSizes[2] = {0, 0};
    bool mRemembered = false;
};
