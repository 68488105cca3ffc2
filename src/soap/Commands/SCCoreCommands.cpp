/*
 * Prepares login requests and fills in the responses of document jobs. A login built without a
 * request gets its parameter slots and needs no session, while one built around an existing
 * request leaves it as it is. The two job commands share the same helpers, which throw when the
 * response has no data.
 */
#include "SCCoreCommands.h"

#include "OvException.h"

SCLogin::SCLogin(ovs__CRequest* request) : SoapCommand(kCommandId, request)
{
    if (!request) {
        InitParams(kSlotCount);
        GetRequest()->mSessionNeeded = false;
    }
}

namespace {

ovs__array* JobData(const SoapCommand& command)
{
    ovs__array* data = command.GetData();
    if (!data)
        BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, L"Response data is null."));
    return data;
}

void AddOverflow(const SoapCommand& command, SDBoxOverflowInfo& info)
{
    ovs__array* data = JobData(command);
    ovs__array* record = info.GetArray();
    if (!record)
        BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, L"Response data is null."));
    // Growing only when short leaves a longer response at its length.
    if (data->__size < 2)
        data->Resize(2);
    ovs__array* list = data->GetOrCreateArrayAt(1);
    // With two records already listed, the size becomes 3 and the new one goes to index 2.
    list->Resize(list->__size + 1);
    list->SetArrayAt(static_cast<size_t>(list->__size - 1), record);
}

void SetFilename(const SoapCommand& command, const std::wstring& name)
{
    ovs__array* data = JobData(command);
    if (data->__size < 1)
        data->Resize(1);
    data->SetStringAt(0, name);
}

} // namespace

void SCMakeDocumentPDF::AddBoxOverflow(SDBoxOverflowInfo& info) { AddOverflow(*this, info); }
void SCMakeDocumentPDF::SetPdfFilename(const std::wstring& name) { SetFilename(*this, name); }
void SCMergeRelatedInDesignDoc::AddBoxOverflow(SDBoxOverflowInfo& info) { AddOverflow(*this, info); }
void SCMergeRelatedInDesignDoc::SetPdfFilename(const std::wstring& name) { SetFilename(*this, name); }
