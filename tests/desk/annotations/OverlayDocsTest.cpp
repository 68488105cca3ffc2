// TernDesk's per-document overlay services on documents with TernCore's layer holders:
// selection and deletion over spreads, sidecar files (paths, sizes, replacing writes,
// whole-file loads), region ids, the reset of autotag EIs, annotation ownership and the
// annotation defaults.
#include "DemoDeskSession.h"
#include "DeskSession.h"
#include "OvAnnotDefaultValues.h"
#include "OvAnnotOwnership.h"
#include "OvOverlayFiles.h"
#include "OvPasswordVerifier.h"
#include "TernMasterRegions.h"
#include "TernAutotagDoc.h"
#include "annotations/IOvAnnotDataPersist.h"
#include "annotations/IOvAnnotDoc.h"
#include "annotations/ITernAutotagDoc.h"
#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/OvAnnotBezier.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotTextShape.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagRegionShape.h"

#include "core/DatabaseTransaction.h"
#include "core/InterfacePtr.h"
#include "document/IOvLxPreferences.h"
#include "model/Layout.h"
#include "ui/ActionComponent.h"
#include "ui/ActionTable.h"
#include "ui/HostActionComponent.h"
#include "ui/PageListUtils.h"

#include <boost/filesystem.hpp>
#include <boost/filesystem/fstream.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace overlaydocstest {

namespace fs = boost::filesystem;

// Opened as binary so the bytes can be cut, changed and written back as they are. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadAllBytes(const fs::path& p)
{
    std::ifstream in(p.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test a saved document of two spreads and short ways to its layers. The helpers ask
// the database anew on each call, so they still answer with the current layers after a Load; tests
// that keep a shape pointer use it before the next Load.
class OverlayDocsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = desk.home.Path() / "Docs" / "Layout.indd";
        document = desk.NewSavedDocument(file, 2);
        ASSERT_TRUE(document.IsValid());
        db = document.GetUIDRef().db;
        ASSERT_EQ(Spreads().size(), 2u) << "one page a spread";
    }
    const std::vector<host::UID>& Spreads() const { return host::GetDocument(db)->Spreads(); }
    const std::vector<host::UID>& Masters() const { return host::GetDocument(db)->MasterSpreads(); }
    host::InterfacePtr<IOvAnnotDoc> Annot() const { return host::InterfacePtr<IOvAnnotDoc>(document.GetUIDRef()); }
    host::InterfacePtr<ITernAutotagDoc> Autotag() const
    {
        return host::InterfacePtr<ITernAutotagDoc>(document.GetUIDRef());
    }
    // Null when the spread has no data holder. AddNote and the counts use the result unchecked, so
    // they need a spread or master spread of this document.
    OvAnnotLayer* AnnotLayer(host::UID spread) const
    {
        host::InterfacePtr<IOvAnnotDataPersist> data(host::UIDRef(db, spread));
        return data ? data->GetLayer() : nullptr;
    }
    TernAutotagLayer* AutotagLayer(host::UID spread) const
    {
        host::InterfacePtr<ITernSpreadAutotagData> data(host::UIDRef(db, spread));
        return data ? data->GetLayer() : nullptr;
    }
    // The layer is changed inside a transaction, which ends with the helper. The shape goes to the
    // layer and is not deleted here; the pointer comes back so a test can select it or compare it
    // with what the document lists.
    OvAnnotTextShape* AddNote(host::UID spread, double x, uint32_t owner = 0)
    {
        host::DatabaseTransaction txn(db);
        auto* note = new OvAnnotTextShape(x, 10, 50, 40);
        note->SetOwner(owner, L"ana", L"");
        note->SetSpreadUID(spread);
        AnnotLayer(spread)->AddShape(note);
        return note;
    }
    // Unlike AddNote, it also saves the layer to the spread's block, so Stored sees the region at
    // once. Tests that look for a later write must allow for that.
    TernAutotagRegionShape* AddRegion(host::UID spread, double x)
    {
        auto* region = new TernAutotagRegionShape(x, 10, 50, 40);
        region->SetSpreadId(spread);
        AutotagLayer(spread)->AddShape(region);
        EXPECT_TRUE(AutotagLayer(spread)->SaveToBlackBox());
        return region;
    }
    size_t Count(OvAnnotLayer* layer) const
    {
        std::vector<OvAnnotShape*> shapes;
        layer->GetShapes(shapes);
        return shapes.size();
    }
    size_t Count(TernAutotagLayer* layer) const
    {
        std::vector<TernAutotagShape*> shapes;
        layer->GetShapes(shapes);
        return shapes.size();
    }
    // The live and deleted regions stored in the spread's block.
    std::pair<size_t, size_t> Stored(host::UID spread) const
    {
        // A second layer built from the spread's reference reads the saved block, so a change made
        // only in the live layer does not show in these counts.
        TernAutotagLayer stored(host::UIDRef(db, spread));
        std::vector<TernAutotagShape*> live, deleted;
        stored.GetShapes(live);
        stored.GetDeletedShapes(deleted);
        return {live.size(), deleted.size()};
    }

    terntest::DeskSession desk;
    fs::path file;
    LxDocument document;
    host::Database* db = nullptr;
};

