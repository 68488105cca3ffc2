// The import of a document's images into the DAM: which frames are offered, how frames
// showing one file share a row and its result, the binary ids taken over from frames the
// server confirmed, the rows' first choices, the dialog's batch tools and validation, and
// what each choice writes.
#include "DamTestSupport.h"

#include "InsertImagesDialogComp.h"
#include "OvDAMImageProcess.h"

#include "DemoValues.h"
#include "ITernLoginData.h"
#include "OvMessageBoxes.h"

#include <algorithm>
#include <functional>

namespace damimagesimporttest {

using damtest::MakeFile;
using damtest::fs::path;

// EI ids that SetUp registers with the document. 21 is the one whose frames may be offered; 22 is
// there to show that frames of an EI that is not checked out are left alone.
constexpr int32_t kNotCheckedOutEi = 22, kCheckedOutEi = 21;

// A test adds frames, queues the server's answers in the order the process will ask for them, then
// calls Run. The process runs to its end inside Run, so whatever a test does in the dialog has to
// be passed in as a callback.
class DamImagesImportTest : public damtest::DamDocumentTest {
protected:
    void SetUp() override
    {
        // The base goes first because it provides Dir() and the desk, and NewDocument has to come
        // before the SetEiInfo calls that write to doc. Two small picture files are enough for
        // most tests; some make a third, c.png.
        DamDocumentTest::SetUp();
        MakeFile(Dir() / "img" / "a.png");
        MakeFile(Dir() / "img" / "b.png", "20x10", "blue");
        NewDocument();
        doc.SetEiInfo(kCheckedOutEi, kCheckedOutEi, 0, true, true);
        doc.SetEiInfo(kNotCheckedOutEi, kNotCheckedOutEi, 0, false, false);
        SetPreference33(false);
    }
    // FirstChoicesFollowMandatoryRulesAndPreference ends with the preference on, so it is switched
    // off here as well as in SetUp.
    void TearDown() override { SetPreference33(false); }

    void SetPreference33(bool on)
    {
        // The preference belongs to the session's login data, not to the document. Without that
        // interface the call changes nothing and reports nothing.
        host::InterfacePtr<ITernLoginData> login(desk.session.GetWorkspace());
        if (login) login->SetPref33(on);
    }

    // The next 100 answers these ids as the known ones.
    static void QueueKnown(const std::vector<int>& ids)
    {
        // The answer is one outer slot holding the list of ids, so {903, 904} becomes [[903,
        // 904]]. An empty vector still creates the inner list: the server answered, and it knows
        // none of the ids asked about.
        ternpeers::StandinAnswer answer;
        // The ids are captured by value because the callback fills the response when the request
        // arrives, after QueueKnown has returned.
        answer.fill = [ids](ovs__CResponseData& response) {
            response.mData = soap_new_ovs__array(response.soap, -1);
            response.mData->Resize(1);
            response.mData->GetOrCreateArrayAt(0);
            for (int id : ids) response.mData->AppendIntToArrayAt(0, id);
        };
        terntest::DeskServer().Queue(100, answer);
    }

    // The next import (80) answers the new binary `id`.
    static void QueueImport(int id)
    {
        ternpeers::StandinAnswer answer;
        // The new id sits in the second slot: slot 0 is an empty list, slot 1 holds one record of
        // 20 fields, and field 0 of that record is the id. QueueImport(950) therefore answers [[],
        // [[950, ...]]].
        answer.fill = [id](ovs__CResponseData& response) {
            response.mData = soap_new_ovs__array(response.soap, -1);
            response.mData->Resize(2);
            response.mData->GetOrCreateArrayAt(0);
            ovs__array* record = ternpeers::demovalues::AppendRecord(response.mData->GetOrCreateArrayAt(1), 20);
            record->SetIntAt(0, id);
        };
        terntest::DeskServer().Queue(80, answer);
    }

