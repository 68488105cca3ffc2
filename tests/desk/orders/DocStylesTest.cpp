// The check-in, check-out and import of document-styles documents against the
// editorial-server stand-in.
#include "DeskSession.h"
#include "ITernLoginData.h"
#include "LxOCheckinDocStyles.h"
#include "LxOCheckoutDocStyles.h"
#include "LxOImportDocStyles.h"
#include "SCLibraryCommands.h"

#include "core/InterfacePtr.h"
#include "model/TextCmds.h"

#include <gtest/gtest.h>

#include <boost/filesystem/fstream.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace docstylestest {

namespace fs = boost::filesystem;

constexpr int kCheckoutStyles = 136, kCheckinStyles = 137, kImportStyles = 134;
// OpenStylesDocument gives this id to the document and derives its folder from it, so orders and
// path checks have to use the same id.
constexpr int kStylesId = 900;

// A reply that arrives but carries an error code and text. This is a different case from Fault,
// where no usable reply comes at all.
ternpeers::StandinAnswer Refusal(int code, const std::wstring& text)
{
    ternpeers::StandinAnswer answer;
    answer.errorCode = code;
    answer.errorText = text;
    return answer;
}

// Leaves the error code unset and fills in the fault fields instead. The check-out test expects
// this to surface as code 36 with the client's own text, not with "server gone".
ternpeers::StandinAnswer Fault()
{
    ternpeers::StandinAnswer answer;
    answer.faultVersion = 1;
    answer.faultString = "server gone";
    return answer;
}

// The check-out's answer: one styles record per (document id, file), each file attached
// under `name` (its own file name when empty).
struct Attached {
    int documentId;
    std::string file;
    std::wstring name{};
};
ternpeers::StandinAnswer CheckoutAnswer(const std::vector<Attached>& records)
{
    ternpeers::StandinAnswer answer;
    // The records are captured by value because the function runs when the request is answered,
    // long after the caller's list has gone.
    answer.fillWithFiles = [records](ovs__CResponseData& d,
                                     const std::function<xsd__anyType*(const std::string&)>& makeFile) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        // Slot 0 is the only one needed: it holds the list to which each styles record is
        // appended.
        d.mData->Resize(1);
        for (const Attached& r : records) {
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(SDDocStyle::kFields);
            // Slot 1 gets no other value, so without its zero the list would end after the id and
            // the file in slot 2 would never reach the client.
            for (int i = 0; i < SDDocStyle::kFields; ++i) // the wire ends a list at its first empty slot
                record->SetIntAt(i, 0);
            record->SetIntAt(0, r.documentId);
            // Placed, not SetAt: a copy would not carry the file's stream.
            auto* attached = static_cast<ovs__attachedDataFile*>(makeFile(r.file));
            if (!r.name.empty())
                attached->SetName(r.name);
            // Replaces the zero that the loop above put into field 2.
            record->__ptr[2] = attached;
            // The first record creates the list in slot 0 and later ones are appended to the same
            // list, so the answer keeps the order of `records`.
            d.mData->GetOrCreateArrayAt(0)->Append(record);
        }
    };
    return answer;
}

// Collects one field of every record in the list. A null list gives an empty result, because the
// loop tests the pointer before the size, so callers may pass a parameter that was not sent. Each
// entry has to be a record itself.
std::vector<std::wstring> StringsAt(const ovs__array* list, size_t field)
{
    std::vector<std::wstring> out;
    for (int i = 0; list && i < list->__size; ++i)
        out.push_back(list->GetArrayAt(static_cast<size_t>(i))->GetStringAt(field));
    return out;
}

