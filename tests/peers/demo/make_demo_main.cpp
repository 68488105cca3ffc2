// Makes the demo store's documents as real host documents: reads STORE/store.json and
// writes OUT/store.json, OUT/files/* (the store's other files copied) and, for every
// document of the store, a facing-pages host document with its pages, numbered from the
// first page's number, and the frames of each EI placed on a page, laid out in a grid that
// takes any number of frames: the EI's "frames" (text
// frames holding their text, graphic frames), each item record naming the EI and tagging
// the frame to its content node (object type 6, the EI, the node id and element name), or
// one untagged text frame for an EI without frames; each earlier version a document
// lists, and each document-styles document, gets the pages alone. A document marked "template"
// (alternating right and left pages) gets one template frame on each page instead. The
// item records live in the host's black-box data, so the documents open with or without
// the plug-ins. A graphic frame naming a "file" of the store holds that file placed. A
// document's "next" version (published later by the stand-in) gets the same frames, with
// the texts its "eis" rewrite (by EI and node). Each related editor document of the store is packed from
// STORE/<folder>/<entries> into OUT/files/<file>, each library id of the store gets an
// empty library file OUT/files/Library<id>(<id>).indl, and each preset gets its job-options
// file, files/preset-<id>.joboptions. Each binary record naming a "source" file gets its two
// thumbnails (PNG fitting 200 and 500 pixels, from the project's thumbnail maker) as
// OUT/files/<small> and OUT/files/<large>; the binary records of the "dam" block with a
// "jpeg" colour get their file (OUT/files/<file>) made first, then their thumbnails. Each
// document the store's "previews" list names also gets its preview PDF,
// OUT/files/preview-<id>.pdf: its pages, one PDF page per page at the page's size.
// A document with a "layout" gets those frames on its first page instead, each at its
// "bounds" (x, y, width, height in page points) with its item record's values, a
// "grouped" one alone in a group; a document marked "record" gets its document record
// (id, kind 1, version), as a checked-out one has (page records are TernCore's
// interface data, which this program lacks).
// Usage: make-demo-docs STORE OUT
#include "document/OvKdDocData.h"
#include "document/OvKdItemData.h"
#include "OvThumbCreator.h"
#include "OvUTF8Conv.h"
#include "TernCompression.h"
#include "app/Session.h"
#include "core/HostIds.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"
#include "output/Place.h"
#include "output/Library.h"
#include "output/PdfPresets.h"
#include "output/Render.h"

#include <Magick++.h>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
namespace pt = boost::property_tree;

