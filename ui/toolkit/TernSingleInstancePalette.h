// The base of a palette of which one at most is live: the palette starts as the live one
// at the end of its constructor, with its PostInit waiting for the end of TernDesk's
// start-up (or run at once after it), and stops being it when it goes. The entry points
// that reach the palette from elsewhere go through GetInstance. Main thread only.
#pragma once

#include "OvPostInit.h"

template <class Palette>
class TernSingleInstancePalette : public OvPostInit {
public:
    // The live palette; null while none is.
    static Palette* GetInstance() { return sLive; }

    // Nothing by default: a palette without work after start-up.
    void PostInit() override {}

protected:
    TernSingleInstancePalette() = default;
    ~TernSingleInstancePalette() override { EndPalette(); }

    // Makes this the live palette, then PostInitAfterStartup: the constructor's last step.
    void StartPalette()
    {
        sLive = static_cast<Palette*>(this);
        PostInitAfterStartup();
    }
    // No longer the live palette nor waiting for start-up. The destructor's first step
    // where the rest of it may reach the live palette; the base's destructor otherwise.
    void EndPalette()
    {
        StopWaitingForStartup();
        if (sLive == this)
            sLive = nullptr;
    }

private:
    static inline Palette* sLive = nullptr;
};