bool Contains(const std::vector<std::wstring>& list, const std::wstring& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// GoogleTest builds a new fixture for each test, so the desk session and the documents opened in
// it are not carried from one test to the next. Passes of a loop inside one test do share them and
// have to clean up after themselves.
class DocStylesTest : public ::testing::Test {
protected:
    // A saved document with a paragraph style "Body" at `file`; invalid on failure.
    LxDocument StyledDocument(const fs::path& file)
    {
        LxDocument document = desk.NewSavedDocument(file, 1);
        if (!document.IsValid())
            return document;
        host::UID style = host::kInvalidUID;
        EXPECT_EQ(host::TextCmds::NewStyle(document.GetUIDRef().db, true, L"Body", {}, 0, 0, &style),
                  host::kSuccess);
        EXPECT_TRUE(document.Save());
        return document;
    }
    // The checked-out styles document DocStyles/900/estilos-3.indd, open as kind 9.
    fs::path OpenStylesDocument()
    {
        // The file has to lie in the folder the repository assigns to this id, since a check-in
        // that gives up the check-out is expected to remove that folder.
        const fs::path file = fs::path(desk.Repository().GetDocStylesPath(kStylesId)) / "estilos-3.indd";
        LxDocument document = StyledDocument(file);
        EXPECT_TRUE(document.IsValid());
        // Id and kind belong together: ByDocumentId(kStylesId, 9) looks the document up by both.
        // They are set before SaveData.
        EXPECT_TRUE(document.SetDocumentId(kStylesId));
        document.SetKind(9);
        document.SaveData();
        // Callers get the path and not the document, because LxDocument(path) is valid just while
        // the file is open. That is how the tests find out whether an order closed it.
        return file;
    }
    // The one request received since the test's start (or the last call).
    ternpeers::StandinRequest OnlyRequest(int command)
    {
        auto requests = terntest::DeskServer().Requests();
        // A count other than one is reported without stopping, as a fatal assertion cannot be used
        // in a function that returns a value. With no request at all an empty one is returned, so
        // callers check `request` before they read its parameters.
        EXPECT_EQ(requests.size(), 1u);
        if (requests.empty())
            return {};
        EXPECT_EQ(requests.front().request->mCommandType, command);
        return std::move(requests.front());
    }

    terntest::DeskSession desk;
};

TEST_F(DocStylesTest, CheckInOfADocumentNotOpenSendsNothing)
{
    // A styles document is open under id 900, so the orders below fail because of the id they ask
    // for and not because nothing is open.
    OpenStylesDocument();
    for (bool undo : {false, true}) {
        SCOPED_TRACE(undo ? "undo" : "check-in");
        LxOCheckinDocStyles order(false);
        order.SetDocumentId(9);
        order.SetUndo(undo);
        order.Ejecutar();
        // This 9 is the result code, while the 9 in the text below is the document id set above.
        // The two are unrelated.
        EXPECT_EQ(order.GetResultCode(), 9);
        EXPECT_EQ(order.GetResultText(), L"Document Id 9");
        EXPECT_TRUE(terntest::DeskCommandsReceived().empty());
    }
}

// Keeping the check-out sends parameter 2 true and leaves the document open; giving it up
// closes the document, removes its folder and prunes the local copies to the kept number
// of versions.
TEST_F(DocStylesTest, CheckInSendsTheFileAndStylesAndKeepsOrClosesTheDocument)
{
    // Both passes use the same path and id. The first leaves the document open, which is why the
    // end of the loop closes it and deletes the copies.
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "keep" : "release");
        const fs::path file = OpenStylesDocument();
        const fs::path copies(desk.Repository().GetDocStylesCopyPath(kStylesId));
        // With the checked-in estilos-3 these make three local versions. One is to be kept, so a
        // release deletes estilos-1 and estilos-2 and leaves estilos-3; keeping the check-out
        // prunes nothing.
        for (const char* older : {"estilos-1.indd", "estilos-2.indd"})
            fs::ofstream(copies / older) << "older";
        host::InterfacePtr<ITernLoginData>(desk.session.GetWorkspace())->SetPref10(1); // versions kept

        LxOCheckinDocStyles order(false);
        order.SetDocumentId(kStylesId);
        order.SetKeepCheckedOut(keep);
        order.Ejecutar();
        EXPECT_FALSE(order.HasError()) << order.GetResultText();

        const ternpeers::StandinRequest sent = OnlyRequest(kCheckinStyles);
        ASSERT_TRUE(sent.request && sent.request->mParams);
        const ovs__array* params = sent.request->mParams;
        ASSERT_TRUE(params->GetArrayAt(0));
        ASSERT_EQ(params->GetArrayAt(0)->__size, 1);
        // Parameter 0 is a list of records with the document id in field 0. Parameter 1 is the
        // undo flag, 2 the keep flag and 3 the list of styles, whose names are in field 0.
        EXPECT_EQ(params->GetArrayAt(0)->GetArrayAt(0)->GetIntAt(0), kStylesId);
        EXPECT_FALSE(params->GetBoolAt(1));
        EXPECT_EQ(params->GetBoolAt(2), keep);
        const std::vector<std::wstring> styles = StringsAt(params->GetArrayAt(3), 0);
        EXPECT_TRUE(Contains(styles, L"Body")) << styles.size() << " styles";
        ASSERT_EQ(sent.savedFiles.size(), 1u);
        // The upload and the local copy are compared by size. The copy has to exist in both
        // passes, so pruning must not take the version just checked in.
        EXPECT_EQ(fs::file_size(sent.savedFiles[0]), fs::file_size(copies / "estilos-3.indd"));

        EXPECT_EQ(LxDocument(file.wstring()).IsValid(), keep);
        EXPECT_EQ(fs::exists(file.parent_path()), keep); // a closed styles document's folder goes
        EXPECT_EQ(fs::exists(copies / "estilos-1.indd"), keep);
        EXPECT_EQ(fs::exists(copies / "estilos-2.indd"), keep);
        // After the keep pass the document is still open, and the next pass creates the same file
        // again.
        LxDocument(file.wstring()).Close();
        // Copies left over from this pass would blur the next one's checks of which versions
        // exist.
        fs::remove_all(copies);
    }
}