TEST(OverlayFiles, SidecarPaths)
{
    struct Case {
        std::wstring document, sidecar;
    };
    // The last extension of the file name is replaced, so Layout.v2.indd gives Layout.v2.wmx; a
    // name without one gets the extension added, and an empty path stays empty.
    for (const Case& c : {Case{L"/d/Layout.indd", L"/d/Layout.wmx"}, Case{L"/d/Layout", L"/d/Layout.wmx"},
                          Case{L"/d/a.b/Layout.v2.indd", L"/d/a.b/Layout.v2.wmx"}, Case{L"", L""}})
        EXPECT_EQ(OvOverlayFiles::SidecarPath(c.document, L".wmx"), c.sidecar);
}

// Writes and reads streamed past their buffers: the whole of it lands and reads back; a
// write that fails after some bytes leaves the previous file and no temporary file.
TEST(OverlayFiles, StreamedReplaceLandsWholeOrNotAtAll)
{
    const fs::path dir = fs::temp_directory_path() / fs::unique_path("tern-overlay-files-%%%%-%%%%");
    fs::create_directories(dir);
    const std::wstring target = (dir / "Layout.wmx").wstring();
    const std::string big(200000, 'x');
    ASSERT_TRUE(OvOverlayFiles::ReplaceFile(target, [&](OvSerializer& out) { return out.WriteString(big); }));
    auto readBack = [&] {
        std::string text;
        EXPECT_TRUE(OvOverlayFiles::ReadFile(target, [&](OvSerializer& in) { return in.ReadString(text); }));
        return text;
    };
    EXPECT_EQ(readBack(), big);

    // Small fields across the buffer's ends, between large blocks: each lands in order.
    ASSERT_TRUE(OvOverlayFiles::ReplaceFile(target, [&](OvSerializer& out) {
        // 30000 rounds write a double and a 32-bit number; i % 7000 == 0 adds a block of 70001
        // characters at i = 0, 7000, 14000, 21000 and 28000, five in all. Returning false at the
        // first refused write makes ReplaceFile fail.
        for (int i = 0; i < 30000; ++i)
            if (!out.WriteDouble(i * 0.5) || !out.WriteUInt32(static_cast<uint32_t>(i)) ||
                (i % 7000 == 0 && !out.WriteString(big.substr(0, 70001))))
                return false;
        return true;
    }));
    ASSERT_TRUE(OvOverlayFiles::ReadFile(target, [&](OvSerializer& in) {
        for (int i = 0; i < 30000; ++i) {
            double d = 0;
            uint32_t u = 0;
            std::string block;
            // The fields must be read in the order they were written, the block last. Halves of
            // small integers are exact in a double, so the values can be compared with !=.
            if (!in.ReadDouble(d) || !in.ReadUInt32(u) || d != i * 0.5 || u != static_cast<uint32_t>(i) ||
                (i % 7000 == 0 && (!in.ReadString(block) || block.size() != 70001)))
                return false;
        }
        return in.Remaining() == 0;
    }));
    ASSERT_TRUE(OvOverlayFiles::ReplaceFile(target, [&](OvSerializer& out) { return out.WriteString(big); }));

    EXPECT_FALSE(OvOverlayFiles::ReplaceFile(target, [](OvSerializer& out) {
        // The write comes first and `&& false` then refuses, so 100000 characters have been passed
        // on before the callback fails; a bare false would test a file with nothing written.
        return out.WriteString(std::string(100000, 'y')) && false;
    }));
    EXPECT_EQ(readBack(), big);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

TEST_F(OverlayDocsTest, PathsAndSizesOfEmptySidecars)
{
    EXPECT_EQ(Annot()->GetFilePath(), (file.parent_path() / "Layout.wmx").wstring());
    EXPECT_EQ(Autotag()->GetFilePath(), (file.parent_path() / "Layout.wmu").wstring());

    // Two spreads without annotations: 4 + 4 + 2 x (4 + 4 + 4 + 4) bytes.
    ASSERT_TRUE(Annot()->Save());
    EXPECT_EQ(fs::file_size(Annot()->GetFilePath()), 40u);
    // The autotag sidecar: version, counter, two spreads and the master spreads, each an
    // empty 20-byte layer image after its UID.
    ASSERT_TRUE(Autotag()->Save());
    // With one master spread this is 12 + 48 + 4 + 24 = 88 bytes. The number of masters is taken
    // from the document, so the check does not rest on how many a new one has.
    EXPECT_EQ(fs::file_size(Autotag()->GetFilePath()), 4 + 4 + 4 + 2 * 24 + 4 + Masters().size() * 24);

    // A document never saved has no sidecar: both answer false and write nothing.
    host::UIDRef unsaved = desk.session.NewDocument(host::DocumentSetup());
    host::InterfacePtr<IOvAnnotDoc> annot(unsaved);
    host::InterfacePtr<ITernAutotagDoc> autotag(unsaved);
    // Both holders exist on an unsaved document too, so the false answers below come from the
    // empty path and not from a missing interface.
    ASSERT_TRUE(annot && autotag);
    EXPECT_TRUE(annot->GetFilePath().empty());
    EXPECT_FALSE(annot->Save());
    EXPECT_FALSE(annot->Load());
    EXPECT_FALSE(autotag->Save());
    EXPECT_FALSE(autotag->Load());
}

TEST_F(OverlayDocsTest, SelectionAndDeletionOverSpreads)
{
    // One note on the first spread and two on the second, of which the last stays unselected and
    // must survive the deletion.
    OvAnnotTextShape* first = AddNote(Spreads()[0], 10);
    OvAnnotTextShape* second = AddNote(Spreads()[1], 10);
    AddNote(Spreads()[1], 200);
    AnnotLayer(Spreads()[0])->Select(first);
    AnnotLayer(Spreads()[1])->Select(second);
    std::vector<OvAnnotShape*> selected;
    Annot()->GetSelectedShapes(selected);
    EXPECT_EQ(selected, (std::vector<OvAnnotShape*>{first, second}));

    {
        // The caller opens the transaction for DeleteSelected and ClearAll of the annotations; the
        // autotag deletion further down is called without one.
        host::DatabaseTransaction txn(db);
        Annot()->DeleteSelected();
    }
    for (host::UID spread : Spreads()) {
        std::vector<OvAnnotShape*> deleted;
        AnnotLayer(spread)->GetDeletedShapes(deleted);
        EXPECT_EQ(deleted.size(), 1u);
        EXPECT_TRUE(AnnotLayer(spread)->GetSelection().empty());
    }
    std::vector<OvAnnotShape*> all, deleted;
    Annot()->GetAllShapes(all);
    Annot()->GetDeletedShapes(deleted);
    // 3 notes less 2 deleted leaves 1. The deleted list gives the very same pointers, in spread
    // order, so deletion moves shapes and does not destroy them.
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(deleted, (std::vector<OvAnnotShape*>{first, second}));

    {
        host::DatabaseTransaction txn(db);
        // Goes further than DeleteSelected: the deleted lists are emptied as well as the live
        // ones.
        Annot()->ClearAll();
    }
    all.clear();
    deleted.clear();
    Annot()->GetAllShapes(all);
    Annot()->GetDeletedShapes(deleted);
    EXPECT_TRUE(all.empty() && deleted.empty());

    // Autotag regions: selection of masters first, deletion saved to the spreads' blocks.
    TernAutotagRegionShape* region = AddRegion(Spreads()[1], 5);
    TernAutotagRegionShape* master = AddRegion(Masters()[0], 5);
    AutotagLayer(Spreads()[1])->Select(region);
    AutotagLayer(Masters()[0])->Select(master);
    std::vector<TernAutotagShape*> regions;
    Autotag()->GetSelectedShapes(regions);
    EXPECT_EQ(regions, (std::vector<TernAutotagShape*>{master, region}));
    // AddRegion has already written blocks, so the flag is cleared first; when it is set again,
    // the deletion did it.
    db->SetModified(false);
    Autotag()->DeleteSelected();
    EXPECT_TRUE(db->IsModified());
    // No live region and one deleted: the block keeps a record of the deleted region.
    EXPECT_EQ(Stored(Spreads()[1]), std::make_pair(size_t{0}, size_t{1}));
    EXPECT_EQ(Stored(Masters()[0]), std::make_pair(size_t{0}, size_t{1}));
}

TEST_F(OverlayDocsTest, SidecarsRoundTripReplacingLayers)
{
    AddNote(Spreads()[0], 10, 7);
    AddNote(Spreads()[1], 20, 8);
    AddRegion(Spreads()[0], 1);
    AddRegion(Masters()[0], 2);
    ASSERT_TRUE(Annot()->Save());
    ASSERT_TRUE(Autotag()->Save());

    // Changes after the save: loading replaces them, twice gives the same (no appending).
    AddNote(Spreads()[0], 30);
    AnnotLayer(Spreads()[1])->Select(AddNote(Spreads()[1], 40));
    AddRegion(Spreads()[1], 3);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Annot()->Load());
        ASSERT_TRUE(Autotag()->Load());
    }
    // Before the first load this spread holds two notes. Appending the saved one would give 3 and
    // then 4; replacing gives 1 both times.
    EXPECT_EQ(Count(AnnotLayer(Spreads()[0])), 1u);
    EXPECT_EQ(Count(AnnotLayer(Spreads()[1])), 1u);
    EXPECT_TRUE(AnnotLayer(Spreads()[1])->GetSelection().empty());
    std::vector<OvAnnotShape*> shapes;
    AnnotLayer(Spreads()[1])->GetShapes(shapes);
    EXPECT_EQ(shapes[0]->GetOwnerId(), 8u);
    EXPECT_EQ(shapes[0]->GetLayer(), AnnotLayer(Spreads()[1]));
    EXPECT_EQ(Count(AutotagLayer(Spreads()[0])), 1u);
    // This spread had no region when the file was saved, so the one added later must go, both from
    // the live layer and from the block.
    EXPECT_EQ(Count(AutotagLayer(Spreads()[1])), 0u);
    EXPECT_EQ(Count(AutotagLayer(Masters()[0])), 1u) << "master spreads are read too";
    // The loaded layers are saved in the spreads' blocks.
    EXPECT_EQ(Stored(Spreads()[1]).first, 0u);
}

