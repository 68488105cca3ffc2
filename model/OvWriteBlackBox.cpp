/*
 * Copies a stream's bytes into a document's black box or a page's data block. Both functions find
 * their target first, then collect the bytes, and open the transaction only around the change
 * itself.
 */
#include "OvWriteBlackBox.h"

#include "document/IOvPageData.h"
#include "core/DatabaseTransaction.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"

namespace {

// The whole content of the stream, from its start.
std::vector<uint8_t> WholeStream(host::HostStream& stream)
{
    // A stream being written already holds its bytes in its buffer, so its position is not moved.
    if (stream.IsWriting()) return stream.Buffer();
    std::vector<uint8_t> bytes(stream.Size(), 0);
    stream.Seek(0);
    // Read may deliver less than Size announced: with 80 of 100 bytes read, 80 are stored and the
    // zero filling is cut off.
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    return bytes;
}

} // namespace

void WriteDocBlackBox(const host::UIDRef& document, int32_t key, host::HostStream& stream)
{
    auto* object = document.db ? document.db->Get<host::ModelObject>(document.uid) : nullptr;
    if (!object) return;
    std::vector<uint8_t> bytes = WholeStream(stream);
    host::DatabaseTransaction txn(document.db);
    object->RemoveBlackBox(key);
    object->WriteBlackBox(key, bytes.data(), static_cast<int32_t>(bytes.size()));
}

void WritePageData(const host::UIDRef& page, host::HostStream& stream)
{
    host::InterfacePtr<IOvPageData> data(page, tern::IID_IOVPAGEDATA);
    if (!data) return;
    std::vector<uint8_t> bytes = WholeStream(stream);
    host::DatabaseTransaction txn(page.db);
    data->SetData(bytes.data(), static_cast<int32_t>(bytes.size()));
}