TEST_F(DocStylesTest, ARefusedCheckInKeepsTheLocalCopyAndTheDocument)
{
    const fs::path file = OpenStylesDocument();
    // One document serves both passes, since neither failure may close it.
    for (bool fault : {false, true}) {
        SCOPED_TRACE(fault ? "no answer" : "refused");
        terntest::DeskServer().Queue(kCheckinStyles, fault ? Fault() : Refusal(40, L"Upload failed"));
        LxOCheckinDocStyles order(false);
        order.SetDocumentId(kStylesId);
        order.Ejecutar();
        // Run from the menu: the server call has shown the refusal, the result stays.
        EXPECT_EQ(order.GetResultCode(), 0);
        // The local copy exists although the upload failed, so the user's work is kept whatever
        // the server answers.
        EXPECT_TRUE(fs::exists(fs::path(desk.Repository().GetDocStylesCopyPath(kStylesId)) / "estilos-3.indd"));
        EXPECT_TRUE(LxDocument::ByDocumentId(kStylesId, 9).IsValid());
        // One command means the order did not try again. Reading the list also empties it,
        // otherwise the second pass would see two entries.
        EXPECT_EQ(terntest::DeskCommandsReceived(), std::vector<int>{kCheckinStyles});
    }
    EXPECT_TRUE(LxDocument(file.wstring()).IsValid());
}

