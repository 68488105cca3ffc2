/*
 * Checks how alerts look and which button they report, first through calls in the test's own
 * process and then through a ternhost child process. Headless output is read by pointing
 * descriptor 2 at a temporary file while the alert is shown; a scripted backend instead keeps a
 * record of the alert and answers from a queue. The headless answer, the current backend and the
 * registered string tables outlive a single call, so the tests set them through scoped objects or
 * undo them at the end. The child gets its answer from the command line and is judged by its exit
 * status, its standard error and the log its plug-in writes.
 */
#include "ReadAll.h"
#include "app/Session.h"
#include "ui/Alerts.h"
#include "ui/ScriptedAlerts.h"
#include "ui/StringTables.h"

#include "TempHome.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

using namespace host;
namespace fs = std::filesystem;

namespace {

// What `show` writes to standard error.
template <class Show> std::string StandardErrorOf(Show show)
{
    // mkstemp replaces the six X characters in place, so this must be a writable array; the
    // finished name serves later for reading and unlinking.
    char name[] = "/tmp/tern-alert-XXXXXX";
    int fd = ::mkstemp(name);
    EXPECT_GE(fd, 0);
    // Text buffered before the switch has to reach the real standard error, or it would count as
    // output of the alert.
    std::fflush(stderr);
    // Keeps the real standard error open under another number, so that it can be put back on
    // descriptor 2. Switching the descriptor catches stdio output as well as direct writes to 2.
    int saved = ::dup(2);
    ::dup2(fd, 2);
    show();
    // Flushed while descriptor 2 is still the file; later, the rest of the text would go to the
    // real standard error and be missing here.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(fd);
    // Opening the file again by name reads from its start, whereas fd stands at the end of what
    // was written. An empty file inserts nothing and gives an empty string.
    std::stringstream text;
    text << std::ifstream(name).rdbuf();
    ::unlink(name);
    return text.str();
}

// Sets the headless answer for its lifetime, then puts back "no".
struct AnswerScope {
    // The destructor sets a fixed "no", not the earlier value, so an inner scope would end an
    // outer one's "yes" too.
    explicit AnswerScope(HeadlessAnswer a) { SetHeadlessAnswer(a); }
    ~AnswerScope() { SetHeadlessAnswer(HeadlessAnswer::kNo); }
};

// Buttons count from 1, in defaultButton as in the results. Leaving the buttons out passes an
// empty list, which the alert code turns into a single OK.
Alert MakeAlert(const wchar_t* title, const wchar_t* message, std::vector<PMString> buttons = {},
                const wchar_t* detail = L"", int32_t defaultButton = 1)
{
    Alert a;
    a.title = title;
    a.message = message;
    a.detail = detail;
    a.buttons = std::move(buttons);
    a.defaultButton = defaultButton;
    return a;
}


} // namespace

