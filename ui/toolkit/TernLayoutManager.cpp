/*
 * Measures components and turns layout cells into component bounds. A layout's SetBounds refreshes
 * the preferred sizes and calls the derived class's Layout; an entry given its cell through
 * ItemLayout::SetBounds fits the aspect ratio, takes off the margins and passes the rest to its
 * component or nested layout, where the same round starts again. Sizes travel the other way:
 * components are measured by ComponentLayout, and entries cache the result without margins and add
 * these on each answer.
 */
#include "TernLayoutManager.h"

#include <algorithm>

namespace {

// The smallest integer box around `text` laid out on one line in `font`, whitespace
// included.
TernLayoutManager::Size TextSize(const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    // The line width of 100000 keeps long text from being wrapped, so the box shows its natural
    // width.
    glyphs.addJustifiedText(font, text, 0.0f, 0.0f, 100000.0f, juce::Justification::left, 0.0f);
    const juce::Rectangle<int> box = glyphs.getBoundingBox(0, -1, true).getSmallestIntegerContainer();
    return {box.getWidth(), box.getHeight()};
}

TernLayoutManager::Size LabelSize(juce::Label& label)
{
    TernLayoutManager::Size size = TextSize(label.getLookAndFeel().getLabelFont(label), label.getText(false));
    const juce::BorderSize<int> border = label.getBorderSize();
    size.width += border.getLeftAndRight();
    size.height += border.getTopAndBottom();
    if (size.width == 0 && size.height == 0) return {16, 16};
    // Keeps a label without text at a usable height: with a border of 5 at each side and 1 above
    // and below it measures 10 x 2 and becomes 10 x 13. Only a label without border and text gets
    // the 16 x 16 above.
    if (size.height < 10) size.height = 13;
    return size;
}

TernLayoutManager::Size ComboBoxSize(juce::ComboBox& box)
{
    const int32_t items = box.getNumItems();
    // The starting width is a lower bound when there are items and the whole text width when there
    // are none: a widest item of 80 gives 132 in the end, an empty box 152.
    int32_t width = items > 0 ? 20 : 100;
    const juce::Font font = box.getLookAndFeel().getComboBoxFont(box);
    for (int32_t i = 0; i < items; ++i) width = std::max(width, TextSize(font, box.getItemText(i)).width);
    return {width + 52, 26};
}

} // namespace

TernLayoutManager::ComponentLayout::ComponentLayout(juce::Component* component) : mComponent(component) {}

TernLayoutManager::Size TernLayoutManager::ComponentLayout::GetSize() const
{
    if (mFixed.width != 0 && mFixed.height != 0) return mFixed;
    Size current{mComponent->getWidth(), mComponent->getHeight()};
    // The default applies only when both dimensions are 0. A component of 120 x 0 therefore
    // answers 120 x 0, while each nonzero fixed dimension below still overrides the current one.
    if (current.width == 0 && current.height == 0) current = GetDefaultSize();
    return {mFixed.width != 0 ? mFixed.width : std::max(0, current.width),
            mFixed.height != 0 ? mFixed.height : std::max(0, current.height)};
}

TernLayoutManager::Size TernLayoutManager::ComponentLayout::GetDefaultSize() const
{
    if (auto* label = dynamic_cast<juce::Label*>(mComponent)) return LabelSize(*label);
    if (auto* box = dynamic_cast<juce::ComboBox*>(mComponent)) return ComboBoxSize(*box);
    if (auto* button = dynamic_cast<juce::TextButton*>(mComponent))
        return {button->getLookAndFeel().getTextButtonWidthToFitText(*button, 24), 24};
    if (auto* toggle = dynamic_cast<juce::ToggleButton*>(mComponent)) {
        // The look and feel derives the text's font from the button's height, so the height has to
        // be set before the width is fitted. Both calls resize the component itself, although this
        // method is const.
        if (toggle->getHeight() == 0) toggle->setSize(toggle->getWidth(), 24);
        toggle->getLookAndFeel().changeToggleButtonWidthToFitText(*toggle);
        return {toggle->getWidth(), 24};
    }
    if (auto* editor = dynamic_cast<juce::TextEditor*>(mComponent)) return {editor->isMultiLine() ? 500 : 100, 24};
    return {100, 24};
}

