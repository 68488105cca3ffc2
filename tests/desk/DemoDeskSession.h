// A desk session logged in to the process's stand-in in demo mode (the store of
// build/demo, user 5 "demo", online), with JUCE up for the dialogs; demo mode ends with it.
#pragma once

#include "DeskSession.h"
#include "FetchScenario.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace terntest {

struct DemoDeskSession {
    juce::ScopedJuceInitialiser_GUI juce;
    DeskSession desk;
    bool loggedIn = false;

    DemoDeskSession()
    {
        std::string error;
        loggedIn = DeskServer().LoadDemo(std::string(TERN_BINARY_DIR) + "/demo", &error) &&
                   fetchscenario::LogInAsDemo(desk.session, error);
        EXPECT_TRUE(loggedIn) << error;
        if (host::InterfacePtr<ITernLoginData> login(desk.session.GetWorkspace()); login)
            login->SetOffline(false); // TernCore's own login, which clears it, is not run here
        static_cast<void>(DeskCommandsReceived());
    }
    ~DemoDeskSession() { DeskServer().StopDemo(); }
    DemoDeskSession(const DemoDeskSession&) = delete;
    DemoDeskSession& operator=(const DemoDeskSession&) = delete;
};

} // namespace terntest
