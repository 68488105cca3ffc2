/*
 * Shows the caller's parameter editors as table rows and turns two buttons into the result of the
 * running dialog. The table uses this object as its model: it asks for the row count, has the
 * cells painted and fetches a widget for each value cell. Such a widget reports edits straight to
 * its editor, so nothing is gathered at the end, and Ok and Cancel differ only in the number given
 * to EndDialog.
 */
#include "TernQueryPramsDlg.h"

#include "OvTranslate.h"

#include <algorithm>

namespace {

constexpr int kColumnFlags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable |
                             juce::TableHeaderComponent::draggable | juce::TableHeaderComponent::appearsOnColumnMenu;

juce::String Text(const wchar_t* message) { return juce::String(Translate(message).c_str()); }

} // namespace

bool TernQueryPramsDlg::ParameterTable::keyStateChanged(bool isKeyDown)
{
    // The test is whether Return is held now, not which key changed, so other key changes during
    // that time are passed on too.
    if (juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::returnKey))
        return false;
    return juce::TableListBox::keyStateChanged(isKeyDown);
}

TernQueryPramsDlg::TernQueryPramsDlg(const std::vector<std::unique_ptr<TernQueryParameter>>& parameters)
    : mParameters(parameters)
{
    mTable = std::make_unique<ParameterTable>("table", this);
    mOk = std::make_unique<juce::TextButton>("ok button");
    mCancel = std::make_unique<juce::TextButton>("cancel button");
    mSeparator = std::make_unique<OvStaticLineComponent>("slSeparator", juce::Point<int>(0, 0), 4);

    juce::TableHeaderComponent& header = mTable->getHeader();
    // The ids 1 and 2 are what paintCell and refreshComponentForCell test; they stay with their
    // columns when the user drags the headers into another order.
    header.addColumn(Text(L"Parameter"), 1, 200, 30, -1, kColumnFlags);
    header.addColumn(Text(L"Value"), 2, 380, 30, -1, kColumnFlags);
    mTable->setOutlineThickness(1);
    // The names are drawn black: the table stays light whatever the host's scheme.
    mTable->setColour(juce::ListBox::backgroundColourId, juce::Colours::white);
    mTable->setRowHeight(22);
    mTable->setHeaderHeight(22);

    addAndMakeVisible(*mTable);
    addAndMakeVisible(*mOk);
    addAndMakeVisible(*mCancel);
    addAndMakeVisible(*mSeparator);

    mOk->setButtonText(Text(L"Ok"));
    mOk->addShortcut(juce::KeyPress(juce::KeyPress::returnKey));
    mOk->addListener(this);
    mCancel->setButtonText(Text(L"Cancel"));
    mCancel->addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
    mCancel->addListener(this);

    // Setting the size calls resized at once, which uses all four children, so it must follow
    // their creation.
    setSize(600, 400);
}

TernQueryPramsDlg::~TernQueryPramsDlg()
{
    // The table's widgets listen to the editors, which stay: they go first.
    mTable.reset();
    mSeparator.reset();
    mCancel.reset();
    mOk.reset();
}

void TernQueryPramsDlg::resized()
{
    const int w = getWidth(), h = getHeight();
    auto clamp = [](int v) { return std::max(0, v); };
    // At 600 x 400 the table spans y 5 to 359, the separator 364 to 366 and the buttons 371 to
    // 395. The clamp keeps a very small dialog from giving negative sizes.
    mTable->setBounds(4, 5, clamp(w - 8), clamp(h - 46));
    mSeparator->setBounds(0, h - 36, clamp(w), 2);
    mCancel->setBounds(w - 240, h - 29, 96, 24);
    mOk->setBounds(w - 100, h - 29, 96, 24);
}

void TernQueryPramsDlg::buttonClicked(juce::Button* button)
{
    OvDialogManager* manager = GetDialogManager();
    if (!manager)
        return;
    if (button == mOk.get())
        manager->EndDialog(1);
    else if (button == mCancel.get())
        manager->EndDialog(0);
}

int TernQueryPramsDlg::getNumRows() { return static_cast<int>(mParameters.size()); }

// Left empty so that the table's white background shows through, for selected rows as well.
void TernQueryPramsDlg::paintRowBackground(juce::Graphics&, int, int, int, bool) {}

void TernQueryPramsDlg::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool)
{
    if (row < 0 || row >= getNumRows())
        return;
    const TernQueryParameter& parameter = *mParameters[static_cast<size_t>(row)];
    g.setColour(juce::Colours::black);
    std::wstring text;
    if (column == 1)
        text = parameter.GetName();
    else if (column == 2)
        text = parameter.GetDisplayValue();
    g.drawText(juce::String(text.c_str()), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
    g.setColour(juce::Colours::black.withAlpha(0.2f));
    g.fillRect(0, height - 1, width, 1);
}

juce::Component* TernQueryPramsDlg::refreshComponentForCell(int row, int column, bool, juce::Component* existing)
{
    // JUCE hands over the old cell component with its ownership. Deleting it before the range test
    // covers the paths that return none. The replacement starts from the editor's current state,
    // so a table refresh keeps the value.
    delete existing;
    if (column != 2 || row < 0 || row >= getNumRows())
        return nullptr;
    // Ownership passes to the table here. An editor that makes no widget leaves the painted
    // display value visible.
    return mParameters[static_cast<size_t>(row)]->CreateEditor().release();
}
