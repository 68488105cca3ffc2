// A window service for tests, installed for its lifetime: every host window has a
// platform window with two children (made-up IDs: 0x100, 0x110, ... per window, its
// children the next two numbers); a step can be made to fail. Records each call. Keeps
// the windows it has seen, so that a new window never reuses an old one's address.
#pragma once

#include "ui/WindowService.h"

#include <string>
#include <vector>

namespace host {

class ScriptedWindowService : public WindowService {
public:
    enum class Step { kNone, kPlatformWindow, kFirstChild, kNextSibling };
    Step failing = Step::kNone; // the step that answers 0
    std::vector<std::string> calls;

    ScriptedWindowService() : mPrevious(SetWindowService(this)) {}
    ~ScriptedWindowService() override { SetWindowService(mPrevious); }
    ScriptedWindowService(const ScriptedWindowService&) = delete;
    ScriptedWindowService& operator=(const ScriptedWindowService&) = delete;

    NativeWindow PlatformWindow(const IWindow& window) override
    {
        calls.push_back("platform");
        if (failing == Step::kPlatformWindow) return 0;
        for (size_t i = 0; i < mWindows.size(); ++i)
            if (mWindows[i].get() == window.GetBoss()) return 0x100 + 0x10 * i;
        mWindows.push_back(ObjRef<HostObject>::Keep(window.GetBoss()));
        return 0x100 + 0x10 * (mWindows.size() - 1);
    }
    NativeWindow FirstChild(NativeWindow parent) override
    {
        calls.push_back("first-child");
        return failing == Step::kFirstChild ? 0 : parent + 1;
    }
    NativeWindow NextSibling(NativeWindow window) override
    {
        calls.push_back("next-sibling");
        return failing == Step::kNextSibling ? 0 : window + 1;
    }

private:
    WindowService* mPrevious;
    std::vector<ObjRef<HostObject>> mWindows;
};

} // namespace host
