// A new EI from the selected boxes: the selection's filter, the dialog and command 75
// against the demo store, and the shell's create-EI action.
#include "DemoDeskSession.h"
#include "FramedBoxes.h"
#include "PrivilegesAnswer.h"

#include "LxActionComponent.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "document/OvKdPageData.h"
#include "OvTranslate.h"
#include "TernCreateEIComponent.h"
#include "TernEiFromBoxes.h"
#include "TernIDs.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"

#include "app/LayoutSelection.h"
#include "model/LayoutCmds.h"
#include "ui/ActionTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace eifromboxestest {

namespace fs = boost::filesystem;

constexpr int32_t kPageEi = 900, kOwnEi = 301, kForeignEi = 302;
const std::wstring kOtherEi = L"You can not do this operation selected items belongs to other ei.";
const std::wstring kAskContinue =
    L"You have selected boxes that belongs to other ei.\nWe have deselected, Do you want to continue?";

// A document whose first page carries page EI 900 and page id `pageId`, with boxes on it.
struct BoxesDocument {
    BoxesDocument(terntest::DeskSession& desk, int32_t pageId, int pageCount = 1)
    {
        document = desk.NewSavedDocument(desk.home.Path() / "doc" / "doc.indd", pageCount);
        EXPECT_TRUE(document.IsValid());
        EXPECT_TRUE(terntest::MakeServerDocument(document, 301, 61));
        std::vector<LxPage> pages;
        document.GetPages(pages);
        OvKdPageData page(pages.at(0).GetUIDRef());
        page.SetPageId(pageId);
        page.SetExtraEiId(kPageEi);
        for (size_t i = 1; i < pages.size(); ++i) { // further pages: ids and page EIs counted on
            OvKdPageData more(pages[i].GetUIDRef());
            more.SetPageId(pageId + static_cast<int32_t>(i));
            more.SetExtraEiId(kPageEi + static_cast<int32_t>(i));
        }
    }
    LxPageItem Box(int32_t ei, int32_t type, int32_t boxId)
    {
        LxPageItem item = terntest::FrameBox(document);
        item.SetEiId(ei);
        item.SetEiType(type);
        item.SetBoxId(boxId);
        return item;
    }
    void Select(std::initializer_list<LxPageItem> items)
    {
        ASSERT_TRUE(terntest::SelectBoxes(document, items, terntest::SelectVia::kLayout));
    }
    std::vector<host::UID> Collect(std::set<int32_t>* otherEiBoxIds)
    {
        host::UIDList boxes(document.GetUIDRef().db);
        CollectBoxesForNewEI(boxes, otherEiBoxIds);
        return boxes.UIDs();
    }
    LxDocument document;
};

std::wstring Last(const terntest::DeskSession& desk)
{
    const auto messages = desk.Messages();
    return messages.empty() ? std::wstring() : messages.back();
}

TEST(CollectBoxesForNewEI, KeepsFreeAndOwnBoxesAndAsksAboutOthers)
{
    terntest::DeskSession desk;
    BoxesDocument doc(desk, 11);
    doc.document.SetEiInfo(kOwnEi, kOwnEi, 11, true, true);
    doc.document.SetEiInfo(kForeignEi, kForeignEi, 11, true, false); // not locked
    LxPageItem free = doc.Box(0, 0, 1), own = doc.Box(kOwnEi, 1, 2), foreign = doc.Box(kForeignEi, 1, 3),
               content = doc.Box(kOwnEi, 101, 4);

    // Nothing selected; only boxes of other EIs (a content EI of type 101 counts as other).
    doc.Select({});
    EXPECT_TRUE(doc.Collect(nullptr).empty());
    EXPECT_EQ(Last(desk), Translate(L"You must select some items."));
    doc.Select({foreign, content});
    EXPECT_TRUE(doc.Collect(nullptr).empty());
    EXPECT_EQ(Last(desk), Translate(kOtherEi.c_str()));
    EXPECT_EQ(desk.dialogs.calls.back().icon, kOvIconInformation);

    // Mixed: the others are deselected and the user asked; No gives nothing.
    doc.Select({free, foreign, own});
    desk.dialogs.answers = {2};
    EXPECT_TRUE(doc.Collect(nullptr).empty());
    EXPECT_EQ(Last(desk), Translate(kAskContinue.c_str()));
    EXPECT_EQ(host::LayoutSelection::Get()->SelectedItems().UIDs(),
              (std::vector<host::UID>{free.GetUIDRef().GetUID(), own.GetUIDRef().GetUID()}));
    doc.Select({free, foreign, own});
    desk.dialogs.answers = {1};
    EXPECT_EQ(doc.Collect(nullptr), (std::vector<host::UID>{free.GetUIDRef().GetUID(), own.GetUIDRef().GetUID()}));
}

