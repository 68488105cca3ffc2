/*
 * Checks how records become items. A record's GetItem hands out one shared, reference-counted
 * object per id and kind, and the cache finds that object for as long as someone holds it. The
 * ItemCache tests cover identity, keys, counts and access from two threads; the ItemKinds tests
 * cover what the kinds read from a record's numbered fields and what an Update changes. The cache
 * is one process-wide instance, so references have to be given back before a test ends.
 */
#include "CommandsTestEnv.h"
#include "LxRepositorioLocal.h"
#include "TernItemContainer.h"
#include "TernItemKinds.h"
#include "TernLoginData.h"
#include "TestRecords.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <atomic>
#include <fstream>
#include <thread>

namespace fs = boost::filesystem;

namespace {

using commandstest::Record;


// Appends a record of `fields` ints (given values first) to the list in `field`.
void AddListRecord(SoapData& owner, size_t field, std::initializer_list<int> values, int fields = 0)
{
    // The record gets room for whichever is larger, `fields` or the number of values, so the loop
    // stays inside it: {11} with the default 0 makes a record of one int.
    SoapData item(std::max<int>(fields, static_cast<int>(values.size())));
    int i = 0;
    for (int v : values)
        item.SetInt(static_cast<size_t>(i++), v);
    owner.GetOrCreateList(field)->Append(item.GetArray());
}

// Gives the item as its concrete class, or null when it is of another one. The pointer carries no
// reference, so it is valid just while a holder such as `ref` keeps the item.
template <class T>
T* As(const TernItemRef& ref)
{
    return dynamic_cast<T*>(ref.Get());
}

} // namespace

// Follows one item through three GetItem calls. Each call returns a pointer with a reference
// already counted, and TernItemRef takes that reference over rather than adding another, which is
// why the count reads 1 after the first call and 2 after the second.
TEST(ItemCache, SameObjectSameItemAndOneReferencePerCall)
{
    TernCacheItems& cache = TernCacheItems::Instance();
    const size_t before = cache.GetCount();
    SOBase first = Record(kObjEi, 5);
    first.SetString(8, L"Lead story");
    TernItemRef a(first.GetItem());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetKey(), 506);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(cache.GetCount(), before + 1);

    SOBase newer = Record(kObjEi, 5);
    newer.SetString(8, L"Lead story, revised");
    TernItemRef b(newer.GetItem());
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(a->GetName(), L"Lead story, revised");
    EXPECT_EQ(a->GetRefCount(), 2);

    SOBase stale = Record(kObjEi, 5);
    stale.SetString(8, L"old");
    // Passing true returns the cached item without copying the record into it, so the name stays
    // the revised one although this record says "old". The call still hands out a reference that
    // `c` has to give back.
    TernItemRef c(stale.GetItem(true));
    EXPECT_EQ(c.Get(), a.Get());
    EXPECT_EQ(a->GetName(), L"Lead story, revised");

    // A binary of the same id is another object.
    TernItemRef binary(Record(kObjBinary, 5).GetItem());
    EXPECT_EQ(binary->GetKey(), 516);
    EXPECT_NE(binary.Get(), a.Get());

    b.Reset();
    c.Reset();
    a.Reset(); // the last holder: the item is gone
    EXPECT_EQ(cache.Find(5, kObjEi), nullptr);
    binary.Reset();
    EXPECT_EQ(cache.GetCount(), before);
}

// The key is id * 100 + kind, computed in 64 bits. In 32 bits, 1073741825 * 100 is 25 * 2^32 +
// 100, so the remainder plus kind 5 would be 105, the key of page 1, and the two pages would share
// an entry.
TEST(ItemCache, LargeIdsGetDistinctKeys)
{
    // In 32 bits 1 and 1,073,741,825 (and anything above 21,474,836) would wrap.
    const struct {
        int id;
        int kind;
        int64_t key;
    } cases[] = {
        {1, kObjPage, 105},
        {1073741825, kObjPage, 107374182505LL},
        {21474837, kObjEi, 2147483706LL},
        {2147483647, kObjSketch, 214748364718LL},
    };
    // Holds the four items alive together. Without a holder each would leave the cache before the
    // second loop looks it up.
    std::vector<TernItemRef> items;
    for (const auto& c : cases) {
        items.emplace_back(Record(c.kind, c.id).GetItem());
        EXPECT_EQ(items.back()->GetKey(), c.key) << c.id;
        EXPECT_EQ(items.back()->GetId(), c.id);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        TernItemRef found(TernCacheItems::Instance().FindByKey(cases[i].key));
        EXPECT_EQ(found.Get(), items[i].Get()) << cases[i].id;
    }
}

