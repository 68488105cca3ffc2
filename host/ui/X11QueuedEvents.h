// X events that Xlib already holds wake no poll on the connection: a round trip on JUCE's
// connection (a pointer query, say) can read them off the socket after JUCE's reader found
// it empty, and they would then wait for the next X traffic (a button release that ends a
// drag: for good). Main thread only.
#pragma once

namespace host {

// Hands the events Xlib holds for JUCE's connection to JUCE's reader. Nothing when none
// is held, or when JUCE has no X connection (it never makes one here).
void DispatchQueuedXEvents();

} // namespace host
