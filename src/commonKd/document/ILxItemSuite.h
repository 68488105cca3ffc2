// TernCore's item suite: the tags and records of the page items selected in the layout.
// One implementation on the abstract selection forwards to the concrete one on the layout
// target, which does the work; other selection targets have none. Slot order is shared by
// both plug-ins. Operations needing exactly one selected item do nothing (or return 1)
// otherwise.
#pragma once
#include "document/LxTagCajaInfo.h"
#include "TernIDs.h"
#include "core/HostIds.h"
#include "core/InterfacePtr.h"

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

class ILxItemSuite : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ILXITEMSUITE;

    // 1: appends the selected page items, in selection order.
    virtual void GetSelectedItems(host::UIDList& out) = 0;
    // 2: `ok` becomes false when a selected item's record has its third flag set (walked
    // while `ok` holds).
    virtual void CheckSelectedFlag(bool& ok) = 0;
    // 3: the front document is of kind 3 and exactly two items are selected.
    virtual bool IsPairSelected() = 0;
    // 4: the front document is of kind 3 and a selected item's record has a non-zero value
    // in the int field after its second text.
    virtual bool HasSelectedValue() = 0;
    // 5: exactly one item is selected and its tag index is 0.
    virtual bool IsSingleWithoutTagIndex() = 0;
    // 6: sets the tag of the one selected item from `info`; always 1.
    virtual int32_t SetTag(LxTagCajaInfo& info) = 0;
    // 7: fills `info` from the tag of the one selected item.
    virtual void GetTag(LxTagCajaInfo& info) = 0;
    // 8: writes the one selected item's GRAPHIC element under `parent` for the tag in
    // `info` (first child when `mode` is not 0); 0, else 1.
    virtual int32_t ExportGraphic(xercesc::DOMDocument* document, xercesc::DOMElement* parent, int32_t mode,
                                  LxTagCajaInfo& info) = 0;
    // 9: removes the item's tag and EI, drops its preview's content file, tells the tag
    // utilities and unlocks it; 0.
    virtual int32_t UntagItem(const host::UIDRef& item) = 0;
    // 10: UntagItem on the one selected item; 1 when not exactly one is selected.
    virtual int32_t UntagSelection() = 0;
    // 11
    virtual bool IsSelectionEmpty() = 0;
    // 12: the stories of the selected text frames, last selected first, each once.
    virtual void GetSelectedStories(host::UIDList& out) = 0;
    // 13: updates the links of the selected items when the configuration asks for
    // reimported images.
    virtual void ReimportSelectedImages() = 0;
    // Told that an item's system data changed.
    virtual void ItemChanged(const host::UIDRef& item) = 0;
};
