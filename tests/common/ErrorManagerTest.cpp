/*
 * Follows an error report from the manager to where it ends up: a dialog, a message box or a log
 * record. The route depends on the report mode, on whether a presenter or message sink is
 * installed, on whether a message loop exists and on the calling thread. All of that is
 * process-wide state, so the fixture sets it before each test and puts it back afterwards.
 * DialogCapture watches the dialog end and RecordSink the log end, and several tests use both to
 * show that a report took one route and not the other.
 */
#include "OvTranslate.h"
#include "ScriptedDialogBackend.h"
#include "TempHome.h"
#include "TernErrorDialog.h"
#include "TernErrorDialogPresenter.h"
#include "TernErrorManager.h"
#include "TernLog/TernLog.h"

#include <gtest/gtest.h>

#include <boost/log/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/attributes/value_extraction.hpp>

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// What the error dialog showed during one RunModalDialog.
struct ShownDialog {
    std::wstring title;
    juce::String label;
    juce::String developerInfo;
    bool toggleVisible = false;
    bool onMessageThread = false;
};

// Installs a scripted backend that captures what each error dialog shows.
class DialogCapture {
public:
    // The hook runs while the dialog is up and copies what it shows, since the dialog may be gone
    // by the time a test looks. It captures this, so a DialogCapture must stay where it was built.
    DialogCapture()
    {
        backend.OnDialog = [this](OvJuceDialogComponent& content) {
            ShownDialog shown;
            // The backend records a call before it runs the hook, so the last entry is the dialog
            // now being shown.
            shown.title = backend.calls.back().dialogTitle;
            shown.onMessageThread = backend.calls.back().onMessageThread;
            if (auto* label = terntest::FindChild<juce::Label>(content, "ErrorLabel"))
                shown.label = label->getText();
            if (auto* text = terntest::FindChild<juce::TextEditor>(content, "DeveloperInfoText"))
                shown.developerInfo = text->getText();
            if (auto* toggle = terntest::FindChild<juce::Button>(content, "ShowDeveloperInfoButton"))
                shown.toggleVisible = toggle->isVisible();
            dialogs.push_back(shown);
        };
    }
    terntest::ScriptedDialogBackend backend;
    std::vector<ShownDialog> dialogs;
};

// Collects the records that reach the log core.
class RecordSink : public boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
public:
    struct Record {
        ternlog::severity_level severity;
        std::wstring message;
    };
    // Copies severity and message out of the record. An attribute that is missing or of another
    // type leaves its field at the zero or empty value set by Record r{}.
    void consume(const boost::log::record_view& rec)
    {
        Record r{};
        if (auto sev = boost::log::extract<ternlog::severity_level>("Severity", rec))
            r.severity = *sev;
        if (auto msg = boost::log::extract<std::wstring>("Message", rec))
            r.message = *msg;
        std::lock_guard<std::mutex> lock(mutex);
        records.push_back(r);
    }
    // Guards the records while threads are logging. The tests read them without it, but only after
    // joining their threads and removing the sink from the log core.
    std::mutex mutex;
    std::vector<Record> records;
};

// Puts the shared manager into a known state around each test. The members are built before SetUp
// runs, so JUCE is already up when the presenter is installed. They are destroyed in reverse
// order, so the temporary home outlives JUCE.
class ErrorManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Dialog);
        TernErrorDialogPresenter::Install();
        // Kept because UseSpanish replaces the global translation locale, and later tests compare
        // English texts.
        mLocale = gTranslationLocale;
    }
    void TearDown() override
    {
        TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Dialog);
        // Clears the presenter so that tests outside this fixture do not inherit it; SetUp
        // installs it again for the next one.
        TernErrorManager::SetPresenter(nullptr);
        gTranslationLocale = mLocale;
    }
    static void UseSpanish() { SetTranslationLocale("es", "TernClient", TERN_BINARY_DIR "/locale"); }

    terntest::TempHome mHome;  // failed conversions and the log mode write to the log
    juce::ScopedJuceInitialiser_GUI mJuce;
    TernErrorManager& mManager = TernErrorManager::Instance();

private:
    std::locale mLocale;
};

