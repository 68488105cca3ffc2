/*
 * Shows and sets two flags, template and replace tags, on the selected page items.
 * SelectionChanged rebuilds mBoxes and passes the flags to Show, which gives a toggle a background
 * colour when the boxes disagree. A click goes the other way: buttonClicked writes the toggle's
 * new state into the boxes of that list, after checking that their document is still open. The
 * list is thus as fresh as the last SelectionChanged call.
 */
#include "TernTemplateBoxPalette.h"

#include "OvTranslate.h"
#include "TernLoginData.h"
#include "document/ILxItemSuite.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "ui/SelectionManager.h"

#include <algorithm>

namespace {
juce::String Text(const wchar_t* english) { return juce::String(Translate(english).c_str()); }

// `db` is the database of a document the session has open.
bool IsOpen(const host::Database* db)
{
    // Compares pointers and does not dereference `db`, which may belong to a document already
    // closed.
    const host::Session* session = host::Session::Get();
    if (!session)
        return false;
    const std::vector<host::Database*> open = session->Documents();
    return std::find(open.begin(), open.end(), db) != open.end();
}
} // namespace

TernTemplateBoxPalette::TernTemplateBoxPalette()
    : mTemplate(Text(L"Template box")), mReplaceTags(Text(L"Replace tags"))
{
    setName("TernTemplateBoxPalette");
    setEnabled(false);
    for (Toggle* toggle : {&mTemplate, &mReplaceTags}) {
        toggle->setEnabled(false);
        toggle->addListener(this);
        addAndMakeVisible(*toggle);
    }
    mTemplate.setName("Template box");
    mReplaceTags.setName("Replace tags");
    mTemplate.setBounds(5, 5, 120, 20);
    mReplaceTags.setBounds(5, 25, 120, 20);
    StartPalette();
}

void TernTemplateBoxPalette::SelectionChanged(host::SelectionManager* selection)
{
    mBoxes.clear();
    if (host::InterfacePtr<ILxItemSuite> suite =
            selection ? selection->QuerySuite<ILxItemSuite>() : host::InterfacePtr<ILxItemSuite>();
        suite && !suite->IsSelectionEmpty()) {
        host::UIDList selected;
        suite->GetSelectedItems(selected);
        for (size_t i = 0; i < selected.size(); ++i)
            mBoxes.emplace_back(selected.GetRef(i));
    }
    const bool any = !mBoxes.empty();
    bool isTemplate = false, replaceTags = false, templateMixed = false, replaceMixed = false;
    // The first box gives the reference values. With template flags on, on, off the third box
    // makes the toggle mixed; the loop ends early once both flags are mixed, as further boxes
    // cannot change that.
    if (any) {
        isTemplate = mBoxes.front().IsTemplate();
        replaceTags = mBoxes.front().IsReplaceTags();
        for (size_t i = 1; i < mBoxes.size() && !(templateMixed && replaceMixed); ++i) {
            templateMixed = templateMixed || mBoxes[i].IsTemplate() != isTemplate;
            replaceMixed = replaceMixed || mBoxes[i].IsReplaceTags() != replaceTags;
        }
    }
    Show(mTemplate, templateMixed, isTemplate);
    Show(mReplaceTags, replaceMixed, replaceTags);
    mTemplate.setEnabled(any);
    mReplaceTags.setEnabled(any);
}

void TernTemplateBoxPalette::Show(juce::ToggleButton& toggle, bool mixed, bool on)
{
    if (mixed)
        toggle.setColour(juce::TextButton::buttonColourId, juce::Colour(kMixedColour));
    else
        toggle.removeColour(juce::TextButton::buttonColourId);
    // Mixed shows as off, so the next click turns the flag on for all the boxes. No notification
    // is sent, or showing a selection would write to it through buttonClicked.
    toggle.setToggleState(!mixed && on, juce::dontSendNotification);
}

void TernTemplateBoxPalette::buttonClicked(juce::Button* button)
{
    if (button != &mTemplate && button != &mReplaceTags)
        return;
    // After the click the boxes share one value, so the mixed colour goes.
    button->removeColour(juce::TextButton::buttonColourId);
    // Between a document's closing and the observer's next call the list may still hold
    // its boxes: they are dropped, never written.
    if (!mBoxes.empty() && !IsOpen(mBoxes.front().GetUIDRef().db)) {
        // A null selection empties the list and disables both toggles.
        SelectionChanged(nullptr);
        return;
    }
    const bool on = button->getToggleState();
    for (LxPageItem& box : mBoxes) {
        if (button == &mTemplate)
            box.SetIsTemplate(on);
        else
            box.SetReplaceTags(on);
    }
}

// Enables the panel as a whole; the toggles also depend on the selection, and a toggle takes
// clicks only when both are enabled.
void TernTemplateBoxPalette::UpdateEnabledState() { setEnabled(!TernLoginData::Instance().IsOffline()); }

void TernTemplateBoxPalette::PostInit() { UpdateEnabledState(); }

juce::Point<int> TernTemplateBoxPalette::ConstrainDimensions(juce::Point<int> size) const
{
    return {std::max(size.x, kMinWidth), std::max(size.y, kMinHeight)};
}

void TernTemplateBoxPalette::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

void TernTemplateBoxPalette::Toggle::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // The colour is specified on the toggle itself only while Show marks it mixed. The fill comes
    // first so that the tick box and text are drawn over it.
    if (isColourSpecified(juce::TextButton::buttonColourId))
        g.fillAll(findColour(juce::TextButton::buttonColourId));
    juce::ToggleButton::paintButton(g, highlighted, down);
}