// A page-EI box that is not checked out, on a page whose page EI is, gives its box id
// instead; No empties the ids too.
TEST(CollectBoxesForNewEI, BoxesOnACheckedOutPageGiveTheirBoxIds)
{
    terntest::DeskSession desk;
    BoxesDocument doc(desk, 11);
    doc.document.SetEiInfo(kPageEi, kPageEi, 11, true, true);
    LxPageItem pageBox = doc.Box(kForeignEi, 1, 41), free = doc.Box(0, 0, 42), other = doc.Box(kOwnEi, 101, 43);

    std::set<int32_t> ids;
    doc.Select({pageBox});
    EXPECT_TRUE(doc.Collect(&ids).empty());
    EXPECT_EQ(ids, std::set<int32_t>{41});
    EXPECT_TRUE(desk.Messages().empty());

    ids.clear();
    doc.Select({pageBox, free, other});
    desk.dialogs.answers = {2};
    EXPECT_TRUE(doc.Collect(&ids).empty());
    EXPECT_TRUE(ids.empty());

    doc.Select({pageBox});
    EXPECT_TRUE(doc.Collect(nullptr).empty()); // without a set it is a box of another EI
    EXPECT_EQ(Last(desk), Translate(kOtherEi.c_str()));
}

// The dialog's choice ends the dialog as OK does.
void ChooseNewsAndAccept(OvJuceDialogComponent& content)
{
    auto& dialog = dynamic_cast<TernCreateEIComponent&>(content);
    terntest::FindChild<TernComboBox>(dialog, "type combo")->SetSelectedId(101, juce::sendNotificationSync);
    dialog.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
}

// Against the demo store: 75 with the dialog's choices, the boxes and the document's EI
// table take the new EI; a page the store does not know is refused and nothing changes.
TEST(CreateEIFromBoxes, SendsTheDialogsChoicesAndMarksTheBoxes)
{
    terntest::DemoDeskSession demo;
    ASSERT_TRUE(demo.loggedIn);
    terntest::DeskSession& desk = demo.desk;
    const int32_t user = TernLoginData::Instance().GetUserId();
    const int32_t clientKind = TernLoginData::Instance().GetClientKind();
    for (const int32_t page : {11, 4711}) {
        SCOPED_TRACE(page);
        BoxesDocument doc(desk, page);
        LxPageItem a = doc.Box(0, 0, 1), b = doc.Box(0, 0, 2);
        host::UIDList boxes(doc.document.GetUIDRef().db);
        boxes.push_back(a.GetUIDRef().GetUID());
        boxes.push_back(b.GetUIDRef().GetUID());
        desk.dialogs.OnDialog = ChooseNewsAndAccept;
        static_cast<void>(terntest::DeskCommandsReceived());

        int32_t eiId = -1;
        const bool made = CreateEIFromBoxes(doc.document.GetUIDRef(), boxes, &eiId);
        const auto dialogs = std::count_if(desk.dialogs.calls.begin(), desk.dialogs.calls.end(), [](const auto& call) {
            return call.function == "RunModalDialog" && call.dialogTitle == Translate(L"Create EI");
        });
        EXPECT_EQ(dialogs, 1);
        const auto requests = terntest::DeskServer().Requests();
        const auto params = terntest::LastParams(requests, 75);
        ASSERT_NE(params, nullptr);
        EXPECT_FALSE(params->GetStringAt(1).empty());
        EXPECT_EQ(params->GetIntAt(2), user);
        EXPECT_EQ(params->GetIntAt(3), 1); // the type's default schema
        EXPECT_EQ(params->GetIntAt(4), 61);
        EXPECT_EQ(params->GetIntAt(7), page);
        EXPECT_EQ(params->GetIntAt(8), 101);
        EXPECT_FALSE(params->GetBoolAt(10));
        for (size_t slot : {11, 12, 13})
            EXPECT_TRUE(params->GetBoolAt(slot)) << slot;
        EXPECT_EQ(params->GetIntAt(14), clientKind);

        if (page == 11) {
            ASSERT_TRUE(made);
            EXPECT_GE(eiId, 2000);
            EXPECT_FALSE(terntest::DeskServer().Demo()->EiName(eiId).empty()); // listed from now on
            for (const LxPageItem& box : {a, b}) {
                EXPECT_EQ(box.GetEiId(), eiId);
                EXPECT_EQ(box.GetEiType(), 101);
            }
            bool checkedOut = false, locked = false;
            doc.document.GetEiCheckedOut(eiId, checkedOut);
            doc.document.GetEiLayoutCheckedOut(eiId, locked);
            EXPECT_TRUE(checkedOut && locked);
            EXPECT_EQ(doc.document.GetEiStatus(eiId), 101);
            EXPECT_EQ(Last(desk), Translate(L"The information Item was successfully inserted."));
        } else {
            EXPECT_FALSE(made);
            EXPECT_EQ(eiId, -1);
            EXPECT_EQ(Last(desk), Translate(L"Error for creation information Item."));
            for (const LxPageItem& box : {a, b})
                EXPECT_EQ(box.GetEiId(), 0);
            std::set<int32_t> eis;
            doc.document.GetEiIds(eis);
            EXPECT_TRUE(eis.empty());
        }
        desk.dialogs.calls.clear();
    }

    // Cancel: no command.
    BoxesDocument doc(desk, 11);
    host::UIDList boxes(doc.document.GetUIDRef().db);
    boxes.push_back(doc.Box(0, 0, 1).GetUIDRef().GetUID());
    desk.dialogs.OnDialog = nullptr;
    desk.dialogs.answers = {0};
    static_cast<void>(terntest::DeskCommandsReceived());
    EXPECT_FALSE(CreateEIFromBoxes(doc.document.GetUIDRef(), boxes, nullptr));
    for (int command : terntest::DeskCommandsReceived())
        EXPECT_NE(command, 75);
}

