// A row (kLayoutHorizontal: entries left to right) or column (kLayoutVertical: top to
// bottom) of entries. Unweighted entries keep their preferred main size; the space left
// is shared among the weighted ones in proportion to their weights, the last one taking
// the remainder, so no pixel is lost to rounding. Across the box an entry keeps its
// preferred size unless its flags expand, align or centre it. When the box is smaller
// than its fixed entries, weighted entries get negative sizes (clamped to 0 on the
// content) and the cursor moves back.
#pragma once

#include "TernLayoutManager.h"

class TernBoxLayoutManager : public TernLayoutManager {
public:
    static constexpr int32_t kLayoutHorizontal = 4;
    static constexpr int32_t kLayoutVertical = 8;

    explicit TernBoxLayoutManager(int32_t orientation);

    // Appends a component entry; answers this box, so calls chain.
    TernBoxLayoutManager* AddComponent(juce::Component* component, int32_t weight, int32_t flags, int32_t margin);
    // Appends an entry owning `newLayout`; answers it, to go on adding into it.
    TernLayoutManager* AddLayout(std::unique_ptr<TernLayoutManager> newLayout, int32_t weight, int32_t flags,
                                 int32_t margin);

    void Layout() override;
    // (0, 0) for an empty box. Otherwise the sum of the entries' main sizes (a weighted
    // entry as much as every weighted entry needs to get at least its preferred size)
    // and the largest cross size.
    Size GetPreferredSize() override;

    int32_t GetOrientation() const { return mOrientation; }
    int32_t GetTotalWeight() const { return mTotalWeight; }

private:
    bool IsRow() const { return mOrientation == kLayoutHorizontal; }
    int32_t Main(Size s) const { return IsRow() ? s.width : s.height; }
    int32_t Cross(Size s) const { return IsRow() ? s.height : s.width; }

    int32_t mOrientation;
    int32_t mTotalWeight = 0;
    Size mPreferred;
    int32_t mFixedMain = 0;
};