    // Runs the process with `onDialog` acting in the dialog (none: the dialog answers 0).
    bool Run(const std::function<void(InsertImagesDialogComp&)>& onDialog, bool showMessages = true)
    {
        // Cleared on entry, so a test that calls Run several times sees whether this run opened
        // the dialog. rows is not cleared and keeps the values of the last dialog shown.
        dialogShown = false;
        desk.dialogs.OnDialog = [&](OvJuceDialogComponent& content) {
            auto* dialog = dynamic_cast<InsertImagesDialogComp*>(&content);
            // Fails the test if the process opens some other dialog. The assertion leaves just
            // this callback, so the process still runs on.
            ASSERT_NE(dialog, nullptr);
            dialogShown = true;
            // The copy is taken before onDialog acts, so rows holds the choices the dialog opened
            // with and not those the test sets afterwards.
            rows = dialog->GetRecords();
            if (onDialog) onDialog(*dialog);
        };
        OvDAMImageProcess process(doc);
        // The tests expect true when the dialog closes with Ok and also when there was nothing to
        // offer, and false when the dialog is cancelled.
        return process.Run(showMessages);
    }

    // Presses one of the dialog's buttons by name.
    static void Press(InsertImagesDialogComp& dialog, const juce::String& name)
    {
        // Calls the dialog's click handler directly, so its effect is complete when Press returns.
        // It looks at direct children only, and a name that matches no button does nothing, so a
        // mistyped name shows up later as a dialog that stayed open.
        for (juce::Component* child : dialog.getChildren())
            if (auto* button = dynamic_cast<juce::Button*>(child); button && child->getName() == name)
                dialog.buttonClicked(button);
    }

    // Gives every row the choice and the type, then presses "Ok".
    static std::function<void(InsertImagesDialogComp&)> Choose(std::vector<int32_t> choices, int32_t type = 3)
    {
        // Choices go to rows by position, and rows past the end of the list keep their first
        // choice. The type is set whatever the choice is; the default 3 is one that the dialog's
        // validation accepts. The vector is captured by value because the callback runs later,
        // within Run.
        return [choices, type](InsertImagesDialogComp& dialog) {
            for (size_t i = 0; i < dialog.Records().size() && i < choices.size(); ++i) {
                dialog.Records()[i].SetChoice(choices[i]);
                dialog.Records()[i].SetBinaryType(type);
            }
            Press(dialog, "btOk");
        };
    }

    std::vector<int> Commands(int command)
    {
        // The result repeats the command number once per request, so it is useful for its size and
        // for being empty, not for its content.
        std::vector<int> seen;
        for (int c : terntest::DeskCommandsReceived())
            if (c == command) seen.push_back(c);
        return seen;
    }