// Headless, an alert is one "Alert: <title>: <message>" line on standard error (further
// lines and the detail indented under it); one button is pressed, a question takes the
// headless answer: yes the first button, no the second.
TEST(HostAlerts, HeadlessAlertsWriteOneLineAndPressTheAnsweredButton)
{
    struct Case {
        const char* name;
        Alert alert;
        HeadlessAnswer answer;
        std::string line;
        int32_t button;
    };
    // Continuation lines are indented by seven spaces, the width of "Alert: ". In "lines and
    // detail" both \r\n and \n end a line, and U+00ED comes out as the UTF-8 bytes C3 AD.
    // "question, yes" has default button 2 but expects 1: the headless answer decides, not the
    // default.
    const Case cases[] = {
        {"one button", MakeAlert(L"Tern", L"Commit completed.", {L"OK"}), HeadlessAnswer::kYes,
         "Alert: Tern: Commit completed.\n", 1},
        {"no button given", MakeAlert(L"Tern", L"Done."), HeadlessAnswer::kNo, "Alert: Tern: Done.\n", 1},
        {"no title", MakeAlert(L"", L"Saved."), HeadlessAnswer::kNo, "Alert: ternhost: Saved.\n", 1},
        {"lines and detail", MakeAlert(L"T\u00edtulo", L"First.\r\nSecond.", {L"OK"}, L"Code 12\nat login"),
         HeadlessAnswer::kNo, "Alert: T\xc3\xadtulo: First.\n       Second.\n       Code 12\n       at login\n", 1},
        {"question, no", MakeAlert(L"Tern", L"Undo all?", {L"Yes", L"No"}), HeadlessAnswer::kNo,
         "Alert: Tern: Undo all?\n", 2},
        {"question, yes", MakeAlert(L"Tern", L"Undo all?", {L"Yes", L"No"}, L"", 2), HeadlessAnswer::kYes,
         "Alert: Tern: Undo all?\n", 1},
        {"three buttons, no", MakeAlert(L"Tern", L"Save?", {L"Yes", L"No", L"Cancel"}), HeadlessAnswer::kNo,
         "Alert: Tern: Save?\n", 2},
        {"four buttons: three shown", MakeAlert(L"Tern", L"Save?", {L"A", L"B", L"C", L"D"}), HeadlessAnswer::kYes,
         "Alert: Tern: Save?\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerScope answer(c.answer);
        // 0 is no button number, so a result that was never stored fails the check below.
        int32_t button = 0;
        EXPECT_EQ(StandardErrorOf([&] { button = ModalAlert(c.alert); }), c.line);
        EXPECT_EQ(button, c.button);
    }
}

// The start-up alerts take the same form, titled with the host's name, and press OK
// whatever the headless answer.
TEST(HostAlerts, StartupAlertsTakeTheSameForm)
{
    AnswerScope answer(HeadlessAnswer::kYes);
    int32_t button = 0;
    // The expected literal is split after \xb1 because a hex escape takes every hex digit that
    // follows, and the first letter of "ana" is one.
    EXPECT_EQ(StandardErrorOf([&] { button = StartupModalAlert(L"Login error.\nMa\u00f1ana again."); }),
              "Alert: ternhost: Login error.\n       Ma\xc3\xb1" "ana again.\n");
    EXPECT_EQ(button, kAlertOK);
    EXPECT_EQ(StandardErrorOf([&] { button = StartupErrorAlert(L"XML parser: no locale"); }),
              "Alert: ternhost: XML parser: no locale\n");
    EXPECT_EQ(button, kAlertOK);

    // Becomes the current backend on construction, so the alert below is recorded instead of
    // written to standard error.
    ScriptedAlerts scripted;
    scripted.answers = {2}; // a start-up alert has only OK, whatever a backend answers
    EXPECT_EQ(StartupErrorAlert(L"x"), kAlertOK);
    ASSERT_EQ(scripted.shown.size(), 1u);
    EXPECT_TRUE(scripted.shown[0].startup);
    EXPECT_EQ(scripted.shown[0].icon, AlertIcon::kError);
    EXPECT_EQ(scripted.shown[0].buttons, std::vector<std::wstring>{L"OK"});
}

// The scripted backend records what was shown (texts as shown, buttons and default made
// valid), answers from its queue and then as headless "no" would, and puts the backend
// before it back; nothing reaches standard error meanwhile.
TEST(HostAlerts, ScriptedBackendQueuesAnswersAndRecords)
{
    ScriptedAlerts outer;
    // ASSERT_EQ returns from the enclosing void function, here just the lambda, so a failure
    // inside still lets standard error be put back.
    std::string err = StandardErrorOf([&] {
        ScriptedAlerts scripted;
        EXPECT_EQ(&GetAlertBackend(), &scripted);
        // Taken from the front: the first alert gets 3, the second 1, and the third finds the
        // queue empty.
        scripted.answers = {3, 1};
        Alert three = MakeAlert(L"Tern", L"Keep?", {L"Yes", L"No", L"Cancel"}, L"detail", 3);
        three.icon = AlertIcon::kQuestion;
        EXPECT_EQ(ModalAlert(three), 3);
        EXPECT_EQ(ModalAlert(MakeAlert(L"Tern", L"Sure?", {L"Yes", L"No"})), 1);
        EXPECT_EQ(ModalAlert(MakeAlert(L"Tern", L"Sure?", {L"Yes", L"No"})), kAlertNo); // queue empty
        // No title, no buttons and default 5: recorded as "ternhost", a lone OK and default 1.
        EXPECT_EQ(ModalAlert(MakeAlert(L"", L"Info", {}, L"", 5)), kAlertOK);
        ASSERT_EQ(scripted.shown.size(), 4u);
        const ShownAlert& first = scripted.shown[0];
        EXPECT_EQ(first.icon, AlertIcon::kQuestion);
        EXPECT_EQ(first.title, L"Tern");
        EXPECT_EQ(first.message, L"Keep?");
        EXPECT_EQ(first.detail, L"detail");
        EXPECT_EQ(first.buttons, (std::vector<std::wstring>{L"Yes", L"No", L"Cancel"}));
        EXPECT_EQ(first.defaultButton, 3);
        EXPECT_FALSE(first.startup);
        const ShownAlert& last = scripted.shown[3];
        EXPECT_EQ(last.title, L"ternhost");
        EXPECT_EQ(last.buttons, std::vector<std::wstring>{L"OK"});
        EXPECT_EQ(last.defaultButton, 1); // 5 is no button
    });
    EXPECT_EQ(err, "");
    EXPECT_EQ(&GetAlertBackend(), &outer);
    // Alerts went to the inner backend alone and were not passed on to the one before it.
    EXPECT_TRUE(outer.shown.empty());
}

// Translatable texts are keys of the plug-ins' string tables in the UI language; a key
// no table has shows as the key; a text marked not translatable is shown as it is.
TEST(HostAlerts, KeysGoThroughTheStringTablesOfTheUiLanguage)
{
    Session session;
    const PluginID a{0x186200}, b{0xC1A00};
    // Table b exists in Spanish only, so in English its key has no text and shows as itself.
    RegisterStringTable(a, UILanguage::kEnglish, {{L"0x186200kAboutKey", L"About Tern"}, {L"OK", L"OK"}});
    RegisterStringTable(a, UILanguage::kSpanish, {{L"0x186200kAboutKey", L"Acerca de Tern"}, {L"OK", L"Aceptar"}});
    RegisterStringTable(b, UILanguage::kSpanish, {{L"0xC1A00kOtherKey", L"Otro"}});

    Alert about = MakeAlert(L"0xC1A00kOtherKey", L"0x186200kAboutKey", {L"OK"});
    // The same text as a key that table a does have; the flag alone keeps it from being
    // translated.
    PMString data(L"0x186200kAboutKey");
    data.SetTranslatable(false);
    Alert plain = MakeAlert(L"Tern", L"", {L"OK"});
    plain.message = data;

    struct Case {
        UILanguage language;
        const Alert* alert;
        std::wstring title, message, button;
    };
    const Case cases[] = {
        {UILanguage::kEnglish, &about, L"0xC1A00kOtherKey", L"About Tern", L"OK"},
        {UILanguage::kSpanish, &about, L"Otro", L"Acerca de Tern", L"Aceptar"},
        {UILanguage::kSpanish, &plain, L"Tern", L"0x186200kAboutKey", L"Aceptar"},
    };
    // The alerts were built before the language was set, and one of them is shown in both: the
    // lookup happens in MakeShownAlert, in the language current at that call.
    for (const Case& c : cases) {
        session.SetUILanguage(c.language);
        ShownAlert shown = MakeShownAlert(*c.alert);
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.message, c.message);
        EXPECT_EQ(shown.buttons, std::vector<std::wstring>{c.button});
    }

    UnregisterStringTables(a);
    UnregisterStringTables(b);
    // The language is still Spanish here, where this key gave "Acerca de Tern" until its table was
    // removed.
    EXPECT_EQ(TranslateKey(L"0x186200kAboutKey"), L"0x186200kAboutKey");
}

