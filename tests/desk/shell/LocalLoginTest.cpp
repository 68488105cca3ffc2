// Local login of the annotation user while offline: the dialog, the users documents
// carry (as salted verifiers), the forced logout and the login request.
#include "DeskSession.h"
#include "OvAnnotOwnership.h"
#include "ITernLoginData.h"
#include "document/OvDocBlackBoxSerializer.h"
#include "OvLocalLoginDocData.h"
#include "OvLocalLoginUtils.h"
#include "OvPasswordVerifier.h"
#include "TernIDs.h"
#include "TernLoginData.h"

#include "core/InterfacePtr.h"
#include "ui/ToolBox.h"
#include "ui/UIRegistrations.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <boost/filesystem/fstream.hpp>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace locallogintest {

namespace fs = boost::filesystem;

// Ids for a second tool that exists only in these tests, so that
// CancelLeavesLoggedOutAndActivatesTheTextTool has something other than the text tool to switch
// away from.
constexpr host::PluginID kToolPlugIn{0xE7A00};
constexpr host::ClassID kOtherTool{0xE7A01}, kOtherSlot{0xE7A02};
constexpr host::ImplementationID kOtherToolImpl{0xE7A03};

class OtherTool : public host::CTool {
public:
    explicit OtherTool(host::HostObject* boss) : CTool(boss) {}
};

// The static's initializer runs on the first call only, so a later caller in the same process
// doesn't register the same ids twice. The checks inside are EXPECTs because an ASSERT's bare
// return wouldn't compile in a lambda that returns bool.
void RegisterOtherTool()
{
    static const bool done = [] {
        host::ObjectModel& om = host::GetObjectModel();
        // Create hands out the ITool base as IPMUnknown, and destroy goes back through ITool
        // before it reaches OtherTool. The two cast chains must mirror each other, since a pointer
        // to a base can differ from the pointer to the whole object. An empty string means the
        // registration succeeded.
        EXPECT_EQ(om.RegisterImplementation(
                      {kOtherToolImpl,
                       [](host::HostObject* b) -> host::IPMUnknown* { return static_cast<host::ITool*>(new OtherTool(b)); },
                       [](host::IPMUnknown* p) { delete static_cast<OtherTool*>(static_cast<host::ITool*>(p)); },
                       nullptr, nullptr, kToolPlugIn}),
                  "");
        EXPECT_EQ(om.RegisterClass({kOtherTool, host::ClassID(), {{host::IID_ITOOL, kOtherToolImpl}}}, kToolPlugIn), "");
        EXPECT_EQ(host::RegisterTool(kToolPlugIn, {kOtherTool, kOtherSlot, host::PMString(L"Other")}), "");
        return true;
    }();
    (void)done;
}

