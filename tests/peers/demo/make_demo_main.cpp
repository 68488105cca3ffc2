// Makes the demo store's documents as real host documents: reads STORE/store.json and
// writes OUT/store.json, OUT/files/* (the store's other files copied) and, for every
// document of the store, a facing-pages host document with its pages, numbered from the
// first page's number, and one text frame for each EI placed on a page, whose item record
// (in the host's black-box data) names the EI. The documents carry no plug-in data, so
// they open with or without the plug-ins. Each preset gets its job-options file,
// files/preset-<id>.joboptions.
// Usage: make-demo-docs STORE OUT
#include "OvKdItemData.h"
#include "app/Session.h"
#include "core/HostIds.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"
#include "output/PdfPresets.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace pt = boost::property_tree;

namespace {

int IntOf(const pt::ptree& tree, const char* key) { return std::stoi(tree.get<std::string>(key, "0")); }

bool MakeDocument(const pt::ptree& document, const std::multimap<int, int>& eisOfPage, const fs::path& file)
{
    using namespace host;
    const pt::ptree& pages = document.get_child("pages");
    if (pages.empty())
        return false;
    Session session;
    DocumentSetup setup;
    setup.pageWidth = 600;
    setup.pageHeight = 800;
    setup.pages = static_cast<int32_t>(pages.size());
    setup.facingPages = true;
    setup.startPageNumber = IntOf(pages.front().second, "number");
    UIDRef doc = session.NewDocument(setup);
    if (doc.IsNull())
        return false;
    Database* db = doc.db;
    const std::vector<UID> hostPages = GetDocument(db)->Pages();
    size_t index = 0;
    for (const auto& page : pages) {
        Page* hostPage = db->Get<Page>(hostPages.at(index++));
        double top = 40;
        auto [first, last] = eisOfPage.equal_range(IntOf(page.second, "id"));
        for (auto it = first; it != last; ++it, top += 200) {
            UID frame = kInvalidUID;
            const PMRect bounds{40, top, 560, top + 160};
            if (LayoutCmds::NewPageItem(UIDRef(db, hostPage->GetSpread()), kTextFrameBoss,
                                        hostPage->InnerToParent().Transform(bounds), ItemShape::kRectangle,
                                        &frame) != kSuccess ||
                TextCmds::NewStory(db, nullptr, frame) != kSuccess)
                return false;
            OvKdItemData record(UIDRef(db, frame)); // written to the frame's black box when it goes
            record.SetEiId(it->second);
        }
    }
    return session.SaveDocumentAs(db, file) == kSuccess && session.CloseDocument(db) == kSuccess;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-demo-docs STORE OUT\n");
        return 2;
    }
    const fs::path store(argv[1]), out(argv[2]);
    try {
        pt::ptree tree;
        pt::read_json((store / "store.json").string(), tree);
        fs::create_directories(out / "files");
        for (const auto& entry : fs::directory_iterator(store / "files"))
            if (entry.is_regular_file() && entry.path().extension() != ".indd")
                fs::copy_file(entry.path(), out / "files" / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
        std::multimap<int, int> eisOfPage;
        for (const auto& ei : tree.get_child("eis"))
            eisOfPage.emplace(IntOf(ei.second, "page"), IntOf(ei.second, "id"));
        for (const auto& document : tree.get_child("documents")) {
            const fs::path file = out / "files" / document.second.get<std::string>("file");
            if (!MakeDocument(document.second, eisOfPage, file)) {
                std::fprintf(stderr, "make-demo-docs: %s not made\n", file.c_str());
                return 1;
            }
        }
        // Each preset's job options, served by the presets command with its files.
        for (const auto& row : tree.get_child("presets")) {
            std::vector<std::string> values;
            for (const auto& value : row.second)
                values.push_back(value.second.get_value<std::string>());
            if (values.size() < 2 || values[0].rfind("i:", 0) != 0 || values[1].rfind("s:", 0) != 0)
                continue;
            host::PdfExportPreset preset = host::PdfPresets::BuiltIn()[1];
            const std::string name = values[1].substr(2);
            preset.settings.SetDescription(std::wstring(name.begin(), name.end()));
            std::FILE* file = std::fopen((out / "files" / ("preset-" + values[0].substr(2) + ".joboptions")).c_str(), "wb");
            const std::string text = preset.settings.Text();
            const bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
            if (file)
                std::fclose(file);
            if (!written) {
                std::fprintf(stderr, "make-demo-docs: preset %s not written\n", values[0].c_str());
                return 1;
            }
        }
        // Written last: its time stamp tells the build the folder is complete.
        fs::copy_file(store / "store.json", out / "store.json", fs::copy_options::overwrite_existing);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-demo-docs: %s\n", e.what());
        return 1;
    }
    return 0;
}
