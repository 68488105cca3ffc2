// The demo fetch both the kd tests (on TernCore's test doubles) and the core tests (on
// TernCore's own code) run: documents 302 and 301 of the demo store, EI 24 checked out for
// layout first, and the record of document 302 as a fresh process reads it back.
#pragma once

#include "ITernLoginData.h"
#include "document/LxDocument.h"
#include "LxRepositorioLocal.h"
#include "SCCheckOutCommands.h"
#include "SCCoreCommands.h"
#include "document/TernDocFromServer.h"
#include "TernLoginData.h"
#include "TernServerCall.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/ItemLocks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace fetchscenario {

// Logs in to the server as the demo user (client kind 2) and binds the session's login data
// (on `session`'s workspace: TernCore's own or a test double) to it. False, with `error`,
// when the login fails.
[[nodiscard]] inline bool LogInAsDemo(host::Session& session, std::string& error)
{
    host::InterfacePtr<ITernLoginData> data(session.GetWorkspace());
    if (!data) {
        error = "no login data on the workspace";
        return false;
    }
    TernLoginData::Instance().Open();
    data->SetSessionId(0);
    data->SetUserId(0);
    TernServerCall call;
    SCLogin login;
    login.SetClientKind(2);
    login.SetUserName(L"demo");
    login.SetPassword(L"demo");
    login.SetClientVersionNumbers();
    if (!call.Execute(login, nullptr, ShowErrors::No)) {
        error = "demo login failed";
        return false;
    }
    data->SetSessionId(login.GetSessionId());
    data->SetUserId(login.GetLoggedUserId());
    data->SetUserName(L"demo");
    data->SetClientKind(2);
    return true;
}

// Checks EI 24 out for layout (page 31), so its flags come back set in the fetch.
inline void CheckOutEi24ForLayout()
{
    TernServerCall call;
    SCCheckOut checkOut;
    checkOut.SetCheckOutLayout(true);
    checkOut.AddPageId(31);
    checkOut.AddEiId(24);
    ASSERT_TRUE(call.Execute(checkOut, nullptr, ShowErrors::No));
}

// Fetches documents 302 and 301 into `fetch`.
inline void FetchBothDocuments(TernDocFromServer& fetch)
{
    fetch.AddDocument(302);
    fetch.AddDocument(301);
    fetch.GetDocuments(false, false, false, false);
}

// Both documents landed in the pages folder of 301, are in the map as server documents
// with their version, server reference and only their own EIs, and no item is locked.
inline void ExpectBothFetched(const TernDocFromServer& fetch)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(LxRepositorioLocal(GetLocalDataPath(L"demo")).GetPagesPath(301));
    const auto& fetched = fetch.GetFetchedDocuments();
    ASSERT_EQ(fetched.size(), 2u);
    struct Case {
        int32_t id, version, serverRef;
        std::set<int32_t> eis;
    };
    for (const Case& c : {Case{301, 1, 11, {21, 22, 23, 41, 42}}, Case{302, 3, 31, {24, 25}}}) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(fetched.count(c.id), 1u);
        const LxDocument& document = fetched.at(c.id);
        std::wstring file;
        ASSERT_TRUE(document.GetFilePath(file));
        EXPECT_EQ(fs::path(file).parent_path(), folder);
        EXPECT_TRUE(LxDocument::ByDocumentId(c.id, 1).IsValid());
        EXPECT_EQ(document.GetDocumentVersion(), c.version);
        EXPECT_EQ(document.GetServerRef(), c.serverRef);
        std::set<int32_t> eis;
        document.GetEiIds(eis);
        EXPECT_EQ(eis, c.eis);
        host::UIDList items(document.GetUIDRef().db);
        document.CollectPageItems(items, true, false, false, false);
        EXPECT_FALSE(items.empty());
        for (host::UID uid : items)
            EXPECT_FALSE(host::ItemLocks::IsLocked(host::UIDRef(items.GetDataBase(), uid)));
    }
}

// The saved document 302 at `path`, opened again: its record as the fetch wrote it.
inline void ExpectReopenedRecord(const std::wstring& path)
{
    LxDocument reopened;
    ASSERT_TRUE(reopened.Open(path, true));
    EXPECT_EQ(reopened.GetDocumentId(), 302);
    EXPECT_EQ(reopened.GetDocumentVersion(), 3);
    EXPECT_EQ(reopened.GetServerRef(), 31);
    std::set<int32_t> eis;
    reopened.GetEiIds(eis);
    EXPECT_EQ(eis, (std::set<int32_t>{24, 25}));
    bool layoutOut = false;
    reopened.GetEiLayoutCheckedOut(24, layoutOut);
    EXPECT_TRUE(layoutOut);
    EXPECT_EQ(reopened.GetEiStatus(24), 2);
    reopened.Close();
}

} // namespace fetchscenario
