// The master regions copied onto a page, loaded from the page's block when the holder
// is made.
#pragma once
#include "annotations/ITernPageAutotagData.h"
#include "annotations/TernAutotagPage.h"

class TernPageAutotagData : public host::CPMUnknown<ITernPageAutotagData> {
public:
    explicit TernPageAutotagData(host::HostObject* boss)
        : CPMUnknown(boss), mPage(boss ? boss->GetRef() : host::UIDRef())
    {
    }

    TernAutotagPage* GetPage() override { return &mPage; }

private:
    TernAutotagPage mPage;
};