TEST(ItemCache, KindsWithoutItemsAreNotCached)
{
    const size_t before = TernCacheItems::Instance().GetCount();
    for (int kind : {0, 10, 11, 15, 17, 19, -1, 99}) {
        EXPECT_EQ(Record(kind, 7).GetItem(), nullptr) << kind;
        EXPECT_EQ(TernItem::GetKindName(kind), L"") << kind;
    }
    EXPECT_EQ(TernCacheItems::Instance().GetCount(), before);
    EXPECT_EQ(TernItem::GetKindName(kObjEi), L"Information entity");
    EXPECT_EQ(TernItem::GetKindName(kObjObjFunc), L"");
    EXPECT_EQ(TernItem::GetKindName(kObjAd), L"Advertisement");
    EXPECT_EQ(TernCacheItems::Instance().GetCount(), before);
}

TEST(ItemCache, BusyFlag)
{
    TernItemRef item(Record(kObjBinary, 40).GetItem());
    EXPECT_TRUE(item->TryLock());
    EXPECT_FALSE(item->TryLock());
    item->Unlock();
    EXPECT_TRUE(item->TryLock());
    item->Unlock();
}

// The thumbnail thread looks items up and gives them back while the UI thread
// makes and drops them; run under ThreadSanitizer by `make tsan`.
TEST(ItemCache, LookupsFromAnotherThreadWhileTheUiThreadReleases)
{
    constexpr int kIds = 64;
    std::atomic<bool> stop{false};
    std::atomic<int> hits{0};
    std::thread thumbnails([&] {
        while (!stop.load()) {
            for (int id = 1; id <= kIds; ++id) {
                // Find counts a reference for the caller, which keeps the item alive while this
                // thread uses it even if the other thread drops its own meanwhile. The Release
                // below pairs with it; without it the final lookups would still find items.
                if (TernItem* item = TernCacheItems::Instance().Find(900000 + id, kObjBinary)) {
                    if (item->TryLock())
                        item->Unlock();
                    EXPECT_EQ(item->GetId(), 900000 + id);
                    item->Release();
                    ++hits;
                }
            }
        }
    });
    // No ASSERT may be added between the thread's start and the join: it would return from the
    // test with the thread still joinable, and std::thread's destructor then ends the program.
    for (int round = 0; round < 300; ++round) {
        std::vector<TernItem*> items;
        for (int id = 1; id <= kIds; ++id)
            items.push_back(Record(kObjBinary, 900000 + id).GetItem());
        // GetItem gave one reference per item and RetainAll adds a second, so it takes two
        // ReleaseAll calls to let go. After the second an item lives on just while the other
        // thread holds it.
        TernItem::RetainAll(items);
        TernItem::ReleaseAll(items);
        TernItem::ReleaseAll(items);
    }
    stop = true;
    thumbnails.join();
    for (int id = 1; id <= kIds; ++id)
        EXPECT_EQ(TernCacheItems::Instance().Find(900000 + id, kObjBinary), nullptr);
}

