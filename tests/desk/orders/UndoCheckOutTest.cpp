// Undo check-out against the editorial-server stand-in.
#include "DeskSession.h"
#include "LxDocumentOperations.h"
#include "LxODeshacerRetirarPagina.h"
#include "document/OvKdPageData.h"
#include "TernIDs.h"

#include <gtest/gtest.h>

#include <boost/filesystem/fstream.hpp>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace undotest {

namespace fs = boost::filesystem;

constexpr int kUndoCheckOut = 68;

// EI id, content checked out, layout checked out.
using EiEntry = std::tuple<int, bool, bool>;

// A checked-out pages document saved in Paginas/<id>/, with an annotations sidecar beside it.
struct CheckedOut {
    // Checks use EXPECT because googletest's fatal assertions cannot be used in a constructor. A
    // failed setup therefore lets the test run on, and the first failure reported is the one to
    // look at.
    CheckedOut(terntest::DeskSession& desk, int documentId, const std::vector<EiEntry>& eis)
    {
        file = fs::path(desk.Repository().GetPagesPath(documentId)) / "Pages.indd";
        document = desk.NewSavedDocument(file);
        EXPECT_TRUE(document.IsValid());
        EXPECT_TRUE(document.SetDocumentId(documentId));
        document.SetKind(1);
        for (const auto& [id, content, layout] : eis)
            document.SetEiInfo(id, id, 0, content, layout);
        // Saved after the id, the kind and the EI entries are set, so that the file on disk holds
        // them as well as the open document.
        EXPECT_TRUE(document.Save());
        // Same folder and base name as the document, with only the extension changed: Pages.indd
        // gets Pages.wmx. The tests use this file to see whether the local copy was cleared away.
        sidecar = fs::path(file).replace_extension(".wmx");
        fs::ofstream(sidecar) << "annotations";
    }
    // Asks afresh by path instead of using `document`, which was obtained before the order ran and
    // says nothing about what the order closed since.
    bool Open() const { return LxDocument(file.wstring()).IsValid(); }

    fs::path file, sidecar;
    LxDocument document;
};

} // namespace undotest

using namespace undotest;

// The document of the lowest EI is the one given back and closed; every EI goes to the
// server, also one of another open document, which stays open.
TEST(UndoCheckOut, LowestEisDocumentIsClosedAndAllEisAreSent)
{
    terntest::DeskSession desk;
    desk.session.RegisterServices(host::PluginID(tern::kTernCorePrefix)); // the folder's removal
    CheckedOut other(desk, 43, {{20, false, false}});
    // Set up second although it holds the lowest EI, so an order that simply took the first open
    // document would give back the wrong one.
    CheckedOut lowest(desk, 42, {{7, true, true}, {12, true, false}});
    (void)terntest::DeskServer().Requests();

    LxODeshacerRetirarPagina order(false);
    // Added in descending order on purpose: the server must still get them ascending, as 7, 12,
    // 20.
    for (int ei : {20, 12, 7})
        order.AddEi(ei);
    order.Ejecutar();
    EXPECT_EQ(order.GetResultCode(), 0) << order.GetResultText();

    const auto requests = terntest::DeskServer().Requests();
    const auto params = terntest::LastParams(requests, kUndoCheckOut);
    ASSERT_TRUE(params);
    // EI 20 is sent although it belongs to the other document and neither its content nor its
    // layout is checked out there.
    EXPECT_EQ(terntest::IntList(params->GetArrayAt(0)), (std::vector<int>{7, 12, 20}));
    EXPECT_EQ(params->GetIntAt(3), 1);

    // Giving a document back removes its local traces too: the document is closed, and the sidecar
    // and the whole folder of its id are gone.
    EXPECT_FALSE(lowest.Open());
    EXPECT_FALSE(fs::exists(lowest.sidecar));
    EXPECT_FALSE(fs::exists(lowest.file.parent_path()));
    // Sending an EI is not enough to close its document; document 43 keeps both its open state and
    // its sidecar.
    EXPECT_TRUE(other.Open());
    EXPECT_TRUE(fs::exists(other.sidecar));
    EXPECT_TRUE(desk.Messages().empty());
}