// Action 0x186249: enabled for a pages document with EIs in use whose user holds
// privilege 52 (for its CE and stage); run, it makes the EI of the selected boxes.
TEST(CreateEIAction, EnabledByKindPrivilegeAndCheckOutsAndMakesTheEi)
{
    struct Case {
        const char* name;
        int kind;
        bool privilege, inUse, offline;
        int state;
    } cases[] = {
        {"pages, privilege, EIs in use", 1, true, true, false, 1},
        {"no privilege", 1, false, true, false, 0},
        {"nothing in use", 1, true, false, false, 0},
        {"not a pages document", 3, true, true, false, 0},
        {"offline", 1, true, true, true, 0},
    };
    const host::ActionID action(tern::kTernDeskPrefix + 0x49);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        terntest::DeskSession desk;
        terntest::DeskServer().Queue(44, terntest::PrivilegesAnswer({{c.privilege ? 52 : 0, 0}}));
        TernPrivileges::Instance().Open();
        TernPrivileges::Instance().Load();
        BoxesDocument doc(desk, 11);
        doc.document.SetKind(c.kind);
        if (c.inUse)
            doc.document.SetEiInfo(kOwnEi, kOwnEi, 11, true, true);
        host::ActionStateList list;
        list.Add(action, 5);
        LxActionComponent::UpdateStates(host::ActionContext(doc.document.GetUIDRef(), host::UIDRef()), &list,
                                        c.offline, false);
        EXPECT_EQ(list.GetNthActionState(0), c.state);
    }

    terntest::DemoDeskSession demo;
    ASSERT_TRUE(demo.loggedIn);
    BoxesDocument doc(demo.desk, 11);
    doc.document.SetEiInfo(kOwnEi, kOwnEi, 11, true, true);
    LxPageItem box = doc.Box(0, 0, 1);
    doc.Select({box});
    demo.desk.dialogs.OnDialog = ChooseNewsAndAccept;
    const int32_t eiId = CreateEIFromSelection(doc.document.GetUIDRef());
    EXPECT_GE(eiId, 2000);
    EXPECT_EQ(box.GetEiId(), eiId);
}

// Boxes of a page EI on a checked-out page need the other pages checked out first; a
// refused check-out is shown and ends the action before the dialog.
TEST(CreateEIAction, ARefusedPageCheckOutEndsItBeforeTheDialog)
{
    terntest::DeskSession desk;
    BoxesDocument doc(desk, 11, 2);
    doc.document.SetEiInfo(kPageEi, kPageEi, 11, true, true);
    LxPageItem pageBox = doc.Box(kForeignEi, 1, 41);
    doc.Select({pageBox});
    ternpeers::StandinAnswer refusal;
    refusal.errorCode = 36;
    refusal.errorText = L"refused by server";
    terntest::DeskServer().Queue(48, refusal);
    static_cast<void>(terntest::DeskCommandsReceived());

    EXPECT_EQ(CreateEIFromSelection(doc.document.GetUIDRef()), 0);
    const auto requests = terntest::DeskServer().Requests();
    EXPECT_EQ(terntest::IntList(terntest::LastParams(requests, 48) ? terntest::LastParams(requests, 48)->GetArrayAt(4)
                                                                    : nullptr),
              std::vector<int>{kPageEi + 1}); // page 12's EI; page 11's is checked out
    for (int command : terntest::DeskCommandsReceived())
        EXPECT_TRUE(command != 75 && command != 50) << command;
    EXPECT_TRUE(std::none_of(desk.dialogs.calls.begin(), desk.dialogs.calls.end(),
                             [](const auto& call) { return call.function == "RunModalDialog"; }));
    EXPECT_NE(Last(desk).find(L"refused by server"), std::wstring::npos) << Last(desk);
}

} // namespace eifromboxestest
