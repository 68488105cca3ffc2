// The set-up of TernDesk's order tests: TernCore's built plug-in and TernDesk registered in
// this process, a temporary home (with the process's client configuration), a host session
// in it, a logged-in user, a scripted dialog backend that records every message, and the
// process's editorial-server stand-in (its script reset before each test). Members go in
// reverse order: the session before the home, JUCE last.
#pragma once

#include "EditorialStandin.h"
#include "document/LxDocument.h"
#include "LxRepositorioLocal.h"
#include "ScriptedDialogBackend.h"
#include "TempHome.h"

#include "app/Session.h"
#include "model/Layout.h"

#include <boost/filesystem.hpp>

#include <string>
#include <memory>
#include <vector>

namespace juce {
class ScopedJuceInitialiser_GUI;
}

namespace terntest {

// One stand-in for the whole desk test process, started before any test runs with the
// client configuration pointing at it; its script and requests are reset before each test.
ternpeers::EditorialStandin& DeskServer();

// TernCore's and TernDesk's registrations made in this process, once: TernCore from its
// built plug-in (with the tests' push mailboxes, DeskMailboxes.h), TernDesk from its objects.
void RegisterDeskPlugInsInProcess();

struct DeskSession {
    // Logs `user` in (TernLoginData) and binds the privileges facade (TernPrivileges)
    // for the session's lifetime, and runs TernCore's shutdown at its end; `clock` drives
    // the session's main loop (null: real time).
    explicit DeskSession(const std::wstring& user = L"ana", const host::Clock* clock = nullptr);
    ~DeskSession();
    DeskSession(const DeskSession&) = delete;
    DeskSession& operator=(const DeskSession&) = delete;

    // The logged-in user's local repository.
    LxRepositorioLocal Repository() const;
    // A new document of `pages` pages saved at `file` (folders created); invalid on failure.
    LxDocument NewSavedDocument(const boost::filesystem::path& file, int pages = 1);
    // The messages shown so far (ShowMessage, ShowMessageWithDetail, the questions), in order.
    std::vector<std::wstring> Messages() const;
    // The detail texts shown so far, in order.
    std::vector<std::wstring> Details() const;

    // JUCE held for the session's life, as the host holds it before any plug-in loads: a
    // component or timer made while no message manager exists leaves JUCE's timer thread
    // unstarted until the next shut-down, and every later timer of the process silent.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceHold;
    TempHome home;
    host::Session session;
    ScriptedDialogBackend dialogs;
    std::wstring user;
};

// A text frame on the first spread of `db` with a new story "Hello world" whose first five
// characters carry a data tag of EI 21 (tag "Body", node 6); the frame's item record names
// EI 21, box id 7. Returns the story (null on failure, reported to the test); `frame` gets
// the frame.
host::UIDRef AddTaggedTextFrame(host::Database* db, host::UID* frame);

// A copy of the parameters of the last of `requests` with command `commandId`, which
// outlives the list; null when none.
std::unique_ptr<ovs__array> LastParams(const std::vector<ternpeers::StandinRequest>& requests, int commandId);
// The integers of a list parameter (empty for null).
std::vector<int> IntList(const ovs__array* list);

// Command ids of the requests received since the last call (or the test's start), in order.
std::vector<int> DeskCommandsReceived();

// `name` with a suffix no earlier call of this process gave: the local users TernDesk knows
// last as long as the process, so a repeated test needs names of its own.
std::wstring FreshUserName(const std::wstring& name);

} // namespace terntest
