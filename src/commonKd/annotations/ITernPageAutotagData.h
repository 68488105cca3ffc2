// TernCore's holder of the master regions copied onto a page, loaded from the page's
// block when the holder is made. Not saved itself: the record's Save stores it.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

class TernAutotagPage;

class ITernPageAutotagData : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNPAGEAUTOTAGDATA;

    // The page's record, owned by the holder.
    virtual TernAutotagPage* GetPage() = 0;
};
