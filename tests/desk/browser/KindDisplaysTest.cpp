// The twelve kind displays over the demo store's items (its stored queries) and small
// records of their own: columns, widths, cell texts, comparisons, colours, icons, fonts,
// reordering, the binaries' menu with a recording TernBinaryActions and the thumbnails.
#include "DisplaysTestSupport.h"
#include "LxRepositorioLocal.h"
#include "OvEmbeddedIcons.h"
#include "OvPathConv.h"
#include "TernBinaryActions.h"
#include "TernItemDisplayAd.h"
#include "TernItemDisplayBinaries.h"
#include "TernItemDisplayEI.h"
#include "TernItemDisplayObjFunc.h"
#include "TernItemDisplayPage.h"
#include "TernItemDisplayTask.h"
#include "TernItemKinds.h"
#include "TernItemSorter.h"
#include "TernKindMenu.h"
#include "TernMenuActionDocument.h"
#include "TernQueryExecuter.h"
#include "TernThumbnailCache.h"
#include "TernUserRepositoryPath.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace kinddisplaystest {

namespace fs = boost::filesystem;
using displaystest::BrowserDesk;
using displaystest::MakeItem;

// The items a stored query of the demo store returns, by id.
struct Found : TernQueryExecuterListener {
    // Holds references, so the items outlive the executer that found them. The key is the id
    // alone, so one Found should hold the result of one query.
    std::map<int, TernItemRef> items;
    // emplace keeps the first item of an id; a second one with the same id is dropped.
    void ItemFound(TernItem* item) override { items.emplace(item->GetId(), TernItemRef::Keep(item)); }
    // A missing id records a failure and returns null rather than stopping the test, so callers
    // check the pointer before using it.
    TernItem* operator[](int id) const
    {
        auto it = items.find(id);
        EXPECT_TRUE(it != items.end()) << "item " << id;
        return it == items.end() ? nullptr : it->second.Get();
    }
};

// Runs a stored query with the value "5" and keeps its items. A query that finds nothing or fails
// is reported here with its number, before the missing ids cause failures that are harder to read.
Found RunQuery(int queryId)
{
    Found found;
    TernQueryExecuter executer(TernLoginData::Instance().GetUserId());
    executer.SetParameterValues(L"5");
    EXPECT_GT(executer.Execute(queryId, &found, -1, false), 0) << "query " << queryId;
    return found;
}

