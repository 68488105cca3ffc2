#include "ui/X11QueuedEvents.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
// JUCE's hook for a host that polls JUCE's descriptors itself; after juce_events.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <X11/Xlib.h>

namespace host {

void DispatchQueuedXEvents()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system ? static_cast<Display*>(system->getDisplay()) : nullptr;
    if (!display)
        return;
    int connection = -1;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        if (XEventsQueued(display, QueuedAlready) == 0)
            return;
        connection = ConnectionNumber(display);
    }
    // JUCE's reader of the connection takes every event Xlib holds, as after a poll.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(connection);
}

} // namespace host
