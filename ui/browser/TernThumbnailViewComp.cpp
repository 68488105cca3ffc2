/*
 * Draws one item as a tile with its small image and name, and reports clicks and mouse movement to
 * its listeners. The tile holds a reference on the item for its whole life but reads the image and
 * name once, at construction. A click on an unselected tile is reported at the press, one on a
 * selected tile only at a release without a drag.
 */
#include "TernThumbnailViewComp.h"

#include "TernItem.h"
#include "TernItemDisplay.h"

#include <algorithm>

void TernThumbnailViewComp::TernThumbnailViewCompListener::TileClicked(TernThumbnailViewComp*, const juce::MouseEvent&) {}
void TernThumbnailViewComp::TernThumbnailViewCompListener::TileMouseEntered(const juce::MouseEvent&) {}
void TernThumbnailViewComp::TernThumbnailViewCompListener::TileMouseLeft(const juce::MouseEvent&, TernThumbnailViewComp*) {}

TernThumbnailViewComp::TernThumbnailViewComp(TernItem* item)
    : mItem(item)
{
    // The item must not be null. This reference is paired with the Release in the destructor.
    mItem->Retain();
    if (TernItemDisplay* display = TernItemDisplay::GetDisplay(mItem->GetKind()))
        mImage = display->GetSmallImage(mItem);
    mName = juce::String(mItem->GetName().c_str());
}

TernThumbnailViewComp::~TernThumbnailViewComp()
{
    mItem->Release();
}

void TernThumbnailViewComp::SetSelected(bool selected)
{
    if (selected == mSelected)
        return;
    mSelected = selected;
    repaint();
}

void TernThumbnailViewComp::AddListener(TernThumbnailViewCompListener* listener)
{
    // A null listener is ignored, and one added twice is still called once per event.
    if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void TernThumbnailViewComp::paint(juce::Graphics& g)
{
    const int width = getWidth(), height = getHeight();
    const int bandTop = height - kNameBandHeight;
    g.setColour(juce::Colour(mSelected ? 0xFFADD8E6 : 0xFFD3D3D3));
    g.fillRect(kFrameInset, kFrameInset, width - 2 * kFrameInset, bandTop - 2 * kFrameInset);
    // The image is scaled to fit inside the frame with its proportions kept; without a valid one
    // the bare frame remains.
    if (mImage.isValid())
        g.drawImageWithin(mImage, kImageInset, kImageInset, width - 2 * kImageInset, bandTop - 2 * kImageInset,
                          juce::RectanglePlacement::centred);
    if (mName.isNotEmpty()) {
        // A long name is cut with an ellipsis, never squeezed.
        g.setColour(juce::Colour(0xFF000000));
        g.drawFittedText(mName, kFrameInset, 10 + (height - 34), width - 14, kNameBandHeight,
                         juce::Justification::centred, 1, 1.0f);
    }
}

void TernThumbnailViewComp::NotifyClicked(const juce::MouseEvent& event)
{
    // A listener may rebuild the panel, and this tile with it.
    juce::Component::SafePointer<TernThumbnailViewComp> alive(this);
    // The walk uses a copy, because the member list goes away with the tile. Once `alive` is null
    // no member may be touched.
    const std::vector<TernThumbnailViewCompListener*> listeners = mListeners;
    for (TernThumbnailViewCompListener* listener : listeners) {
        listener->TileClicked(this, event);
        if (!alive)
            return;
    }
}

void TernThumbnailViewComp::mouseDown(const juce::MouseEvent& event)
{
    // Reporting the press on a selected tile at once could let a listener change the selection
    // before a drag begins, so the click is held back. For an unselected tile the flag stays
    // false, and the release does not report the same click again.
    if (mSelected)
        mClickPending = true;
    else
        NotifyClicked(event);
}

void TernThumbnailViewComp::mouseDrag(const juce::MouseEvent&)
{
    mClickPending = false;
}

void TernThumbnailViewComp::mouseUp(const juce::MouseEvent& event)
{
    if (!mClickPending)
        return;
    // The flag is cleared before the listeners are told, since the tile may no longer exist
    // afterwards.
    mClickPending = false;
    NotifyClicked(event);
}

void TernThumbnailViewComp::mouseEnter(const juce::MouseEvent& event)
{
    // Walking a copy keeps the loop valid if a listener adds another one meanwhile.
    const std::vector<TernThumbnailViewCompListener*> listeners = mListeners;
    for (TernThumbnailViewCompListener* listener : listeners)
        listener->TileMouseEntered(event);
}

void TernThumbnailViewComp::mouseExit(const juce::MouseEvent& event)
{
    // Leaving the tile drops a click that was held back, so a later release does not report it.
    mClickPending = false;
    const std::vector<TernThumbnailViewCompListener*> listeners = mListeners;
    for (TernThumbnailViewCompListener* listener : listeners)
        listener->TileMouseLeft(event, this);
}
