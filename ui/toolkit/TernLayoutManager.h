// The base of the box layouts that place a dialog's child components in rows and
// columns. A layout is not a component and owns no component: it holds pointers to
// components the dialog owns (which must outlive its last SetBounds), and owns its
// entries and, through them, the layouts nested in it. Message thread only.
//
// SetBounds(x, y, width, height) stores the bounds, refreshes the preferred sizes
// (GetPreferredSize) and places every entry (Layout). Entries whose content is hidden
// take no space and no share of the free space.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

class TernLayoutManager {
public:
    struct Size {
        int32_t width = 0;
        int32_t height = 0;
        bool operator==(const Size&) const = default;
    };

    // Entry flags.
    static constexpr int32_t kLayoutCentre = 0x1; // across the box (as 0x100 in a column, 0x800 in a row)
    static constexpr int32_t kLayoutLeftMargin = 0x10;
    static constexpr int32_t kLayoutRightMargin = 0x20;
    static constexpr int32_t kLayoutTopMargin = 0x40;
    static constexpr int32_t kLayoutBottomMargin = 0x80;
    static constexpr int32_t kLayoutCentreHorizontally = 0x100;
    static constexpr int32_t kLayoutAlignRight = 0x200;
    static constexpr int32_t kLayoutAlignBottom = 0x400;
    static constexpr int32_t kLayoutCentreVertically = 0x800;
    static constexpr int32_t kLayoutExpand = 0x2000; // the whole cross size of the box
    static constexpr int32_t kLayoutKeepAspect = 0x4000; // keeps the ratio inside the cell; whole cross size
    static constexpr int32_t kLayoutFixedSize = 0x8000; // a component keeps its starting size
    static constexpr int32_t kLayoutMargins = 0xF0;

    // The component of a component entry and its fixed size (0 per dimension: not fixed).
    class ComponentLayout {
    public:
        explicit ComponentLayout(juce::Component* component);
        virtual ~ComponentLayout() = default;

        juce::Component* GetComponent() const { return mComponent; }
        void SetFixedSize(Size size) { mFixed = size; }
        Size GetFixedSize() const { return mFixed; }
        // The fixed size where set, else the component's size (GetDefaultSize when it is
        // 0 x 0), never below 0.
        Size GetSize() const;
        // The size the component's kind asks for (labels, combo boxes, text and toggle
        // buttons from their look and feel's fonts; text editors 100 x 24, or 500 x 24
        // multi-line; anything else 100 x 24). A toggle button of height 0 is resized.
        Size GetDefaultSize() const;

    private:
        juce::Component* mComponent;
        Size mFixed;
    };

    // One entry: a component or a nested layout, its weight (0: fixed main size, else its
    // share of the free space), flags and margin.
    class ItemLayout {
    public:
        ItemLayout(int32_t weight, int32_t flags, int32_t margin);
        virtual ~ItemLayout();
        ItemLayout(const ItemLayout&) = delete;
        ItemLayout& operator=(const ItemLayout&) = delete;

        // Makes this a component entry; a 0 x 0 component takes its default size.
        void SetComponent(juce::Component* component);
        // Makes this an entry of a nested layout, which it owns.
        void SetLayout(std::unique_ptr<TernLayoutManager> newLayout);

        // Refreshes and answers the preferred size, with the margins added to its nonzero
        // dimensions.
        virtual Size GetPreferredSize();
        // Places the content in the cell (x, y, width, height): aspect fitting, margins.
        virtual void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height);
        // The content's current size plus the margins of its flags.
        virtual Size GetCurrentSize() const;

        // The preferred size cached by the last GetPreferredSize, with margins.
        Size CachedSize() const;
        bool IsVisible() const;
        void SetVisible(bool visible);

        int32_t GetWeight() const { return mWeight; }
        int32_t GetFlags() const { return mFlags; }
        bool IsLayout() const { return mLayout != nullptr; }
        TernLayoutManager* GetLayout() const { return mLayout.get(); }
        juce::Component* GetComponent() const { return mComponent ? mComponent->GetComponent() : nullptr; }
        juce::Rectangle<int> GetBounds() const { return mBounds; }
        float GetAspectRatio() const { return mAspect; }

    private:
        Size WithMargins(Size size) const;

        std::unique_ptr<ComponentLayout> mComponent;
        std::unique_ptr<TernLayoutManager> mLayout;
        int32_t mFlags, mWeight, mMargin;
        float mAspect = 0.0f;
        juce::Point<int> mPosition;
        Size mPreferred;
        juce::Rectangle<int> mBounds;
    };

    virtual ~TernLayoutManager();

    // Places the entries by what the last GetPreferredSize cached.
    virtual void Layout() = 0;
    virtual Size GetPreferredSize() = 0;
    // Inserts `newEntry` at `index` (at or past the end: appended); answers the layout to
    // go on with: this one for a component entry, the nested one for a layout entry.
    virtual TernLayoutManager* InsertItem(size_t index, std::unique_ptr<ItemLayout> newEntry);
    // Shows or hides every component, nested layouts included.
    virtual void SetVisible(bool visible);
    // True when one entry is visible.
    virtual bool IsVisible() const;

    void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height);

    int32_t GetX() const { return mX; }
    int32_t GetY() const { return mY; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    size_t GetNumEntries() const { return mEntries.size(); }
    ItemLayout& GetEntry(size_t index) const { return *mEntries.at(index); }

protected:
    std::vector<std::unique_ptr<ItemLayout>> mEntries;
    int32_t mX = 0, mY = 0, mWidth = 0, mHeight = 0;
};
