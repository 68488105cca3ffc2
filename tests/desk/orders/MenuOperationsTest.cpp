// The menu's document operations against the editorial-server stand-in: orders run
// directly show their result once; a refused server call shows only the call's own error.
#include "DeskSession.h"
#include "LxActionComponent.h"
#include "LxDocumentOperations.h"
#include "SCCatalogue.h"
#include "TernErrorManager.h"
#include "TernErrorPresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace menuoperationstest {

namespace fs = boost::filesystem;

constexpr int kUndoCheckOut = 68, kCheckinStyles = 137, kCheckDeleted = 143;

ternpeers::StandinAnswer Refusal(int code, const std::wstring& text)
{
    ternpeers::StandinAnswer answer;
    answer.errorCode = code;
    answer.errorText = text;
    return answer;
}

// A front document of `kind` and id 42 with EI 7 locked, 12 checked out and 20 not in use.
LxDocument FrontDocument(terntest::DeskSession& desk, int kind, bool inUse = true, int id = 42)
{
    LxDocument document = desk.NewSavedDocument(fs::path(desk.Repository().GetPagesPath(id)) / "Pages.indd");
    EXPECT_TRUE(document.IsValid());
    EXPECT_TRUE(document.SetDocumentId(id));
    document.SetKind(kind);
    document.SetEiInfo(7, 7, 0, false, inUse);
    document.SetEiInfo(12, 12, 0, inUse, false);
    document.SetEiInfo(20, 20, 0, false, false);
    EXPECT_TRUE(document.Save());
    return document;
}

// Records the server errors reported while it lives (the error dialog's place).
struct RecordedErrors : TernErrorPresenter {
    RecordedErrors() : previous(TernErrorManager::GetPresenter()), mode(TernErrorManager::GetReportMode())
    {
        TernErrorManager::SetPresenter(this);
        TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Dialog);
    }
    ~RecordedErrors() override
    {
        TernErrorManager::SetReportMode(mode);
        TernErrorManager::SetPresenter(previous);
    }
    bool Present(int32_t code, const std::wstring& text, const std::vector<TernErrorInfo>&) override
    {
        reports.push_back(std::to_wstring(code) + L" " + text);
        return true;
    }
    TernErrorPresenter* previous;
    TernErrorManager::ReportMode mode;
    std::vector<std::wstring> reports;
};

// A report as the error manager composes it: the code, its text and the server's text.
std::wstring Report(int code, const std::wstring& text)
{
    return std::to_wstring(code) + L" " + TernErrorManager::Instance().GetErrorText(code, text);
}

std::unique_ptr<ovs__array> LastParams(int commandId)
{
    return terntest::LastParams(terntest::DeskServer().Requests(), commandId);
}

// Without a front document, for another kind, or with no EI in use, the front-document
// operations send nothing and show nothing.
TEST(MenuOperations, FrontDocumentOperationsWithoutWorkDoNothing)
{
    for (int kind : {-1, 0, 3, 1}) {
        SCOPED_TRACE(kind);
        terntest::DeskSession desk;
        if (kind >= 0)
            FrontDocument(desk, kind, false);
        (void)terntest::DeskCommandsReceived();
        CheckInFrontDocument(false, true, true);
        UndoCheckOutFrontDocument();
        EXPECT_TRUE(terntest::DeskCommandsReceived().empty());
        EXPECT_TRUE(desk.Messages().empty());
    }
}

// Undo check-out of a pages document sends exactly its EIs in use; a refusal is shown once,
// by the server call.
TEST(MenuOperations, UndoCheckOutSendsTheEisInUseAndShowsARefusalOnce)
{
    terntest::DeskSession desk;
    RecordedErrors errors;
    FrontDocument(desk, 1);
    (void)terntest::DeskServer().Requests();
    terntest::DeskServer().Queue(kUndoCheckOut, Refusal(41, L"Not checked out"));
    UndoCheckOutFrontDocument();
    const auto params = LastParams(kUndoCheckOut);
    ASSERT_TRUE(params);
    EXPECT_EQ(terntest::IntList(params->GetArrayAt(0)), (std::vector<int>{7, 12}));
    EXPECT_TRUE(desk.Messages().empty());
    EXPECT_EQ(errors.reports, std::vector<std::wstring>{Report(41, L"Not checked out")});
}

// A document-styles document is checked in with its keep flag whatever the layout and
// content arguments say; the undo asks the server to drop the check-out.
TEST(MenuOperations, DocStylesDocumentUsesTheKeepFlagOnly)
{
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        terntest::DeskSession desk;
        RecordedErrors errors;
        FrontDocument(desk, 9);
        (void)terntest::DeskServer().Requests();
        terntest::DeskServer().Queue(kCheckinStyles, Refusal(40, L"Upload failed"));
        CheckInFrontDocument(keep, false, false);
        const auto params = LastParams(kCheckinStyles);
        ASSERT_TRUE(params);
        EXPECT_FALSE(params->GetBoolAt(1));
        EXPECT_EQ(params->GetBoolAt(2), keep);
        EXPECT_TRUE(desk.Messages().empty()); // the server call's report, not repeated by the menu
        EXPECT_EQ(errors.reports, std::vector<std::wstring>{Report(40, L"Upload failed")});
    }
    terntest::DeskSession desk;
    FrontDocument(desk, 9);
    (void)terntest::DeskServer().Requests();
    UndoCheckOutFrontDocument();
    const auto params = LastParams(kCheckinStyles);
    ASSERT_TRUE(params);
    EXPECT_TRUE(params->GetBoolAt(1));
}