    // Both are filled by the callback in Run, so they are meaningful once Run has returned.
    bool dialogShown = false;
    std::vector<TernBinariesToDAM> rows;
};

TEST_F(DamImagesImportTest, NothingToOfferEndsQuietlyOrSaysSo)
{
    // Every graphic frame carries a binary id (one the server does not know): no question.
    AddFrame(Dir() / "img" / "a.png", 903);
    AddFrame(Dir() / "img" / "b.png", 99999);
    // A frame of an EI the document does not hold checked out is never offered.
    AddFrame(Dir() / "img" / "a.png", 0, kNotCheckedOutEi);
    // Messages are on in this run, and still none is expected: with no frame lacking an id, the
    // process ends before it asks the server or tells the user anything.
    EXPECT_TRUE(Run(nullptr));
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(desk.Messages().empty());
    EXPECT_TRUE(Commands(100).empty());

    // A frame without a linked file is a candidate with nothing to offer.
    LxPageItem empty = AddFrame(path());
    // With a candidate present the process does ask the server, so an answer is queued for each
    // pass. The recorded calls are cleared so that the second pass is judged on its own message.
    for (bool show : {false, true}) {
        QueueKnown({903});
        desk.dialogs.calls.clear();
        EXPECT_TRUE(Run(nullptr, show));
        EXPECT_FALSE(dialogShown);
        EXPECT_EQ(desk.Messages(), show ? std::vector<std::wstring>{L"There are no images to insert."}
                                        : std::vector<std::wstring>{});
    }
    EXPECT_EQ(empty.GetBinaryId(), 0) << "an empty link URI never takes another frame's id";
}

TEST_F(DamImagesImportTest, FramesOfOneFileShareARowAndItsResult)
{
    // The two frames showing a.png differ in their EI and are separated by b.png, so sharing a row
    // depends on the file and not on the EI or on being neighbours.
    LxPageItem a1 = AddFrame(Dir() / "img" / "a.png");
    LxPageItem b = AddFrame(Dir() / "img" / "b.png");
    LxPageItem a2 = AddFrame(Dir() / "img" / "a.png", 0, kCheckedOutEi);
    QueueImport(950);
    // Three frames give two rows, hence two choices: Insert for a.png and Ignore for b.png. One
    // queued import is enough, because its id 950 is written to both frames of the first row,
    // while Ignore writes -1.
    EXPECT_TRUE(Run(Choose({TernBinariesToDAM::kInsert, TernBinariesToDAM::kIgnore})));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].GetExchangeFileName(), L"a.png");
    EXPECT_EQ(rows[0].GetLocalPath(), (Dir() / "img" / "a.png").wstring());
    EXPECT_EQ(rows[0].GetPageNumber(), L"1");
    EXPECT_EQ(rows[1].GetExchangeFileName(), L"b.png");
    EXPECT_EQ(a1.GetBinaryId(), 950);
    EXPECT_EQ(a2.GetBinaryId(), 950);
    EXPECT_EQ(b.GetBinaryId(), -1);

    const std::vector<ternpeers::StandinRequest> requests = terntest::DeskServer().Requests();
    const auto import = terntest::LastParams(requests, 80);
    ASSERT_NE(import, nullptr);
    // The import's parameters nest as list, record, field: slot 0 is the list of records and its
    // first entry describes a.png. The guard turns an absent list into a failed assertion instead
    // of a crash.
    const ovs__array* record = import->GetArrayAt(0) ? import->GetArrayAt(0)->GetArrayAt(0) : nullptr;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetStringAt(2), L"a") << "the asset is named after the file";
    // 3 is the type that Choose gives by default, so the dialog's type reaches the request.
    EXPECT_EQ(record->GetIntAt(10), 3);
    EXPECT_EQ(record->GetIntAt(0), 0) << "a new binary";
}

TEST_F(DamImagesImportTest, ConfirmedBinaryIsTakenOverAndKeptOnCancel)
{
    AddFrame(Dir() / "img" / "a.png", 903);          // the server knows 903
    LxPageItem same = AddFrame(Dir() / "img" / "a.png"); // same file: takes 903, no row
    LxPageItem other = AddFrame(Dir() / "img" / "b.png");
    // This frame and the next both have an empty path. Matching by path alone would treat them as
    // one file and hand 904 over.
    AddFrame(path(), 904);                           // confirmed, without a linked file
    LxPageItem empty = AddFrame(path());            // never takes 904
    QueueKnown({903, 904});
    // With no callback the dialog answers 0, which is a cancel. The frame that took 903 keeps it
    // all the same, so the takeover does not depend on the dialog's result.
    EXPECT_FALSE(Run(nullptr)) << "cancelled";
    ASSERT_TRUE(dialogShown);
    // b.png is what remains: a.png is settled by 903, and the frames without a file have nothing
    // to import.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].GetExchangeFileName(), L"b.png");
    EXPECT_EQ(same.GetBinaryId(), 903);
    EXPECT_EQ(other.GetBinaryId(), 0);
    EXPECT_EQ(empty.GetBinaryId(), 0);
    EXPECT_TRUE(Commands(80).empty());
}