namespace {

int IntOf(const pt::ptree& tree, const char* key) { return std::stoi(tree.get<std::string>(key, "0")); }

struct DemoFrame {
    bool graphic = false;
    int node = 0;
    std::wstring tag, text;
    fs::path file; // graphic frames: the file placed in it, if any
};
struct DemoEi {
    int id = 0;
    std::vector<DemoFrame> frames;
};

// Frame texts that a version rewrites: (EI id, node id) -> text.
using TextOverrides = std::map<std::pair<int, int>, std::wstring>;

bool MakeFrame(host::Database* db, host::Page* page, const host::PMRect& bounds, int eiId, const DemoFrame* frame,
               const TextOverrides& overrides)
{
    using namespace host;
    UID item = kInvalidUID;
    const ClassID cls = frame && frame->graphic ? kSplineItemBoss : kTextFrameBoss;
    if (LayoutCmds::NewPageItem(UIDRef(db, page->GetSpread()), cls, page->InnerToParent().Transform(bounds),
                                ItemShape::kRectangle, &item) != kSuccess)
        return false;
    if (cls == kTextFrameBoss) {
        UID story = kInvalidUID;
        if (TextCmds::NewStory(db, &story, item) != kSuccess)
            return false;
        std::wstring text = frame ? frame->text : std::wstring();
        if (auto it = frame ? overrides.find({eiId, frame->node}) : overrides.end(); it != overrides.end())
            text = it->second;
        if (!text.empty() && TextCmds::InsertText(UIDRef(db, story), 0, text) != kSuccess)
            return false;
    } else if (frame && !frame->file.empty() && Place::PlaceFileInFrame(db, frame->file, item) != kSuccess) {
        return false;
    }
    OvKdItemData record(UIDRef(db, item)); // written to the frame's black box when it goes
    record.SetEiId(eiId);
    if (frame) {
        record.SetTagObjectType(6);
        record.SetTagObjectId(eiId);
        record.SetTagIndex(frame->node);
        record.SetTagName(frame->tag);
    }
    return true;
}

// A frame of a document's "layout": its values and record as the store lists them.
bool MakeLayoutFrame(host::Database* db, host::Page* page, const pt::ptree& frame, const fs::path& files)
{
    using namespace host;
    std::vector<double> box;
    for (const auto& value : frame.get_child("bounds"))
        box.push_back(value.second.get_value<double>());
    if (box.size() != 4)
        return false;
    const bool graphic = frame.get<std::string>("kind", "text") == "graphic";
    UID item = kInvalidUID;
    if (LayoutCmds::NewPageItem(UIDRef(db, page->GetSpread()), graphic ? kSplineItemBoss : kTextFrameBoss,
                                page->InnerToParent().Transform(PMRect{box[0], box[1], box[0] + box[2], box[1] + box[3]}),
                                ItemShape::kRectangle, &item) != kSuccess)
        return false;
    if (!graphic) {
        UID story = kInvalidUID;
        const std::wstring text = Utf8ToWide(frame.get<std::string>("text", ""));
        if (TextCmds::NewStory(db, &story, item) != kSuccess ||
            (!text.empty() && TextCmds::InsertText(UIDRef(db, story), 0, text) != kSuccess))
            return false;
    } else if (const std::string placed = frame.get<std::string>("file", "");
               !placed.empty() && Place::PlaceFileInFrame(db, fs::absolute(files / placed), item) != kSuccess) {
        return false;
    }
    {
        OvKdItemData record(UIDRef(db, item)); // written when it goes, before the grouping
        record.SetEiId(IntOf(frame, "ei"));
        record.SetAutotagId(IntOf(frame, "autotag"));
        record.SetIsTemplate(frame.get<std::string>("template", "false") == "true");
        record.SetReplaceTags(frame.get<std::string>("replaceTags", "false") == "true");
        record.SetVirtualPathId(IntOf(frame, "virtualPath"));
        record.SetTagRegistration(Utf8ToWide(frame.get<std::string>("registration", "")));
    }
    if (frame.get<std::string>("grouped", "false") == "true") {
        UIDList items(db);
        items.push_back(item);
        return LayoutCmds::GroupItems(items) == kSuccess;
    }
    return true;
}

// The cells of a page's frames, row by row inside the margins of a 600 x 800 page: one
// column of 100-point frames 20 points apart while they fit, else a grid with about as
// many columns as rows (scaled to the page's proportions) whose cells share the page.
class FrameGrid
{
  public:
    explicit FrameGrid(size_t frames)
    {
        const size_t fullPitchRows = static_cast<size_t>((kHeight + kGap) / kPitch);
        if (frames > fullPitchRows)
            mColumns = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(frames) * kWidth / kHeight)));
        const size_t rows = std::max<size_t>((frames + mColumns - 1) / mColumns, 1);
        mPitchX = (kWidth + kGap) / static_cast<double>(mColumns);
        mPitchY = std::min(kPitch, (kHeight + kGap) / static_cast<double>(rows));
    }
    host::PMRect Cell(size_t index) const
    {
        const double x = kLeft + mPitchX * static_cast<double>(index % mColumns);
        const double y = kTop + mPitchY * static_cast<double>(index / mColumns);
        return host::PMRect{x, y, x + mPitchX - std::min(kGap, mPitchX / 6), y + mPitchY - std::min(kGap, mPitchY / 6)};
    }

  private:
    static constexpr double kLeft = 40, kTop = 40, kWidth = 520, kHeight = 720, kGap = 20, kPitch = 120;
    size_t mColumns = 1;
    double mPitchX = 0, mPitchY = 0;
};

// An empty library file of the store: files/Library<id>(<id>).indl.
bool MakeLibrary(const fs::path& file)
{
    host::Session session;
    std::wstring error;
    host::Library* library = host::Libraries::Open(file, false, error);
    return library && host::Libraries::Close(library) == host::kSuccess && fs::exists(file);
}