// Builds an initialised fault with a nonzero error, as an error of 0 means there is nothing to
// report. The version selects the heading: 1 and 2 name SOAP 1.1 and 1.2, and 0 gives the error
// number instead.
TernSoapFault Fault(int version, int error = 12)
{
    TernSoapFault fault;
    fault.state = TernSoapFault::kInitialised;
    fault.error = error;
    fault.version = version;
    return fault;
}

// A server command after its execution, as the error manager reads it.
struct FakeCommand {
    // The fields keep this order because a test fills them by position, as in {true, 5, text,
    // infos}.
    bool hasError = false;
    int code = 0;
    std::wstring text;
    std::vector<std::pair<int, std::wstring>> infos;

    // It shares no base class with a real command: ShowCommandError needs only accessors with
    // these names. The index passed to the info accessors must be below GetInfoCount().
    bool HasError() const { return hasError; }
    int GetErrorCode() const { return code; }
    std::wstring GetErrorText() const { return text; }
    int GetInfoCount() const { return static_cast<int>(infos.size()); }
    int GetInfoCode(int i) const { return infos[i].first; }
    std::wstring GetInfoText(int i) const { return infos[i].second; }
};

} // namespace

TEST_F(ErrorManagerTest, ErrorTextTable)
{
    // The error code is the index into this table. Codes without a text of their own hold an empty
    // string, not null, so that later codes keep their positions.
    EXPECT_STREQ(kErrorMessages[0], L"");
    EXPECT_STREQ(kErrorMessages[1], L"Database connection failure");
    EXPECT_STREQ(kErrorMessages[43], L"Wrong username or password.");
    EXPECT_STREQ(kErrorMessages[44], L"");
    EXPECT_STREQ(kErrorMessages[45], L"");
    EXPECT_STREQ(kErrorMessages[46], L"Invalid version.");
    EXPECT_STREQ(kErrorMessages[68], L"Command aborted.");

    struct Case {
        int code;
        std::wstring detail;
        std::wstring english;
        std::wstring spanish;
    };
    // Text and detail are joined by a line break, which is left out when the detail is empty.
    // Codes 0, 70 and -1 return the detail alone, whereas 45 has an empty text and still gets the
    // break: "d" becomes "\nd".
    const std::vector<Case> cases = {
        {5, L"page 12", L"Could not lock this document\npage 12", L"No se pudo bloquear este documento\npage 12"},
        {5, L"", L"Could not lock this document", L"No se pudo bloquear este documento"},
        {43, L"", L"Wrong username or password.", L"Usuario o contrase\u00F1a incorrectos."},
        {49, L"", L"System is busy.\nPlease try later.", L"El sistema est\u00E1 ocupado.\nInt\u00E9ntelo m\u00E1s tarde."},
        {68, L"x", L"Command aborted.\nx", L"Comando cancelado.\nx"},
        {0, L"only detail", L"only detail", L"only detail"},
        {70, L"only detail", L"only detail", L"only detail"},
        {-1, L"", L"", L""},
        // No text of their own; an empty id must not fetch the catalogue header.
        {44, L"", L"", L""},
        {45, L"d", L"\nd", L"\nd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mManager.GetErrorText(c.code, c.detail), c.english) << c.code;
    // The locale is switched only after the English pass, and the same inputs are then run again,
    // so both languages are held to the same rules.
    UseSpanish();
    for (const Case& c : cases)
        EXPECT_EQ(mManager.GetErrorText(c.code, c.detail), c.spanish) << c.code;
}

TEST_F(ErrorManagerTest, SoapFaultTexts)
{
    TernSoapFault soap11 = Fault(1);
    soap11.code = "SOAP-ENV:Client";
    // Set on purpose to show that version 1 prints [no subcode] whatever this field holds.
    soap11.subcode = "ignored for 1.1";
    soap11.reason = "Validation constraint violation";
    soap11.detail = "tag name or namespace mismatch";

    TernSoapFault soap12 = Fault(2);
    soap12.code = "SOAP-ENV:Sender";
    soap12.subcode = "ns:BadSession";
    soap12.reason = "Session expired \x80 5";  // Windows-1252 euro sign
    soap12.detail = "%s%n%d";                  // never taken as a format

    TernSoapFault noVersion = Fault(0, 28);  // e.g. a connection time-out

    TernSoapFault undefinedByte = Fault(1);
    undefinedByte.code = "SOAP-ENV:Server";
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one. The byte 0x81 comes out as U+0081 and is not dropped.
    undefinedByte.reason = "a\x81" "b";  // not defined in Windows-1252

    TernSoapFault notInitialised = Fault(1);
    notInitialised.state = TernSoapFault::kNotInitialised;

    struct Case {
        const char* name;
        const TernSoapFault* fault;
        std::wstring additional;
        std::optional<std::wstring> expected;
    };
    // Empty fields are replaced by bracketed placeholders, except the code, which leaves two
    // spaces after "fault:". The sentence for a missing or uninitialised context has no line break
    // of its own, so additional information follows it directly.
    const std::vector<Case> cases = {
        {"1.1", &soap11, L"",
         L"SOAP 1.1 fault: SOAP-ENV:Client [no subcode]\n\"Validation constraint violation\"\n"
         L"Detail: tag name or namespace mismatch\n"},
        {"1.2", &soap12, L"",
         L"SOAP 1.2 fault: SOAP-ENV:Sender [ns:BadSession]\n\"Session expired \u20AC 5\"\nDetail: %s%n%d\n"},
        {"version 0", &noVersion, L"",
         L"Error 28 fault:  [no subcode]\n\"[no reason]\"\nDetail: [no detail]\n"},
        {"undefined byte", &undefinedByte, L"",
         L"SOAP 1.1 fault: SOAP-ENV:Server [no subcode]\n\"a\u0081b\"\nDetail: [no detail]\n"},
        {"additional", &noVersion, L"accept failed",
         L"Error 28 fault:  [no subcode]\n\"[no reason]\"\nDetail: [no detail]\n"
         L"Additional Information: \naccept failed"},
        {"null context", nullptr, L"", L"Error: soap structure not initialized."},
        {"not initialised", &notInitialised, L"x",
         L"Error: soap structure not initialized.Additional Information: \nx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TernErrorManager::GetSoapFaultText(c.fault, c.additional), c.expected) << c.name;

    UseSpanish();
    // Only the bracketed placeholders are translated; the words around them stay in English.
    EXPECT_EQ(TernErrorManager::GetSoapFaultText(&noVersion, L""),
              L"Error 28 fault:  [sin subc\u00F3digo]\n\"[sin motivo]\"\nDetail: [sin detalle]\n");
}

TEST_F(ErrorManagerTest, SoapFaultIsReportedAsCode7)
{
    DialogCapture capture;
    TernSoapFault fault = Fault(1);
    fault.code = "SOAP-ENV:Server";
    mManager.ShowSoapFault(&fault);
    ASSERT_EQ(capture.dialogs.size(), 1u);
    // The label is built from the code, the table text for code 7 and, on the next line, the text
    // made from the fault.
    EXPECT_TRUE(capture.dialogs[0].label.startsWith("7 SOAP connection failure\nSOAP 1.1 fault: SOAP-ENV:Server"))
        << capture.dialogs[0].label;

    // A context without a fault shows nothing, even with additional information.
    TernSoapFault clean = Fault(1, 0);
    mManager.ShowSoapFault(&clean, L"additional");
    EXPECT_EQ(capture.dialogs.size(), 1u);
}

TEST_F(ErrorManagerTest, CommandErrorShowsDialogWithInfos)
{
    DialogCapture capture;
    FakeCommand ok;
    mManager.ShowCommandError(ok);
    // A command without an error must not reach the backend at all, so the raw calls are tested
    // and not just the captured dialogs.
    EXPECT_TRUE(capture.backend.calls.empty());

    FakeCommand failed{true, 5, L"Locked by Ana", {{0, L"first info"}, {3, L"second info"}}};
    mManager.ShowCommandError(failed);
    ASSERT_EQ(capture.dialogs.size(), 1u);
    const ShownDialog& shown = capture.dialogs[0];
    EXPECT_EQ(shown.title, L"Tern Error");
    EXPECT_FALSE(capture.backend.calls[0].resizable);
    // The label holds the code, text and detail. The developer text repeats them and adds each
    // info after a blank line, without the info codes 0 and 3.
    EXPECT_EQ(shown.label, "5 Could not lock this document\nLocked by Ana");
    EXPECT_EQ(shown.developerInfo,
              "5 Could not lock this document\nLocked by Ana\n\nfirst info\n\nsecond info");
    EXPECT_TRUE(shown.toggleVisible);

    // Without infos the dialog can only be closed.
    mManager.ShowError(0, L"only detail", {});
    ASSERT_EQ(capture.dialogs.size(), 2u);
    // The code is shown even when it has no table text, hence the leading 0.
    EXPECT_EQ(capture.dialogs[1].label, "0 only detail");
    EXPECT_FALSE(capture.dialogs[1].toggleVisible);
}

TEST_F(ErrorManagerTest, ReportFromWorkerThreadIsShownLaterOnMessageThread)
{
    DialogCapture capture;
    // The main thread waits in join and dispatches nothing meanwhile, so ShowError can only return
    // here if it queues the report and does not wait for the dialog.
    std::thread worker([&] {
        mManager.ShowError(42, L"from a worker", {TernErrorInfo(1, L"info")});
        // Returned before anything was shown.
        EXPECT_TRUE(capture.backend.calls.empty());
    });
    worker.join();
    EXPECT_TRUE(capture.dialogs.empty());

    auto* mm = juce::MessageManager::getInstance();
    // Runs the loop in slices of 10 ms until the queued report appears, giving up after 1000
    // rounds, or about 10 seconds, so that a lost report fails the test and does not hang it.
    for (int i = 0; i < 1000 && capture.dialogs.empty(); ++i)
        mm->runDispatchLoopUntil(10);
    ASSERT_EQ(capture.dialogs.size(), 1u);
    EXPECT_TRUE(capture.dialogs[0].onMessageThread);
    EXPECT_EQ(capture.dialogs[0].label, "42 Session error\nfrom a worker");
    EXPECT_EQ(capture.dialogs[0].title, L"Tern Error");
}

TEST_F(ErrorManagerTest, LogModeWritesOneErrorRecordAndNoDialog)
{
    DialogCapture capture;
    auto sink = boost::make_shared<RecordSink>();
    auto frontend = boost::make_shared<boost::log::sinks::synchronous_sink<RecordSink>>(sink);
    ternlog::ternlogger::get();  // sets the log up first
    boost::log::core::get()->add_sink(frontend);

    TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Log);
    mManager.ShowError(5, L"page 12", {TernErrorInfo(0, L"first"), TernErrorInfo(1, L"second")});
    // The record has to exist once the thread is joined, with no message loop run in between.
    // Joining at once also fixes the order of the two records.
    std::thread([&] { mManager.ShowError(43, L"", {}); }).join();

    // Removed so that the core stops feeding this sink. The local pointer keeps the records alive
    // for the comparisons below.
    boost::log::core::get()->remove_sink(frontend);
    EXPECT_TRUE(capture.backend.calls.empty());
    ASSERT_EQ(sink->records.size(), 2u);
    EXPECT_EQ(sink->records[0].severity, ternlog::error);
    // The infos go into the same record, separated by blank lines. Unlike the dialog label, the
    // log text leaves out the code number.
    EXPECT_EQ(sink->records[0].message, L"Error: Could not lock this document\npage 12\n\nfirst\n\nsecond");
    EXPECT_EQ(sink->records[1].message, L"Error: Wrong username or password.");
}

// A process without a message loop (the model plug-in's host, or no UI yet) never
// loses a report: it is logged instead of waiting for a dialog that cannot show.
TEST(ErrorManagerWithoutMessageLoop, ReportGoesToTheLog)
{
    terntest::TempHome home;
    // The test does without the fixture because that one starts JUCE. The query must be the one
    // that does not create a manager, or it would bring about the very thing it rules out.
    ASSERT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    auto sink = boost::make_shared<RecordSink>();
    auto frontend = boost::make_shared<boost::log::sinks::synchronous_sink<RecordSink>>(sink);
    ternlog::ternlogger::get();
    boost::log::core::get()->add_sink(frontend);
    TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Dialog);
    // The report comes from another thread, so it also shows that nothing waits for a message
    // loop: a wait would block this join.
    std::thread([] { TernErrorManager::Instance().ShowError(36, L"from a worker", {}); }).join();
    boost::log::core::get()->remove_sink(frontend);
    ASSERT_EQ(sink->records.size(), 1u);
    EXPECT_EQ(sink->records[0].message, L"Error: Internal error\nfrom a worker");
}

// Dialog mode without an installed presenter (no dialog library in the process)
// logs the report even with a message loop running.
TEST_F(ErrorManagerTest, DialogModeWithoutPresenterLogs)
{
    DialogCapture capture;
    auto sink = boost::make_shared<RecordSink>();
    auto frontend = boost::make_shared<boost::log::sinks::synchronous_sink<RecordSink>>(sink);
    ternlog::ternlogger::get();
    boost::log::core::get()->add_sink(frontend);
    // Undoes what SetUp installed, while the fixture's JUCE and the dialog mode stay in place, so
    // the missing presenter alone sends the report to the log.
    TernErrorManager::SetPresenter(nullptr);
    mManager.ShowError(5, L"page 12", {});
    boost::log::core::get()->remove_sink(frontend);
    EXPECT_TRUE(capture.backend.calls.empty());
    ASSERT_EQ(sink->records.size(), 1u);
    EXPECT_EQ(sink->records[0].message, L"Error: Could not lock this document\npage 12");
}

// A report without a code is the caller's own message box: its title, text and detail as
// given, in either report mode, shown before the call returns.
TEST_F(ErrorManagerTest, ReportWithoutCodeShowsCallersBox)
{
    DialogCapture capture;
    // In this mode a report with a code would go to the log; the boxes below must appear all the
    // same.
    TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Log);
    mManager.ShowWarning(L"Tern", L"The node content can't empty.");
    mManager.ShowNotice(L"Create EI", L"EI cre\u00e1do\n2 boxes");
    // Passing a detail, even an empty one, selects ShowMessageWithDetail; the calls that pass none
    // use ShowMessage.
    mManager.ShowWarning(L"Document Styles check", L"Some styles have changed.", L"");
    mManager.ShowNotice(L"Tern", L"notice");
    ASSERT_EQ(capture.backend.calls.size(), 4u);

    struct Expected {
        const char* function;
        int32_t icon;
        juce::String title;
        juce::String message;
    };
    const Expected expected[] = {
        {"ShowMessage", kOvIconWarning, "Tern", "The node content can't empty."},
        {"ShowMessage", kOvIconInformation, "Create EI", juce::String(L"EI cre\u00e1do\n2 boxes")},
        {"ShowMessageWithDetail", kOvIconWarning, "Document Styles check", "Some styles have changed."},
        {"ShowMessage", kOvIconInformation, "Tern", "notice"},
    };
    // Position matters here: the calls must arrive in the order in which they were made, and none
    // of the four may carry any detail text.
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const auto& call = capture.backend.calls[i];
        EXPECT_EQ(call.function, expected[i].function);
        EXPECT_EQ(call.icon, expected[i].icon);
        EXPECT_EQ(call.title, expected[i].title);
        EXPECT_EQ(call.message, expected[i].message);
        EXPECT_TRUE(call.detail.isEmpty());
    }
}

