// The annotation layer of a spread, saved with the document.
//
// Stored form: int32 1, int32 record length L, then the layer's record of L bytes. On
// reading, fewer than 8 bytes keep the layer as it was; L = 0 loads an empty layer; an
// L below 0 or beyond the bytes stored loads nothing (the layer ends empty).
#pragma once
#include "annotations/IOvAnnotDataPersist.h"
#include "annotations/OvAnnotLayer.h"

class OvAnnotDataPersist : public host::CPMUnknown<IOvAnnotDataPersist> {
public:
    explicit OvAnnotDataPersist(host::HostObject* boss) : CPMUnknown(boss), mLayer(this) {}

    OvAnnotLayer* GetLayer() override { return &mLayer; }
    // Records the spread's state before a change; nothing while the layer is being read.
    void Dirty() override;

    static void ReadWrite(host::IPMUnknown* instance, host::HostStream& stream, host::ImplementationID impl);

private:
    void WriteTo(host::HostStream& out);
    void ReadFrom(host::HostStream& in);

    OvAnnotLayer mLayer;
    bool mLoading = false;
};