// With `previewPdf` the document's pages also go into that PDF, one page per page at the
// page's size (what the stand-in serves as the document's preview).
bool MakeDocument(const pt::ptree& document, const std::multimap<int, DemoEi>& eisOfPage, const fs::path& file,
                  const TextOverrides& overrides = {}, const fs::path& previewPdf = {})
{
    static const pt::ptree kNone;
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
    const bool isTemplate = document.get<std::string>("template", "false") == "true";
    const pt::ptree& layout = document.get_child("layout", kNone);
    if (document.get<std::string>("record", "false") == "true") {
        OvKdDocData record(doc); // written when it goes
        record.SetDocumentId(IntOf(document, "id"));
        record.SetKind(1);
        record.SetDocumentVersion(IntOf(document, "version"));
    }
    size_t index = 0;
    for (const auto& page : pages) {
        Page* hostPage = db->Get<Page>(hostPages.at(index++));
        if (!layout.empty()) {
            if (index == 1)
                for (const auto& frame : layout)
                    if (!MakeLayoutFrame(db, hostPage, frame.second, file.parent_path()))
                        return false;
            continue;
        }
        if (isTemplate) {
            UID frame = kInvalidUID;
            const PMRect bounds{40, 40, 560, 120};
            if (LayoutCmds::NewPageItem(UIDRef(db, hostPage->GetSpread()), kTextFrameBoss,
                                        hostPage->InnerToParent().Transform(bounds), ItemShape::kRectangle,
                                        &frame) != kSuccess ||
                TextCmds::NewStory(db, nullptr, frame) != kSuccess)
                return false;
            OvKdItemData(UIDRef(db, frame)).SetIsTemplate(true);
            continue;
        }
        auto [first, last] = eisOfPage.equal_range(IntOf(page.second, "id"));
        size_t frames = 0;
        for (auto it = first; it != last; ++it)
            frames += std::max<size_t>(it->second.frames.size(), 1);
        const FrameGrid grid(frames);
        size_t cell = 0;
        for (auto it = first; it != last; ++it) {
            const DemoEi& ei = it->second;
            if (ei.frames.empty() && !MakeFrame(db, hostPage, grid.Cell(cell++), ei.id, nullptr, overrides))
                return false;
            for (const DemoFrame& frame : ei.frames)
                if (!MakeFrame(db, hostPage, grid.Cell(cell++), ei.id, &frame, overrides))
                    return false;
        }
    }
    if (!previewPdf.empty() &&
        Output::ExportPDF(db, {}, previewPdf, PdfPresets::BuiltIn().front().settings) != kSuccess)
        return false;
    return session.SaveDocumentAs(db, file) == kSuccess && session.CloseDocument(db) == kSuccess;
}

