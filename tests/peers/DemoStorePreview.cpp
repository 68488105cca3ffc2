// The demo store's answers for the image preview: a document's pages with their side codes
// (30), its version (214) and its preview PDF (213), made at build time from the document
// (files/preview-<id>.pdf) and sent as "p<id>.pdf". Objects other than the store's
// documents have no pages, version or preview: an error.
#include "DemoStore.h"
#include "DemoValues.h"

#include <boost/filesystem.hpp>

namespace ternpeers {

using demovalues::AppendRecord;
using demovalues::ListRecords;

void DemoStore::AnswerPreview(int command, const ovs__array *params, ovs__CResponseData &response, struct soap *ctx,
                              const FileMaker &makeFile)
{
    int id = 0, type = 0;
    if (command == 30) {
        const std::vector<ovs__array *> objects = ListRecords(params, 0);
        if (!objects.empty()) {
            id = objects.front()->GetIntAt(0);
            type = objects.front()->GetIntAt(1);
        }
    } else {
        id = params ? params->GetIntAt(0) : 0;
        type = params ? params->GetIntAt(1) : 0;
    }
    const Document *doc = type == 7 ? FindDocument(id) : nullptr;
    if (!doc) {
        response.SetError(kInternalError, L"Internal error");
        return;
    }
    response.mData = soap_new_ovs__array(ctx, -1);
    ovs__array *data = response.mData;
    switch (command) {
    case 30: { // SOPage records: 7 the document, 19 the page's number in it, 42 its side code
        data->Resize(1);
        ovs__array *list = data->GetOrCreateArrayAt(0);
        for (const Page &page : doc->pages) {
            ovs__array *record = AppendRecord(list, 45);
            record->SetIntAt(0, 5);
            record->SetIntAt(1, page.id);
            record->SetIntAt(3, page.stage);
            record->SetIntAt(7, doc->id);
            record->SetIntAt(8, doc->version);
            record->SetIntAt(16, page.number);
            record->SetIntAt(19, page.number);
            record->SetIntAt(42, page.side);
        }
        return;
    }
    case 214:
        data->Resize(1);
        data->SetIntAt(0, doc->version);
        return;
    default: { // 213: the preview as an attachment named "p<id>.pdf", result 1 that name
        const boost::filesystem::path file =
            boost::filesystem::path(mFolder) / "files" / ("preview-" + std::to_string(doc->id) + ".pdf");
        boost::system::error_code ec;
        if (!boost::filesystem::is_regular_file(file, ec)) {
            response.mData = nullptr;
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        const std::wstring name = L"p" + std::to_wstring(doc->id) + L".pdf";
        auto *attached = dynamic_cast<ovs__attachedDataFile *>(makeFile(file.string()));
        if (!attached) {
            response.mData = nullptr;
            response.SetError(kInternalError, L"Internal error");
            return;
        }
        attached->SetName(name);
        data->Resize(2);
        data->__ptr[0] = attached;
        data->SetStringAt(1, name);
        return;
    }
    }
}

} // namespace ternpeers
