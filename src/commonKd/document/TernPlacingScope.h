// Sets the placing flag of the session's model utilities for its lifetime and clears it on
// every exit, so that TernCore takes the frames placed meanwhile for the system's own.
// Nothing without a session or without the utilities.
#pragma once

#include "document/ITernModelUtils.h"

#include "app/Session.h"

class TernPlacingScope {
public:
    TernPlacingScope()
    {
        mUtils = host::InterfacePtr<ITernModelUtils>(host::Session::CurrentWorkspace());
        if (mUtils)
            mUtils->SetPlacing(true);
    }
    ~TernPlacingScope()
    {
        if (mUtils)
            mUtils->SetPlacing(false);
    }
    TernPlacingScope(const TernPlacingScope&) = delete;
    TernPlacingScope& operator=(const TernPlacingScope&) = delete;

private:
    host::InterfacePtr<ITernModelUtils> mUtils;
};