// The first choice of a row: mandatory rows (the document's mandatory-images flag and an
// EI not in status 1) Insert, or Ignore over a stale id until the row's cell shows (the
// dialog shows its first rows at once); other rows by the session's preference. Rows come
// in frame order, frames with a stale id last.
TEST_F(DamImagesImportTest, FirstChoicesFollowMandatoryRulesAndPreference)
{
    // Both settings are needed for a mandatory row: the document's flag, and a status other than 1
    // for the EI. The b.png frame is added without an EI argument and stays optional under the
    // same flag.
    doc.SetDamMode(1);
    doc.SetEiStatus(kCheckedOutEi, 3);
    MakeFile(Dir() / "img" / "c.png", "20x10", "green");
    std::vector<LxPageItem> frames = {AddFrame(Dir() / "img" / "a.png", 0, kCheckedOutEi),    // mandatory
                                      AddFrame(Dir() / "img" / "c.png", 998, kCheckedOutEi), // mandatory, stale id
                                      AddFrame(Dir() / "img" / "b.png")};                    // not mandatory
    for (bool preference : {false, true}) {
        SCOPED_TRACE(preference);
        SetPreference33(preference);
        const int32_t other = preference ? TernBinariesToDAM::kInsert : TernBinariesToDAM::kNothing;
        // CollectImages is called without a dialog, so the records show the choices before any
        // cell has been drawn. They follow the order of the vector passed in: a, c, b.
        OvDAMImageProcess collected(doc);
        collected.CollectImages(frames);
        ASSERT_EQ(collected.GetRecords().size(), 3u);
        std::vector<int32_t> first;
        for (const TernBinariesToDAM& r : collected.GetRecords()) first.push_back(r.GetChoice());
        EXPECT_EQ(first, (std::vector<int32_t>{TernBinariesToDAM::kInsert, TernBinariesToDAM::kIgnore, other}));
        EXPECT_TRUE(collected.GetRecords()[0].IsMandatory() && collected.GetRecords()[1].IsMandatory() &&
                    !collected.GetRecords()[2].IsMandatory());

        // No id is confirmed, so 998 counts as stale and c.png moves behind b.png, giving the
        // order a, b, c.
        QueueKnown({});
        // Cancelling leaves the frames' ids as they were, which the second pass of the loop relies
        // on to get the same three rows.
        EXPECT_FALSE(Run(nullptr));
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].GetExchangeFileName(), L"a.png");
        EXPECT_EQ(rows[1].GetExchangeFileName(), L"b.png");
        EXPECT_EQ(rows[2].GetExchangeFileName(), L"c.png");
        std::vector<int32_t> shown;
        for (const TernBinariesToDAM& r : rows) shown.push_back(r.GetChoice());
        // c.png was Ignore after collecting and is Insert here, because the dialog has shown its
        // cell. The other two rows keep the choice they were collected with.
        EXPECT_EQ(shown, (std::vector<int32_t>{TernBinariesToDAM::kInsert, other, TernBinariesToDAM::kInsert}));
    }
}

TEST_F(DamImagesImportTest, OkValidatesRowsInOrderAndKeepsTheDialogOpen)
{
    doc.SetDamMode(1);
    doc.SetEiStatus(kCheckedOutEi, 3);
    MakeFile(Dir() / "img" / "c.png", "20x10", "green");
    const std::vector<LxPageItem> frames = {AddFrame(Dir() / "img" / "a.png"),
                                            AddFrame(Dir() / "img" / "c.png", 998, kCheckedOutEi)}; // mandatory
    // Row 0 is the optional a.png and row 1 the mandatory c.png. In the last case row 0 passes
    // with type 0 because its choice is Nothing: a type is required for Insert alone. Type 77 is
    // treated like no type at all.
    const struct {
        const char* what;
        int32_t choice0, type0, choice1;
        std::wstring message; // empty: it closes with 1
        // The row that holds the fault is selected for the user; -1 means that no row was selected
        // because validation passed.
        int selected;
    } cases[] = {
        {"mandatory not inserted", TernBinariesToDAM::kNothing, 3, TernBinariesToDAM::kIgnore,
         L"The exchange file name 'c.png' is mandatory and not being inserted.", 1},
        {"inserted without a type", TernBinariesToDAM::kInsert, 0, TernBinariesToDAM::kInsert,
         L"The exchange file name 'a.png' does not have the binary type selected.", 0},
        {"an unknown type", TernBinariesToDAM::kInsert, 77, TernBinariesToDAM::kInsert,
         L"The exchange file name 'a.png' does not have the binary type selected.", 0},
        {"every row passes", TernBinariesToDAM::kNothing, 0, TernBinariesToDAM::kInsert, L"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog works on records that the case changes, so each case collects them afresh.
        OvDAMImageProcess collected(doc);
        collected.CollectImages(frames);
        InsertImagesDialogComp dialog(collected.GetRecords());
        desk.dialogs.calls.clear();
        desk.dialogs.answers = {0};
        // -2 is neither a row nor the table's -1 for no selection, so a callback that never ran
        // fails the check instead of passing as the last case.
        int selected = -2;
        desk.dialogs.OnDialog = [&](OvJuceDialogComponent&) {
            dialog.Records()[0].SetChoice(c.choice0);
            dialog.Records()[0].SetBinaryType(c.type0);
            dialog.Records()[1].SetChoice(c.choice1);
            // Row 1 has a valid type throughout, so its choice is the one thing that can make it
            // fail.
            dialog.Records()[1].SetBinaryType(3);
            Press(dialog, "btOk");
            selected = dialog.GetTable().getSelectedRow();
        };
        // 1 is the result of btOk closing the dialog. 0 means that validation kept it open and it
        // ended without being accepted.
        EXPECT_EQ(RunModalDialog(dialog, L"", false), c.message.empty() ? 1 : 0);
        EXPECT_EQ(desk.Messages(), c.message.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.message});
        if (!c.message.empty()) {
            EXPECT_EQ(desk.dialogs.calls.back().icon, kOvIconWarning);
        }
        EXPECT_EQ(selected, c.selected);
    }
}