// Without the message boxes' sink the report is logged with its title and detail.
TEST_F(ErrorManagerTest, ReportWithoutCodeAndWithoutSinkIsLogged)
{
    DialogCapture capture;
    auto sink = boost::make_shared<RecordSink>();
    auto frontend = boost::make_shared<boost::log::sinks::synchronous_sink<RecordSink>>(sink);
    ternlog::ternlogger::get();
    boost::log::core::get()->add_sink(frontend);
    // Saved so that it can be put back below. TearDown resets the mode, presenter and locale but
    // not this sink, so a test that left it null would affect the ones after it.
    const TernMessageSink boxes = TernErrorManager::GetMessageSink();
    ASSERT_NE(boxes, nullptr);
    TernErrorManager::SetMessageSink(nullptr);
    mManager.ShowWarning(L"Document Styles check", L"You can not checkin.", L"obsolete: Body");
    mManager.ShowNotice(L"Tern", L"Verification finalized");
    TernErrorManager::SetMessageSink(boxes);
    boost::log::core::get()->remove_sink(frontend);
    EXPECT_TRUE(capture.backend.calls.empty());
    ASSERT_EQ(sink->records.size(), 2u);
    EXPECT_EQ(sink->records[0].severity, ternlog::warning);
    // The title comes first, then a colon and the text, then the detail after a blank line. The
    // notice has no detail, so its record ends with the text. The severity follows the kind of
    // report.
    EXPECT_EQ(sink->records[0].message, L"Document Styles check: You can not checkin.\n\nobsolete: Body");
    EXPECT_EQ(sink->records[1].severity, ternlog::info);
    EXPECT_EQ(sink->records[1].message, L"Tern: Verification finalized");
}
