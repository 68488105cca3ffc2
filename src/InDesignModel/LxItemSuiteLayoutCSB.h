// The item suite of the layout selection: works on the page items of the layout target
// (its own boss). Missing host interfaces give the neutral answer; no exception leaves a
// call (logged, that answer given).
#pragma once
#include "document/ILxItemSuite.h"

class LxItemSuiteLayoutCSB : public host::CPMUnknown<ILxItemSuite> {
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

private:
    host::UIDList Selected() const;
};
