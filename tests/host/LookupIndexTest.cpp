// The host's lookup indexes (owner story of an owned item, links by object, styles by name)
// answer what a full walk answers after every kind of change, undo and redo included.
#include "app/Session.h"
#include "model/Anchors.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/Style.h"
#include "model/StyleGroup.h"
#include "model/Swatch.h"
#include "model/Tables.h"
#include "model/TextCmds.h"
#include "model/TextWorkspace.h"
#include "output/Place.h"

#include "TempHome.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <memory>

using namespace host;

namespace {

// One named change to the document. A test runs its steps in order on the same document and
// compares the indexes with a full walk after each, so a step depends on what the steps before it
// left, and an undo step on which commands ran last.
struct Step {
    const char* name;
    std::function<void()> change;
};

// The session is made after the temporary home and dropped before it, so it never runs without
// that home. db comes from the session and must not be used once the session is reset.
class LookupIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        db = session->NewDocument(DocumentSetup()).db;
    }
    void TearDown() override
    {
        session.reset();
        home.reset();
    }
    UID Frame(ClassID cls, ItemShape shape = ItemShape::kRectangle)
    {
        UID uid = kInvalidUID;
        // EXPECT, not ASSERT, because a gtest ASSERT returns without a value and this method
        // returns a UID. All frames share one rectangle on the first spread; the lookups under
        // test do not depend on position.
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, GetDocument(db)->Spreads()[0]), cls, {10, 10, 110, 60}, shape,
                                          &uid),
                  kSuccess);
        return uid;
    }
    // Runs separate commands: the frame, then the story shown in it, then its text.
    // StoryListThroughUndo counts on this, as two undos there take back the text and the story but
    // leave the frame.
    UID StoryWith(const std::wstring& text, UID* frame = nullptr)
    {
        UID story = kInvalidUID, shown = Frame(kTextFrameBoss);
        EXPECT_EQ(TextCmds::NewStory(db, &story, shown), kSuccess);
        EXPECT_EQ(TextCmds::InsertText(UIDRef(db, story), 0, text), kSuccess);
        if (frame) *frame = shown;
        return story;
    }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    Database* db = nullptr;
};

TEST_F(LookupIndexTest, OwnerStoryOfOwnedItems)
{
    UID frameB = kInvalidUID;
    const UID a = StoryWith(L"first story"), b = StoryWith(L"second story", &frameB);
    std::vector<UID> owned;
    // Items stay in `owned` when a later step deletes or undoes them, so the check also covers
    // items that no story holds any more.
    auto inlineAt = [&](UID story, int32_t pos) {
        UID item = kInvalidUID;
        ASSERT_EQ(TextCmds::InsertInline(UIDRef(db, story), pos, kSplineItemBoss, {0, 0, 5, 5}, &item), kSuccess);
        owned.push_back(item);
    };
    // The second inline sits at position 3 of the second story, so deleting its first five
    // characters takes the anchor along and the item then has no owner. The undo gives it back.
    // The merge has to move the item's ownership to the first story, and its undo has to return
    // it.
    const Step steps[] = {
        {"inline in the first story", [&] { inlineAt(a, 2); }},
        {"inline in the second story", [&] { inlineAt(b, 3); }},
        {"its text deleted", [&] { ASSERT_EQ(TextCmds::DeleteText(UIDRef(db, b), 0, 5), kSuccess); }},
        {"undone", [&] { ASSERT_EQ(db->Undo(), kSuccess); }},
        {"redone", [&] { ASSERT_EQ(db->Redo(), kSuccess); }},
        {"undone again", [&] { ASSERT_EQ(db->Undo(), kSuccess); }},
        {"second story merged into the first", [&] { ASSERT_EQ(TextCmds::ThreadFrame(UIDRef(db, a), frameB), kSuccess); }},
        {"merge undone", [&] { ASSERT_EQ(db->Undo(), kSuccess); }},
        {"the frame deleted with its story", [&] {
             ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(UIDRef(db, frameB))), kSuccess);
         }},
        {"delete undone", [&] { ASSERT_EQ(db->Undo(), kSuccess); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        for (UID item : owned) {
            // The expected answer comes from asking each story in turn for the item's anchor; the
            // first story with a position of 0 or more wins. If none has one, `want` stays
            // invalid, FindAnchor must return false, and its outputs are not compared.
            UID want = kInvalidUID;
            int32_t wantAt = -1;
            for (UID s : TextModel::Stories(db))
                if (int32_t at = db->Get<Story>(s)->AnchorOf(item); at >= 0 && want == kInvalidUID) {
                    want = s;
                    wantAt = at;
                }
            UID story = kInvalidUID;
            int32_t anchor = -1;
            EXPECT_EQ(Anchors::FindAnchor(db, item, &story, &anchor), want != kInvalidUID) << item;
            if (want != kInvalidUID) {
                EXPECT_EQ(story, want) << item;
                EXPECT_EQ(anchor, wantAt) << item;
            }
        }
    }
}