TEST_F(DocStylesTest, UndoAsksTheServerToDropTheCheckOutAndCloses)
{
    const fs::path file = OpenStylesDocument();
    terntest::DeskServer().Queue(kCheckinStyles, Refusal(41, L"Not checked out"));
    LxOCheckinDocStyles refused(false);
    refused.SetDocumentId(kStylesId);
    refused.SetUndo(true);
    refused.Ejecutar();
    EXPECT_EQ(refused.GetResultCode(), 0);
    // The document must still be open here, because the second order undoes the check-out of the
    // same document.
    EXPECT_TRUE(LxDocument(file.wstring()).IsValid());
    (void)terntest::DeskCommandsReceived();

    LxOCheckinDocStyles order(true); // a remote order signals: Wait returns
    order.SetDocumentId(kStylesId);
    order.SetUndo(true);
    order.Ejecutar();
    order.Wait();
    EXPECT_FALSE(order.HasError()) << order.GetResultText();
    const ternpeers::StandinRequest sent = OnlyRequest(kCheckinStyles);
    ASSERT_TRUE(sent.request && sent.request->mParams);
    const ovs__array* params = sent.request->mParams;
    ASSERT_TRUE(params->GetArrayAt(0));
    EXPECT_EQ(params->GetArrayAt(0)->GetArrayAt(0)->GetIntAt(0), kStylesId);
    EXPECT_TRUE(params->GetBoolAt(1));
    // An undo discards the local changes, so the request carries the id and the undo flag but no
    // file.
    EXPECT_TRUE(sent.savedFiles.empty());
    EXPECT_FALSE(LxDocument(file.wstring()).IsValid());
}

// Two documents where the second file does not open: the first stays open as kind 9.
TEST_F(DocStylesTest, CheckOutOpensEachFileUntilOneFails)
{
    const fs::path staging = desk.home.Path() / "staging";
    {
        // The document is closed again before its file is used as an attachment. The check-out
        // later has to open the delivered copy, not find this one.
        LxDocument first = StyledDocument(staging / "first.indd");
        ASSERT_TRUE(first.IsValid());
        first.Close();
    }
    fs::ofstream(staging / "broken.indd") << "not a document";
    terntest::DeskServer().Queue(kCheckoutStyles, CheckoutAnswer({{901, (staging / "first.indd").string()},
                                                                  {902, (staging / "broken.indd").string()}}));

    LxOCheckoutDocStyles order(true);
    order.AddDocument(901);
    order.AddDocument(902);
    order.Ejecutar();
    order.Wait();

    // The failing path lies in the repository folder of document 902 and not in staging: the file
    // is delivered first and opened afterwards.
    const fs::path broken = fs::path(desk.Repository().GetDocStylesPath(902)) / "broken.indd";
    EXPECT_EQ(order.GetResultCode(), 34);
    EXPECT_EQ(order.GetResultText(), broken.wstring());
    const ternpeers::StandinRequest sent = OnlyRequest(kCheckoutStyles);
    ASSERT_TRUE(sent.request && sent.request->mParams && sent.request->mParams->GetArrayAt(0));
    // Both ids travel in one request, in the order they were added. Here parameter 0 is a plain
    // list of ids, unlike the list of records a check-in sends.
    EXPECT_EQ(sent.request->mParams->GetArrayAt(0)->GetIntAt(0), 901);
    EXPECT_EQ(sent.request->mParams->GetArrayAt(0)->GetIntAt(1), 902);

    LxDocument opened = LxDocument::ByDocumentId(901, 9);
    ASSERT_TRUE(opened.IsValid());
    EXPECT_EQ(opened.GetKind(), 9);
    std::wstring path;
    ASSERT_TRUE(opened.GetFilePath(path));
    // Compares the files themselves, so a different spelling of the same path does not matter.
    EXPECT_TRUE(fs::equivalent(fs::path(path), fs::path(desk.Repository().GetDocStylesPath(901)) / "first.indd"));
    // The received file passes through the temporary folder and must not be left there.
    EXPECT_FALSE(fs::exists(fs::path(desk.Repository().GetTempPath()) / "first.indd"));
    opened.Close();
}

