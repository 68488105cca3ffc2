// TernCore's text-selection suite on the selection manager: the tag information of the
// text selection and the frame that holds it.
#pragma once
#include "LxTagInfo.h"
#include "TernIDs.h"
#include "core/HostIds.h"
#include "core/InterfacePtr.h"

class IOvLxTextSuite : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_IOVLXTEXTSUITE;

    // True while there is a text selection (a caret included).
    virtual bool HasTextSelection() const = 0;
    virtual void GetTagInfo(LxTagInfo& out) const = 0;
    // The frame that holds the text selection; the null reference when none.
    virtual host::UIDRef GetTextFrame() const = 0;
};
