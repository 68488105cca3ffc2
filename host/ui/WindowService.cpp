/*
 * Holds the current window service and walks through it to a palette's content parent. The pointer
 * starts at the built-in headless service and falls back to it, so GetWindowService always has an
 * object to return.
 */
#include "ui/WindowService.h"

namespace host {

namespace {

class HeadlessWindowService : public WindowService {
public:
    NativeWindow PlatformWindow(const IWindow&) override { return 0; }
    NativeWindow FirstChild(NativeWindow) override { return 0; }
    NativeWindow NextSibling(NativeWindow) override { return 0; }
};

HeadlessWindowService gHeadless;
WindowService* gService = &gHeadless;

} // namespace

WindowService& GetWindowService() { return *gService; }

WindowService* SetWindowService(WindowService* service)
{
    WindowService* previous = gService;
    gService = service ? service : &gHeadless;
    // The headless service is reported as null, so a caller can restore the previous state by
    // passing the result back in.
    return previous == &gHeadless ? nullptr : previous;
}

NativeWindow ContentParentOf(const IWindow& window)
{
    WindowService& service = GetWindowService();
    NativeWindow platform = service.PlatformWindow(window);
    if (!platform) return 0;
    NativeWindow first = service.FirstChild(platform);
    // Stops here so that NextSibling is not asked about window 0.
    if (!first) return 0;
    return service.NextSibling(first);
}

} // namespace host
