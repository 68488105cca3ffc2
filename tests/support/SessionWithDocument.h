// The set-up most model tests share: a temporary home, a host session in it and one new
// document. Members go in reverse order: the session (and its documents) before the home.
#pragma once

#include "TempHome.h"

#include "app/Session.h"
#include "model/Layout.h"

#include <gtest/gtest.h>

namespace terntest {

struct SessionWithDocument {
    explicit SessionWithDocument(const host::DocumentSetup& setup = {}) : doc(session.NewDocument(setup)), db(doc.db)
    {
        EXPECT_NE(db, nullptr);
    }
    SessionWithDocument(const SessionWithDocument&) = delete;
    SessionWithDocument& operator=(const SessionWithDocument&) = delete;

    TempHome home;
    host::Session session;
    host::UIDRef doc;
    host::Database* db;
};

} // namespace terntest
