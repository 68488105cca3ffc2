/*
 * Joins a label showing the current text, a menu holding the items and a selected id. A click or
 * Return goes through RequestPopup, which posts ShowPopup; the popup's callback leads to
 * PopupFinished, and a choice goes on to SetSelectedId, which schedules handleAsyncUpdate to tell
 * the listeners. The arrow keys enter the same path at SetSelectedId. The label keeps its own copy
 * of the text, so id and text are compared separately where it matters.
 */
#include "TernComboBox.h"

#include "OvTranslate.h"
#include "TernComboWindow.h"

#include <algorithm>

TernComboBox::TernComboBox(const juce::String& componentName)
    : juce::Component(componentName), mMenu(std::make_unique<TernComboPopupMenu>())
{
    // Creates mLabel, which the other methods use without a null check.
    lookAndFeelChanged();
}

TernComboBox::~TernComboBox()
{
    // The popup's callback holds a weak reference: the ended popup does not reach this box.
    mMenu->Dismiss();
    if (mNoChoicesMenu) mNoChoicesMenu->Dismiss();
}

void TernComboBox::AddItem(const juce::String& text, int id, int flags)
{
    // Id 0 is kept free because it means "nothing selected" here and "ended without a choice" in
    // PopupFinished.
    if (text.isEmpty() || id == 0) return;
    mMenu->AddItem(id, text, false, flags);
}

void TernComboBox::Clear(juce::NotificationType notification)
{
    mMenu->Clear();
    SetSelectedId(0, notification);
}

void TernComboBox::SetSelectedId(int id, juce::NotificationType notification)
{
    const TernComboItem* item = mMenu->FindItem(id);
    const juce::String text = item ? item->text : juce::String();
    // The id alone is not enough: if 5 was selected before any item had it, the text is empty, and
    // selecting 5 again once the item exists must still update the label.
    if (id == mSelectedId && mLabel->getText() == text) return;
    mLabel->setText(text, juce::dontSendNotification);
    mSelectedId = id;
    repaint();
    if (notification == juce::dontSendNotification) return;
    // Several changes before the message arrives are merged into one call to the listeners. The
    // synchronous case runs the pending update right away, which also uses it up.
    triggerAsyncUpdate();
    if (notification == juce::sendNotificationSync) handleUpdateNowIfNeeded();
}

int TernComboBox::GetSelectedId() const { return mMenu->FindItem(mSelectedId) ? mSelectedId : 0; }

juce::String TernComboBox::GetText() const { return mLabel->getText(); }

void TernComboBox::SetSorted(bool sorted) { mMenu->SetSorted(sorted); }

void TernComboBox::AddListener(Listener* listener)
{
    if (listener != nullptr) mListeners.addIfNotAlreadyThere(listener);
}

void TernComboBox::handleAsyncUpdate()
{
    juce::Component::BailOutChecker checker(this);
    for (int i = mListeners.size(); --i >= 0;) {
        mListeners[i]->ComboBoxChanged(this);
        if (checker.shouldBailOut()) return;
        // Keeps the index in range when a listener was removed during the call, since the loop
        // decrements before reading.
        i = std::min(i, mListeners.size());
    }
}

void TernComboBox::setTooltip(const juce::String& newTooltip)
{
    juce::SettableTooltipClient::setTooltip(newTooltip);
    mLabel->setTooltip(newTooltip);
}

juce::String TernComboBox::getTooltip() { return mLabel->getTooltip(); }

// ---- Keys and stepping

void TernComboBox::Step(int step)
{
    int index = mMenu->IndexOf(mSelectedId);
    // A label text that differs from the selected item's counts as no selection, so a step down
    // then goes to index 0.
    if (index >= 0 && mMenu->ItemAt(index)->text != mLabel->getText()) index = -1;
    // With no item at the target index, as beyond the last one, the selection stays.
    if (const TernComboItem* target = mMenu->ItemAt(index + step))
        SetSelectedId(target->id, juce::sendNotificationAsync);
}

bool TernComboBox::keyPressed(const juce::KeyPress& key)
{
    if (key.isKeyCode(juce::KeyPress::upKey) || key.isKeyCode(juce::KeyPress::leftKey)) {
        Step(-1);
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::downKey) || key.isKeyCode(juce::KeyPress::rightKey)) {
        Step(1);
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::returnKey)) {
        RequestPopup();
        return true;
    }
    return false;
}

bool TernComboBox::keyStateChanged(bool isKeyDown)
{
    // Claims the arrow keys' state changes so that they do not travel on to parent components.
    return isKeyDown && (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::upKey) ||
                         juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::leftKey) ||
                         juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::downKey) ||
                         juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::rightKey));
}

// ---- Mouse

void TernComboBox::mouseDown(const juce::MouseEvent& e)
{
    // Remembers whether this press counts; a drag or release after a right-click or a press on a
    // disabled box is then ignored.
    mButtonDown = isEnabled() && !e.mods.isPopupMenu();
    if (mButtonDown) RequestPopup();
}

void TernComboBox::mouseDrag(const juce::MouseEvent& e)
{
    if (mButtonDown && e.mouseWasDraggedSinceMouseDown()) RequestPopup();
}

void TernComboBox::mouseUp(const juce::MouseEvent& e)
{
    if (!mButtonDown) return;
    mButtonDown = false;
    repaint();
    // The event may come from the label, in the label's coordinates, so the position is converted
    // first. If the popup from the press is still active, the request does nothing.
    if (reallyContains(e.getEventRelativeTo(this).getPosition(), false)) RequestPopup();
}

void TernComboBox::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel does not step the selection; the base class passes it to the parent, so a
    // surrounding view can scroll.
    juce::Component::mouseWheelMove(e, wheel);
}