// An offline session; the login state is reset around each test (the known users are
// the process's, so each test uses names of its own).
class LocalLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetOffline(true);
        Utils().SetLoggedIn(false);
    }
    // The script goes first because it refers to locals of the test body, which are gone by now.
    // The session must be online before CheckLogin: offline, a pending request would open the
    // dialog here.
    void TearDown() override
    {
        env.dialogs.OnDialog = nullptr;
        Utils().SetLoggedIn(false);
        SetOffline(false);
        Utils().CheckLogin(); // online: only clears a pending request
    }

    static OvLocalLoginUtils& Utils() { return OvLocalLoginUtils::GetInstance(); }
    // A failed ASSERT leaves only this helper; the calling test goes on with the offline state
    // unchanged.
    void SetOffline(bool offline)
    {
        host::InterfacePtr<ITernLoginData> data(env.session.GetWorkspace());
        ASSERT_TRUE(data);
        data->SetOffline(offline);
    }

    // Runs the dialog; `script` presses its buttons.
    bool RunDialog(const std::function<void(OvJuceDialogComponent&)>& script)
    {
        // The script must be in place before Login, which returns only when the dialog has ended.
        // It is removed afterwards so that a later dialog isn't driven by a script whose captured
        // locals may be gone.
        env.dialogs.OnDialog = script;
        const bool ok = Utils().Login();
        env.dialogs.OnDialog = nullptr;
        return ok;
    }
    // The fields are told apart only by child order: the first text editor is the name, the second
    // the password. The count check catches a dialog that gains or loses a field. Passing false to
    // setText replaces the text without notifying the editor's listeners.
    static void Type(OvJuceDialogComponent& dialog, const std::wstring& name, const std::wstring& password)
    {
        std::vector<juce::TextEditor*> editors;
        for (juce::Component* child : dialog.getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*>(child))
                editors.push_back(editor);
        ASSERT_EQ(editors.size(), 2u);
        editors[0]->setText(juce::String(name.c_str()), false);
        editors[1]->setText(juce::String(password.c_str()), false);
    }
    // Calls the dialog's own click handler directly, so no message loop is needed and the handler
    // has finished when Press returns. That lets a script press several buttons in a row and rely
    // on the effect of each.
    static void Press(OvJuceDialogComponent& dialog, const char* button)
    {
        auto* b = terntest::FindChild<juce::TextButton>(dialog, button);
        ASSERT_NE(b, nullptr) << button;
        dynamic_cast<juce::Button::Listener&>(dialog).buttonClicked(b);
    }
    bool LoginAs(const std::wstring& name, const std::wstring& password)
    {
        return RunDialog([&](OvJuceDialogComponent& d) {
            Type(d, name, password);
            Press(d, "loginButton");
        });
    }
    // Texts of the message boxes since the test began, without the recorded login dialogs. The
    // list isn't cleared between steps, so the sizes the tests expect are running totals.
    std::vector<std::wstring> Shown() const
    {
        std::vector<std::wstring> out;
        for (const auto& call : env.dialogs.calls)
            if (call.function == "ShowMessage")
                out.push_back(call.message.toWideCharPointer());
        return out;
    }
    host::UIDRef NewDocument() { return env.session.NewDocument(); }

    // Each test gets its own session, as gtest builds a new fixture object per test. TearDown runs
    // before this member is destroyed and can still use it.
    terntest::DeskSession env;
};

// The whole string has to match: 32 lowercase hex digits (16 bytes) of salt and 64 (32 bytes, the
// size of a SHA-256 result) of hash. A clear password or another iteration count fails.
bool HasDecidedForm(const std::wstring& verifier)
{
    static const std::wregex form(L"pbkdf2-sha256\\$100000\\$[0-9a-f]{32}\\$[0-9a-f]{64}");
    return std::regex_match(verifier, form);
}

// Gives the bytes that text has when stored as UTF-16 with the low byte first, for searching raw
// files and records: "c1" becomes 63 00 31 00. Only the low 16 bits of a character are kept, so it
// suits text up to U+FFFF.
std::string Utf16le(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
    }
    return out;
}

OvLocalUsers DocumentUsers(const host::UIDRef& doc)
{
    OvLocalLoginDocData data(doc);
    return data.Users();
}

// Writes the document's record without going through OvLocalLoginUtils, so the process's known
// users stay as they were and a test can plant a conflicting entry.
void StoreUsers(const host::UIDRef& doc, const OvLocalUsers& users)
{
    OvLocalLoginDocData data(doc);
    data.SetUsers(users);
}