TEST_F(LookupIndexTest, LinksOfPlacedContent)
{
    const std::filesystem::path dir(home->Path().string());
    // Magick++ has to be initialized before the first Image is made. The two files written next
    // are the ones the steps place and relink to.
    Magick::InitializeMagick(nullptr);
    for (const char* name : {"one.png", "two.png"}) {
        Magick::Image image(Magick::Geometry(4, 3), Magick::Color("red"));
        image.write((dir / name).string());
    }
    const UID frameA = Frame(kSplineItemBoss, ItemShape::kGraphicFrame),
              frameB = Frame(kSplineItemBoss, ItemShape::kGraphicFrame);
    std::vector<UID> contents;
    // Adds each new content to `contents`, also when it replaces an earlier one in the same frame.
    // From the third placement on, contents.back() is thus the second content of frameA, which the
    // relink steps work on; deleting frameB does not touch it.
    auto place = [&](UID frame) {
        UID content = kInvalidUID;
        ASSERT_EQ(Place::PlaceFileInFrame(db, dir / "one.png", frame, &content), kSuccess);
        contents.push_back(content);
    };
    const Step steps[] = {
        {"placed in one frame", [&] { place(frameA); }},
        {"placed in another", [&] { place(frameB); }},
        {"placed again over the first", [&] { place(frameA); }},
        {"relinked", [&] {
             ASSERT_EQ(Links::Relink(UIDRef(db, Links::LinksOf(db, contents.back()).at(0)),
                                     LinkUtils::FileToURI(dir / "two.png")),
                       kSuccess);
         }},
        {"relink undone", [&] { ASSERT_EQ(db->Undo(), kSuccess); }},
        {"a frame deleted", [&] { ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(UIDRef(db, frameB))), kSuccess); }},
        {"delete undone", [&] { ASSERT_EQ(db->Undo(), kSuccess); }},
        {"redone", [&] { ASSERT_EQ(db->Redo(), kSuccess); }},
        {"relinked twice, the file then gone", [&] {
             // Goes to two.png, back to one.png and to two.png again, so that resources are left
             // and needed again. It ends on two.png because that file is removed next, while any
             // other link still points to one.png.
             for (const char* name : {"two.png", "one.png", "two.png"})
                 ASSERT_EQ(Links::Relink(UIDRef(db, Links::LinksOf(db, contents.back()).at(0)),
                                         LinkUtils::FileToURI(dir / name)),
                           kSuccess);
             std::filesystem::remove(dir / "two.png");
             const UID relinked = Links::LinksOf(db, contents.back()).at(0);
             // RefreshState looks for the removed file and reports it missing. The loop after it
             // then expects the missing status on the relinked link and on no other.
             EXPECT_EQ(Links::RefreshState(db, Links::GetLink(db, relinked)->GetResource()), ResourceState::kMissing);
             for (UID link : Links::AllLinks(db))
                 EXPECT_EQ(Links::GetLink(db, link)->GetStatus() == LinkStatus::kMissing, link == relinked) << link;
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // The reference answer: every link object found by its class, in the order AllUIDs gives.
        // Vectors compare element by element, so AllLinks has to match that order as well as the
        // set.
        std::vector<UID> all;
        std::set<UID> used;
        for (UID u : db->AllUIDs())
            if (db->GetClass(u) == kDataLinkBoss) {
                all.push_back(u);
                used.insert(Links::GetLink(db, u)->GetResource());
            }
        EXPECT_EQ(Links::AllLinks(db), all);
        for (UID u : db->AllUIDs()) // a relink deletes the resource it leaves when no link uses it
            if (db->GetClass(u) == kLinkResourceBoss) { EXPECT_TRUE(used.count(u)) << u; }
        // Replaced and deleted contents are asked for too: LinksOf must give just those links
        // whose object is still that content, which may be none.
        for (UID content : contents) {
            std::vector<UID> want;
            for (UID link : all)
                if (Links::GetLink(db, link)->GetObject() == content) want.push_back(link);
            EXPECT_EQ(Links::LinksOf(db, content), want) << content;
        }
    }
}