TEST_F(OverlayDocsTest, FailedLoadsChangeNothing)
{
    AddNote(Spreads()[0], 10);
    ASSERT_TRUE(Annot()->Save());
    AddRegion(Spreads()[0], 1);
    ASSERT_TRUE(Autotag()->Save());
    const std::string annotBytes = ReadAllBytes(Annot()->GetFilePath());
    const std::string autotagBytes = ReadAllBytes(Autotag()->GetFilePath());
    // Now memory holds two notes and two regions while the files hold one of each, so a count of 2
    // below means untouched and 1 would mean loaded.
    AddNote(Spreads()[0], 30);
    AddRegion(Spreads()[0], 2);

    auto writeFile = [](const std::wstring& path, const std::string& bytes) {
        fs::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
        out << bytes;
    };
    // Cut inside the last layer, or with an entry count the bytes cannot hold.
    std::string hugeCount = annotBytes;
    // Byte 7 is the last byte of the entry count, since the first entry starts at byte 8; 0x40
    // there claims far more entries than the two that follow.
    hugeCount[7] = '\x40';
    for (const std::string& damaged : {annotBytes.substr(0, annotBytes.size() - 3), hugeCount}) {
        writeFile(Annot()->GetFilePath(), damaged);
        EXPECT_FALSE(Annot()->Load());
        EXPECT_EQ(Count(AnnotLayer(Spreads()[0])), 2u);
    }
    writeFile(Autotag()->GetFilePath(), autotagBytes.substr(0, autotagBytes.size() - 1));
    EXPECT_FALSE(Autotag()->Load());
    EXPECT_EQ(Count(AutotagLayer(Spreads()[0])), 2u);

    fs::remove(Annot()->GetFilePath());
    EXPECT_FALSE(Annot()->Load());
    EXPECT_EQ(Count(AnnotLayer(Spreads()[0])), 2u);

    // An entry naming no spread of this document is dropped; the others load.
    std::string foreign = annotBytes;
    foreign[8] = '\x7f'; // the first entry's UID
    writeFile(Annot()->GetFilePath(), foreign);
    EXPECT_TRUE(Annot()->Load());
    // The changed entry was the first spread's, so its layer is not replaced and keeps both notes,
    // though Load answers true. An accepted entry would have left one.
    EXPECT_EQ(Count(AnnotLayer(Spreads()[0])), 2u);
}