// The number in field 16 is also the page's name, 24 and 25 hold thousandths (297000 becomes
// 297.0, 1500 becomes 1.5), and the records in list 30 collapse to a set, so 11, 12, 11 gives two
// ids. A zero in field 31 reads back as 16777215.
TEST(ItemKinds, PageValuesAndUpdateOfAnotherKind)
{
    SOBase record = Record(kObjPage, 77);
    record.SetInt(16, 1203);
    record.SetString(18, L"ignored");
    record.SetInt(31, 0);
    record.SetInt(24, 297000);
    record.SetInt(25, 1500);
    record.SetInt(8, 4);
    AddListRecord(record, 30, {11});
    AddListRecord(record, 30, {12});
    AddListRecord(record, 30, {11});
    TernItemRef ref(record.GetItem());
    auto* page = As<TernItemPage>(ref);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetName(), L"1203");
    EXPECT_EQ(page->GetColor(), 16777215);
    EXPECT_DOUBLE_EQ(page->GetHGutter(), 297.0);
    EXPECT_DOUBLE_EQ(page->GetVGutter(), 1.5);
    EXPECT_EQ(page->GetObjFuncIds(), (std::set<int32_t>{11, 12}));
    EXPECT_EQ(page->GetDocumentVersion(), L"4");
    EXPECT_EQ(page->AsPage(), page);
    EXPECT_EQ(page->GetTypeKey(), "Page");

    SOBase ei = Record(kObjEi, 77);
    ei.SetInt(16, 5);
    ei.SetInt(31, 3);
    page->Update(ei);
    EXPECT_EQ(page->GetName(), L"1203");
    EXPECT_EQ(page->GetColor(), 16777215);
    EXPECT_EQ(page->GetPageNumber(), 1203);

    // Nor does a page record of another object: the item keeps its key and entry.
    SOBase other = Record(kObjPage, 78);
    other.SetInt(16, 9);
    page->Update(other);
    EXPECT_EQ(page->GetId(), 77);
    EXPECT_EQ(page->GetName(), L"1203");
    TernItemRef found(TernCacheItems::Instance().Find(77, kObjPage));
    EXPECT_EQ(found.Get(), page);
}

TEST(ItemKinds, ChannelsAndAuxDataAreCopiesOfTheRecord)
{
    TernItemRef ref;
    {
        SOBase record = Record(kObjEi, 91);
        SDChannel web, print, again;
        web.SetInt(0, 3);
        web.SetString(1, L"web");
        web.SetBool(2, true);
        print.SetInt(0, 1);
        print.SetString(1, L"print");
        again.SetInt(0, 3);
        again.SetString(1, L"web again");
        // Channels are keyed by their field 0 and the first record of a key wins: the records 3,
        // 1, 3 leave two channels, with 3 still named "web". The map is ordered, so begin() is
        // channel 1.
        for (SDChannel* c : {&web, &print, &again})
            record.GetOrCreateList(28)->Append(c->GetArray());
        SOAuxData aux;
        aux.SetIntField0(44);
        aux.SetValue(std::wstring(L"blue"));
        record.GetOrCreateList(27)->Append(aux.GetArray());
        ref.Reset(record.GetItem());
    } // the record's arrays are gone
    const auto& channels = ref->GetChannels();
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels.at(3).GetName(), L"web");
    EXPECT_TRUE(channels.at(3).GetFlag());
    EXPECT_EQ(channels.begin()->first, 1);
    ASSERT_NE(ref->GetAuxData(), nullptr);
    SOAuxData aux(ref->GetAuxData()->GetArrayAt(0));
    EXPECT_EQ(aux.GetIntField0(), 44);
    EXPECT_EQ(aux.GetValue()->ToString(), L"blue");

    // A refresh without lists empties both.
    ref->Update(Record(kObjEi, 91));
    EXPECT_TRUE(ref->GetChannels().empty());
    EXPECT_EQ(ref->GetAuxData(), nullptr);
}

// A child holds a reference to the item of its parent record, read from field 14 for an instance
// group and from field 28 for a publication instance. GetParent counts one more for the caller, so
// its result goes into a TernItemRef here unless null is expected.
TEST(ItemKinds, ParentItemsAreHeldAndDropped)
{
    SOBase publication = Record(kObjPublication, 3, 8);
    publication.SetString(4, L"Daily");
    SOBase group = Record(kObjInstanceGroup, 30, 19);
    group.SetString(5, L"Monday");
    group.SetRecord(14, publication);
    TernItemRef child(group.GetItem());
    {
        TernItemRef parent(child->GetParent());
        ASSERT_TRUE(parent);
        EXPECT_EQ(parent->GetName(), L"Daily");
        EXPECT_EQ(parent->GetRefCount(), 2); // the child's and this one
    }
    // The parent record is taken without refresh.
    SOBase renamed = publication;
    renamed.SetString(4, L"Renamed");
    SOBase again = Record(kObjInstanceGroup, 30, 19);
    again.SetRecord(14, renamed);
    child->Update(again);
    {
        TernItemRef parent(child->GetParent());
        EXPECT_EQ(parent->GetName(), L"Daily");
    }
    // A refreshed record without parent leaves none, and the parent goes away.
    child->Update(Record(kObjInstanceGroup, 30, 19));
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(TernCacheItems::Instance().Find(3, kObjPublication), nullptr);

    SOBase instance = Record(kObjInstancePub, 31, 35);
    instance.SetRecord(28, group);
    TernItemRef pubInstance(instance.GetItem());
    TernItemRef parent(pubInstance->GetParent());
    EXPECT_EQ(parent.Get(), child.Get());
    pubInstance->Update(Record(kObjInstancePub, 31, 35));
    EXPECT_EQ(pubInstance->GetParent(), nullptr);
}

