/*
 * Shows a position in a paged list and lets the user move through it. The state is an item offset,
 * not a page number; it is combined with the total count and a page size that is asked for anew on
 * each refresh and click. The setters only update the display, whereas a click moves the offset,
 * tells the listeners and then refreshes.
 */
#include "TernPaginatorComponent.h"

#include "OvEmbeddedIcons.h"
#include "OvTranslate.h"
#include "TernLoginData.h"

#include <utility>

namespace {

// The first item of the last page of `total` items, pages of `size` (> 0) items.
int32_t LastPageStart(int32_t total, int32_t size)
{
    // With pages of 20, 45 items give 45 - 4 - 1 = 40, and 40 items give 40 - 19 - 1 = 20, so a
    // full last page is not followed by an empty one.
    return total > 0 ? total - (total - 1) % size - 1 : 0;
}

} // namespace

TernPaginatorComponent::PageButton::PageButton(const juce::String& name, const juce::Image& normal,
                                               const juce::Image& over, const juce::Image& down)
    : juce::ImageButton(name)
{
    const juce::Colour none = juce::Colours::transparentBlack;
    // The images are scaled in proportion to the bounds set in resized, and the alpha threshold of
    // 0 makes the whole rectangle clickable, transparent parts included.
    setImages(false, true, true, normal, 1.0f, none, over, 1.0f, none, down, 1.0f, none, 0.0f);
}

TernPaginatorComponent::TernPaginatorComponent()
    : TernPaginatorComponent([] { return static_cast<int32_t>(TernLoginData::Instance().GetQueryLimit()); })
{
}

TernPaginatorComponent::TernPaginatorComponent(std::function<int32_t()> pageSize)
    : mPageSize(std::move(pageSize)),
      mFirst("FirstPage", GetFirstPageIcon(), GetFirstPageOverIcon(), GetFirstPageDownIcon()),
      mPrevious("PreviousPage", GetPreviousPageIcon(), GetPreviousPageOverIcon(), GetPreviousPageDownIcon()),
      mNext("NextPage", GetNextPageIcon(), GetNextPageOverIcon(), GetNextPageDownIcon()),
      mLast("LastPage", GetLastPageIcon(), GetLastPageOverIcon(), GetLastPageDownIcon()),
      mIndicator("lbPageIndicator", "/")
{
    mIndicator.setFont(juce::Font(12.0f, juce::Font::plain));
    mIndicator.setJustificationType(juce::Justification::centred);
    mIndicator.setEditable(false);
    // Dark on the light panels it stands on, whatever the look's label colour.
    mIndicator.setColour(juce::Label::textColourId, juce::Colour(0xff202020));
    mIndicator.setColour(juce::Label::backgroundColourId, juce::Colour(0xfff0f0f0));
    mFirst.setTooltip(juce::String(Translate(L"First page").c_str()));
    mPrevious.setTooltip(juce::String(Translate(L"Previous page").c_str()));
    mNext.setTooltip(juce::String(Translate(L"Next page").c_str()));
    mLast.setTooltip(juce::String(Translate(L"Last page").c_str()));
    for (PageButton* b : {&mNext, &mPrevious, &mFirst, &mLast}) {
        b->addListener(this);
        addAndMakeVisible(b);
    }
    addAndMakeVisible(mIndicator);
    Refresh();
}

TernPaginatorComponent::~TernPaginatorComponent() = default;

void TernPaginatorComponent::AddListener(TernPaginatorListener* listener)
{
    if (listener != nullptr) mListeners.addIfNotAlreadyThere(listener);
}

void TernPaginatorComponent::RemoveListener(TernPaginatorListener* listener)
{
    mListeners.removeFirstMatchingValue(listener);
}

void TernPaginatorComponent::SetPageStart(int32_t pageStart)
{
    // Taken as given, without limiting it to the total count or calling the listeners.
    mPageStart = pageStart;
    Refresh();
}

void TernPaginatorComponent::SetTotalCount(int32_t totalCount)
{
    mTotalCount = totalCount;
    Refresh();
}

void TernPaginatorComponent::Refresh()
{
    const int32_t size = mPageSize ? mPageSize() : 0;
    // Without a positive page size there are no pages, and the divisions below would fail on 0.
    if (size <= 0) {
        for (PageButton* b : {&mFirst, &mPrevious, &mNext, &mLast}) b->setEnabled(false);
        mIndicator.setText("/", juce::dontSendNotification);
        return;
    }
    mFirst.setEnabled(mPageStart > 0);
    mPrevious.setEnabled(mPageStart > 0);
    // True only if an item lies beyond this page: with pages of 20, a start of 20 in 40 items is
    // the last page.
    mNext.setEnabled(mPageStart + size < mTotalCount);
    mLast.setEnabled(mPageStart + size < mTotalCount);
    // Start 40 of 45 items in pages of 20 shows 3/3. An empty list at start 0 shows 0/0, as the 1
    // is added only when there are items.
    const int32_t page = mPageStart / size + (mTotalCount != 0 ? 1 : 0);
    const int32_t pages = mTotalCount / size + (mTotalCount % size != 0 ? 1 : 0);
    mIndicator.setText(juce::String(page) + "/" + juce::String(pages), juce::dontSendNotification);
}

void TernPaginatorComponent::resized()
{
    const int h = getHeight() - 4, w = getWidth();
    mFirst.setBounds(10, 2, 16, h);
    mPrevious.setBounds(28, 2, 16, h);
    mNext.setBounds(w - 44, 2, 16, h);
    mLast.setBounds(w - 26, 2, 16, h);
    const int left = mPrevious.getRight();
    // Takes what the fixed buttons leave, with a gap of 2 on each side: at a width of 200 it
    // starts at 46 and is 108 wide.
    mIndicator.setBounds(left + 2, 2, mNext.getX() - left - 4, h);
}

void TernPaginatorComponent::buttonClicked(juce::Button* button)
{
    const int32_t size = mPageSize ? mPageSize() : 0;
    if (size <= 0) return;
    if (button == &mNext) {
        mPageStart += size;
        // Stepping past the end falls back to the last page: from 40 of 45 items, 60 becomes 40
        // again. The listeners are called even if the start has not changed.
        if (mPageStart >= mTotalCount) mPageStart = LastPageStart(mTotalCount, size);
    } else if (button == &mPrevious) {
        // A start that is no multiple of the page size can be nearer to 0 than one page, such as
        // 10 with pages of 20.
        mPageStart = juce::jmax(0, mPageStart - size);
    } else if (button == &mFirst) {
        mPageStart = 0;
    } else if (button == &mLast) {
        mPageStart = LastPageStart(mTotalCount, size);
    } else {
        return;
    }
    // A listener may delete this component; after that no member may be touched, so the method
    // returns at once.
    juce::Component::SafePointer<TernPaginatorComponent> alive(this);
    for (int i = mListeners.size(); --i >= 0;) {
        // The member is read for each call, so a start set by one listener reaches the next.
        mListeners.getUnchecked(i)->PageChanged(mPageStart);
        if (alive == nullptr) return;
        i = juce::jmin(i, mListeners.size());
    }
    // Comes last, so that a total count or start changed by the listeners is shown.
    Refresh();
}