TEST_F(OverlayDocsTest, SavesReplaceTheFileAndNeverFollowALink)
{
    const fs::path sidecar(Annot()->GetFilePath());
    const fs::path elsewhere = desk.home.Path() / "elsewhere.txt";
    {
        fs::ofstream out(elsewhere);
        out << "keep";
    }
    // The link stands where the sidecar belongs, so writing through it would overwrite
    // elsewhere.txt. The save has to put a file in the link's place.
    fs::create_symlink(elsewhere, sidecar);
    ASSERT_TRUE(Annot()->Save());
    EXPECT_FALSE(fs::is_symlink(sidecar));
    EXPECT_EQ(fs::file_size(sidecar), 40u);
    EXPECT_EQ(ReadAllBytes(elsewhere), "keep");

    // A target that cannot be replaced (a folder): false, the folder stays, no temporary
    // file is left.
    const fs::path wmu(Autotag()->GetFilePath());
    fs::create_directory(wmu);
    EXPECT_FALSE(Autotag()->Save());
    EXPECT_TRUE(fs::is_directory(wmu));
    size_t files = 0;
    // Temporary files are recognised by a leading dot. The document and the sidecars have none,
    // and directory_iterator leaves out `.` and `..`, so a hit is a leftover.
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        files += entry.path().filename().string().front() == '.' ? 1 : 0;
    EXPECT_EQ(files, 0u);
}