// Fields 4, 5 and 6 choose the texts. In these rows a nonzero field 4 takes the receptor from 18,
// a zero one with a nonzero field 5 takes it from 16, and zeros in both leave it empty. A zero
// field 6 leaves the assigner empty, otherwise 17 supplies it.
TEST(ItemKinds, Tasks)
{
    TernItemTask blank;
    EXPECT_EQ(blank.GetAcceptance(), -1);
    const struct {
        int f4, f5, f6, acceptance;
        std::wstring receptor, assigner;
    } cases[] = {
        {0, 7, 0, 1, L"sixteen", L""},
        {2, 7, 1, 0, L"eighteen", L"seventeen"},
        {0, 0, 3, -1, L"", L"seventeen"},
    };
    for (const auto& c : cases) {
        SOBase record = Record(kObjTask, 50, 30);
        record.SetInt(4, c.f4);
        record.SetInt(5, c.f5);
        record.SetInt(6, c.f6);
        record.SetInt(26, c.acceptance);
        record.SetString(16, L"sixteen");
        record.SetString(17, L"seventeen");
        record.SetString(18, L"eighteen");
        TernItemTask task(record);
        EXPECT_EQ(task.GetReceptorText(), c.receptor) << c.f4 << c.f5;
        EXPECT_EQ(task.GetAssignerText(), c.assigner) << c.f6;
        EXPECT_EQ(task.GetAcceptance(), c.acceptance);
    }
}

