/*
 * Saves and loads a spread's annotation layer through the registered ReadWrite callback, which
 * picks WriteTo or ReadFrom by the stream's direction. The layer's record passes through a memory
 * buffer both ways. ReadFrom holds mLoading set while it fills the layer, and Dirty tests that
 * flag.
 */
#include "OvAnnotDataPersist.h"

#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"

#include <cstring>
#include <vector>

static TernRegisteredImplementation<OvAnnotDataPersist, IOvAnnotDataPersist> gOvAnnotDataPersistImpl(
    tern::kOvAnnotDataPersistImpl, &OvAnnotDataPersist::ReadWrite);

void OvAnnotDataPersist::Dirty()
{
    // Loading changes the layer as well, but that is not an edit, so it must not record a state.
    if (!mLoading)
        PreDirty();
}

void OvAnnotDataPersist::ReadWrite(host::IPMUnknown* instance, host::HostStream& stream, host::ImplementationID)
{
    auto* self = static_cast<OvAnnotDataPersist*>(static_cast<IOvAnnotDataPersist*>(instance));
    if (stream.IsWriting())
        self->WriteTo(stream);
    else
        self->ReadFrom(stream);
}

void OvAnnotDataPersist::WriteTo(host::HostStream& out)
{
    // Written to memory first because the header in front of the record needs its final length.
    OvMemSerializer record(nullptr, 0, true);
    if (!mLayer.Write(record))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Annotation layer could not be written whole";
    const int32_t header[2] = {1, static_cast<int32_t>(record.GetSize())};
    out.Write(header, sizeof header);
    out.Write(record.GetData(), record.GetSize());
}

void OvAnnotDataPersist::ReadFrom(host::HostStream& in)
{
    uint8_t header[8];
    if (in.Read(header, sizeof header) != sizeof header)
        return;
    int32_t length = 0;
    std::memcpy(&length, header + 4, 4);
    mLoading = true;
    mLayer.ClearUntold();
    // Tested before the buffer is sized, so a damaged length cannot cause a huge allocation: 500
    // announced with 120 left is refused.
    if (length < 0 || static_cast<uint64_t>(length) > in.Remaining()) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << L"Annotation layer not loaded: stored length " << length << L" with " << in.Remaining()
            << L" bytes left";
    } else if (length > 0) {
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        // The whole record is taken from the stream before parsing, so a damaged one does not
        // shift what is read next.
        in.ReadExact(bytes.data(), bytes.size());
        OvMemSerializer record(bytes.data(), bytes.size(), false);
        if (!mLayer.Read(record))
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Annotation layer damaged; kept what was read";
    }
    mLoading = false;
}