TEST_F(OverlayDocsTest, RegionIdsContinueAfterReopenAndLoadsKeepTheLargerCounter)
{
    EXPECT_EQ(Autotag()->NextRegionId(), 1u);
    EXPECT_EQ(Autotag()->NextRegionId(), 2u);
    ASSERT_TRUE(Autotag()->Save()); // the file holds 2
    EXPECT_EQ(Autotag()->NextRegionId(), 3u);
    // Saving the document after the third id leaves it with counter 3 while the sidecar still says
    // 2, the difference the load below has to settle.
    ASSERT_EQ(desk.session.SaveDocument(db), host::kSuccess);
    ASSERT_EQ(desk.session.CloseDocument(db), host::kSuccess);
    host::UIDRef reopened = desk.session.OpenDocument(std::filesystem::path(file.string()));
    ASSERT_FALSE(reopened.IsNull());
    // Asked of the reopened reference, because `document` and `db` were taken before the close.
    host::InterfacePtr<ITernAutotagDoc> autotag(reopened);
    ASSERT_TRUE(autotag->Load()); // 2 in the file, 3 in the document
    // Taking the file's 2 would hand out id 3 a second time; the larger counter, 3, makes the next
    // id 4.
    EXPECT_EQ(autotag->NextRegionId(), 4u);
    db = reopened.db;
}

TEST_F(OverlayDocsTest, ResetAutotagEisZeroesAndSavesEveryLayer)
{
    // A master spread is included because the reset must reach master layers too; nonzero ids are
    // saved first so that the zeros have something to replace.
    for (host::UID spread : {Spreads()[0], Spreads()[1], Masters()[0]}) {
        AutotagLayer(spread)->SetEiIds(21, 22);
        ASSERT_TRUE(AutotagLayer(spread)->SaveToBlackBox());
    }
    document.ReloadAutotagData();
    for (host::UID spread : {Spreads()[0], Spreads()[1], Masters()[0]}) {
        // The live layer and a fresh one read from the block are both asked, since a reset in
        // memory alone would come back with the next reading of the block.
        EXPECT_EQ(AutotagLayer(spread)->GetEiId(), 0u);
        EXPECT_EQ(TernAutotagLayer(host::UIDRef(db, spread)).GetEiValue(), 0u);
    }
}

TEST(AnnotOwnership, ServerAndLocalLogins)
{
    const std::wstring verifier = OvPasswordVerifier::Make(L"secret");
    auto shape = [](uint32_t owner, const std::wstring& name, const std::wstring& field) {
        OvAnnotTextShape s(0, 0, 1, 1);
        s.SetOwner(owner, name, field);
        return s;
    };
    struct Case {
        OvAnnotTextShape shape;
        OvAnnotLogin login;
        bool modifiable;
    };
    // A server login is judged by its id: 7 matches owner 7, whatever the name. A local login is
    // judged by name and password and ignores the id, so owner 7 does not stop `local`, whose id
    // is 0. In the cases below an owner id of 0 is refused to the server login, and an empty
    // stored field is refused to the local one.
    const OvAnnotLogin server{false, 7, L"", L""};
    const OvAnnotLogin local{true, 0, L"ana", L"secret"};
    const OvAnnotLogin otherPassword{true, 0, L"ana", L"guess"};
    const OvAnnotLogin otherName{true, 0, L"eva", L"secret"};
    const Case cases[] = {
        {shape(7, L"ana", L""), server, true},
        {shape(8, L"ana", L""), server, false},
        {shape(0, L"ana", L""), server, false},
        {shape(7, L"ana", verifier), local, true},
        {shape(7, L"ana", verifier), otherPassword, false},
        {shape(7, L"ana", verifier), otherName, false},
        {shape(0, L"ana", L"secret"), local, true}, // a clear value of an older record
        {shape(0, L"ana", L"secret"), otherPassword, false},
        {shape(0, L"ana", L""), local, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanUserModify(c.shape, c.login), c.modifiable)
            << c.login.local << " " << std::string(c.login.password.begin(), c.login.password.end());
}

TEST(AnnotDefaults, ValuesWordsAndSaves)
{
    // A store that counts its saves.
    struct CountingStore : OvAnnotDefaultValuesImplement {
        void Load(OvAnnotDefaultValues&) override { ++loads; }
        void Save(OvAnnotDefaultValues&) override { ++saves; }
        int loads = 0, saves = 0;
    };
    auto store = std::make_unique<CountingStore>();
    // Kept before the store moves into `defaults`, which owns it from then on; the pointer is good
    // as long as `defaults` lives.
    CountingStore* counts = store.get();
    OvAnnotDefaultValues defaults(std::move(store));
    EXPECT_EQ(std::make_pair(defaults.GetLineWidth(), defaults.GetTextSize()), std::make_pair(1.0, 12.0));
    EXPECT_EQ(defaults.GetLineColour(), (OvAnnotColour{0, 0, 0, 1}));
    EXPECT_EQ(defaults.GetBackgroundColour(), (OvAnnotColour{1, 1, 1, 1}));
    EXPECT_EQ(defaults.GetTextColourWord(), 0xFF000000u);
    EXPECT_EQ(defaults.GetBackgroundColourWord(), 0xFFFFFFFFu);

    defaults.SetLineColour(OvAnnotColour{0.5, 0.25, 1, 1}, false);
    // The parts are cut, not rounded: 0.5 x 255 = 127.5 gives 127 (7F) and 0.25 x 255 = 63.75
    // gives 63 (3F).
    EXPECT_EQ(defaults.GetLineColourWord(), 0xFF7F3FFFu); // A255 R127 G63 B255
    defaults.SetTextColour(0x80FF0000u, false);
    EXPECT_EQ(defaults.GetTextColour(), (OvAnnotColour{1, 0, 0, 128 / 255.0}));
    defaults.SetLineWidth(3, false);
    EXPECT_EQ(counts->saves, 0);
    defaults.SetTextSize(9, true);
    EXPECT_EQ(counts->saves, 1);
}

TEST_F(OverlayDocsTest, DefaultsKeptInTheSessionPreferences)
{
    OvAnnotDefaultValues defaults(std::make_unique<OvAnnotDefaultValuesHostImpl>());
    defaults.SetLineWidth(2.5, false);
    // The save writes the whole set, so the width set before without saving reaches the
    // preferences as well.
    defaults.SetBackgroundColour(OvAnnotColour{0, 1, 0, 1}, true);
    const auto prefs = QuerySessionPreferences();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetAnnotLineWidth(), 2.5);
    // A second object starts from the built-in values, width 1 and a white background, so 2.5 and
    // green can only have come from the preferences.
    OvAnnotDefaultValues again(std::make_unique<OvAnnotDefaultValuesHostImpl>());
    again.Load();
    EXPECT_EQ(again.GetLineWidth(), 2.5);
    EXPECT_EQ(again.GetBackgroundColour(), (OvAnnotColour{0, 1, 0, 1}));
}

} // namespace overlaydocstest

