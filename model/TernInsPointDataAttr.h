// The insertion-point text attribute (on kTernInsPointAttrBoss): the insertion point's number.
#pragma once
#include "document/ITernInsPointDataAttr.h"

class TernInsPointDataAttr : public host::CPMUnknown<ITernInsPointDataAttr> {
public:
    explicit TernInsPointDataAttr(host::HostObject* boss) : CPMUnknown(boss) {}

    int32_t GetInsPoint() const override { return mInsPoint; }
    void SetInsPoint(int32_t value) override;

    // Stream form (both directions): the number as an int32.
    static void ReadWrite(host::IPMUnknown* instance, host::HostStream& stream, host::ImplementationID impl);

private:
    int32_t mInsPoint = 0;
};