// Images that are not valid never match, not even each other, so two icons that both failed to
// load cannot pass as equal. Sizes are compared first, which keeps each pixel read inside both
// images.
bool SamePixels(const juce::Image& a, const juce::Image& b)
{
    if (!a.isValid() || !b.isValid() || a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

// The configurations the store answers (7), with a second one, 2 "Weekly CE", whose one
// advert aux-data definition is 41 "Agency".
void QueueTwoConfigurations()
{
    ternpeers::StandinAnswer answer;
    answer.fill = [](ovs__CResponseData& d) {
        // The answer is an outer array with one element, the list of configurations, and each
        // record in it has 16 fields.
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        for (const auto& [id, name] : {std::pair{1, L"Daily CE"}, std::pair{2, L"Weekly CE"}}) {
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(16);
            // Fills fields 2 to 15 with 0 first; the id, the name and the flag in 11 are set
            // afterwards. In the other order the loop would overwrite the flag with an integer.
            for (int i = 2; i < 16; ++i)
                record->SetIntAt(static_cast<size_t>(i), 0);
            record->SetIntAt(0, id);
            record->SetStringAt(1, name);
            record->SetBoolAt(11, false);
            list->Append(record);
        }
    };
    // Only queues the answer. Call it before the test does anything that asks for the
    // configurations, or the store's own answer is used instead.
    terntest::DeskServer().Queue(7, answer);
}

// Every kind's display is filed; titles and widths by kind and extra id.
TEST(KindDisplays, ColumnsOfEveryKind)
{
    BrowserDesk desk;
    ASSERT_TRUE(desk.demo.loggedIn);
    // The maps list only the columns worth checking, so an empty map means no check and not that
    // the kind has no titles or widths. The count is always checked.
    struct Case {
        int kind, extraId, count;
        std::map<int, std::string> titles;
        std::map<int, int> widths;
    };
    // Adverts have 11 fixed columns, 0 to 10, and one more for each aux-data definition of the
    // configuration given as extra id. Configuration 1 adds three, from "Client" in 11 to
    // "Deadline" in 13, which makes 14. Configuration 7 adds none, so 11 remain.
    const std::vector<Case> cases = {
        {kObjEi, 0, 12, {{0, "Name"}, {2, "Stage"}, {10, "Contents sequence"}, {11, "Page Indesign"}}, {{0, 0}, {11, 0}}},
        {kObjPage, 0, 14, {{0, "Tern number"}, {9, "Stage"}, {13, "ID"}}, {{0, 50}, {2, 80}, {5, 250}, {12, 160}, {14, 0}}},
        {kObjObjFunc, 0, 4, {{3, "ContentsSequence"}}, {{0, 200}, {1, 0}, {2, 200}, {3, 0}}},
        {kObjInstancePub, 0, 4, {{3, "Identity code"}}, {{0, 200}, {1, 0}}},
        {kObjTask, 0, 10, {{2, "Realization (%)"}, {9, "ID"}}, {{0, 0}}},
        {kObjAd, 1, 14, {{0, "ID"}, {10, "Odd Even"}, {11, "Client"}, {13, "Deadline"}}, {{1, 80}, {6, 160}, {7, 300}, {13, 60}}},
        {kObjAd, 7, 11, {{10, "Odd Even"}}, {}},
        {kObjBinary, 0, 6, {{2, "Checked out by"}, {5, "Stage"}}, {{0, 0}}},
        {kObjInstanceGroup, 0, 6, {{1, "Date Init"}, {4, "Template"}}, {{0, 0}}},
        {kObjLibrary, 0, 4, {{3, "Checked Out By"}}, {{0, 165}, {1, 60}, {2, 60}, {3, 185}}},
        {kObjDocument, 0, 4, {{3, "Checked Out"}}, {{0, 165}, {1, 60}, {2, 60}, {3, 185}}},
        {kObjPublication, 0, 2, {{0, "Name"}, {1, "ID"}}, {{0, 0}}},
        {kObjUser, 0, 2, {{0, "Name"}, {1, "ID"}}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const TernItemDisplay* display = TernItemDisplay::GetDisplay(c.kind);
        ASSERT_NE(display, nullptr);
        // Compares the dynamic types, since a plain TernItemDisplay would also pass the null check
        // above without being made for the kind.
        EXPECT_NE(typeid(*display), typeid(TernItemDisplay)) << "the kind's own display is filed";
        EXPECT_EQ(display->GetColumnCount(c.extraId), c.count);
        for (const auto& [column, title] : c.titles)
            EXPECT_EQ(display->GetColumnTitle(column, c.extraId).toStdString(), title) << column;
        for (const auto& [column, width] : c.widths)
            EXPECT_EQ(display->GetColumnWidth(column, c.extraId), width) << column;
    }
}

// Cell texts of the demo store's objects as its stored queries return them.
TEST(KindDisplays, CellTextsOfTheDemoItems)
{
    BrowserDesk desk;
    ASSERT_TRUE(desk.demo.loggedIn);
    // These results own the items, and the cases below hold bare pointers into them, so they must
    // stay in scope until the last check.
    const Found eis = RunQuery(65), pages = RunQuery(61), tasks = RunQuery(63), adverts = RunQuery(67),
                libraries = RunQuery(62), documents = RunQuery(60), users = RunQuery(64), binaries = RunQuery(50);
    struct Case {
        int kind;
        TernItem* item;
        int column;
        std::string text;
    };
    // Texts are compared exactly, and displays differ in style: a page's flag reads "false", a
    // task's "False". Column 12 of an EI lies past its twelve columns (0 to 11) and gives an empty
    // text.
    const std::vector<Case> cases = {
        {kObjEi, eis[21], 0, "Lead story"},
        {kObjEi, eis[21], 2, "Writing"},
        {kObjEi, eis[21], 4, ""},
        {kObjEi, eis[23], 4, "Second User"},
        {kObjEi, eis[23], 5, "Second User"},
        {kObjEi, eis[24], 2, "Ready"},
        {kObjEi, eis[21], 6, ""}, // never checked in
        {kObjEi, eis[21], 8, "11/12/2026"},
        {kObjEi, eis[21], 9, "21"},
        {kObjEi, eis[21], 12, ""},
        {kObjPage, pages[11], 0, "11"},
        {kObjPage, pages[11], 4, "false"},
        {kObjPage, pages[11], 9, "Layout"},
        {kObjPage, pages[33], 9, "Closed"},
        {kObjPage, pages[11], 12, "14/12/2026"},
        {kObjTask, tasks[810], 3, "Accepted"},
        {kObjTask, tasks[811], 3, "Pending"},
        {kObjTask, tasks[812], 3, "Rejected"},
        {kObjTask, tasks[812], 5, "Newsroom"},
        {kObjTask, tasks[810], 5, "Demo User"},
        {kObjTask, tasks[812], 6, ""},
        {kObjTask, tasks[810], 6, "14/12/2026 08:00"},
        {kObjTask, tasks[812], 8, "True"},
        {kObjTask, tasks[810], 8, "False"},
        {kObjAd, adverts[980], 1, "AD-980"},
        {kObjAd, adverts[980], 7, "Front strip"},
        {kObjAd, adverts[980], 11, "Harbour Ltd"},
        {kObjAd, adverts[980], 13, ""},
        {kObjAd, adverts[981], 13, "20261220"},
        {kObjLibrary, libraries[71], 3, "Second User"},
        {kObjLibrary, libraries[71], 2, "3"},
        {kObjLibrary, libraries[70], 3, ""},
        {kObjDocument, documents[301], 3, "No"},
        {kObjUser, users[13], 0, "Second User"},
        {kObjBinary, binaries[902], 2, "Second User"},
        {kObjBinary, binaries[900], 3, "photo.jpg"},
        // another kind's item: the neutral answer
        {kObjEi, pages[11], 0, ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Stops the test on an id the queries did not return, before the null pointer reaches a
        // display.
        ASSERT_NE(cases[i].item, nullptr);
        const TernItemDisplay* display = TernItemDisplay::GetDisplay(cases[i].kind);
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->GetCellText(cases[i].item, cases[i].column).toStdString(), cases[i].text);
    }
}

// Texts and orders of values the demo does not have: dates, acceptance states, names with
// numbers, check-out flags and aux-data values across configurations.
TEST(KindDisplays, TextsAndOrdersOfSmallRecords)
{
    BrowserDesk desk;
    ASSERT_TRUE(desk.demo.loggedIn);
    // Adds configuration 2, which advert 993 below needs for its definition 41.
    QueueTwoConfigurations();
    // Field 8 feeds column 1 and field 11 column 2. The stored 2024-03-05 is shown day first as
    // 05-03-2024, and a text that is no date gives an empty cell.
    const TernItemRef group = MakeItem(kObjInstanceGroup, 1, [](SOBase& r) {
        r.GetArray()->SetDateAt(8, "2024-03-05");
        r.GetArray()->SetDateAt(11, "garbage");
    });
    EXPECT_EQ(TernItemDisplay::GetDisplay(kObjInstanceGroup)->GetCellText(group.Get(), 1).toStdString(), "05-03-2024");
    EXPECT_EQ(TernItemDisplay::GetDisplay(kObjInstanceGroup)->GetCellText(group.Get(), 2).toStdString(), "");

    // Acceptance -1, 0, 1, 2 in that order; 2 shows nothing.
    std::vector<TernItemRef> refs;
    std::vector<TernItem*> tasks;
    // Deliberately out of order, so an unchanged list would fail. State 2 comes first, which is
    // why refs[0] is the task whose cell must be empty.
    for (int state : {2, 1, -1, 0}) {
        // refs keeps the tasks alive; the vector being sorted holds only bare pointers to them.
        refs.push_back(MakeItem(kObjTask, 830 + state, [&](SOBase& r) { r.SetInt(26, state); }));
        tasks.push_back(refs.back().Get());
    }
    const TernItemDisplayTask taskDisplay;
    // CompareItems returns a negative, zero or positive number. Testing for below 0 makes it the
    // strict order std::sort requires, under which equal items are not "less" either way.
    std::sort(tasks.begin(), tasks.end(), [&](TernItem* a, TernItem* b) { return taskDisplay.CompareItems(a, b, 3) < 0; });
    std::vector<int> order;
    for (TernItem* t : tasks)
        order.push_back(static_cast<const TernItemTask*>(t)->GetAcceptance());
    EXPECT_EQ(order, (std::vector<int>{-1, 0, 1, 2}));
    EXPECT_EQ(taskDisplay.GetCellText(refs[0].Get(), 3).toStdString(), "");

    const TernItemDisplayEI eiDisplay;
    // Name and date disagree on purpose. By name, "page 9" comes before "Page 10" because 9 is
    // less than 10, although the character 9 sorts after 1. By date it comes after, because 2
    // January 1970 is later than time 0.
    const TernItemRef page9 = MakeItem(kObjEi, 41, [](SOBase& r) {
        r.SetString(8, L"page 9");
        r.GetArray()->SetDateAt(19, "1970-01-02 00:00:00");
    });
    const TernItemRef page10 = MakeItem(kObjEi, 42, [](SOBase& r) {
        r.SetString(8, L"Page 10");
        r.GetArray()->SetDateAt(19, "");
    });
    // This date is past January 2038, where signed 32-bit seconds run out. A wrapped value would
    // be negative and sort before the empty date's 0.
    const TernItemRef later = MakeItem(kObjEi, 43, [](SOBase& r) { r.GetArray()->SetDateAt(19, "2038-06-01 12:00:00"); });
    EXPECT_LT(eiDisplay.CompareItems(page9.Get(), page10.Get(), 0), 0) << "digits by value, case ignored";
    EXPECT_GT(eiDisplay.CompareItems(page9.Get(), page10.Get(), 8), 0) << "an empty date is time 0";
    EXPECT_LT(eiDisplay.CompareItems(page10.Get(), later.Get(), 8), 0) << "no overflow past 2038";
    // Has the same id, 43, as the item above but a date one second after time 0. A display that
    // remembered dates by id alone would still use 2038 and place it after page9.
    const TernItemRef redated = MakeItem(kObjEi, 43, [](SOBase& r) { r.GetArray()->SetDateAt(19, "1970-01-01 00:00:01"); });
    EXPECT_LT(eiDisplay.CompareItems(redated.Get(), page9.Get(), 8), 0) << "a changed date is read again";
    EXPECT_EQ(eiDisplay.GetCellText(page10.Get(), 8).toStdString(), "");

    const TernItemRef out = MakeItem(kObjDocument, 51, [](SOBase& r) { r.SetBool(7, true); });
    const TernItemRef in = MakeItem(kObjDocument, 52, [](SOBase& r) { r.SetBool(7, false); });
    EXPECT_EQ(TernItemDisplay::GetDisplay(kObjDocument)->GetCellText(out.Get(), 3).toStdString(), "Yes");
    EXPECT_LT(TernItemDisplay::GetDisplay(kObjDocument)->CompareItems(in.Get(), out.Get(), 3), 0);

    // Adverts: each shows its own configuration's definitions; across configurations, or
    // without a value, no order.
    auto advert = [](int id, int ce, std::vector<std::tuple<int, int, std::wstring>> values) {
        // Field 15 is the advert's configuration and list 10 its aux-data values. Each value has
        // the definition's id in field 0, its text in 2 and its type in 3.
        return MakeItem(kObjAd, id, [&](SOBase& r) {
            r.SetInt(15, ce);
            ovs__array* list = r.GetOrCreateList(10);
            for (const auto& [definition, type, text] : values) {
                SoapData field(4, nullptr);
                field.SetInt(0, definition);
                field.SetString(1, L"");
                field.SetString(2, text);
                field.SetInt(3, type);
                list->Append(field.GetArray()); // the list keeps its own copy
            }
        });
    };
    // Definitions 31 and 32 belong to configuration 1 and fill columns 11 and 12; 41 belongs to
    // configuration 2 and fills its column 11. None of the three adverts has a value for column
    // 13.
    const TernItemRef a1 = advert(991, 1, {{31, 1, L"Zed"}, {32, 2, L"10"}});
    const TernItemRef b1 = advert(992, 1, {{31, 1, L"alpha"}, {32, 2, L"9"}});
    const TernItemRef c2 = advert(993, 2, {{41, 1, L"Agency X"}});
    const TernItemDisplayAd adDisplay;
    EXPECT_EQ(adDisplay.GetCellText(c2.Get(), 11).toStdString(), "Agency X") << "its own configuration";
    // "Zed" comes after "alpha" only when case is ignored; by character code the capital Z would
    // come first.
    EXPECT_GT(adDisplay.CompareItems(a1.Get(), b1.Get(), 11), 0);
    // As texts "10" would come before "9", so the result shows that a definition of type 2 is
    // compared as a number.
    EXPECT_GT(adDisplay.CompareItems(a1.Get(), b1.Get(), 12), 0) << "integers by value";
    // Column 11 stands for definition 31 in one advert and 41 in the other, so their values have
    // no common order and the result is 0.
    EXPECT_EQ(adDisplay.CompareItems(a1.Get(), c2.Get(), 11), 0);
    EXPECT_EQ(adDisplay.CompareItems(a1.Get(), b1.Get(), 13), 0) << "no values";
}

// A sort that reads each item's value once orders as the comparison does, equal values
// kept in their order and decided by the later keys; a list of two kinds is still ordered
// through the comparison.
TEST(KindDisplays, SortReadingValuesOnceOrdersAsTheComparison)
{
    // Chosen for ties and awkward values: names that differ only in case or in a leading zero,
    // equal dates, empty and unreadable dates, and one past 2038.
    const std::vector<std::pair<std::wstring, std::string>> rows{
        {L"page 9", "2024-03-05 10:00:00"},  {L"Page 10", ""},  {L"alpha", "2024-03-05 10:00:00"},
        {L"page 9", "1999-12-31 23:59:59"},  {L"Alpha", "bad"}, {L"", "2038-06-01 12:00:00"},
        {L"page 09", "2024-03-05 10:00:00"}, {L"beta 2", ""},   {L"beta 10", "1970-01-01 00:00:01"}};
    std::vector<TernItemRef> refs;
    std::vector<TernItem*> eis;
    for (size_t i = 0; i < rows.size(); ++i) {
        // With nine rows, i * 5 % 9 gives 0, 5, 1, 6, 2, 7, 3, 8, 4. The ids are all different but
        // do not follow the row order, so equal rows put in id order would show up as a wrong
        // result.
        refs.push_back(MakeItem(kObjEi, 7100 + static_cast<int>((i * 5) % rows.size()), [&](SOBase& r) {
            r.SetString(8, rows[i].first);
            r.GetArray()->SetDateAt(19, rows[i].second);
            // Only three different numbers here and two texts below, so these fields repeat among
            // the nine items and leave ties to settle.
            r.SetInt(24, static_cast<int>(i % 3));
            r.SetString(14, i % 2 ? L"B" : L"a");
        }));
        eis.push_back(refs.back().Get());
    }
    // Sets with two keys test that the second decides where the first ties; sets with one key test
    // that tied items keep their order.
    const std::vector<std::vector<TernSortKey>> keySets{{{0, true}},
                                                        {{0, false}, {9, true}},
                                                        {{8, true}, {0, false}},
                                                        {{8, false}},
                                                        {{9, false}},
                                                        {{10, true}, {8, true}},
                                                        {{3, true}}};
    auto ids = [](const std::vector<TernItem*>& items) {
        std::vector<int> out;
        for (const TernItem* item : items)
            out.push_back(item->GetId());
        return out;
    };
    TernItemSorter sorter;
    for (const std::vector<TernSortKey>& keys : keySets) {
        SCOPED_TRACE(::testing::Message() << "first column " << keys.front().column);
        sorter.SetSortKeys(keys);
        // Both copies start in the same order. stable_sort leaves ties as they were, so there is
        // exactly one right sequence and the ids can be compared one by one.
        std::vector<TernItem*> expected = eis, sorted = eis;
        std::stable_sort(expected.begin(), expected.end(),
                         [&](TernItem* a, TernItem* b) { return sorter.Compare(a, b); });
        sorter.Sort(sorted);
        EXPECT_EQ(ids(sorted), ids(expected));
    }

    const TernItemRef document = MakeItem(kObjDocument, 7200, [](SOBase& r) { r.SetBool(7, true); });
    std::vector<TernItem*> mixed{eis[1], document.Get(), eis[0], eis[2]};
    sorter.SetSortKeys({{0, true}});
    // Copied before Sort reorders mixed; taken afterwards, the expected list would start from the
    // order under test.
    std::vector<TernItem*> expected = mixed;
    std::stable_sort(expected.begin(), expected.end(), [&](TernItem* a, TernItem* b) { return sorter.Compare(a, b); });
    sorter.Sort(mixed);
    EXPECT_EQ(ids(mixed), ids(expected));
}

TEST(KindDisplays, StageColoursIconsAndFonts)
{
    BrowserDesk desk;
    ASSERT_TRUE(desk.demo.loggedIn);
    const juce::Colour black(0xFF000000u), white(0xFFFFFFFFu);
    struct Case {
        int colour;
        juce::Colour text;
    };
    // Text turns from black to white between grey 0x80 and 0x7F, that is between 128 and 127. Red
    // and yellow both have a channel at 255 yet get different text colours, so the brightest
    // channel alone does not decide.
    for (const Case& c : {Case{0x808080, black}, Case{0x7F7F7F, white}, Case{0xFF0000, white}, Case{0xFFFF00, black}}) {
        const TernItemRef ei = MakeItem(kObjEi, 61, [&](SOBase& r) { r.SetInt(5, c.colour); });
        EXPECT_EQ(TernItemDisplayEI().GetCellTextColour(ei.Get(), 2), c.text) << std::hex << c.colour;
        // The stored number has no alpha, so full opacity is added: 0x808080 becomes 0xFF808080.
        EXPECT_EQ(TernItemDisplayEI().GetCellBackgroundColour(ei.Get(), 2), juce::Colour(0xFF000000u | c.colour));
        EXPECT_EQ(TernItemDisplayEI().GetCellBackgroundColour(ei.Get(), 1), white) << "other cells";
    }
    // A stage without a colour (0) reads as plain black on white, not white on black.
    const TernItemRef uncoloured = MakeItem(kObjEi, 65, [](SOBase& r) { r.SetInt(5, 0); });
    EXPECT_EQ(TernItemDisplayEI().GetCellBackgroundColour(uncoloured.Get(), 2), white);
    EXPECT_EQ(TernItemDisplayEI().GetCellTextColour(uncoloured.Get(), 2), black);
    // Pages follow the same rule with other places: the colour is in field 31 and the stage in
    // column 9, against field 5 and column 2 for EIs.
    const TernItemRef page = MakeItem(kObjPage, 62, [](SOBase& r) { r.SetInt(31, 0); });
    EXPECT_EQ(TernItemDisplayPage().GetCellBackgroundColour(page.Get(), 9), white);
    EXPECT_EQ(TernItemDisplayPage().GetCellTextColour(page.Get(), 9), black);

    // A value in field 34 is enough to switch the EI to its checked-out icon; the second item
    // leaves it unset and gets the normal one.
    const TernItemRef content = MakeItem(kObjEi, 63, [](SOBase& r) { r.SetInt(34, 13); });
    const TernItemRef free = MakeItem(kObjEi, 64);
    EXPECT_TRUE(SamePixels(TernItemDisplayEI().GetItemIcon(content.Get()), GetEiCheckedOutIcon()));
    EXPECT_TRUE(SamePixels(TernItemDisplayEI().GetItemIcon(free.Get()), GetEiIcon()));
    // Field 33 set to 1 selects the marked icon; without it the kind's general icon is used.
    const TernItemRef marked = MakeItem(kObjObjFunc, 65, [](SOBase& r) { r.SetInt(33, 1); });
    const TernItemRef plain = MakeItem(kObjObjFunc, 66);
    EXPECT_TRUE(SamePixels(TernItemDisplayObjFunc().GetItemIcon(marked.Get()), GetObjFuncMarkedIcon()));
    EXPECT_TRUE(SamePixels(TernItemDisplayObjFunc().GetItemIcon(plain.Get()), GetKindIcon(kObjObjFunc)));

    // Italic depends on which field is filled: the task with field 5 set is italic, the one with
    // field 4 set is not.
    const TernItemRef group = MakeItem(kObjTask, 67, [](SOBase& r) { r.SetInt(5, 14); });
    const TernItemRef user = MakeItem(kObjTask, 68, [](SOBase& r) { r.SetInt(4, 5); });
    const juce::Font italic = TernItemDisplayTask().GetCellFont(group.Get(), 0);
    EXPECT_TRUE(italic.isItalic());
    EXPECT_FLOAT_EQ(italic.getHeight(), 12.0f);
    EXPECT_FALSE(TernItemDisplayTask().GetCellFont(user.Get(), 0).isItalic());
}

// Rows may be reordered: EIs sorted by "Contents sequence" with one selected and 1116;
// pages sorted by "Tern number" with 35 for the first selected page.
TEST(KindDisplays, ReorderingNeedsTheSortColumnTheSelectionAndThePrivilege)
{
    const TernItemRef e1 = MakeItem(kObjEi, 71, [](SOBase& r) { r.SetInt(11, 1); });
    const TernItemRef e2 = MakeItem(kObjEi, 72, [](SOBase& r) { r.SetInt(11, 1); });
    const TernItemRef p1 = MakeItem(kObjPage, 73, [](SOBase& r) { r.SetInt(12, 1); });
    const TernItemRef p2 = MakeItem(kObjPage, 74, [](SOBase& r) { r.SetInt(12, 1); });
    struct Case {
        std::vector<int> privileges;
        int kind;
        int column;
        std::vector<TernItem*> selected;
        bool reorder;
    };
    // The first row of each kind is allowed. Each EI row after it changes one thing: the column, a
    // second selected item or the missing privilege. Pages accept several selected rows but not an
    // empty selection.
    const std::vector<Case> cases = {
        {{1116}, kObjEi, 10, {e1.Get()}, true},
        {{1116}, kObjEi, 0, {e1.Get()}, false},
        {{1116}, kObjEi, 10, {e1.Get(), e2.Get()}, false},
        {{}, kObjEi, 10, {e1.Get()}, false},
        {{35}, kObjPage, 0, {p1.Get(), p2.Get()}, true},
        {{35}, kObjPage, 1, {p1.Get()}, false},
        {{35}, kObjPage, 0, {}, false},
        {{}, kObjPage, 0, {p1.Get()}, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // With one desk for all cases, the fourth would still have 1116 from the first and be
        // allowed by mistake.
        BrowserDesk desk; // the privileges of a session only grow
        ASSERT_TRUE(desk.demo.loggedIn);
        desk.Grant(cases[i].privileges);
        EXPECT_EQ(TernItemDisplay::GetDisplay(cases[i].kind)->CanReorder(cases[i].column, cases[i].selected),
                  cases[i].reorder);
    }
}

// Records what the binaries' menu asks and runs; the holders by binary id.
struct RecordingBinaryActions : TernBinaryActions {
    // Maps a binary's id to the id of the user who holds it, with 0 for nobody. The tests use 5
    // for the session's own user and 7 for somebody else.
    std::map<int, int> holders;
    int infoCalls = 0;
    std::vector<std::string> calls;

    // Installs itself and remembers what was there; the destructor puts that back. The actions are
    // therefore active exactly as long as the object lives, and nested recorders must end in
    // reverse order.
    RecordingBinaryActions() : mPrevious(Install(this)) {}
    ~RecordingBinaryActions() override { Install(mPrevious); }
    int32_t GetBinaryInfo(TernItem* binary) override
    {
        ++infoCalls;
        // operator[] inserts 0 for an id not listed, so a binary the test did not mention counts
        // as held by nobody.
        return holders[binary->GetId()];
    }
    bool EditBinary(TernItem* binary, bool ask) override
    {
        calls.push_back((ask ? "edit with " : "edit ") + std::to_string(binary->GetId()));
        // Binary 902 is the one whose edit fails, which the check of the edit loop below relies
        // on.
        return binary->GetId() != 902;
    }
    void CheckInBinary(TernItem* binary) override { calls.push_back("check in " + std::to_string(binary->GetId())); }
    void UndoCheckOutBinaries(TernItem* binary) override { calls.push_back("undo " + std::to_string(binary->GetId())); }
    void AssignEditFile(int32_t id) override { calls.push_back("assign " + std::to_string(id)); }
    void DeleteBinaries(const std::vector<TernItem*>& binaries) override
    {
        calls.push_back("delete " + std::to_string(binaries.size()));
    }

private:
    // Not owned, only put back. It may be null when no actions were installed before.
    TernBinaryActions* mPrevious;
};

// The binaries' menu by selection (flags: edit, edit with, check in, undo, assign, delete).
TEST(KindDisplays, BinariesMenuByHoldersFilesAndKinds)
{
    BrowserDesk desk;
    ASSERT_TRUE(desk.demo.loggedIn);
    desk.Grant({1051, 1052, 1055}); // 1055: undo others' check-outs
    auto binary = [](int id, const std::wstring& file) {
        return MakeItem(kObjBinary, id, [&](SOBase& r) { r.SetString(5, file); });
    };
    const TernItemRef mine1 = binary(901, L"a.jpg"), mine2 = binary(903, L"b.jpg"), free = binary(900, L""),
                      theirs = binary(904, L"d.jpg"), ei = MakeItem(kObjEi, 21);
    // Must run before the recorder below is built, because from then on actions are installed.
    EXPECT_TRUE(displaystest::Entries(TernItemDisplayBinaries::FillBinariesMenu({mine1.Get()})).empty())
        << "no actions installed: no menu";

    RecordingBinaryActions actions;
    actions.holders = {{901, 5}, {903, 5}, {900, 0}, {904, 7}};
    using Flags = std::vector<bool>;
    struct Case {
        std::vector<TernItem*> selected;
        Flags enabled;
        int infoCalls;
    };
    // Own binaries can be edited together, but check-in and undo need exactly one. A binary held
    // by another user offers undo alone, which takes 1055. A free one can be assigned or deleted.
    // An EI in the selection disables everything. The last number shows that the holder is asked
    // once per binary and not once per entry: two binaries give 2, a lone EI gives 0.
    const std::vector<Case> cases = {
        {{mine1.Get(), mine2.Get()}, {true, true, false, false, false, false}, 2},
        {{mine1.Get()}, {true, true, true, true, false, false}, 1},
        {{free.Get()}, {false, false, false, false, true, true}, 1}, // nothing to undo, 1055 or not
        {{theirs.Get()}, {false, false, false, true, false, false}, 1},
        {{free.Get(), ei.Get()}, {false, false, false, false, false, false}, 1},
        {{ei.Get()}, {false, false, false, false, false, false}, 0},
        {{}, {false, false, false, false, false, false}, 0},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        actions.infoCalls = 0;
        Flags enabled;
        // Entries with id 0 are no commands; leaving them out keeps exactly the six flags in the
        // order given above the test.
        for (const auto& [id, text, on] : displaystest::Entries(TernItemDisplayBinaries::FillBinariesMenu(cases[i].selected)))
            if (id != 0)
                enabled.push_back(on);
        EXPECT_EQ(enabled, cases[i].enabled);
        EXPECT_EQ(actions.infoCalls, cases[i].infoCalls);
    }

    // The menu runs its choice itself: the edit loop stops at the first failure.
    const TernItemRef failing = binary(902, L"c.eps");
    // Answers as if the user had picked entry 1, edit, without opening a menu. The earlier shower
    // is kept because this setting outlives the test.
    const TernMenuShower previous = SetTernMenuShower([](const juce::PopupMenu&) { return 1; });
    // 901 opens, 902 fails, and 903 is never tried, so only two edits are recorded.
    TernItemDisplayBinaries().ShowPopupMenu({mine1.Get(), failing.Get(), mine2.Get()});
    // Choice 6 is delete. With the EI in the selection that entry is disabled, so the first call
    // records nothing although 6 comes back. The free binary alone then gives "delete 1".
    SetTernMenuShower([](const juce::PopupMenu&) { return 6; });
    TernItemDisplayBinaries().ShowPopupMenu({free.Get(), ei.Get()});
    TernItemDisplayBinaries().ShowPopupMenu({free.Get()});
    SetTernMenuShower(previous);
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"edit 901", "edit 902", "delete 1"}));
}

// The kinds' menus through their displays: an empty menu is never shown; a chosen entry
// runs through RunMenuCommand.
TEST(KindDisplays, RightClicksOpenTheKindsMenus)
{
    BrowserDesk desk;
    ASSERT_TRUE(desk.demo.loggedIn);
    desk.Grant({10});
    int shown = 0;
    // Counts each menu that is really shown and always picks check-out, so the same shower serves
    // the kinds without a menu and the document.
    const TernMenuShower previous = SetTernMenuShower([&](const juce::PopupMenu&) {
        ++shown;
        return int(TernMenuActionDocument::kCheckOut);
    });
    const TernItemRef page = MakeItem(kObjPage, 11), user = MakeItem(kObjUser, 5), doc = MakeItem(kObjDocument, 301);
    // All of these end up with an empty menu for this session, so the shower is never called. Most
    // displays are handed the page, an item of another kind, which they must bear.
    for (int kind : {kObjPublication, kObjPage, kObjTask, kObjUser, kObjInstancePub, kObjObjFunc, kObjAd,
                     kObjInstanceGroup, kObjFolder, kObjNone})
        TernItemDisplay::GetDisplay(kind)->ShowPopupMenu({kind == kObjUser ? user.Get() : page.Get()});
    EXPECT_EQ(shown, 0);
    TernItemDisplay::GetDisplay(kObjDocument)->ShowPopupMenu({doc.Get()});
    SetTernMenuShower(previous);
    EXPECT_EQ(shown, 1);
    // The chosen check-out must lead to a single order that covers pages 11 and 12 together, not
    // one order per page.
    ASSERT_EQ(desk.orders.pageCalls.size(), 1u);
    EXPECT_EQ(desk.orders.pageCalls[0].pages, (std::vector<int32_t>{11, 12}));
}

// Thumbnails: bare file names inside Binaries/Thumbnails, decoded once per file; anything
// else, a missing file or an item held by the downloader gives the placeholder.
TEST(KindDisplays, BinaryThumbnails)
{
    BrowserDesk desk;
    ASSERT_TRUE(desk.demo.loggedIn);
    const fs::path folder = OvWideToPath(LxRepositorioLocal(TernUserRepositoryPath()).GetBinariesPath(true));
    // The image starts fully cleared, and the one red pixel lies off centre, so a flipped or
    // shifted picture would be noticed. PNG loses nothing, so the decoded copy can be compared
    // pixel by pixel.
    juce::Image picture(juce::Image::ARGB, 20, 10, true);
    picture.setPixelAt(3, 4, juce::Colours::red);
    {
        // The inner block closes the stream, so the file is completely written before it is copied
        // and decoded below.
        juce::FileOutputStream out(juce::File(juce::String((folder / "t900.png").string())));
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, out));
    }
    // Puts a real, readable picture where "../Other/t900.png" points. The placeholder expected for
    // it therefore shows that the name was refused and not that the file was missing.
    fs::create_directories(folder.parent_path() / "Other");
    fs::copy_file(folder / "t900.png", folder.parent_path() / "Other" / "t900.png", fs::copy_options::overwrite_existing);
    // Field 9 names the small picture and field 10 the large one, so one item can have a small
    // file that exists and a large one that does not.
    auto binary = [](int id, const std::wstring& small, const std::wstring& large) {
        return MakeItem(kObjBinary, id, [&](SOBase& r) {
            r.SetString(9, small);
            r.SetString(10, large);
        });
    };
    const TernItemRef present = binary(900, L"t900.png", L"missing.png");
    const TernItemRef outside = binary(901, L"../Other/t900.png", L"");
    const TernItemDisplayBinaries display;
    // The cache is shared by the whole process. It is emptied so that the first read must decode,
    // and the counter is read as a baseline because it need not start at 0.
    TernThumbnailCache::Instance().Clear();
    const int64_t decodes = TernThumbnailCache::Instance().GetDecodeCount();
    const juce::Image small = display.GetSmallImage(present.Get());
    EXPECT_EQ(small.getWidth(), 20);
    EXPECT_EQ(small.getPixelAt(3, 4), juce::Colours::red);
    EXPECT_TRUE(SamePixels(display.GetSmallImage(present.Get()), picture));
    EXPECT_EQ(TernThumbnailCache::Instance().GetDecodeCount(), decodes + 1) << "decoded once";
    const juce::Image placeholder = GetBinaryPlaceholderIcon();
    EXPECT_TRUE(SamePixels(display.GetLargeImage(present.Get()), placeholder)) << "missing file";
    EXPECT_TRUE(SamePixels(display.GetSmallImage(outside.Get()), placeholder)) << "not a bare name";
    EXPECT_TRUE(SamePixels(display.GetLargeImage(outside.Get()), placeholder)) << "empty name";
    // The picture is already cached at this point, so the placeholder shows that the lock is
    // respected even when an image is at hand. Unlock afterwards, since the reference outlives
    // this check.
    ASSERT_TRUE(present->TryLock());
    EXPECT_TRUE(SamePixels(display.GetSmallImage(present.Get()), placeholder)) << "being downloaded";
    present->Unlock();
}

} // namespace kinddisplaystest