namespace overlaydocstest {

// Without a store the defaults are the user's preferences on the server: 96 keeps them,
// 95 asks for types 23 to 36 in order and gets them back.
TEST(AnnotDefaultsOnTheServer, SetThenReadBack)
{
    terntest::DemoDeskSession demo;
    ASSERT_TRUE(demo.loggedIn);
    // The commands the stand-in received since the last look, and the last one's parameters.
    auto received = [](int command, const ovs__array** params) {
        const auto requests = terntest::DeskServer().Requests();
        std::vector<int> ids;
        for (const auto& r : requests)
            if (r.request)
                ids.push_back(r.request->mCommandType);
        // `last` is freed when the lambda returns, so the caller gets a copy of its own and must
        // delete it; null means that no such command came.
        const auto last = terntest::LastParams(requests, command);
        *params = last ? static_cast<const ovs__array*>(last->Clone(nullptr)) : nullptr;
        return ids;
    };
    const ovs__array* params = nullptr;
    OvAnnotDefaultValues written{std::unique_ptr<OvAnnotDefaultValuesImplement>()};
    written.SetLineWidth(2.5, false);
    written.SetTextSize(14, false);
    written.SetLineColour(0x80FF0000u, false);
    written.SetBackgroundColour(OvAnnotColour{0, 1, 0, 1}, false);
    // The last setter alone asks for a save, so one command 96 carries all five values.
    written.SetTextColour(0xFF0000FFu, true);
    EXPECT_EQ(received(96, &params), (std::vector<int>{96}));
    std::unique_ptr<const ovs__array> set(params);
    ASSERT_TRUE(set && set->GetArrayAt(0));
    // As many values as the types 23 to 36 asked for below: 36 - 23 + 1 = 14.
    EXPECT_EQ(set->GetArrayAt(0)->__size, 14);

    OvAnnotDefaultValues read{std::unique_ptr<OvAnnotDefaultValuesImplement>()};
    read.Load();
    EXPECT_EQ(received(95, &params), (std::vector<int>{95}));
    std::unique_ptr<const ovs__array> asked(params);
    ASSERT_TRUE(asked && asked->GetArrayAt(1));
    std::vector<int> types;
    for (int i = 0; i < asked->GetArrayAt(1)->__size; ++i)
        types.push_back(asked->GetArrayAt(1)->GetArrayAt(static_cast<size_t>(i))->GetIntAt(0));
    EXPECT_EQ(types, (std::vector<int>{23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}));
    EXPECT_EQ(std::make_pair(read.GetLineWidth(), read.GetTextSize()), std::make_pair(2.5, 14.0));
    EXPECT_EQ(read.GetLineColourWord(), 0x80FF0000u);
    EXPECT_EQ(read.GetBackgroundColourWord(), 0xFF00FF00u);
    EXPECT_EQ(read.GetTextColourWord(), 0xFF0000FFu);
}

} // namespace overlaydocstest

