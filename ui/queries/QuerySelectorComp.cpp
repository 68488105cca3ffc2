/*
 * Couples a combo box of stored queries with a refresh button and reports the user's actions to
 * listeners. The constructor registers the strip on both widgets, whose callbacks update
 * mSelectedQuery and call the listeners, last added first. SetSelectedQuery changes the same state
 * from code but stays silent.
 */
#include "QuerySelectorComp.h"

#include "OvEmbeddedIcons.h"
#include "OvTranslate.h"

#include <algorithm>

QuerySelectorComp::RefreshButton::RefreshButton() : juce::ImageButton(juce::String())
{
    setButtonText("Refresh");
    // The button keeps its own size, set in resized, and the pictures scale to it with their
    // proportions kept.
    setImages(false, true, true, GetRefreshIcon(), 1.0f, juce::Colours::transparentBlack, GetRefreshOverIcon(), 1.0f,
              juce::Colours::transparentBlack, GetRefreshDownIcon(), 1.0f, juce::Colours::transparentBlack);
}

QuerySelectorComp::QuerySelectorComp()
{
    mCombo = std::make_unique<juce::ComboBox>("Queries");
    // Until a query is chosen the combo says what to do.
    mCombo->setTextWhenNothingSelected(juce::String(Translate(L"Choose a query").c_str()));
    mCombo->setTextWhenNoChoicesAvailable(juce::String(Translate(L"No stored queries").c_str()));
    mCombo->setTooltip(juce::String(Translate(L"Stored queries").c_str()));
    mCombo->addListener(this);
    addAndMakeVisible(*mCombo);
    mRefresh = std::make_unique<RefreshButton>();
    mRefresh->addListener(this);
    mRefresh->setEnabled(true);
    mRefresh->setTooltip(juce::String(Translate(L"Run the query again").c_str()));
    addAndMakeVisible(*mRefresh);
}

QuerySelectorComp::~QuerySelectorComp()
{
    mCombo->removeListener(this);
    mRefresh->removeListener(this);
}

void QuerySelectorComp::SetSelectedQuery(int32_t queryId)
{
    // The id is remembered even when the combo has no item for it.
    mSelectedQuery = queryId;
    mCombo->setSelectedId(queryId, juce::dontSendNotification);
}

void QuerySelectorComp::AddListener(QuerySelectorCompListener* listener)
{
    if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void QuerySelectorComp::resized()
{
    const int w = getWidth(), h = getHeight();
    // At 200 x 24 the combo takes 176 pixels and the button the last 24. The lower limit keeps the
    // combo's width from going negative when the strip is narrower than it is high.
    mCombo->setBounds(0, 0, std::max(0, w - h), h);
    mRefresh->setBounds(w - h, 0, h, h);
}

void QuerySelectorComp::comboBoxChanged(juce::ComboBox* combo)
{
    if (combo != mCombo.get())
        return;
    mSelectedQuery = combo->getSelectedId();
    // JUCE returns id 0 when nothing is selected. It is stored, so GetSelectedQuery reports it,
    // but not announced.
    if (mSelectedQuery == 0)
        return;
    // The loop runs over a copy because a listener may add another during the call, which could
    // invalidate iterators into mListeners.
    const std::vector<QuerySelectorCompListener*> listeners = mListeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
        (*it)->QuerySelected(mSelectedQuery);
}

void QuerySelectorComp::buttonClicked(juce::Button* button)
{
    if (button != mRefresh.get())
        return;
    const std::vector<QuerySelectorCompListener*> listeners = mListeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
        (*it)->RefreshClicked();
}
