#include "TernDAMPanel.h"
#include "TernProtocol.h"

#include "DamIDs.h"
#include "IOvDAMScrapData.h"

#include "TernItem.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"

#include "core/InterfacePtr.h"
#include "ui/DragDropController.h"

#include <algorithm>

namespace {


} // namespace

TernDAMPanel::TernDAMPanel()
{
    setOpaque(true);
    setEnabled(false);
    addAndMakeVisible(mMain);
    PostInitAfterStartup();
}

void TernDAMPanel::PostInit()
{
    if (TernLoginData::Instance().IsOffline()) return;
    if (TernPrivileges::Instance().HasPrivilege(tern::priv::kAssetPanel, 0, 0)) setEnabled(true);
}

juce::Point<int> TernDAMPanel::ConstrainDimensions(juce::Point<int> size) const
{
    return {std::max(size.x, 165), std::max(size.y, 325)};
}

bool TernDAMPanel::WillDrag(const host::DragMouseEvent& event)
{
    const juce::Point<int> press(static_cast<int>(event.where.x), static_cast<int>(event.where.y));
    return mMain.IsPressOverItem(mMain.getLocalPoint(this, press - getPosition()));
}

bool TernDAMPanel::AddDragContent(host::IDragDropController* controller)
{
    if (!controller) return false;
    host::InterfacePtr<host::IDataExchangeHandler> handler(controller->QueryHandler(tern::kDAMFlavor));
    if (!handler) return false;
    host::InterfacePtr<IOvDAMScrapData> scrap(handler.get(), tern::IID_IOVDAMSCRAPDATA);
    if (!scrap) return false;
    const TernItemList selected = mMain.GetSelectedItems();
    if (selected.empty()) return false;
    for (TernItem* item : selected)
        if (item && item->GetKind() == kObjBinary) scrap->SetBinaryId(item->GetId());
    controller->SetSourceHandler(handler.get());
    return controller->AddDragItemFlavor(controller->NewDragItem(1), tern::kDAMFlavor);
}

bool TernDAMPanel::MakeDragOutline(host::DragRegion& region)
{
    region.clear();
    return true;
}

void TernDAMPanel::paint(juce::Graphics& g) { g.fillAll(juce::Colour(0xFFF0F0F0)); }

void TernDAMPanel::resized() { mMain.setBounds(getLocalBounds()); }