namespace overlaydocstest {

// Facing pages: spreads [1] and [2, 3]; pages 1 and 3 are right-hand pages, whose master
// page is the master spread's second (x 0..400), page 2 takes its first (x -400..0).
class MasterRegionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::DocumentSetup setup;
        setup.pageWidth = 400;
        setup.pageHeight = 600;
        setup.pages = 3;
        setup.facingPages = true;
        doc = desk.session.NewDocument(setup);
        ASSERT_FALSE(doc.IsNull());
        db = doc.db;
        host::Document* d = host::GetDocument(db);
        ASSERT_EQ(d->Spreads().size(), 2u);
        master = d->MasterSpreads().at(0);
        // `pages` is counted from 0: pages[0] is page 1 on the first spread, pages[1] and pages[2]
        // are the left and right page of the second.
        pages = d->Pages();
        ASSERT_EQ(pages.size(), 3u);
    }
    TernAutotagLayer* Layer(host::UID spread)
    {
        host::InterfacePtr<ITernSpreadAutotagData> data(host::UIDRef(db, spread));
        return data ? data->GetLayer() : nullptr;
    }
    // Puts a page's rectangle into its spread's coordinates, in which the regions' x and y are
    // kept, so an offset from a master page's corner can be compared with the same offset on a
    // page.
    host::PMRect InSpread(host::UID page)
    {
        return host::Geometry::InnerToSpread(db, page).Transform(db->Get<host::Page>(page)->InnerBounds());
    }
    // The regions of the spread as (x, y, region id).
    std::vector<std::tuple<double, double, uint32_t>> Regions(host::UID spread)
    {
        std::vector<TernAutotagShape*> shapes;
        Layer(spread)->GetShapes(shapes);
        std::vector<std::tuple<double, double, uint32_t>> out;
        for (TernAutotagShape* s : shapes)
            out.emplace_back(s->GetX(), s->GetY(), s->GetRegionId());
        return out;
    }

    terntest::DeskSession desk;
    host::UIDRef doc;
    host::Database* db = nullptr;
    host::UID master = 0;
    std::vector<host::UID> pages;
};

TEST_F(MasterRegionsTest, RegionsOfSpreadAndCopiesOncePerPage)
{
    const host::UID second = host::GetDocument(db)->Spreads()[1];
    const host::UID leftMaster = db->Get<host::Page>(pages[1])->GetMasterPage();
    const host::UID rightMaster = db->Get<host::Page>(pages[2])->GetMasterPage();
    ASSERT_NE(leftMaster, rightMaster);
    const host::PMRect rl = InSpread(leftMaster), rr = InSpread(rightMaster);
    for (auto [rect, id] : {std::pair{rl, 5u}, std::pair{rr, 6u}}) {
        // Each region lies 10 right of and 20 below its own master page's corner: with the left
        // edges at -400 and 0, x is -390 and 10.
        auto* region = new TernAutotagRegionShape(rect.left + 10, rect.top + 20, 50, 40);
        region->SetRegionId(id);
        region->SetSpreadId(master);
        Layer(master)->AddShape(region);
    }
    ASSERT_TRUE(Layer(master)->SaveToBlackBox());

    // The second spread shows both master regions, each on its own page.
    const host::PMRect p2 = InSpread(pages[1]), p3 = InSpread(pages[2]);
    std::vector<TernAutotagShape*> shown;
    Layer(second)->RegionsOfSpread(shown);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(std::make_tuple(shown[0]->GetX(), shown[0]->GetY(), shown[0]->GetRegionId()),
              std::make_tuple(p2.left + 10, p2.top + 20, 5u));
    EXPECT_EQ(std::make_tuple(shown[1]->GetX(), shown[1]->GetY(), shown[1]->GetRegionId()),
              std::make_tuple(p3.left + 10, p3.top + 20, 6u));
    // RegionsOfSpread makes shapes that belong to the caller, so they are deleted here; those from
    // GetShapes stay with their layer.
    for (TernAutotagShape* s : shown)
        delete s;

    // Copied once per page: a second run copies nothing.
    host::UIDList list(db);
    for (host::UID page : pages)
        list.push_back(page);
    // Page 1 gets region 6, page 2 region 5 and page 3 region 6, three copies in all.
    EXPECT_EQ(TernCopyMasterRegions(list), 3);
    EXPECT_EQ(TernCopyMasterRegions(list), 0);
    EXPECT_EQ(Regions(second), (std::vector<std::tuple<double, double, uint32_t>>{{p2.left + 10, p2.top + 20, 5u},
                                                                                   {p3.left + 10, p3.top + 20, 6u}}));
    EXPECT_EQ(Regions(host::GetDocument(db)->Spreads()[0]).size(), 1u);
    std::vector<TernAutotagShape*> none;
    // Before the copy this call gave two shapes; now that the copies exist, showing the master's
    // as well would double them.
    Layer(second)->RegionsOfSpread(none);
    EXPECT_TRUE(none.empty()) << "the page records hold the ids";
    std::vector<TernAutotagShape*> stored;
    TernAutotagLayer reread(host::UIDRef(db, second));
    reread.GetShapes(stored);
    EXPECT_EQ(stored.size(), 2u);
    // The copy carries the spread it lies on, not the master spread its original named.
    EXPECT_EQ(stored[0]->GetSpreadId(), second);

    // The host action 0x1814 runs the same copy for the front layout's pages: nothing new.
    host::ObjRef<host::HostObject> boss = host::GetObjectModel().CreateObject(tern::kTernActionComponentBoss);
    const auto component = host::QueryAs<host::IActionComponent>(boss.get());
    ASSERT_TRUE(component);
    host::RegisterHostActionComponent();
    component->DoAction(host::ActionContext(doc, host::UIDRef()), host::kOverrideAllMasterItemsAction, {}, nullptr);
    EXPECT_EQ(Regions(second).size(), 2u);
}