// `ternhost --answer yes|no` answers the question a plug-in asks at start-up; without
// it the answer is no; any other answer is refused.
TEST(HostAlerts, TernhostAnswersQuestionsFromItsFlag)
{
    terntest::TempHome home;
    const fs::path dir = home.Path().string();
    const std::string program = std::string(TERN_BINARY_DIR) + "/bin/ternhost";
    const std::string plugins = (fs::path(TERN_TEST_PLUGINS) / "ask").string();
    struct Case {
        std::vector<std::string> answer;
        int exitCode;
        const char* logged; // null: nothing
    };
    const Case cases[] = {
        {{"--answer", "yes"}, 0, "HostTestAsk:answer:1"},
        {{"--answer", "no"}, 0, "HostTestAsk:answer:2"},
        {{}, 0, "HostTestAsk:answer:2"},
        {{"--answer", "maybe"}, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.empty() ? "default" : c.answer[1]);
        const fs::path log = dir / "plugin.log", err = dir / "stderr.txt";
        // Otherwise the log of the case before could satisfy this one, or spoil the case that
        // expects nothing logged.
        fs::remove(log);
        std::vector<std::string> args = {program, "--plugins", plugins, "--for", "0"};
        args.insert(args.end(), c.answer.begin(), c.answer.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so the flag is appended first and args stays
        // unchanged until execv.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int out = open("/dev/null", O_WRONLY);
            int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(fd, 2);
            // Set in the child after the fork, so the test's own environment stays as it was.
            setenv("TERN_HOST_TEST_LOG", log.c_str(), 1);
            execv(program.c_str(), argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stdio buffers
            // copied from the test process, and 127 matches no expected status.
            _exit(127);
        }
        int status = 0;
        pid_t done = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs, so the test can give up
        // after 20 seconds instead of blocking.
        if (!terntest::WaitUntil([&] { return (done = waitpid(pid, &status, WNOHANG)) != 0; },
                                 std::chrono::seconds(20))) {
            kill(pid, SIGKILL);
            // Collects the killed child so that it does not remain as a zombie.
            waitpid(pid, &status, 0);
            FAIL() << "ternhost did not end";
        }
        // WEXITSTATUS has a meaning only after a normal exit, not after death by a signal.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        const std::string logged = terntest::ReadAll(log.string()), written = terntest::ReadAll(err.string());
        if (c.logged) {
            // The newline makes the match cover the whole number: "answer:1" would also be found
            // in "answer:12".
            EXPECT_NE(logged.find(std::string(c.logged) + "\n"), std::string::npos) << logged;
            EXPECT_NE(written.find("Alert: Test: Go on?\n"), std::string::npos) << written;
        } else {
            EXPECT_EQ(logged, "");
            EXPECT_NE(written.find("usage: ternhost"), std::string::npos) << written;
        }
    }
}