// Returns the stored record undecoded, so that clear text left anywhere in it can be found.
std::string BlackBoxBytes(const host::UIDRef& doc)
{
    auto* obj = doc.db->Get<host::ModelObject>(doc.uid);
    std::string bytes(static_cast<size_t>(obj->BlackBoxLength(tern::kOvLocalLoginBlackBoxKey)), '\0');
    (void)obj->ReadBlackBox(tern::kOvLocalLoginBlackBoxKey, bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

TEST_F(LocalLogin, FirstLoginLearnsThePasswordAndAnotherIsRefused)
{
    // The name isn't known yet, so whatever password is typed is accepted, and its verifier is
    // what later logins are checked against.
    ASSERT_TRUE(LoginAs(L"luz", L"uno"));
    EXPECT_TRUE(Utils().IsLoggedIn());
    EXPECT_EQ(TernLoginData::Instance().GetUserName(), L"luz");
    ASSERT_EQ(Utils().KnownUsers().count(L"luz"), 1u);
    EXPECT_TRUE(HasDecidedForm(Utils().KnownUsers().at(L"luz")));
    EXPECT_TRUE(Shown().empty());

    Utils().Logout();
    EXPECT_FALSE(Utils().IsLoggedIn());
    // Empty fields and a wrong password keep the dialog open; Cancel ends it.
    const bool ok = RunDialog([&](OvJuceDialogComponent& d) {
        Type(d, L"", L"uno");
        Press(d, "loginButton");
        Type(d, L"luz", L"");
        Press(d, "loginButton");
        Type(d, L"luz", L"dos");
        Press(d, "loginButton");
        Press(d, "exitButton");
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(Utils().IsLoggedIn());
    // One message for each refused press, in order: empty name, empty password, then "dos" against
    // the verifier learned from "uno".
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"The user name can't empty.", L"The password can't empty.",
                                                  L"Invalid password."}));
    EXPECT_TRUE(LoginAs(L"luz", L"uno"));
    // The annotations' ownership test sees the local login, and the server's once online.
    const OvAnnotLogin local = OvCurrentAnnotLogin();
    EXPECT_TRUE(local.local);
    // The ownership data carries the password as typed, not its verifier.
    EXPECT_EQ(std::make_pair(local.userName, local.password), std::make_pair(std::wstring(L"luz"), std::wstring(L"uno")));
    // Online nobody counts as logged in locally.
    SetOffline(false);
    EXPECT_FALSE(Utils().IsLoggedIn());
    EXPECT_FALSE(OvCurrentAnnotLogin().local);
}

TEST_F(LocalLogin, DocumentWithOurNameAndAnotherPasswordForcesTheLogoutOnce)
{
    const std::wstring marta = terntest::FreshUserName(L"marta"); // known with another password afterwards
    ASSERT_TRUE(LoginAs(marta, L"secreto"));
    const host::UIDRef same = NewDocument();
    // A new verifier of the same password. Verifiers are salted, so its text need not equal the
    // known one; the check has to go by the password to stay silent here.
    StoreUsers(same, {{marta, OvPasswordVerifier::Make(L"secreto")}, {L"otra", OvPasswordVerifier::Make(L"x")}});
    Utils().CheckDocumentUser(same);
    EXPECT_TRUE(Utils().IsLoggedIn());
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Utils().KnownUsers().count(L"otra"), 1u); // merged

    const host::UIDRef other = NewDocument();
    // Kept in a variable because a second Make of the same password need not give the same text,
    // and the merge is checked below by exact comparison.
    const std::wstring theirs = OvPasswordVerifier::Make(L"distinto");
    StoreUsers(other, {{marta, theirs}});
    Utils().CheckDocumentUser(other);
    // The first call has already logged the user out, so this one finds no local login to end and
    // shows nothing more.
    Utils().CheckDocumentUser(other);
    ASSERT_EQ(Shown().size(), 1u);
    // rfind with position 0 tests only whether the message starts with this text; what follows is
    // left open.
    EXPECT_EQ(Shown()[0].rfind(L"Tern will do logout because this document uses your user name but different "
                               L"password.",
                               0),
              0u)
        << Shown()[0];
    EXPECT_EQ(env.dialogs.calls.back().title, "Indications Layer");
    EXPECT_FALSE(Utils().IsLoggedIn());
    // The document's verifier has replaced the one learned from "secreto", which is why the login
    // below types "distinto".
    EXPECT_EQ(Utils().KnownUsers().at(marta), theirs); // the document's users are still merged
    EXPECT_TRUE(Utils().IsLoginRequested());

    // The next idle round offers the dialog once; logging in with the document's password works.
    env.dialogs.OnDialog = [&](OvJuceDialogComponent& d) {
        Type(d, marta, L"distinto");
        Press(d, "loginButton");
    };
    Utils().CheckLogin();
    EXPECT_TRUE(Utils().IsLoggedIn());
    EXPECT_FALSE(Utils().IsLoginRequested());
    // The typed password now fits the document's verifier, so the same document no longer forces a
    // logout.
    Utils().CheckDocumentUser(other);
    EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(LocalLogin, CheckOnlineChangesNothing)
{
    ASSERT_TRUE(LoginAs(L"rosa", L"r1"));
    SetOffline(false);
    const host::UIDRef doc = NewDocument();
    // Offline, the first entry would force a logout and the second would be merged into the known
    // users. Online neither may happen.
    StoreUsers(doc, {{L"rosa", OvPasswordVerifier::Make(L"r2")}, {L"nuevo", OvPasswordVerifier::Make(L"n")}});
    Utils().CheckDocumentUser(doc);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Utils().KnownUsers().count(L"nuevo"), 0u);
}