// Packs the listed entries of `folder`, in list order, into the EI package `file`.
bool MakePackage(const fs::path& folder, const pt::ptree& entries, const fs::path& file)
{
    TernCompression archive(file.wstring());
    if (!archive.OpenForWrite())
        return false;
    bool written = true;
    for (const auto& entry : entries) {
        const std::string name = entry.second.get_value<std::string>();
        std::ifstream in(folder / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        written = written && in && archive.AddEntry(fs::path(name).wstring(), bytes.data(), bytes.size());
    }
    return archive.Close() && written;
}

// The thumbnails of the binaries that name a source file. The thumbnail maker writes into
// the local repository of the profile folder, so HOME is a scratch folder meanwhile.
bool MakeThumbnails(const pt::ptree& binaries, const fs::path& files)
{
    if (binaries.empty())
        return true;
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    const fs::path scratch = fs::temp_directory_path() / ("make-demo-thumbs-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    ::setenv("HOME", scratch.c_str(), 1);
    bool made = true;
    for (const auto& binary : binaries) {
        const std::string source = binary.second.get<std::string>("source", "");
        if (source.empty())
            continue;
        OvThumbCreator creator;
        made = creator.Create((files / source).wstring());
        if (made) {
            fs::copy_file(fs::path(creator.GetSmallPath()), files / binary.second.get<std::string>("small"),
                          fs::copy_options::overwrite_existing);
            fs::copy_file(fs::path(creator.GetMediumPath()), files / binary.second.get<std::string>("large"),
                          fs::copy_options::overwrite_existing);
        } else {
            std::fprintf(stderr, "make-demo-docs: thumbnails of binary %s not made\n",
                         binary.second.get<std::string>("id", "").c_str());
            break;
        }
    }
    if (home)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return made;
}

// The digital-asset palette's photos: each binary record with a "jpeg" colour gets its
// file, a 640 x 480 JPEG of that colour with a lighter band, so that the photos differ.
bool MakeDamPhotos(const pt::ptree& binaries, const fs::path& files)
{
    Magick::InitializeMagick(nullptr);
    for (const auto& binary : binaries) {
        const std::string colour = binary.second.get<std::string>("jpeg", "");
        if (colour.empty())
            continue;
        try {
            Magick::Image image(Magick::Geometry(640, 480), Magick::Color(colour));
            image.fillColor(Magick::Color("#f0f0e0"));
            image.draw(Magick::DrawableRectangle(0, 300, 639, 380));
            image.magick("JPEG");
            image.quality(85);
            image.write((files / binary.second.get<std::string>("file")).string());
        } catch (const Magick::Exception& e) {
            std::fprintf(stderr, "make-demo-docs: photo of binary %s not made: %s\n",
                         binary.second.get<std::string>("id", "").c_str(), e.what());
            return false;
        }
    }
    return true;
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
        if (!MakeThumbnails(tree.get_child("binaryRecords", pt::ptree()), out / "files"))
            return 1;
        if (!MakeDamPhotos(tree.get_child("dam.binaryRecords", pt::ptree()), out / "files") ||
            !MakeThumbnails(tree.get_child("dam.binaryRecords", pt::ptree()), out / "files"))
            return 1;
        std::multimap<int, DemoEi> eisOfPage;
        for (const auto& item : tree.get_child("eis")) {
            DemoEi ei;
            ei.id = IntOf(item.second, "id");
            if (auto frames = item.second.get_child_optional("frames"))
                for (const auto& f : *frames) {
                    DemoFrame frame;
                    frame.graphic = f.second.get<std::string>("kind", "text") == "graphic";
                    frame.node = IntOf(f.second, "node");
                    frame.tag = Utf8ToWide(f.second.get<std::string>("tag", ""));
                    frame.text = Utf8ToWide(f.second.get<std::string>("text", ""));
                    if (const std::string placed = f.second.get<std::string>("file", ""); !placed.empty())
                        frame.file = fs::absolute(out / "files" / placed);
                    ei.frames.push_back(frame);
                }
            eisOfPage.emplace(IntOf(item.second, "page"), ei);
        }
        const std::multimap<int, DemoEi> noEis;
        std::set<std::string> previews;
        if (const auto listed = tree.get_child_optional("previews"))
            for (const auto& id : *listed)
                previews.insert(id.second.get_value<std::string>());
        for (const auto& document : tree.get_child("documents")) {
            const fs::path file = out / "files" / document.second.get<std::string>("file");
            const std::string id = document.second.get<std::string>("id");
            const fs::path preview = previews.count(id) ? out / "files" / ("preview-" + id + ".pdf") : fs::path();
            if (!MakeDocument(document.second, eisOfPage, file, {}, preview)) {
                std::fprintf(stderr, "make-demo-docs: %s not made\n", file.c_str());
                return 1;
            }
            // An earlier version held by the store: the same pages, no EIs placed yet.
            if (auto versions = document.second.get_child_optional("versions"))
                for (const auto& version : *versions) {
                    const fs::path versionFile = out / "files" / version.second.get<std::string>("file");
                    if (!MakeDocument(document.second, noEis, versionFile)) {
                        std::fprintf(stderr, "make-demo-docs: %s not made\n", versionFile.c_str());
                        return 1;
                    }
                }
            // The next version: the same EIs placed, some of their texts rewritten.
            if (auto next = document.second.get_child_optional("next")) {
                TextOverrides overrides;
                // The default outlives the loop: a temporary one would end with get_child's call.
                const pt::ptree none;
                for (const auto& ei : next->get_child("eis", none))
                    for (const auto& text : ei.second.get_child("texts", none))
                        overrides[{IntOf(ei.second, "id"), std::stoi(text.first)}] =
                            Utf8ToWide(text.second.get_value<std::string>());
                const fs::path nextFile = out / "files" / next->get<std::string>("file");
                if (!MakeDocument(document.second, eisOfPage, nextFile, overrides)) {
                    std::fprintf(stderr, "make-demo-docs: %s not made\n", nextFile.c_str());
                    return 1;
                }
            }
        }
        // Document-styles documents: their pages, nothing placed.
        if (auto docStyles = tree.get_child_optional("docStyles"))
            for (const auto& styles : *docStyles) {
                const fs::path file = out / "files" / styles.second.get<std::string>("file");
                if (!MakeDocument(styles.second, noEis, file)) {
                    std::fprintf(stderr, "make-demo-docs: %s not made\n", file.c_str());
                    return 1;
                }
            }
        const pt::ptree noLibraries;
        for (const auto& library : tree.get_child("libraries", noLibraries)) {
            const std::string id = library.second.get_value<std::string>();
            const fs::path file = out / "files" / ("Library" + id + "(" + id + ").indl");
            if (!MakeLibrary(file)) {
                std::fprintf(stderr, "make-demo-docs: %s not made\n", file.c_str());
                return 1;
            }
        }
        if (auto editors = tree.get_child_optional("editorDocuments"))
            for (const auto& editor : *editors) {
                const fs::path file = out / "files" / editor.second.get<std::string>("file");
                if (!MakePackage(store / editor.second.get<std::string>("folder"), editor.second.get_child("entries"),
                                 file)) {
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