// Slots 4 and 5 hold one value each: the content and the layout check-out of the last
// (highest) EI sent, whatever the others' flags.
TEST(UndoCheckOut, SlotsFourAndFiveCarryTheHighestEisFlags)
{
    // `seven` and `twelve` are the entries the document is given; the two slot fields are what the
    // request must carry for them.
    struct Case {
        const char* name;
        EiEntry seven, twelve;
        bool contentSlot, layoutSlot;
    };
    // In the first case EI 7 has both flags and EI 12 has none, so both slots are false: flags are
    // neither combined nor taken from the lowest EI. In the second, 7 has the layout and 12 the
    // content, and the slots follow 12 with true and false.
    const Case cases[] = {
        {"only the lowest in use", {7, true, true}, {12, false, false}, false, false},
        {"highest checked out", {7, false, true}, {12, true, false}, true, false},
        {"highest locked", {7, true, false}, {12, false, true}, false, true},
        {"both, highest both", {7, false, false}, {12, true, true}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        terntest::DeskSession desk;
        CheckedOut doc(desk, 42, {c.seven, c.twelve});
        (void)terntest::DeskServer().Requests();

        LxODeshacerRetirarPagina order(false);
        // The highest EI goes in first, so "last" can only mean last in the sorted list that is
        // sent, not last added.
        order.AddEi(12);
        order.AddEi(7);
        order.Ejecutar();
        EXPECT_EQ(order.GetResultCode(), 0) << order.GetResultText();

        const auto requests = terntest::DeskServer().Requests();
        const auto params = terntest::LastParams(requests, kUndoCheckOut);
        ASSERT_TRUE(params);
        EXPECT_EQ(terntest::IntList(params->GetArrayAt(0)), (std::vector<int>{7, 12}));
        EXPECT_EQ(params->GetBoolAt(4), c.contentSlot);
        EXPECT_EQ(params->GetBoolAt(5), c.layoutSlot);
    }
}

// A page id counts through its page EI when that EI is in use in the page's document.
TEST(UndoCheckOut, PagesContributeTheirEiInUse)
{
    terntest::DeskSession desk;
    // EI 21 is in use and 22 is not. Nothing in the order refers to 22, so it must stay out of the
    // request even though it sits in the same document.
    CheckedOut doc(desk, 42, {{21, true, true}, {22, false, false}});
    std::vector<LxPage> pages;
    doc.document.GetPages(pages);
    ASSERT_FALSE(pages.empty());
    // Links page id 345 to EI 21 on the page itself. The order is given only the page id and has
    // to find 21 through this record.
    OvKdPageData(pages[0].GetUIDRef()).SetPageId(345);
    OvKdPageData(pages[0].GetUIDRef()).SetExtraEiId(21);
    (void)terntest::DeskServer().Requests();

    LxODeshacerRetirarPagina order(false);
    order.AddPage(345);
    order.AddPage(999); // on no open document
    order.Ejecutar();
    EXPECT_EQ(order.GetResultCode(), 0) << order.GetResultText();
    // The EI found for the page joins the order's own set. Page 999 adds nothing to it and does
    // not turn the result into an error.
    EXPECT_EQ(order.GetEiIds(), (std::set<int>{21}));
    const auto requests = terntest::DeskServer().Requests();
    const auto params = terntest::LastParams(requests, kUndoCheckOut);
    ASSERT_TRUE(params);
    EXPECT_EQ(terntest::IntList(params->GetArrayAt(0)), (std::vector<int>{21}));
    EXPECT_FALSE(doc.Open());
}

// Covers the orders stopped before anything is sent and those the server turns down. Whatever
// result is reported, the document and its sidecar must survive, since nothing was given back.
TEST(UndoCheckOut, FailuresLeaveTheDocumentOpen)
{
    struct Case {
        const char* name;
        std::vector<int> eis;
        bool remote;
        int refusal;     // 0: answered; -1: a SOAP fault instead of an answer
        int code;        // the order's result
        std::wstring text;
        bool sent;       // SCUndoCheckOut reached the server
    };
    // The first two cases end with code 38 and no request; the text names 0 for an empty order and
    // 99, the lowest, for 99 and 100. The last case gets the same refusal 57 as the remote one,
    // but a direct order keeps code 0 and an empty text.
    const Case cases[] = {
        {"empty order", {}, true, 0, 38, L"Id EI: 0", false},
        {"EI of no open document", {99, 100}, false, 0, 38, L"Id EI: 99", false},
        {"refused, remote", {7}, true, 57, 57, L"refused", true},
        {"unanswered, remote", {7}, true, -1, 36, L"No response from the server", true},
        {"refused, direct: shown only", {7}, false, 57, 0, L"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        terntest::DeskSession desk;
        CheckedOut doc(desk, 42, {{7, true, true}});
        (void)terntest::DeskServer().Requests();
        // With refusal 0 no answer is queued, because those orders must not reach the server in
        // the first place.
        if (c.refusal != 0) {
            ternpeers::StandinAnswer answer;
            if (c.refusal > 0) {
                answer.errorCode = c.refusal;
                answer.errorText = L"refused";
            } else {
                answer.faultVersion = 1;
                answer.faultString = "broken";
            }
            terntest::DeskServer().Queue(kUndoCheckOut, answer);
        }

        LxODeshacerRetirarPagina order(c.remote);
        for (int ei : c.eis)
            order.AddEi(ei);
        order.Ejecutar();
        if (c.remote)
            order.Wait(); // signalled: returns at once
        EXPECT_EQ(order.GetResultCode(), c.code);
        EXPECT_EQ(order.GetResultText(), c.text);
        const std::vector<int> sent = terntest::DeskCommandsReceived();
        // A sent command must arrive exactly once, so a refusal or a fault must not lead to a
        // second attempt.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), kUndoCheckOut), c.sent ? 1 : 0);
        // In the direct case the result code is 0 as after a success, so the open document and the
        // sidecar are the only signs here that the undo did not take place.
        EXPECT_TRUE(doc.Open());
        EXPECT_TRUE(fs::exists(doc.sidecar));
    }
}

// The name is "p", the id, and a five-digit number in parentheses, which is 00000 here in a
// session that has just begun. The extension is passed without its dot.
TEST(DocumentOperations, TempDocumentPathIsInTheUsersTempFolder)
{
    terntest::DeskSession desk;
    const fs::path path(MakeTempDocumentPath(1234, L"indd"));
    EXPECT_EQ(path.filename().string(), "p1234(00000).indd");
    EXPECT_EQ(path.parent_path(), fs::path(desk.Repository().GetTempPath()));
}
