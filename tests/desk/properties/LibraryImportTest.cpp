// The library import against the demo store: the chosen files go in one SCImportLibraries
// in the chooser's order, a file gone since it was chosen without attachment; the update
// group reaches the item views; a cancelled chooser sends nothing.
#include "PropertyTestSupport.h"
#include "TernItemContainer.h"
#include "TernObjectPropertyLibrary.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace libraryimporttest {

namespace fs = boost::filesystem;
using propertytest::PropertyDesk;

// No test registers this container. It only has to exist before the import runs for ItemsAdded to
// collect the names in the order they arrive.
struct AddedNames : TernItemContainer {
    void ItemsAdded(const std::vector<TernItem*>& items) override
    {
        for (TernItem* item : items)
            names.push_back(item->GetName());
    }
    void ItemsModified(const std::vector<TernItem*>&) override {}
    void ItemsDeleted(const std::vector<TernItem*>&) override {}
    std::vector<std::wstring> names;
};

// The chooser answers `files`, or cancels without; the default chooser comes back after.
struct ScriptedChooser {
    explicit ScriptedChooser(std::vector<std::wstring> files, bool cancel = false)
    {
        // The callback copies the file list and the flag but counts through this, so the object
        // must stay where it is while its chooser is installed.
        TernObjectPropertyLibrary::SetChooser([files, cancel, this](std::vector<std::wstring>& out) {
            ++calls;
            if (cancel)
                return false;
            // Reached only without a cancel, so a cancelled chooser leaves the caller's list as it
            // was.
            out = files;
            return true;
        });
    }
    ~ScriptedChooser() { TernObjectPropertyLibrary::SetChooser({}); }
    int calls = 0;
};

// The result points into the caller's vector, so that vector must be a named variable wherever an
// entry is read afterwards.
std::vector<const ternpeers::StandinRequest*> Imports(const std::vector<ternpeers::StandinRequest>& requests)
{
    std::vector<const ternpeers::StandinRequest*> out;
    for (const auto& request : requests)
        if (request.request && request.request->mCommandType == 158)
            out.push_back(&request);
    return out;
}

TEST(LibraryImport, ChosenFilesGoInOneCommandInChooserOrder)
{
    PropertyDesk desk({1090});
    TernObjectPropertyLibrary library;
    EXPECT_TRUE(library.CanImport());
    const fs::path folder = fs::path(desk.demo.desk.home.Path().string()) / "chosen";
    fs::create_directories(folder);
    // Only two of the three chosen files are written; Gone.indl is never created. The two dots in
    // maps.v2.indl show that just the last extension is cut from the library's name.
    for (const char* name : {"Sport.indl", "maps.v2.indl"})
        std::ofstream(fs::path(folder / name).string()) << "library " << name;
    const ScriptedChooser chooser({(folder / "Sport.indl").wstring(), (folder / "Gone.indl").wstring(),
                                   (folder / "maps.v2.indl").wstring()});
    AddedNames views;
    // Reading the requests also drains them, so what the set-up sent is not counted below.
    static_cast<void>(terntest::DeskServer().Requests());

    library.Import();

    const auto requests = terntest::DeskServer().Requests();
    const auto imports = Imports(requests);
    ASSERT_EQ(imports.size(), 1u);
    const ovs__array* records = imports[0]->request->mParams->GetArrayAt(0);
    ASSERT_NE(records, nullptr);
    // One record per chosen file, the missing one included; the loop below reads exactly these
    // three.
    ASSERT_EQ(records->__size, 3);
    std::vector<std::wstring> names;
    for (size_t i = 0; i < 3; ++i)
        names.push_back(records->GetArrayAt(i)->GetStringAt(1));
    EXPECT_EQ(names, std::vector<std::wstring>({L"Sport", L"Gone", L"maps.v2"}));
    EXPECT_EQ(imports[0]->savedFiles.size(), 2u); // the missing file went without attachment
    // Field 2 of the second record, Gone, may be either null or an explicit empty value; both
    // count as no attachment.
    const xsd__anyType* missing = records->GetArrayAt(1)->GetAt(2);
    EXPECT_TRUE(!missing || dynamic_cast<const ovs__empty*>(missing));
    EXPECT_EQ(views.names, names); // the update group's new libraries
    EXPECT_EQ(chooser.calls, 1);
}

TEST(LibraryImport, ACancelledChooserSendsNothing)
{
    PropertyDesk desk({1090});
    TernObjectPropertyLibrary library;
    const ScriptedChooser chooser({}, true);
    static_cast<void>(terntest::DeskServer().Requests());
    library.Import();
    EXPECT_EQ(chooser.calls, 1);
    // The temporary list lives until the end of this expression, which is long enough for empty().
    EXPECT_TRUE(Imports(terntest::DeskServer().Requests()).empty());
}

} // namespace libraryimporttest