TernLayoutManager::ItemLayout::ItemLayout(int32_t weight, int32_t flags, int32_t margin)
    : mFlags(flags), mWeight(weight), mMargin(margin)
{
}

TernLayoutManager::ItemLayout::~ItemLayout() = default;

void TernLayoutManager::ItemLayout::SetComponent(juce::Component* component)
{
    // An entry holds either a component or a nested layout, so setting one drops the other;
    // SetLayout does the same the other way round.
    mLayout.reset();
    mComponent = std::make_unique<ComponentLayout>(component);
    // Taken before the default size is applied: a component that arrives as 120 x 30 keeps
    // preferring that size after it has been stretched, while one that arrives as 0 x 0 stays
    // unfixed and later prefers the size it was last placed at.
    mComponent->SetFixedSize({component->getWidth(), component->getHeight()});
    if (component->getWidth() == 0 && component->getHeight() == 0) {
        const Size size = mComponent->GetDefaultSize();
        component->setSize(size.width, size.height);
    }
    mPreferred = {component->getWidth(), component->getHeight()};
    // With this flag a default size given just above becomes fixed as well.
    if ((mFlags & kLayoutFixedSize) != 0) mComponent->SetFixedSize(mPreferred);
    // A component of 200 x 100 gives 2.0; a zero dimension gives 1.0, which avoids a division by
    // zero.
    mAspect = mPreferred.width != 0 && mPreferred.height != 0
                  ? static_cast<float>(mPreferred.width) / static_cast<float>(mPreferred.height)
                  : 1.0f;
}

void TernLayoutManager::ItemLayout::SetLayout(std::unique_ptr<TernLayoutManager> newLayout)
{
    mComponent.reset();
    mLayout = std::move(newLayout);
}

TernLayoutManager::Size TernLayoutManager::ItemLayout::WithMargins(Size size) const
{
    // A dimension of 0 stays 0, so empty content claims no room for its margins. With a margin of
    // 5 and both side flags, 100 x 24 becomes 110 x 24.
    if (size.width != 0) {
        if ((mFlags & kLayoutLeftMargin) != 0) size.width += mMargin;
        if ((mFlags & kLayoutRightMargin) != 0) size.width += mMargin;
    }
    if (size.height != 0) {
        if ((mFlags & kLayoutTopMargin) != 0) size.height += mMargin;
        if ((mFlags & kLayoutBottomMargin) != 0) size.height += mMargin;
    }
    return size;
}

TernLayoutManager::Size TernLayoutManager::ItemLayout::GetPreferredSize()
{
    if (mComponent) {
        mPreferred = mComponent->GetSize();
    } else if (mLayout) {
        mPreferred = mLayout->GetPreferredSize();
        // The ratio of a nested layout is taken once, while it is still 0; later changes of its
        // preferred size leave it as it is.
        if ((mFlags & kLayoutKeepAspect) != 0 && mAspect == 0.0f)
            mAspect = mPreferred.width != 0 && mPreferred.height != 0
                          ? static_cast<float>(mPreferred.width) / static_cast<float>(mPreferred.height)
                          : 1.0f;
    }
    return WithMargins(mPreferred);
}

TernLayoutManager::Size TernLayoutManager::ItemLayout::CachedSize() const
{
    return WithMargins(mPreferred);
}