TEST_F(LookupIndexTest, StylesByName)
{
    // The steps set these UIDs when they run, not when the table is built. They capture by
    // reference so that a later step, such as the rename of `body`, sees the value an earlier one
    // stored.
    UID body = kInvalidUID, title = kInvalidUID, heads = kInvalidUID;
    const Step steps[] = {
        {"as made", [] {}},
        {"a style added", [&] { ASSERT_EQ(TextCmds::NewStyle(db, true, L"Body", {}, kInvalidUID, kInvalidUID, &body), kSuccess); }},
        {"another in a group", [&] {
             ASSERT_EQ(TextCmds::NewStyleGroup(db, true, L"Heads", kInvalidUID, &heads), kSuccess);
             ASSERT_EQ(TextCmds::NewStyle(db, true, L"Title", {}, kInvalidUID, heads), kSuccess);
         }},
        {"renamed", [&] { ASSERT_EQ(TextCmds::RenameStyle(UIDRef(db, body), L"Text"), kSuccess); }},
        {"rename undone", [&] { ASSERT_EQ(db->Undo(), kSuccess); }},
        {"redone", [&] { ASSERT_EQ(db->Redo(), kSuccess); }},
        {"character style of the same name", [&] { ASSERT_EQ(TextCmds::NewStyle(db, false, L"body", {}), kSuccess); }},
        {"a second title, after the group's", [&] {
             // A new style may take a name that a style inside a group already has. From here two
             // paragraph styles are called Title, and a lookup by name has to give the one that
             // comes first in AllStyles.
             ASSERT_EQ(TextCmds::NewStyle(db, true, L"Title", {}, kInvalidUID, kInvalidUID, &title), kSuccess);
         }},
        {"the group's title renamed", [&] {
             // With two titles present, the lookup gives the one in the group, so that one becomes
             // Other and the name now leads to the second title.
             ASSERT_EQ(TextCmds::RenameStyle(UIDRef(db, TextModel::FindStyleByName(db, L"title", true)), L"Other"), kSuccess);
         }},
        {"not back while the second title has the name", [&] {
             // Names are compared without case, so TITLE is taken while the second title is called
             // Title. The refused rename must leave the lookups as they were, which the checks
             // after the step show.
             ASSERT_EQ(TextCmds::RenameStyle(UIDRef(db, TextModel::FindStyleByName(db, L"other", true)), L"TITLE"), kFailure);
         }},
        {"the second title renamed to the first body's name", [&] { ASSERT_EQ(TextCmds::RenameStyle(UIDRef(db, title), L"Text"), kFailure); }},
        {"the second title renamed", [&] { ASSERT_EQ(TextCmds::RenameStyle(UIDRef(db, title), L"Heads"), kSuccess); }},
        {"renamed back", [&] { ASSERT_EQ(TextCmds::RenameStyle(UIDRef(db, TextModel::FindStyleByName(db, L"other", true)), L"TITLE"), kSuccess); }},
        {"both renames undone", [&] {
             // Takes back the last two successful renames, newest first: the group's style is
             // Other again and the second title is Title again, no longer Heads.
             ASSERT_EQ(db->Undo(), kSuccess);
             ASSERT_EQ(db->Undo(), kSuccess);
         }},
        {"a group inside the group, and a style there", [&] {
             // Gives a path of three parts, heads/sub/deep. The same style is not found as
             // sub/deep, because a path starts at the root.
             UID sub = kInvalidUID;
             ASSERT_EQ(TextCmds::NewStyleGroup(db, true, L"Sub", heads, &sub), kSuccess);
             ASSERT_EQ(TextCmds::NewStyle(db, true, L"Deep", {}, kInvalidUID, sub), kSuccess);
         }},
    };
    // What FindStyleByPath answers: the walk down the groups, the first node of each name.
    auto walkPath = [&](const std::wstring& path, bool paragraph) {
        TextWorkspace* ws = TextModel::GetWorkspace(db);
        UID group = paragraph ? ws->ParaStyleRoot() : ws->CharStyleRoot();
        for (size_t from = 0;;) {
            const size_t slash = path.find(L'/', from);
            // The part up to the next slash, or the rest of the path. For "heads/" the second
            // round starts at 6, the length of the path, where substr still gives an empty part,
            // and no style here has such a name.
            const std::wstring part = path.substr(from, slash == std::wstring::npos ? slash : slash - from);
            UID next = kInvalidUID;
            for (UID c : db->Get<StyleGroup>(group)->Children()) {
                const auto* g = db->Get<StyleGroup>(c);
                // A part followed by a slash has to be a group and the last part a style. This
                // matters while a style and a group are both called Heads: "heads" gives the
                // style, "heads/TITLE" goes through the group, and "HEADS/Sub" finds nothing
                // because it ends on a group.
                if ((g != nullptr) == (slash != std::wstring::npos) &&
                    EqualNoCase(g ? g->GetName() : db->Get<Style>(c)->GetName(), part)) {
                    next = c;
                    break;
                }
            }
            // Ends at the last part, found or not, or at the first group that is missing; in both
            // cases without a match the result is the invalid UID.
            if (slash == std::wstring::npos || !next) return next;
            group = next;
            from = slash + 1;
        }
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Paragraph and character styles are looked up apart. After the character style "body" is
        // added, that name finds it among character styles only, since the paragraph style is
        // called Text by then.
        for (bool paragraph : {true, false}) {
            for (const wchar_t* name : {L"body", L"TEXT", L"title", L"other", L"heads", L"[No Paragraph Style]", L"[none]", L"missing"}) {
                UID want = kInvalidUID;
                // The first match in AllStyles order, without regard to case, is the expected one;
                // this decides which style wins while two share a name.
                for (UID s : TextModel::AllStyles(db, paragraph))
                    if (want == kInvalidUID && EqualNoCase(db->Get<Style>(s)->GetName(), name)) want = s;
                EXPECT_EQ(TextModel::FindStyleByName(db, name, paragraph), want) << paragraph << " " << name;
            }
            for (const wchar_t* path : {L"body", L"title", L"heads/TITLE", L"Heads/other", L"heads", L"heads/",
                                        L"heads/sub/deep", L"HEADS/Sub", L"sub/deep", L"missing/title", L""})
                EXPECT_EQ(TextModel::FindStyleByPath(db, path, paragraph), walkPath(path, paragraph))
                    << paragraph << " " << path;
        }
    }
}