TEST_F(LocalLogin, SavedDocumentCarriesEveryKnownUserAndNoTypedPassword)
{
    const std::wstring typed = L"P\u00e4sswort-7";
    ASSERT_TRUE(LoginAs(L"pia", typed));
    ASSERT_TRUE(Utils().CheckUserPassword(L"otro", L"clave-otro"));
    const fs::path file = env.home.Path() / "docs" / "anotado.indd";
    LxDocument doc = env.NewSavedDocument(file);
    ASSERT_TRUE(doc.IsValid());
    // Neither entry may survive the save: "old" isn't a verifier and must give way to the known
    // one, and "gone" is unknown to the process.
    StoreUsers(doc.GetUIDRef(), {{L"pia", L"old"}, {L"gone", OvPasswordVerifier::Make(L"g")}});
    Utils().SaveDocumentUsers(doc.GetUIDRef());
    ASSERT_EQ(env.session.SaveDocument(doc.GetUIDRef().db), host::kSuccess);
    // Closing before the read makes the checks below look at what reached the disk, not at the
    // open database.
    ASSERT_EQ(env.session.CloseDocument(doc.GetUIDRef().db), host::kSuccess);

    boost::filesystem::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // In an empty file no password could be found, and the searches below would pass without
    // proving anything.
    ASSERT_FALSE(bytes.empty());
    for (const std::wstring& password : {typed, std::wstring(L"clave-otro")})
        EXPECT_EQ(bytes.find(Utf16le(password)), std::string::npos);
    EXPECT_EQ(bytes.find("clave-otro"), std::string::npos);

    const host::UIDRef reopened = env.session.OpenDocument(std::filesystem::path(file.string()));
    ASSERT_TRUE(reopened.db);
    const OvLocalUsers stored = DocumentUsers(reopened);
    // Equal sizes, together with the lookup of each known name below, prove that both sets hold
    // the same names. Users learned by earlier tests of the process count too.
    ASSERT_EQ(stored.size(), Utils().KnownUsers().size());
    for (const auto& [name, verifier] : Utils().KnownUsers()) {
        ASSERT_EQ(stored.count(name), 1u);
        EXPECT_EQ(stored.at(name), verifier);
        EXPECT_TRUE(HasDecidedForm(verifier)) << verifier.c_str();
    }
    EXPECT_EQ(stored.count(L"gone"), 0u); // replaced, not merged
    EXPECT_TRUE(OvPasswordVerifier::Matches(stored.at(L"pia"), typed));
    EXPECT_FALSE(OvPasswordVerifier::Matches(stored.at(L"pia"), L"P\u00e4sswort-8"));
}

