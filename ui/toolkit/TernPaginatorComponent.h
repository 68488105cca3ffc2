// A navigation bar over a result shown one page at a time: first, previous, next and
// last page buttons around a label "page/pages". It keeps the index of the first item
// of the shown page (the page start) and the number of items of the whole result; the
// page size is read anew on every refresh and click (by default the user's query row
// limit). A page size of 0 or less makes one page: the label reads "/", all four
// buttons are disabled and a click changes nothing. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

class TernPaginatorListener {
public:
    virtual ~TernPaginatorListener() = default;
    // A button moved the page start to `pageStart`; the owner shows the items from there.
    virtual void PageChanged(int32_t pageStart) = 0;
};

class TernPaginatorComponent : public juce::Component, public juce::Button::Listener {
public:
    // One of the four buttons: its normal, mouse-over and pressed pictures rescale with
    // it, keep their proportions and make the whole button clickable.
    class PageButton : public juce::ImageButton {
    public:
        PageButton(const juce::String& name, const juce::Image& normal, const juce::Image& over,
                   const juce::Image& down);
    };

    // The page size is TernLoginData's query limit.
    TernPaginatorComponent();
    // The page size is what `pageSize` answers.
    explicit TernPaginatorComponent(std::function<int32_t()> pageSize);
    ~TernPaginatorComponent() override;

    // A null listener or one already added is ignored. Listeners are not owned and are
    // told from the last added to the first; the walk stops if one deletes this bar.
    void AddListener(TernPaginatorListener* listener);
    void RemoveListener(TernPaginatorListener* listener);

    int32_t GetPageStart() const { return mPageStart; }
    // The setters refresh the bar and tell no listener.
    void SetPageStart(int32_t pageStart);
    void SetTotalCount(int32_t totalCount);

    // The indicator's text and the buttons' enabled states from the current numbers.
    void Refresh();

    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    std::function<int32_t()> mPageSize;
    PageButton mFirst, mPrevious, mNext, mLast;
    juce::Label mIndicator;
    juce::Array<TernPaginatorListener*> mListeners;
    int32_t mPageStart = 0;
    int32_t mTotalCount = 0;
};
