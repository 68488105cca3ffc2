/*
 * Supplies the host with the attribute's translated description and, for text tagged with a node,
 * the adornment that marks it.
 */
#include "COvLxTxtAttrReport.h"

#include "document/IOvLxDataTagTextAttr.h"
#include "TernImplementationFactory.h"
#include "ui/StringTables.h"

void COvLxTxtAttrReport::AppendDescription(std::wstring& text) const
{
    text += host::TranslateKey(L"0x186200kLxAttrDescrStringKey");
}

void COvLxTxtAttrReport::AddAdornments(host::AdornmentList* list) const
{
    if (!list) return;
    host::InterfacePtr<IOvLxDataTagTextAttr> tag(host::QueryAs<IOvLxDataTagTextAttr>(GetBoss()));
    // A boss without the tag interface, or a node id of 0 or below, leaves the list untouched.
    if (tag && tag->GetNodeId() > 0)
        list->push_back({tern::kOvLxTagMarkAdornmentBoss, tern::kOvLxDataTagTextAttrBoss});
}

static TernRegisteredImplementation<COvLxTxtAttrReport, host::IAttrReport> gCOvLxTxtAttrReportImpl(tern::kOvLxTxtAttrReportImpl);
