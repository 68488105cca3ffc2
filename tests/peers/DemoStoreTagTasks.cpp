// The demo store's answer to "Create EI" (75): a new EI on the page of slot 7, named by
// slot 1, of the type of slot 8 (kept as its status, as check-outs report it), made by
// the user of slot 2 and checked out to its maker. Ids start at 2000; result 0 and result
// 3 (the original id) are the new id, result 2 the type. Later queries list it with the
// page's document. An autotag EI (type 2) starts with the content of its root alone and
// the schema files/autotag.xsd. An unknown page is refused. Called by DemoStore::Fill under the
// store's lock.
#include "DemoStore.h"

#include <algorithm>

namespace ternpeers {

namespace {

constexpr int kFirstCreatedEi = 2000;
constexpr size_t kName = 1, kCreator = 2, kPage = 7, kType = 8;
constexpr int kAutotagEiType = 2;
// The content of a new autotag EI: its root alone.
constexpr const char *kAutotagContent = "<AUTOTAG nodeid=\"1\" lastid=\"1\" nodeType=\"structure\"/>";

} // namespace

void DemoStore::AnswerCreateEi(const ovs__array *params, ovs__CResponseData &response, struct soap *ctx)
{
    const int page = params ? params->GetIntAt(kPage) : 0;
    if (!DocumentOfPage(page)) {
        response.SetError(kInternalError, L"Internal error");
        return;
    }
    int id = kFirstCreatedEi;
    for (const Ei &ei : mEis)
        id = std::max(id, ei.id + 1);
    Ei ei;
    ei.id = id;
    ei.page = page;
    ei.status = params->GetIntAt(kType);
    ei.creator = params->GetIntAt(kCreator);
    ei.name = params->GetStringAt(kName);
    ei.layoutOut = ei.contentOut = true;
    if (ei.status == kAutotagEiType && !mAutotagSchema.empty()) {
        ei.content = kAutotagContent;
        ei.schema = mAutotagSchema;
        ei.schemaName = L"AUTOTAG";
    }
    mEis.push_back(ei);

    auto *data = soap_new_ovs__array(ctx, -1);
    data->Resize(4);
    data->SetIntAt(0, id);
    data->SetIntAt(1, 0);
    data->SetIntAt(2, ei.status);
    data->SetIntAt(3, id);
    response.mData = data;
}

} // namespace ternpeers
