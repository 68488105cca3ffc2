/*
 * Reads the insertion point's number from the object it sits on and adds one adornment entry to
 * the caller's list when the number is above 0.
 */
#include "TernInsPointAttrReport.h"

#include "document/ITernInsPointDataAttr.h"
#include "TernImplementationFactory.h"

void TernInsPointAttrReport::AddAdornments(host::AdornmentList* list) const
{
    // Without a list there is nothing to fill.
    if (!list) return;
    host::InterfacePtr<ITernInsPointDataAttr> point(host::QueryAs<ITernInsPointDataAttr>(GetBoss()));
    if (point && point->GetInsPoint() > 0)
        list->push_back({tern::kTernInsPointAdornmentBoss, tern::kTernInsPointAttrBoss});
}

static TernRegisteredImplementation<TernInsPointAttrReport, host::IAttrReport> gTernInsPointAttrReportImpl(tern::kTernInsPointAttrReportImpl);
