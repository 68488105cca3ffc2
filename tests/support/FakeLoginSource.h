/*
 * Lets a test decide what the login getters answer: constructing the object installs it as the
 * login source, and every getter returns whatever the test last wrote to the matching public
 * field.
 */
#pragma once
#include "TernLoginSource.h"

namespace terntest {

// A login source with settable answers, installed for the lifetime of the object.
struct FakeLoginSource final : TernLoginSource {
    std::wstring userName;
    int userId = 0;
    int pref18 = 0;
    int pref38 = 0;
    int pref42 = 0;

    FakeLoginSource() { SetTernLoginSource(this); }
    // Clears the source instead of restoring an earlier one, so lifetimes of two such objects must
    // not overlap.
    ~FakeLoginSource() override { SetTernLoginSource(nullptr); }
    FakeLoginSource(const FakeLoginSource&) = delete;
    FakeLoginSource& operator=(const FakeLoginSource&) = delete;

    std::wstring GetUserName() const override { return userName; }
    int GetUserId() const override { return userId; }
    int GetPrefInt18() const override { return pref18; }
    int GetPrefInt38() const override { return pref38; }
    int GetPrefInt42() const override { return pref42; }
};

} // namespace terntest