// An order's own failure is shown once with its code's text; a refusal of the styles
// import only by the server call.
TEST(MenuOperations, ImportDocumentStylesShowsTheOrdersFailureOnce)
{
    terntest::DeskSession desk;
    RecordedErrors errors;
    ImportDocumentStyles(LxDocument(desk.session.NewDocument())); // without a file
    EXPECT_EQ(desk.Messages(),
              std::vector<std::wstring>{TernErrorManager::Instance().GetErrorText(36, L"LxOImportDocStyles::Ejecutar")});
    EXPECT_TRUE(errors.reports.empty());

    const LxDocument saved = FrontDocument(desk, 0);
    (void)terntest::DeskServer().Requests();
    terntest::DeskServer().Queue(134, Refusal(60, L"Name in use"));
    ImportDocumentStyles(saved);
    EXPECT_EQ(desk.Messages().size(), 1u); // nothing added
    EXPECT_EQ(errors.reports, std::vector<std::wstring>{Report(60, L"Name in use")});
    EXPECT_TRUE(LxDocument(saved).IsValid());
}

// The server's list of deleted objects takes those EIs out of the document; a refusal
// changes nothing and is shown by the server call.
TEST(MenuOperations, CheckDeletedObjectsDetachesWhatTheServerDeleted)
{
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        terntest::DeskSession desk;
        RecordedErrors errors;
        LxDocument document = FrontDocument(desk, 1);
        (void)terntest::DeskServer().Requests();
        ternpeers::StandinAnswer answer = Refusal(50, L"No access");
        if (!refused) {
            answer = {};
            answer.fill = [](ovs__CResponseData& d) {
                d.mData = soap_new_ovs__array(d.soap, -1);
                d.mData->Resize(1);
                SDObject deleted(12, 6, d.soap);
                d.mData->GetOrCreateArrayAt(0)->Append(deleted.GetArray());
            };
        }
        terntest::DeskServer().Queue(kCheckDeleted, answer);
        CheckDeletedObjects(document);

        const auto params = LastParams(kCheckDeleted);
        ASSERT_TRUE(params);
        const ovs__array* objects = params->GetArrayAt(0);
        ASSERT_TRUE(objects);
        std::vector<int> sent;
        for (int i = 0; objects && i < objects->__size; ++i)
            sent.push_back(objects->GetArrayAt(static_cast<size_t>(i))->GetIntAt(0));
        EXPECT_EQ(sent, (std::vector<int>{7, 12, 20}));

        std::set<int32_t> ids;
        document.GetEiIds(ids);
        EXPECT_EQ(ids, refused ? (std::set<int32_t>{7, 12, 20}) : (std::set<int32_t>{7, 20}));
        EXPECT_EQ(errors.reports, refused ? std::vector<std::wstring>{Report(50, L"No access")} : std::vector<std::wstring>{});
    }
}

// A server error goes to the error report with its code and text.
TEST(MenuOperations, ShowServerErrorTextShowsTheServersText)
{
    terntest::DeskSession desk;
    RecordedErrors errors;
    ShowServerErrorText(41, L"Locked by eva");
    EXPECT_EQ(errors.reports, std::vector<std::wstring>{Report(41, L"Locked by eva")});
}

// Undo of every document asks first: No touches nothing; Yes gives back each open pages
// document with EIs in use, and leaves the others.
TEST(MenuOperations, UndoCheckOutOfAllDocumentsAsksFirst)
{
    terntest::DeskSession desk;
    FrontDocument(desk, 1, true, 42);
    FrontDocument(desk, 1, true, 43);
    FrontDocument(desk, 1, false, 44);
    (void)terntest::DeskCommandsReceived();

    desk.dialogs.answers = {2};
    LxActionComponent::UndoCheckOutAllDocuments();
    EXPECT_TRUE(terntest::DeskCommandsReceived().empty());
    EXPECT_EQ(desk.Messages().size(), 1u);

    desk.dialogs.answers = {1};
    LxActionComponent::UndoCheckOutAllDocuments();
    const std::vector<int> sent = terntest::DeskCommandsReceived();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), kUndoCheckOut), 2);
    EXPECT_FALSE(LxDocument::ByDocumentId(42, 1).IsValid());
    EXPECT_FALSE(LxDocument::ByDocumentId(43, 1).IsValid());
    EXPECT_TRUE(LxDocument::ByDocumentId(44, 1).IsValid());
}

} // namespace menuoperationstest