TEST_F(LookupIndexTest, StoryListThroughUndo)
{
    UID frame = kInvalidUID;
    const UID first = StoryWith(L"first");
    UID second = kInvalidUID;
    // `want` is a function, not a list, because `second` gets its value only when the first case's
    // change runs. It has to be called after the change.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<std::vector<UID>()> want;
    };
    const Case cases[] = {
        {"a second story", [&] { second = StoryWith(L"second", &frame); }, [&] { return std::vector<UID>{first, second}; }},
        {"undone (its text, then the story)", [&] {
             ASSERT_EQ(db->Undo(), kSuccess);
             ASSERT_EQ(db->Undo(), kSuccess);
         }, [&] { return std::vector<UID>{first}; }},
        {"redone", [&] {
             ASSERT_EQ(db->Redo(), kSuccess);
             ASSERT_EQ(db->Redo(), kSuccess);
         }, [&] { return std::vector<UID>{first, second}; }},
        {"its frame deleted with it", [&] { ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(UIDRef(db, frame))), kSuccess); },
         [&] { return std::vector<UID>{first}; }},
        {"the delete undone", [&] { ASSERT_EQ(db->Undo(), kSuccess); }, [&] { return std::vector<UID>{first, second}; }},
        {"redone", [&] { ASSERT_EQ(db->Redo(), kSuccess); }, [&] { return std::vector<UID>{first}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(TextModel::Stories(db), c.want());
        // Checked only while the second story is listed. In the other cases its frame has lost the
        // story or is deleted itself.
        if (c.want().back() == second) { EXPECT_EQ(TextModel::StoryOfFrame(db, frame), second); }
    }
}