void TernLayoutManager::ItemLayout::SetBounds(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Shrinks the cell to the ratio before the margins come off. With a ratio of 2, a cell of 300
    // x 100 becomes 200 x 100 and centring moves x by 50; a cell of 100 x 100 becomes 100 x 50 and
    // bottom alignment moves y by 50. Without an alignment flag the content stays at the left or
    // top, and centring wins over alignment.
    if ((mFlags & kLayoutKeepAspect) != 0 && mAspect > 0.0f) {
        const auto fitted = static_cast<int32_t>(static_cast<float>(height) * mAspect);
        if (fitted > width) {
            const auto newHeight = static_cast<int32_t>(static_cast<float>(width) / mAspect);
            const int32_t lost = height - newHeight;
            height = newHeight;
            if ((mFlags & kLayoutCentreVertically) != 0)
                y += lost / 2;
            else if ((mFlags & kLayoutAlignBottom) != 0)
                y += lost;
        } else if (fitted < width) {
            const int32_t lost = width - fitted;
            width = fitted;
            if ((mFlags & kLayoutCentreHorizontally) != 0)
                x += lost / 2;
            else if ((mFlags & kLayoutAlignRight) != 0)
                x += lost;
        }
    }
    mPosition = {x, y};

    if ((mFlags & kLayoutLeftMargin) != 0) {
        x += mMargin;
        width -= mMargin;
    }
    if ((mFlags & kLayoutRightMargin) != 0) width -= mMargin;
    if ((mFlags & kLayoutTopMargin) != 0) {
        y += mMargin;
        height -= mMargin;
    }
    if ((mFlags & kLayoutBottomMargin) != 0) height -= mMargin;
    // Margins can exceed a small cell: a width of 8 less two margins of 5 is -2 and becomes 0.
    width = std::max(0, width);
    height = std::max(0, height);
    mBounds = {x, y, width, height};

    if (mComponent) {
        juce::Component* component = mComponent->GetComponent();
        component->setBounds(mBounds);
        // The text box of a two-button slider leaves two squares of its height.
        if (auto* slider = dynamic_cast<juce::Slider*>(component);
            slider != nullptr && slider->getSliderStyle() == juce::Slider::IncDecButtons)
            slider->setTextBoxStyle(slider->getTextBoxPosition(), !slider->isTextBoxEditable(), width - 2 * height,
                                    height);
    } else if (mLayout) {
        // The position is passed on unchanged, because nested layouts place their components in
        // the same parent coordinates.
        mLayout->SetBounds(x, y, width, height);
    }
}

TernLayoutManager::Size TernLayoutManager::ItemLayout::GetCurrentSize() const
{
    Size size;
    if (mComponent)
        size = {mComponent->GetComponent()->getWidth(), mComponent->GetComponent()->getHeight()};
    else if (mLayout)
        size = {mLayout->GetWidth(), mLayout->GetHeight()};
    // Unlike WithMargins, this adds the margins to a zero dimension too: content of width 0 with
    // two side margins of 5 answers 10.
    if ((mFlags & kLayoutLeftMargin) != 0) size.width += mMargin;
    if ((mFlags & kLayoutRightMargin) != 0) size.width += mMargin;
    if ((mFlags & kLayoutTopMargin) != 0) size.height += mMargin;
    if ((mFlags & kLayoutBottomMargin) != 0) size.height += mMargin;
    return size;
}

bool TernLayoutManager::ItemLayout::IsVisible() const
{
    if (mComponent) return mComponent->GetComponent()->isVisible();
    // An entry without content counts as hidden.
    return mLayout && mLayout->IsVisible();
}

void TernLayoutManager::ItemLayout::SetVisible(bool visible)
{
    if (mComponent)
        mComponent->GetComponent()->setVisible(visible);
    else if (mLayout)
        mLayout->SetVisible(visible);
}

TernLayoutManager::~TernLayoutManager() = default;

TernLayoutManager* TernLayoutManager::InsertItem(size_t index, std::unique_ptr<ItemLayout> newEntry)
{
    // Kept because the insertion below moves the pointer out of newEntry, which must not be null.
    ItemLayout* entry = newEntry.get();
    mEntries.insert(mEntries.begin() + static_cast<std::ptrdiff_t>(std::min(index, mEntries.size())),
                    std::move(newEntry));
    return entry->IsLayout() ? entry->GetLayout() : this;
}

void TernLayoutManager::SetVisible(bool visible)
{
    for (const auto& entry : mEntries) entry->SetVisible(visible);
}

bool TernLayoutManager::IsVisible() const
{
    // A layout without entries is therefore hidden.
    return std::any_of(mEntries.begin(), mEntries.end(), [](const auto& entry) { return entry->IsVisible(); });
}

void TernLayoutManager::SetBounds(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Stored before Layout runs, which has no parameters and finds the bounds in these members.
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    static_cast<void>(GetPreferredSize()); // refreshes the cached sizes Layout uses
    Layout();
}