TEST_F(LocalLogin, OldClearRecordBecomesVerifiers)
{
    const host::UIDRef doc = NewDocument();
    {
        // An older writer's record: clear passwords; it claims three users but holds two.
        OvDocBlackBoxSerializer out(doc, true, 1, tern::kOvLocalLoginBlackBoxKey);
        // The count says three but only two name and password pairs follow, so the reader meets
        // the end of the record while expecting a third. The two complete pairs must still be
        // taken.
        ASSERT_TRUE(out.WriteInt32(3));
        for (const wchar_t* text : {L"viejo", L"clave1", L"vieja", L"clave2"})
            ASSERT_TRUE(out.WriteWString(text));
    }
    // Proves that the search finds a clear password in this record, so that not finding it after
    // the save means something.
    ASSERT_NE(BlackBoxBytes(doc).find(Utf16le(L"clave1")), std::string::npos);

    Utils().LoadDocumentUsers(doc);
    ASSERT_EQ(Utils().KnownUsers().count(L"viejo"), 1u);
    ASSERT_EQ(Utils().KnownUsers().count(L"vieja"), 1u);
    EXPECT_TRUE(HasDecidedForm(Utils().KnownUsers().at(L"viejo")));
    EXPECT_TRUE(Utils().CheckUserPassword(L"viejo", L"clave1"));
    // Each password must stay with its own name. The refused attempt also must not replace the
    // stored verifier, as the next line shows.
    EXPECT_FALSE(Utils().CheckUserPassword(L"vieja", L"clave1"));
    EXPECT_TRUE(Utils().CheckUserPassword(L"vieja", L"clave2"));

    Utils().SaveDocumentUsers(doc);
    const std::string bytes = BlackBoxBytes(doc);
    for (const wchar_t* clear : {L"clave1", L"clave2"})
        EXPECT_EQ(bytes.find(Utf16le(clear)), std::string::npos);
    EXPECT_TRUE(HasDecidedForm(DocumentUsers(doc).at(L"vieja")));
}

TEST_F(LocalLogin, CancelLeavesLoggedOutAndActivatesTheTextTool)
{
    RegisterOtherTool();
    host::ToolBox& tools = host::GetToolBox();
    tools.Load();
    // Another tool has to be active first; otherwise the checks for the text tool could pass
    // without any switch.
    ASSERT_TRUE(tools.SetActiveTool(tools.QueryTool(kOtherTool), kOtherSlot));

    Utils().CheckLogin(); // no request: nothing
    EXPECT_TRUE(env.dialogs.calls.empty());

    Utils().RequestLogin();
    env.dialogs.OnDialog = [&](OvJuceDialogComponent& d) { Press(d, "exitButton"); };
    Utils().CheckLogin();
    ASSERT_EQ(env.dialogs.calls.size(), 1u);
    EXPECT_EQ(env.dialogs.calls[0].dialogTitle, L"Login");
    EXPECT_FALSE(env.dialogs.calls[0].resizable);
    EXPECT_FALSE(Utils().IsLoggedIn());
    EXPECT_FALSE(Utils().IsLoginRequested());
    // The slot is pinned by number here and by its named constant at the end of the test, so both
    // must be the same id.
    EXPECT_EQ(tools.GetActiveSlot(), host::ClassID(0x1D010));
    EXPECT_EQ(tools.GetActiveTool(), tools.QueryTool(host::kTextSelectionSlot));

    // A dialog closed without its buttons counts as cancelled too.
    ASSERT_TRUE(tools.SetActiveTool(tools.QueryTool(kOtherTool), kOtherSlot));
    Utils().RequestLogin();
    env.dialogs.OnDialog = nullptr;
    Utils().CheckLogin();
    EXPECT_FALSE(Utils().IsLoggedIn());
    EXPECT_EQ(tools.GetActiveSlot(), host::kTextSelectionSlot);
    tools.Clear();
}

TEST(LocalUsersOrder, NamesOrderByUtf16CodeUnits)
{
    // A character beyond U+FFFF (a surrogate pair, 0xD83D ...) sorts before U+FFFD.
    const OvUtf16Less less;
    struct Case {
        std::wstring a, b;
        bool aBeforeB;
    };
    // In the first case the code units decide: 0xD83D is less than 0xFFFD, although the code point
    // U+1F600 is greater, so comparing whole code points would give the opposite. A prefix sorts
    // before the longer string, and equal strings give false both ways, as an ordered container's
    // comparison must.
    const Case cases[] = {{L"\U0001F600", L"\uFFFD", true}, {L"ab", L"abc", true}, {L"abc", L"ab", false},
                          {L"b", L"ab", false}, {L"x", L"x", false}, {L"", L"a", true}};
    for (const Case& c : cases)
        EXPECT_EQ(less(c.a, c.b), c.aBeforeB) << testing::PrintToString(c.a) << " " << testing::PrintToString(c.b);
}

} // namespace locallogintest
