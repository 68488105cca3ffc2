// The item suite on the abstract selection: each call goes to the item suites of the
// current concrete selections, last first, and answers the last one's result. With no
// such suite (nothing selected in the layout) each answers as for an empty selection.
// No exception leaves a call: it is logged and that answer given.
#pragma once
#include "document/ILxItemSuite.h"

class LxItemSuiteASB : public host::CPMUnknown<ILxItemSuite> {
public:
    using CPMUnknown::CPMUnknown;

    void GetSelectedItems(host::UIDList& out) override;
    void CheckSelectedFlag(bool& ok) override;
    bool IsPairSelected() override;
    bool HasSelectedValue() override;
    bool IsSingleWithoutTagIndex() override;
    int32_t SetTag(LxTagCajaInfo& info) override;
    void GetTag(LxTagCajaInfo& info) override;
    int32_t ExportGraphic(xercesc::DOMDocument* document, xercesc::DOMElement* parent, int32_t mode,
                          LxTagCajaInfo& info) override;
    int32_t UntagItem(const host::UIDRef& item) override;
    int32_t UntagSelection() override;
    bool IsSelectionEmpty() override;
    void GetSelectedStories(host::UIDList& out) override;
    void ReimportSelectedImages() override;
    void ItemChanged(const host::UIDRef& item) override;
};