// The third constructor argument is the type and decides the comparison. Type 1 ignores case and
// reads digit runs as numbers, even those too long for 64 bits; types 5 and 8 compare as integers;
// type 3 truncates the difference, so 2.9 - 1.2 gives 1 while 1.5 - 1.2 gives 0. Values of
// different types, and those of type 7, come out equal.
TEST(ItemKinds, AdvertValueOrder)
{
    using V = TernItemPublicity::AuxValue;
    const struct {
        V a, b;
        int sign;
    } cases[] = {
        {V(L"", 1, 1, L"item9"), V(L"", 1, 1, L"item10"), -1},
        {V(L"", 1, 1, L"Item 10"), V(L"", 1, 1, L"item10"), 0},
        {V(L"", 1, 6, L"b"), V(L"", 1, 6, L"A"), 1},
        {V(L"", 1, 1, L"item007"), V(L"", 1, 1, L"item7"), 0},
        {V(L"", 1, 1, L"x99999999999999999999"), V(L"", 1, 1, L"x100000000000000000000"), -1},
        {V(L"", 1, 1, L"abc"), V(L"", 1, 1, L"abcd"), -1},
        {V(L"", 1, 2, L"12"), V(L"", 1, 2, L"12"), 0},
        {V(L"", 1, 5, L"3"), V(L"", 1, 5, L"20"), -1},
        {V(L"", 1, 8, L"-2147483648"), V(L"", 1, 8, L"2147483647"), -1},
        {V(L"", 1, 3, L"12"), V(L"", 1, 3, L"12.0"), 0},
        {V(L"", 1, 3, L"2.9"), V(L"", 1, 3, L"1.2"), 1},
        {V(L"", 1, 3, L"1.5"), V(L"", 1, 3, L"1.2"), 0}, // truncated difference
        {V(L"", 1, 4, L"20240301"), V(L"", 1, 4, L"20240229"), 1},
        {V(L"", 1, 4, L"20231231"), V(L"", 1, 4, L"20240101"), -1},
        {V(L"", 1, 2, L"5"), V(L"", 1, 3, L"9"), 0}, // different types
        {V(L"", 1, 7, L"a"), V(L"", 1, 7, L"b"), 0},
    };
    // Just the sign of Compare counts. The extreme pair of type 8 rules out a plain 32-bit
    // subtraction: -2147483648 - 2147483647 would wrap to 1 and reverse the order.
    for (const auto& c : cases) {
        const int r = c.a.Compare(c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << std::string(c.a.GetValue().begin(), c.a.GetValue().end()) << " vs "
                                               << std::string(c.b.GetValue().begin(), c.b.GetValue().end());
    }

    SOBase record = Record(kObjAd, 60, 17);
    SDPubField field;
    field.SetInt(0, 8);
    field.SetString(1, L"Section");
    field.SetString(2, L"Sport");
    field.SetInt(3, 1);
    record.GetOrCreateList(10)->Append(field.GetArray());
    // A list element that is no record still takes its place as a blank value with definition id
    // 0, so two values are expected below.
    xsd__int_ notARecord;
    record.GetOrCreateList(10)->Append(&notARecord);
    record.SetString(14, L"note");
    TernItemPublicity ad(record);
    EXPECT_EQ(ad.GetKind(), kObjAd);
    EXPECT_EQ(ad.GetName(), L"");
    EXPECT_EQ(ad.GetSecondaryText(), L"note");
    ASSERT_EQ(ad.GetAuxValues().size(), 2u);
    EXPECT_EQ(ad.GetAuxValues()[1].GetDefinitionId(), 0);
    V found;
    ASSERT_TRUE(ad.GetAuxValue(8, found));
    EXPECT_EQ(found.GetValue(), L"Sport");
    EXPECT_EQ(found.GetName(), L"Section");
    EXPECT_FALSE(ad.GetAuxValue(9, found));
}

// Each geometry record pairs its two lists position by position up to the shorter one, and records
// of the same page are merged. Page 2 yields (5,3), (1,3), (9,1) and then (0,3), the 7 having no
// partner; sorting by the second number, then the first, gives (9,1), (0,3), (1,3), (5,3).
TEST(ItemKinds, SketchModulesMergeAndSort)
{
    SOBase record = Record(kObjSketch, 70, 7);
    auto addPage = [&](int page, std::vector<int> first, std::vector<int> second) {
        SDSketchPageGeometry geometry;
        geometry.SetInt(0, page);
        geometry.GetOrCreateList(1);
        geometry.GetOrCreateList(2);
        for (int v : first)
            geometry.Array()->AppendIntToArrayAt(1, v);
        for (int v : second)
            geometry.Array()->AppendIntToArrayAt(2, v);
        record.GetOrCreateList(6)->Append(geometry.GetArray());
    };
    addPage(2, {5, 1, 9}, {3, 3, 1});
    addPage(4, {1}, {1});
    addPage(2, {0, 7}, {3}); // shorter second list: one pair
    TernItemSketch sketch(record);
    const auto& pages = sketch.GetModuleManager().GetPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].GetPage(), 2);
    using P = std::pair<int32_t, int32_t>;
    EXPECT_EQ(pages[0].GetModules(), (std::vector<P>{{9, 1}, {0, 3}, {1, 3}, {5, 3}}));
    EXPECT_EQ(pages[1].GetModules(), (std::vector<P>{{1, 1}}));
    sketch.Update(Record(kObjSketch, 70, 7));
    EXPECT_TRUE(sketch.GetModuleManager().GetPages().empty());
}

// The extension is what follows the last dot of the last path part, with both slashes as
// separators and the letter case kept. The dot in dir.d/README belongs to the folder.
TEST(ItemKinds, BinaryFileExtension)
{
    const struct {
        std::wstring name, extension;
    } cases[] = {
        {L"photo.final.JPG", L"JPG"}, {L"README", L""}, {L"dir.d/README", L""}, {L"a\\b.c\\pic.tif", L"tif"},
        {L"trailing.", L""},
    };
    for (const auto& c : cases) {
        SOBase record = Record(kObjBinary, 80, 16);
        record.SetString(5, c.name);
        EXPECT_EQ(TernItemBinary(record).GetFileExtension(), c.extension);
    }
}