// Swatches by name, looked up in two documents in turn, through additions and their undo.
TEST_F(LookupIndexTest, SwatchesByNameInTwoDocuments)
{
    Database* other = session->NewDocument(DocumentSetup()).db;
    UID mine = kInvalidUID, theirs = kInvalidUID;
    ASSERT_EQ(TextCmds::NewColorSwatch(db, L"Brand", Color::RGB(1, 0, 0), &mine), kSuccess);
    ASSERT_EQ(TextCmds::NewColorSwatch(other, L"Brand", Color::RGB(0, 1, 0), &theirs), kSuccess);
    // The second round asks for db again after `other` was asked, so an answer kept from one
    // document must not serve the other.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(TextModel::FindSwatchByName(db, L"Brand"), mine);
        EXPECT_EQ(TextModel::FindSwatchByName(other, L"Brand"), theirs);
    }
    EXPECT_EQ(TextModel::FindSwatchByName(db, L"brand"), kInvalidUID); // names match exactly
    // Takes back only db's swatch. The name must vanish there while `other` still finds its own,
    // and the redo has to bring the swatch back under the same UID.
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(TextModel::FindSwatchByName(db, L"Brand"), kInvalidUID);
    EXPECT_EQ(TextModel::FindSwatchByName(other, L"Brand"), theirs);
    ASSERT_EQ(db->Redo(), kSuccess);
    EXPECT_EQ(TextModel::FindSwatchByName(db, L"Brand"), mine);
}

// Objects under UIDs far beyond the others (a sparse file) are found, listed in order and
// removed like the others.
TEST_F(LookupIndexTest, ObjectsUnderSparseUids)
{
    // `far` is above 2147483647, so it fits 32 bits only unsigned. `near` leaves a small gap after
    // the UIDs in use.
    const UID far = 4000000000u, near = db->PeekNextUID() + 10;
    const size_t count = db->Count();
    // Adopts the higher UID first, so the sorted list checked below cannot come merely from the
    // order of adding.
    for (UID uid : {far, near})
        ASSERT_NE(db->Adopt(uid, GetObjectModel().CreateObject(kSplineItemBoss)), nullptr) << uid;
    EXPECT_EQ(db->Adopt(far, GetObjectModel().CreateObject(kSplineItemBoss)), nullptr); // taken
    EXPECT_EQ(db->Count(), count + 2);
    EXPECT_EQ(db->GetClass(far), kSplineItemBoss);
    EXPECT_EQ(db->GetClass(near), kSplineItemBoss);
    EXPECT_FALSE(db->IsValidUID(far - 1));
    const std::vector<UID> all = db->AllUIDs();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(all.back(), far);
    // New UIDs continue after the highest one in use, here 4000000001, and do not fill the gap
    // below it.
    const UID next = db->NewUID(kSplineItemBoss);
    EXPECT_EQ(next, far + 1);
    for (UID uid : {far, near, next}) db->DeleteUID(uid);
    EXPECT_EQ(db->Count(), count);
    EXPECT_EQ(db->Instantiate(far), nullptr);
    EXPECT_EQ(db->AllUIDs().size(), count);
}

} // namespace