TEST_F(DocStylesTest, CheckOutFailuresBecomeTheResult)
{
    const fs::path staged = desk.home.Path() / "staging" / "s.indd";
    {
        LxDocument document = StyledDocument(staged);
        ASSERT_TRUE(document.IsValid());
        document.Close();
    }
    struct Case {
        const char* what;
        ternpeers::StandinAnswer answer;
        int code;
        const wchar_t* text; // null: not checked
    };
    // A refusal passes on the server's own code and text, while a missing answer becomes 36 with a
    // text of the client. The last case names its attachment "sub/..", which leads back to a
    // folder, so no file can be stored under it.
    const Case cases[] = {
        {"refused", Refusal(55, L"Locked by another user"), 55, L"Locked by another user"},
        {"no answer", Fault(), 36, L"No response from the server"},
        // Refused where the attachment arrives, or by the order itself.
        {"a name that is not a file", CheckoutAnswer({{903, staged.string(), L"sub/.."}}), 36, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        terntest::DeskServer().Queue(kCheckoutStyles, c.answer);
        LxOCheckoutDocStyles order(false);
        order.AddDocument(903);
        order.Ejecutar();
        // The order is created with false, like the refused check-ins above, yet here the failure
        // stays in the result instead of ending as 0.
        EXPECT_EQ(order.GetResultCode(), c.code);
        if (c.text) {
            EXPECT_EQ(order.GetResultText(), c.text);
        }
        EXPECT_FALSE(LxDocument::ByDocumentId(903, 9).IsValid());
        // Drops any answer that was not used, so that the next case meets its own.
        terntest::DeskServer().ResetScript();
    }
}

TEST_F(DocStylesTest, ImportSendsTheFileAndClosesOnlyWhenAccepted)
{
    const fs::path file = desk.home.Path() / "work" / "Estilos revista.indd";
    LxDocument document = StyledDocument(file);
    ASSERT_TRUE(document.IsValid());

    terntest::DeskServer().Queue(kImportStyles, Refusal(60, L"Name in use"));
    LxOImportDocStyles refused(document, false);
    refused.Ejecutar();
    EXPECT_EQ(refused.GetResultCode(), 0);
    // The refused import leaves the document open, so the second order can be built from the same
    // `document`.
    EXPECT_TRUE(LxDocument(file.wstring()).IsValid());
    (void)terntest::DeskCommandsReceived();

    LxOImportDocStyles order(document, false);
    order.Ejecutar();
    EXPECT_FALSE(order.HasError()) << order.GetResultText();
    const ternpeers::StandinRequest sent = OnlyRequest(kImportStyles);
    ASSERT_TRUE(sent.request && sent.request->mParams);
    // The server gets the bare file name with its extension and without the folder.
    EXPECT_EQ(sent.request->mParams->GetStringAt(0), L"Estilos revista.indd");
    // The styles are parameter 2 of an import but parameter 3 of a check-in.
    EXPECT_TRUE(Contains(StringsAt(sent.request->mParams->GetArrayAt(2), 0), L"Body"));
    ASSERT_EQ(sent.savedFiles.size(), 1u);
    // The import closes the document but leaves the user's file on disk, where its size can still
    // be read.
    EXPECT_EQ(fs::file_size(sent.savedFiles[0]), fs::file_size(file));
    EXPECT_FALSE(LxDocument(file.wstring()).IsValid());
}

TEST_F(DocStylesTest, AnImportWhoseSaveFailsIsNotSent)
{
    // An untitled document with a change has nowhere to be saved.
    host::DocumentSetup setup;
    LxDocument untitled(desk.session.NewDocument(setup));
    ASSERT_TRUE(untitled.IsValid());
    host::UID style = host::kInvalidUID;
    // The new style is the change that makes a save necessary.
    ASSERT_EQ(host::TextCmds::NewStyle(untitled.GetUIDRef().db, true, L"Body", {}, 0, 0, &style), host::kSuccess);

    LxOImportDocStyles order(untitled, false);
    order.Ejecutar();
    // Code 25 reports the failed save. The order ends there, before a request is sent, and the
    // document stays open.
    EXPECT_EQ(order.GetResultCode(), 25);
    EXPECT_TRUE(terntest::DeskCommandsReceived().empty());
    EXPECT_TRUE(untitled.IsValid());
    untitled.Close();
}

} // namespace docstylestest