// The host action copies the master regions of the front layout's current spread.
TEST_F(MasterRegionsTest, TheHostActionCopiesOntoTheActionPages)
{
    // Page 1 is a right-hand page, so the region goes on the right half of the master spread and
    // belongs to right-hand pages only.
    const host::PMRect rr = InSpread(db->Get<host::Page>(pages[0])->GetMasterPage());
    auto* region = new TernAutotagRegionShape(rr.left + 10, rr.top + 20, 50, 40);
    region->SetRegionId(9);
    Layer(master)->AddShape(region);
    host::RegisterHostActionComponent();
    host::ObjRef<host::HostObject> boss = host::GetObjectModel().CreateObject(tern::kTernActionComponentBoss);
    const auto component = host::QueryAs<host::IActionComponent>(boss.get());
    ASSERT_TRUE(component);
    host::UIDList actionPages;
    // The pages are asked of the host, so the expected count follows whichever spread the front
    // layout shows.
    host::PageListUtils::GetActionPages(&actionPages);
    ASSERT_FALSE(actionPages.empty());
    const host::UID spread = db->Get<host::Page>(actionPages[0])->GetSpread();
    for (int run = 0; run < 2; ++run)
        component->DoAction(host::ActionContext(doc, host::UIDRef()), host::kOverrideAllMasterItemsAction, {}, nullptr);
    size_t expected = 0;
    // Left pages add nothing: spread [1] gives 1 and spread [2, 3] gives 0 + 1 = 1. Two runs must
    // not double it.
    for (size_t i = 0; i < actionPages.size(); ++i)
        expected += db->Get<host::Page>(actionPages[i])->Side() == host::PageSide::kLeft ? 0 : 1;
    EXPECT_EQ(Regions(spread).size(), expected);
}

// The script-only actions write both sidecars and load them back; a failure names the file.
TEST_F(OverlayDocsTest, SidecarActionsSaveLoadAndReportFailures)
{
    AddNote(Spreads()[0], 10);
    host::ObjRef<host::HostObject> boss = host::GetObjectModel().CreateObject(tern::kTernActionComponentBoss);
    const auto component = host::QueryAs<host::IActionComponent>(boss.get());
    ASSERT_TRUE(component);
    const host::ActionContext context(document.GetUIDRef(), host::UIDRef());
    host::ActionStateList states;
    // States come back by position: 0 is the save action, 1 the load action.
    states.Add(host::ActionID(0x1862E0), 0);
    states.Add(host::ActionID(0x1862E1), 0);
    component->UpdateActionStates(context, &states, {}, nullptr);
    EXPECT_EQ(states.GetNthActionState(0), host::kActionEnabled);
    EXPECT_EQ(states.GetNthActionState(1), host::kActionEnabled);

    component->DoAction(context, host::ActionID(0x1862E0), {}, nullptr);
    EXPECT_TRUE(fs::exists(Annot()->GetFilePath()));
    EXPECT_TRUE(fs::exists(Autotag()->GetFilePath()));
    AddNote(Spreads()[0], 20);
    component->DoAction(context, host::ActionID(0x1862E1), {}, nullptr);
    EXPECT_EQ(Count(AnnotLayer(Spreads()[0])), 1u);
    EXPECT_TRUE(desk.Messages().empty());

    fs::remove(Annot()->GetFilePath());
    // A folder in the sidecar's place cannot be replaced, so the save fails. The message gives the
    // file name without its path.
    fs::create_directory(Annot()->GetFilePath());
    component->DoAction(context, host::ActionID(0x1862E0), {}, nullptr);
    EXPECT_EQ(desk.Messages(), (std::vector<std::wstring>{L"Could not write Layout.wmx."}));

    // A document without a file: both disabled.
    const host::ActionContext unsaved(desk.session.NewDocument(host::DocumentSetup()), host::UIDRef());
    component->UpdateActionStates(unsaved, &states, {}, nullptr);
    EXPECT_EQ(states.GetNthActionState(0), host::kActionDisabled);
}

} // namespace overlaydocstest