TEST_F(DamImagesImportTest, BatchChoiceAndTypeForAllRows)
{
    doc.SetDamMode(1);
    doc.SetEiStatus(kCheckedOutEi, 3);
    AddFrame(Dir() / "img" / "a.png", 0, kCheckedOutEi); // mandatory
    AddFrame(Dir() / "img" / "b.png");
    QueueKnown({});
    EXPECT_FALSE(Run([](InsertImagesDialogComp& dialog) {
        EXPECT_EQ(dialog.getWidth(), 520);
        EXPECT_EQ(dialog.getHeight(), 380);
        // The optional row starts at Nothing because the preference is off. Beginning with Ignore
        // makes each of the three passes change that row, while the mandatory row stays at Insert.
        for (int32_t value : {TernBinariesToDAM::kIgnore, TernBinariesToDAM::kNothing, TernBinariesToDAM::kInsert}) {
            dialog.ApplyBatchChoice(value);
            EXPECT_EQ(dialog.GetRecords()[0].GetChoice(), TernBinariesToDAM::kInsert) << "mandatory";
            EXPECT_EQ(dialog.GetRecords()[1].GetChoice(), value);
        }
        for (juce::Component* child : dialog.getChildren())
            if (auto* combo = dynamic_cast<juce::ComboBox*>(child); combo && child->getName() == "cbApplyBinaryType") {
                // The id is set without a notification and the handler is then called by hand, so
                // the handler runs once and at a known moment.
                combo->setSelectedId(5, juce::dontSendNotification);
                dialog.comboBoxChanged(combo);
            }
        // Unlike the choice, the batch type also applies to the mandatory row.
        for (const TernBinariesToDAM& r : dialog.GetRecords()) EXPECT_EQ(r.GetBinaryType(), 5);
    }));
}

TEST_F(DamImagesImportTest, IgnoreAndNothingOverwriteStaleIdsOfCheckedOutEis)
{
    LxPageItem ignored = AddFrame(Dir() / "img" / "a.png", 997, kCheckedOutEi);
    LxPageItem nothing = AddFrame(Dir() / "img" / "b.png", 998, kCheckedOutEi);
    // The other two frames already carry ids, and a document where that holds for all of them ends
    // without a question. This frame with id 0 makes the process ask the server; having no file,
    // it adds no row of its own.
    LxPageItem failed = AddFrame(path(), 0);
    static_cast<void>(failed);
    // The empty answer makes 997 and 998 stale, so both frames are offered and their ids may be
    // overwritten.
    QueueKnown({});
    EXPECT_TRUE(Run(Choose({TernBinariesToDAM::kIgnore, TernBinariesToDAM::kNothing})));
    // The two choices leave different marks: Ignore writes -1 and Nothing writes 0, so 997 becomes
    // -1 and 998 becomes 0. Neither sends an import.
    EXPECT_EQ(ignored.GetBinaryId(), -1);
    EXPECT_EQ(nothing.GetBinaryId(), 0);
    EXPECT_TRUE(Commands(80).empty());
}

} // namespace damimagesimporttest