// ---- The popup

void TernComboBox::RequestPopup()
{
    if (mPopupActive) return;
    // Set before posting, so that a drag or release arriving ahead of the message does not queue a
    // second popup.
    mPopupActive = true;
    // The box may be deleted before the message runs, hence the weak reference.
    juce::MessageManager::callAsync([box = juce::WeakReference<TernComboBox>(this)] {
        if (box != nullptr) box->ShowPopup();
    });
}

void TernComboBox::ShowPopup()
{
    auto finish = [box = juce::WeakReference<TernComboBox>(this)](int result) {
        if (box != nullptr) box->PopupFinished(result);
    };
    if (mMenu->GetNumItems() > 0) {
        mMenu->MarkTicked(mSelectedId);
        // Passes 0 when the selected id belongs to no item, so the popup is not asked for a row it
        // lacks.
        mMenu->Show(*this, mMenu->FindItem(mSelectedId) ? mSelectedId : 0, getHeight(), finish);
        return;
    }
    // A separate menu, so the placeholder row does not become one of the box's items.
    mNoChoicesMenu = std::make_unique<TernComboPopupMenu>();
    mNoChoicesMenu->AddItem(1, juce::String(Translate(L"(no choices)").c_str()), false, 0);
    mNoChoicesMenu->Show(*this, 1, getHeight(), finish);
}

void TernComboBox::HidePopup()
{
    mPopupActive = false;
    mMenu->Dismiss();
    if (mNoChoicesMenu) mNoChoicesMenu->Dismiss();
    repaint();
}

void TernComboBox::PopupFinished(int result)
{
    // Clears the active flag before the selection changes, so a listener told of the choice finds
    // the popup ended.
    HidePopup();
    mNoChoicesMenu.reset();
    if (result != 0) SetSelectedId(result, juce::sendNotificationAsync);
}

// ---- Look and layout

void TernComboBox::resized()
{
    // The constructor gets here through lookAndFeelChanged before the box has a size.
    if (getWidth() <= 0 || getHeight() <= 0) return;
    // Leaves a roughly square area for the arrows: a box of 200 by 24 gives a label from 1 to 180
    // and 20 pixels beside it.
    mLabel->setBounds(1, 1, getWidth() + 3 - getHeight(), getHeight() - 2);
    // The font shrinks with low boxes, 13.6 at a height of 16, and stops growing at 15.
    mLabel->setFont(juce::Font(std::min(15.0f, static_cast<float>(getHeight()) * 0.85f)));
}

// Builds a fresh label and carries over the old one's editing mode, justification, tooltip and
// text. The old label leaves the component before the assignment destroys it.
void TernComboBox::lookAndFeelChanged()
{
    repaint();
    auto label = std::make_unique<juce::Label>();
    if (mLabel) {
        label->setEditable(mLabel->isEditableOnSingleClick(), mLabel->isEditableOnDoubleClick(),
                           mLabel->doesLossOfFocusDiscardChanges());
        label->setJustificationType(mLabel->getJustificationType());
        label->setTooltip(mLabel->getTooltip());
        label->setText(mLabel->getText(), juce::dontSendNotification);
        removeChildComponent(mLabel.get());
    }
    mLabel = std::move(label);
    addAndMakeVisible(*mLabel);
    setWantsKeyboardFocus(true);
    // Clicks on the label would otherwise stop there; this way they reach the box's own mouse
    // methods.
    mLabel->addMouseListener(this, false);
    mLabel->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    mLabel->setColour(juce::Label::textColourId, findColour(juce::ComboBox::textColourId));
    mLabel->setColour(juce::TextEditor::textColourId, findColour(juce::ComboBox::textColourId));
    mLabel->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    mLabel->setColour(juce::TextEditor::highlightColourId, findColour(juce::TextEditor::highlightColourId));
    mLabel->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    // The new label has no bounds or font size yet.
    resized();
}

// The label holds copies of the box's colours, so a changed colour shows only after they are set
// again.
void TernComboBox::colourChanged() { lookAndFeelChanged(); }

void TernComboBox::enablementChanged() { repaint(); }
void TernComboBox::focusGained(FocusChangeType) { repaint(); }
void TernComboBox::focusLost(FocusChangeType) { repaint(); }

void TernComboBox::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::ComboBox::backgroundColourId));
    if (isEnabled() && hasKeyboardFocus(false)) {
        g.setColour(findColour(juce::ComboBox::buttonColourId));
        g.drawRect(getLocalBounds(), 2);
    } else {
        g.setColour(findColour(juce::ComboBox::outlineColourId));
        g.drawRect(getLocalBounds(), 1);
    }
    // The arrows are placed in proportion to the area right of the label. With the area from 180
    // to 200 and a height of 24, the upper tip is at (190, 6) and its base at y = 10.8, from x =
    // 186 to 194; the lower one mirrors it.
    const float bx = static_cast<float>(mLabel->getRight()), by = 0.0f;
    const float bw = static_cast<float>(getWidth()) - bx, bh = static_cast<float>(getHeight());
    juce::Path arrows;
    arrows.addTriangle(bx + 0.5f * bw, by + 0.25f * bh, bx + 0.7f * bw, by + 0.45f * bh, bx + 0.3f * bw, by + 0.45f * bh);
    arrows.addTriangle(bx + 0.5f * bw, by + 0.75f * bh, bx + 0.7f * bw, by + 0.55f * bh, bx + 0.3f * bw, by + 0.55f * bh);
    g.setColour(findColour(juce::ComboBox::arrowColourId).withMultipliedAlpha(isEnabled() ? 1.0f : 0.3f));
    g.fillPath(arrows);
}