// An item removes its preview file when its last reference goes, which here is the end of each
// pass through the loop. The name must lead to a plain file in the user's preview folder:
// "../keep.jpg" would reach the parent, folder.jpg is a directory, and an empty name would mean
// the folder itself.
TEST(ItemKinds, DocumentItemDeletesOnlyItsOwnPreview)
{
    commandstest::GetEnv();
    TernLoginData::Instance().Open();
    commandstest::Login()->SetUserName(L"previewer");
    const fs::path preview(LxRepositorioLocal(GetLocalDataPath(L"previewer")).GetPreviewPath());
    const fs::path outside = preview.parent_path() / "keep.jpg";
    std::ofstream((preview / "doc.jpg").string()) << "x";
    std::ofstream(outside.string()) << "x";
    fs::create_directories(preview / "folder.jpg");

    for (const std::wstring name : {L"doc.jpg", L"../keep.jpg", L"missing.jpg", L"folder.jpg", L""}) {
        SOBase record = Record(kObjDocument, 90, 10);
        record.SetString(9, name);
        TernItemRef item(record.GetItem());
        EXPECT_EQ(As<TernItemDocument>(item)->GetPreviewFileName(), name);
    }
    EXPECT_FALSE(fs::exists(preview / "doc.jpg"));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::is_directory(preview / "folder.jpg"));
    EXPECT_FALSE(fs::exists(preview / "missing.jpg"));
    TernLoginData::Instance().Close();
}

TEST(ItemKinds, OverviewOfTheKinds)
{
    // Each kind's name, observations and configuration fields hold distinct values;
    // -1 means the kind has none.
    const struct {
        int kind, nameField, textField, ceField;
        std::wstring kindName;
        std::string typeKey;
    } cases[] = {
        {kObjPublication, 4, -1, 3, L"Publication", "Publication"},
        {kObjInstanceGroup, 5, -1, 4, L"Instance group", "InstanceGroup"},
        {kObjInstancePub, 4, 2, 9, L"Publication instance", "InstancePub"},
        {kObjObjFunc, 8, 2, 12, L"kind text", "ObjFunc"},
        {kObjEi, 8, 2, 11, L"Information entity", "Ei"},
        {kObjDocument, 5, -1, -1, L"Document", "Document"},
        {kObjLibrary, 5, -1, -1, L"Library", "Library"},
        {kObjAd, -1, 14, 15, L"Advertisement", "Ad"},
        {kObjTask, 7, 2, -1, L"Task", "Task"},
        {kObjUser, 4, -1, -1, L"User", "User"},
        {kObjDepartment, 3, -1, -1, L"Department", "Department"},
        {kObjBinary, 3, -1, -1, L"Binaries", "Binary"},
        {kObjSketch, 3, -1, -1, L"Sketch", "Sketch"},
    };
    for (const auto& c : cases) {
        SOBase record = Record(c.kind, 4242, 46);
        for (size_t f = 2; f < 46; ++f)
            record.SetString(f, L"f" + std::to_wstring(f));
        // Overwrites the string written by the loop, so the order matters: for a publication,
        // field 3 goes from "f3" to 703 while field 4 keeps "f4" for the name. Field 31 is
        // replaced last, for the kind that takes its kind name from there.
        if (c.ceField >= 0)
            record.SetInt(static_cast<size_t>(c.ceField), 700 + c.ceField);
        record.SetString(31, L"kind text");
        TernItemRef item(record.GetItem());
        ASSERT_TRUE(item) << c.kind;
        EXPECT_EQ(item->GetKind(), c.kind);
        EXPECT_EQ(item->GetId(), 4242);
        EXPECT_EQ(item->GetName(), c.nameField < 0 ? L"" : L"f" + std::to_wstring(c.nameField)) << c.kind;
        EXPECT_EQ(item->GetSecondaryText(), c.textField < 0 ? L"" : L"f" + std::to_wstring(c.textField)) << c.kind;
        EXPECT_EQ(item->GetCEId(), c.ceField < 0 ? 0 : 700 + c.ceField) << c.kind;
        EXPECT_EQ(item->GetKindName(), c.kindName) << c.kind;
        EXPECT_EQ(item->GetTypeKey(), c.typeKey) << c.kind;
        EXPECT_EQ(item->GetParent(), nullptr);
    }
}
