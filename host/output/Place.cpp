/*
 * Puts outside files into page frames and keeps track of where they came from.
 * Place::PlaceFileInFrame and the calls in Links and FrameContent build commands; PlaceCmd,
 * LinkCmd and FitCmd do the changes when those commands are processed. Placing inspects the file,
 * makes a content item in the frame, then makes a DataLink that joins that item to a LinkResource
 * holding the file's URI, size and time. Later checks follow the same chain from content to link
 * to resource to file, and compare the recorded size and time with the disk. Lookups from an
 * object or resource back to its links go through a per-thread index that DataLink::Set has to
 * keep in step. RegisterPlaceClasses must run before the commands and classes here can be created.
 */
#include "output/Place.h"
#include "model/private/Fail.h"
#include "core/HostConstants.h"
#include "core/SessionServices.h"
#include "core/Utf8.h"

#include "output/Ghostscript.h"
#include "model/TextCmds.h"

#include <Magick++.h>
extern "C" {
#include <mupdf/fitz.h>
}

#include <algorithm>
#include <unordered_map>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>

namespace host {

namespace fs = std::filesystem;

namespace {
// The database's links in UID order, by object and by resource, built in one pass over its
// objects and kept while no link is made or deleted and nothing is undone or read in (its
// class change count): DataLink::Set adds its link under the object and resource it sets,
// and lookups skip entries a link has left. The host runs on one thread; each thread keeps
// its own.
struct LinkIndex {
    // Serial and change count identify the database state the lists were built from. One index is
    // held per thread, so using two databases in turn rebuilds it at each switch.
    uint64_t serial = 0;
    uint64_t changes = 0;
    std::vector<UID> links;
    std::unordered_map<UID, std::vector<UID>> byObject;
    // A link that moves from resource A to B stays listed under A as well. Readers of the two maps
    // therefore go through StillUnder and do not take a list as it stands.
    std::unordered_map<UID, std::vector<UID>> byResource;
};

thread_local LinkIndex gLinkIndex;

// Both values must match: the serial tells databases apart, the count tells states of one database
// apart.
bool IsCurrent(const LinkIndex& index, Database* db)
{
    return index.serial == db->GetSerial() && index.changes == db->ClassChangeCount(kDataLinkBoss);
}

// Adds `link` to a list in UID order, once.
void AddInOrder(std::vector<UID>& list, UID link)
{
    // The search for the first entry not below `link` gives both the insertion point and the
    // duplicate test. A link moved from A to B and back to A finds its old entry under A and is
    // not listed twice.
    const auto at = std::lower_bound(list.begin(), list.end(), link);
    if (at == list.end() || *at != link) list.insert(at, link);
}

// Returns a reference into the thread's index, so a later call for another database or after a
// link change overwrites what it refers to. The public functions hand out copies for that reason.
const LinkIndex& LinksOfDatabase(Database* db)
{
    LinkIndex& index = gLinkIndex;
    if (IsCurrent(index, db)) return index;
    index.links.clear();
    index.byObject.clear();
    index.byResource.clear();
    for (UID u : db->AllUIDs())
        if (db->GetClass(u) == kDataLinkBoss) {
            // The lists come out sorted because AllUIDs is walked in order; the binary search in
            // AddInOrder depends on that.
            index.links.push_back(u);
            if (const DataLink* link = db->Get<DataLink>(u)) {
                index.byObject[link->GetObject()].push_back(u);
                index.byResource[link->GetResource()].push_back(u);
            }
        }
    // The serial and count are stored after the lists are filled, so the index does not pass
    // IsCurrent while it is half built.
    index.serial = db->GetSerial();
    index.changes = db->ClassChangeCount(kDataLinkBoss);
    return index;
}

// The links listed under `key` whose `field` still is `key`, in UID order.
template <class Field>
std::vector<UID> StillUnder(Database* db, const std::unordered_map<UID, std::vector<UID>>& map, UID key, Field field)
{
    std::vector<UID> out;
    const auto it = map.find(key);
    if (it == map.end()) return out;
    // Each candidate is read again from the database: one that is gone gives null, and one that
    // now points elsewhere fails the comparison. Neither reaches the result.
    for (UID u : it->second)
        if (const DataLink* link = db->Get<DataLink>(u); link && (link->*field)() == key) out.push_back(u);
    return out;
}

// The links whose resource is `resource`, in UID order.
std::vector<UID> LinksUsing(Database* db, UID resource)
{
    return StillUnder(db, LinksOfDatabase(db).byResource, resource, &DataLink::GetResource);
}
} // namespace

namespace {


std::wstring Widen(const std::string& s) { return FromUtf8(s); }

void InitMagick()
{
    // The once flag lets InspectImage and ReadPixels both call this before touching an image, with
    // the setup and limits applied a single time per process.
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        // A decode past these fails instead of holding the main thread and the machine's
        // memory: pixels of one image, the pixel cache's heap, mapped files and disk.
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, Place::kMaxImagePixels);
        // The shift is done in 64 bits because 2048 << 20 is 2^31, one more than a 32-bit int can
        // hold. The memory and map limits are 2 GiB each, the disk limit 4 GiB.
        MagickLib::SetMagickResourceLimit(MagickLib::MemoryResource, MagickLib::magick_int64_t{2048} << 20);
        MagickLib::SetMagickResourceLimit(MagickLib::MapResource, MagickLib::magick_int64_t{2048} << 20);
        MagickLib::SetMagickResourceLimit(MagickLib::DiskResource, MagickLib::magick_int64_t{4096} << 20);
    });
}

std::string ReadHead(const fs::path& file, size_t n)
{
    std::ifstream in(file, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    // A file shorter than n gives a shorter string, and one that cannot be opened gives an empty
    // one, so callers must not assume n bytes.
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

// Both outputs are written after both queries have succeeded, so on failure the caller's values
// stay as they were. The time is a raw tick count of the file clock, fit for comparing with
// another stamp but not for showing as a date.
bool Stamp(const fs::path& file, int64_t& size, int64_t& time)
{
    std::error_code ec;
    auto sz = fs::file_size(file, ec);
    if (ec) return false;
    auto t = fs::last_write_time(file, ec);
    if (ec) return false;
    size = static_cast<int64_t>(sz);
    time = static_cast<int64_t>(t.time_since_epoch().count());
    return true;
}

// Reads one page's size with a MuPDF context made for this call and dropped at the end. `page`
// counts from 0, so a 3-page file accepts 0 to 2. The other file kinds have no page argument.
bool InspectPDF(const fs::path& file, int32_t page, PlacedInfo& info, std::wstring& error)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx) return false;
    // The result is carried in a flag because a return inside fz_try would skip MuPDF's own
    // unwinding of its exception stack.
    bool ok = false;
    fz_document* doc = nullptr;
    fz_page* pg = nullptr;
    fz_try(ctx)
    {
        fz_register_document_handlers(ctx);
        doc = fz_open_document(ctx, file.c_str());
        info.pageCount = fz_count_pages(ctx, doc);
        // The throw jumps to fz_always and then fz_catch, so a bad page number takes the same
        // cleanup and message path as an unreadable file.
        if (page < 0 || page >= info.pageCount) fz_throw(ctx, FZ_ERROR_GENERIC, "page out of range");
        pg = fz_load_page(ctx, doc, page);
        fz_rect r = fz_bound_page(ctx, pg);
        info.kind = ContentKind::kPDF;
        info.format = "PDF";
        info.page = page;
        // The page box is moved to the origin: bounds from (10, 20) to (605, 862) become (0, 0,
        // 595, 842). PlaceCmd relies on this when it positions content by translation alone.
        info.box = {0, 0, r.x1 - r.x0, r.y1 - r.y0};
        info.width = info.height = 0;
        ok = true;
    }
    fz_always(ctx)
    {
        fz_drop_page(ctx, pg);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) { error = L"Cannot read the PDF file: " + Widen(fz_caught_message(ctx)); }
    fz_drop_context(ctx);
    return ok;
}

bool InspectEPS(const fs::path& file, PlacedInfo& info, std::wstring& error)
{
    EPSBounds b;
    if (!ReadEPSBounds(file, b)) {
        error = L"The EPS file has no bounding box.";
        return false;
    }
    info.kind = ContentKind::kEPS;
    info.format = "EPS";
    // As with PDF pages, the box keeps its size but starts at the origin.
    info.box = {0, 0, b.x1 - b.x0, b.y1 - b.y0};
    return true;
}

// Works in two steps, a cheap look at the header and then a full decode. Size, resolution, colour
// space and sample count all come from the decoded image.
bool InspectImage(const fs::path& file, PlacedInfo& info, std::wstring& error)
{
    InitMagick();
    try {
        // The size from the header first: an image over the bound is never decoded.
        Magick::Image header;
        // Quiet mode keeps Magick++ warnings from being thrown, so a file with minor oddities can
        // still be placed.
        header.quiet(true);
        try {
            header.ping(file.string());
        } catch (const Magick::Exception& e) {
            // Some coders apply the pixel limit to the header already.
            if (std::string(e.what()).find("resource limit") == std::string::npos) throw;
            // This message is given here because the rethrow above is for other errors, which the
            // outer handlers word differently.
            error = L"The image is too large to place: " + Widen(e.what());
            return false;
        }
        // Multiplied in 64 bits, since the product of two ordinary image sides can exceed 32 bits:
        // 70000 x 70000 is 4.9 billion.
        const int64_t pixels = static_cast<int64_t>(header.columns()) * static_cast<int64_t>(header.rows());
        if (pixels > Place::kMaxImagePixels) {
            error = L"The image is too large to place: " + std::to_wstring(header.columns()) + L" x " +
                    std::to_wstring(header.rows()) + L" pixels (at most " + std::to_wstring(Place::kMaxImagePixels) +
                    L" pixels).";
            return false;
        }
        Magick::Image img;
        img.quiet(true);
        // A full read: the colour type of some formats is known only from the pixels.
        img.read(file.string());
        info.kind = ContentKind::kImage;
        info.format = img.magick();
        info.width = static_cast<int32_t>(img.columns());
        info.height = static_cast<int32_t>(img.rows());
        double xr = img.xResolution(), yr = img.yResolution();
        if (img.resolutionUnits() == Magick::PixelsPerCentimeterResolution) {
            // Files that store dots per metre give values such as 299.9994 for 300 or
            // 71.98 for 72: a tenth of a pixel per inch is as exact as they are.
            xr = std::round(xr * 25.4) / 10.0;
            yr = std::round(yr * 25.4) / 10.0;
        }
        // A missing or zero resolution becomes 72, which makes one pixel one point and keeps the
        // division for the box below from dividing by zero.
        info.xres = xr > 0 ? xr : 72;
        info.yres = yr > 0 ? yr : 72;
        // Counts colour channels without alpha. Three holds for RGB and Lab; the CMYK, gray and
        // palette cases lower or raise it.
        int32_t colorSamples = 3;
        switch (img.colorSpace()) {
        case Magick::CMYKColorspace:
            info.colorSpace = kImageCMYK;
            colorSamples = 4;
            break;
        case Magick::LABColorspace:
            info.colorSpace = kImageLab;
            break;
        default:
            // Gray and bilevel images are recognised by their type, not by the colour space the
            // library reports, so they are recorded with one sample instead of three.
            if (img.type() == Magick::GrayscaleType || img.type() == Magick::GrayscaleMatteType ||
                img.type() == Magick::BilevelType) {
                info.colorSpace = kImageGray;
                colorSamples = 1;
            } else {
                info.colorSpace = kImageRGB;
            }
        }
        info.alpha = img.matte();
        info.bitsPerSample = static_cast<int32_t>(img.depth());
        // Needs both a colour map and a palette type. A gray image with a colour map was classed
        // as gray above and gets no palette size.
        if (img.classType() == Magick::PseudoClass && info.colorSpace == kImageRGB &&
            (img.type() == Magick::PaletteType || img.type() == Magick::PaletteMatteType)) {
            info.paletteSize = static_cast<int32_t>(img.colorMapSize());
            colorSamples = 1; // the index
        }
        // Alpha counts as one more sample: CMYK with alpha gives 5, gray without alpha gives 1, a
        // palette image with alpha gives 2.
        info.samples = colorSamples + (info.alpha ? 1 : 0);
        // Pixels become points through the resolution: 600 pixels at 300 per inch are 600 * 72 /
        // 300 = 144 points. The axes are converted separately, so unequal resolutions keep their
        // proportions.
        info.box = {0, 0, info.width * 72.0 / info.xres, info.height * 72.0 / info.yres};
        return info.width > 0 && info.height > 0;
    } catch (const Magick::ErrorResourceLimit& e) {
        error = L"The image is too large to place: " + Widen(e.what());
        return false;
    } catch (const std::exception& e) {
        error = L"Cannot read the image: " + Widen(e.what());
        return false;
    }
}

// Holds what inspection found plus the UID of the link, stored on the content item itself. The
// link points back at the item through DataLink's object, so the two must be set together, as
// PlaceCmd does.
class PlacedContent : public CPMUnknown<IPlacedContent> {
public:
    using CPMUnknown<IPlacedContent>::CPMUnknown;
    const PlacedInfo& Info() const override { return mInfo; }
    UID Link() const override { return mLink; }
    void Set(const PlacedInfo& info, UID link) override
    {
        // Setting equal values returns before PreDirty, so nothing is marked changed. The setters
        // that do write call PreDirty first and assign afterwards.
        if (info == mInfo && link == mLink) return;
        PreDirty();
        mInfo = info;
        mLink = link;
    }
    PlacedInfo mInfo;
    UID mLink = kInvalidUID;
};

PageItem* Item(Database* db, UID uid) { return db ? db->Get<PageItem>(uid) : nullptr; }

// Reads a text file as UTF-8 (invalid bytes as U+FFFD); line ends become paragraph ends.
std::wstring ReadText(const fs::path& file, bool& ok)
{
    std::ifstream in(file, std::ios::binary);
    // Success means the file could be opened. An empty file is valid and gives an empty text.
    ok = static_cast<bool>(in);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A leading UTF-8 byte order mark is dropped so that it does not become the first character of
    // the story.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    std::wstring out;
    for (size_t i = 0; i < bytes.size();) {
        // The top bits of the first byte give the length and the first payload bits. For E2 82 AC
        // the start is 2; adding six bits twice gives 0x82 and then 0x20AC, the euro sign. A byte
        // that fits no pattern keeps U+FFFD and length 1.
        auto c = static_cast<unsigned char>(bytes[i]);
        char32_t cp = 0xFFFD;
        size_t n = 1;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 6) n = 2, cp = c & 0x1F;
        else if ((c >> 4) == 14) n = 3, cp = c & 0x0F;
        else if ((c >> 3) == 30) n = 4, cp = c & 0x07;
        if (n > 1) {
            // A sequence cut off by the end of the file consumes one byte, so the bytes after it
            // are still decoded in their own right.
            if (i + n > bytes.size()) { cp = 0xFFFD; n = 1; }
            else {
                for (size_t k = 1; k < n; ++k) {
                    auto cc = static_cast<unsigned char>(bytes[i + k]);
                    // A wrong continuation byte is not swallowed: n falls back to 1, and that byte
                    // is read next as a possible start. A broken lead byte before "A" gives U+FFFD
                    // and then "A".
                    if ((cc >> 6) != 2) { cp = 0xFFFD; n = 1; break; }
                    cp = (cp << 6) | (cc & 0x3F);
                }
                if (n > 1 && cp > 0x10FFFF) cp = 0xFFFD;
            }
        }
        i += n;
        if (cp == '\r') {
            // CR LF is taken as a pair so that it makes one paragraph end; the LF branch below
            // would otherwise add a second, empty paragraph.
            if (i < bytes.size() && bytes[i] == '\n') ++i;
            out.push_back(L'\r');
        } else if (cp == '\n') {
            out.push_back(L'\r');
        } else {
            out.push_back(static_cast<wchar_t>(cp));
        }
    }
    return out;
}

// Goes by the extension alone, ignoring case, without looking at the contents. Both Place::Inspect
// and the text frame branch of PlaceCmd use it, so they agree on what a text file is.
bool IsTextFile(const fs::path& file)
{
    std::string ext = file.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".txt" || ext == ".text";
}

ClassID ContentClass(ContentKind k)
{
    switch (k) {
    case ContentKind::kPDF: return kPlacedPDFItemBoss;
    case ContentKind::kEPS: return kEPSItemBoss;
    default: return kImageItemBoss;
    }
}

// A new link and resource for `content`; the resource records the file's stamp.
UID NewLink(Database* db, UID content, const fs::path& file, const std::string& format)
{
    // The resource is filled before the link refers to it. If the stamp cannot be read the link is
    // still made, with the resource's initial stamp left in place.
    UID res = db->NewUID(kLinkResourceBoss);
    auto* r = db->Get<LinkResource>(res);
    r->Set(LinkUtils::FileToURI(file), format);
    if (format == "EPS") r->SetFileTypeCode(kEPSFileTypeCode);
    int64_t size = 0, time = 0;
    if (Stamp(file, size, time)) r->SetStamp(size, time);
    UID link = db->NewUID(kDataLinkBoss);
    db->Get<DataLink>(link)->Set(content, res);
    return link;
}

// Fills one frame with one file. A text frame gets the file's text in its story; other frames get
// a new content item and link. The item list is an output here: the story or the new content item.
struct PlaceCmd : Command {
    using Command::Command;
    void Do() override
    {
        Database* db = GetTarget();
        UID frameUid = Data().GetOr<UIDRef>(IID_IUIDDATA, {}).uid;
        const fs::path file = PathFromWide(Data().GetOr<std::wstring>(IID_ISTRINGDATA, {}));
        PageItem* frame = Item(db, frameUid);
        // Groups cannot hold content, and placed content cannot itself be a frame. The lock is
        // tested next, before the disk is touched.
        if (!frame || frame->IsGroup() || frame->IsPlacedContent()) return Fail(kInvalidItemError);
        if (frame->IsLocked()) return Fail(kItemLockedError);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) return Fail(kFileNotFoundError, L"File not found: " + WideFromPath(file));
        if (frame->IsTextFrame()) {
            if (!IsTextFile(file)) return Fail(kFailure, L"A text frame takes text files only.");
            bool ok = false;
            std::wstring text = ReadText(file, ok);
            UID story = TextModel::StoryOfFrame(db, frameUid);
            Story* s = TextModel::GetStory(db, story);
            if (!ok || !s) return Fail(kFileIOError);
            // The range from 0 to the full length replaces the whole story, including text that
            // runs through other frames of the same story.
            if (ErrorCode e = TextCmds::ReplaceText(UIDRef(db, story), 0, s->TextLength(), text)) return Fail(e);
            SetItemList(UIDList(UIDRef(db, story)));
            return;
        }
        PlacedInfo info;
        std::wstring error;
        // Inspection comes before the old children are deleted, so an unreadable file leaves the
        // frame's content alone.
        if (!Place::Inspect(file, info, error)) return Fail(kFailure, error);
        if (info.kind == ContentKind::kPDF) {
            int32_t page = static_cast<int32_t>(Data().GetOr<int64_t>(IID_IINTDATA, 0));
            // Place::Inspect has read page 0, so another page needs a second pass to get its own
            // box. A page beyond the end fails here, again before anything is deleted.
            if (page != 0 && !InspectPDF(file, page, info, error)) return Fail(kFailure, error);
        }
        if (info.kind == ContentKind::kText) return Fail(kFailure, L"A graphic frame takes no text file.");
        // The loop runs over a copy of the child list because deleting an item changes the list it
        // would be walking.
        for (UID c : std::vector<UID>(frame->Children())) LayoutOps::DeleteItemTree(db, c);
        UID content = db->NewUID(ContentClass(info.kind));
        auto* item = Item(db, content);
        item->Init(frameUid, info.box, ItemShape::kNone, {});
        PMRect fb = frame->InnerBounds();
        // The content box starts at the origin, so moving it by the frame's left and top lines up
        // the top-left corners. The content is not scaled; FitCmd does that as a separate command.
        item->SetInnerToParent(PMMatrix::Translation(fb.left, fb.top));
        frame->InsertChild(content, -1);
        // Ovals and polygons keep their outline and act as masks of that shape; a frame of another
        // shape becomes a plain graphic frame.
        if (frame->Shape() != ItemShape::kGraphicFrame && frame->Shape() != ItemShape::kOval &&
            frame->Shape() != ItemShape::kPolygon)
            frame->SetShape(ItemShape::kGraphicFrame);
        // The link is made after the content because it records the content's UID, and before Set
        // because the content records the link's UID in turn.
        UID link = NewLink(db, content, fs::absolute(file), info.format);
        InterfacePtr<IPlacedContent>(db, content, IID_IPLACEDCONTENT)->Set(info, link);
        SetItemList(UIDList(UIDRef(db, content)));
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override
    {
        return {{kItemsCreatedChange, IID_IPAGEITEM_CHANGES}, {GetCommandClass(), IID_IHIERARCHY},
                {GetCommandClass(), IID_ILINKMANAGER}};
    }
};

// Serves relink, embed and update, told apart by the command's class. It works on the first item
// of the list and ignores further ones.
struct LinkCmd : Command {
    using Command::Command;
    void Do() override
    {
        Database* db = GetTarget();
        UID linkUid = GetItemList().empty() ? kInvalidUID : GetItemList()[0];
        DataLink* link = Links::GetLink(db, linkUid);
        LinkResource* res = link ? Links::GetResource(db, link->GetResource()) : nullptr;
        if (!res) return Fail(kInvalidItemError);
        if (GetCommandClass() == kRelinkCmdBoss) {
            std::wstring uri = Data().GetOr<std::wstring>(IID_ISTRINGDATA, {});
            // The URI is tested before a resource is created. The test is on its form; whether the
            // file exists shows up in RefreshState afterwards.
            if (LinkUtils::URIToFile(uri).empty()) return Fail(kFailure, L"Not a file URI.");
            // A new resource is made instead of changing the old one, since other links may share
            // it and should keep their file. Format and type code are carried over.
            UID newRes = db->NewUID(kLinkResourceBoss);
            db->Get<LinkResource>(newRes)->Set(uri, res->GetFormat());
            db->Get<LinkResource>(newRes)->SetFileTypeCode(res->GetFileTypeCode());
            UID old = link->GetResource();
            link->Set(link->GetObject(), newRes);
            // The link has already been moved, so it no longer counts as a user of the old
            // resource. With two links sharing it the old one stays; with one it is deleted.
            if (LinksUsing(db, old).empty()) db->DeleteUID(old);
            Links::RefreshState(db, newRes);
            return;
        }
        if (GetCommandClass() == kEmbedLinkCmdBoss) {
            res->SetEmbedded(true);
            // Run after the flag is set, this makes the resource available and its links normal
            // even when the file is gone.
            Links::RefreshState(db, link->GetResource());
            return;
        }
        // Update: read the file again.
        fs::path file = LinkUtils::URIToFile(res->GetURI());
        // Tests for a missing file before the content is touched, and records that state on the
        // resource and its links as it does so.
        if (Links::RefreshState(db, link->GetResource()) == ResourceState::kMissing) return Fail(kFileNotFoundError);
        InterfacePtr<IPlacedContent> content(db, link->GetObject(), IID_IPLACEDCONTENT);
        if (content) {
            PlacedInfo info;
            std::wstring error;
            if (!Place::Inspect(file, info, error)) return Fail(kFailure, error);
            // Inspect described page 0, so the page in use is read again. If the new file has too
            // few pages for it, the content falls back to the first page: page 4 of a file cut to
            // 3 pages becomes page 0.
            if (info.kind == ContentKind::kPDF && content->Info().page < info.pageCount)
                InspectPDF(file, content->Info().page, info, error);
            content->Set(info, linkUid);
            // The inner box follows the new file, while the item's matrix is left alone, so its
            // scale and position set earlier still apply.
            if (auto* item = Item(db, link->GetObject())) item->SetInnerBounds(info.box);
        }
        int64_t size = 0, time = 0;
        Stamp(file, size, time);
        res->SetStamp(size, time);
        res->SetState(ResourceState::kAvailable);
        link->SetStatus(LinkStatus::kNormal);
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override
    {
        return {{GetCommandClass(), IID_ILINKMANAGER}};
    }
};

// Has two uses, chosen by whether a matrix was supplied: with one, the listed items are contents
// and take it as it is; without one, they are frames whose first child is fitted.
struct FitCmd : Command {
    using Command::Command;
    void Do() override
    {
        Database* db = GetTarget();
        const PMMatrix* set = Data().Get<PMMatrix>(IID_IMATRIXDATA);
        auto mode = static_cast<FitMode>(Data().GetOr<int64_t>(IID_IINTDATA, 0));
        for (UID uid : GetItemList()) {
            if (set) {
                PageItem* content = Item(db, uid);
                if (!content) return Fail(kInvalidItemError);
                content->SetInnerToParent(*set);
                continue;
            }
            PageItem* frame = Item(db, uid);
            if (!frame) return Fail(kInvalidItemError);
            PageItem* content = Item(db, Place::ContentOf(db, uid));
            // An empty frame is passed over, so a selection of filled and empty frames can be
            // fitted together.
            if (!content) continue;
            PMRect fb = frame->InnerBounds(), cb = content->InnerBounds();
            // A box without area would make the scale a division by zero.
            if (cb.IsEmpty() || fb.IsEmpty()) continue;
            // For a 200 x 100 frame and 400 x 400 content, sx is 0.5 and sy 0.25. Proportional
            // fitting takes 0.25 and gives 100 x 100 inside the frame; filling takes 0.5 and gives
            // 200 x 200, cropped by the frame. The remaining mode keeps both and stretches to 200
            // x 100.
            double sx = fb.Width() / cb.Width(), sy = fb.Height() / cb.Height();
            if (mode == FitMode::kClearTransform || mode == FitMode::kCentre) sx = sy = 1;
            else if (mode == FitMode::kProportionally) sx = sy = std::min(sx, sy);
            else if (mode == FitMode::kFillProportionally) sx = sy = std::max(sx, sy);
            double w = cb.Width() * sx, h = cb.Height() * sy;
            double x = fb.left, y = fb.top;
            // Centring splits the leftover space, which is negative when content is larger: height
            // 200 in a frame of 100 shifts up by 50. Clearing the transform stays at the top-left
            // corner.
            if (mode != FitMode::kClearTransform) {
                x += (fb.Width() - w) / 2;
                y += (fb.Height() - h) / 2;
            }
            // Read left to right: the content's corner goes to the origin, is scaled there, then
            // moved to (x, y). Scaling before the first move would scale the corner's offset as
            // well.
            content->SetInnerToParent(PMMatrix::Translation(-cb.left, -cb.top) * PMMatrix::Scale(sx, sy) *
                                      PMMatrix::Translation(x, y));
        }
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override
    {
        return {{GetCommandClass(), IID_IGEOMETRY}};
    }
};

template <class T>
void RegisterCmd(ObjectModel& om, ClassID cls, uint32_t impl)
{
    // The object travels as IPMUnknown, so the delete function goes back through ICommand to T,
    // the reverse of the casts at creation, to reach the pointer that was allocated.
    om.RegisterImplementation({ImplementationID(impl),
                               [](HostObject* b) -> IPMUnknown* { return static_cast<ICommand*>(new T(b)); },
                               [](IPMUnknown* p) { delete static_cast<T*>(static_cast<ICommand*>(p)); }, nullptr,
                               nullptr, PluginID()});
    om.RegisterBuiltinClass(cls, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(impl)}});
}

} // namespace

// ---- PlacedInfo, resources, links

void PlacedInfo::Xfer(HostStream& s)
{
    // The enum passes through a 32-bit integer; the assignment after it matters when reading and
    // changes nothing when writing.
    int32_t k = static_cast<int32_t>(kind);
    s.XferInt(k);
    kind = static_cast<ContentKind>(k);
    s.XferString(format);
    s.XferInt(width);
    s.XferInt(height);
    s.XferDouble(xres);
    s.XferDouble(yres);
    s.XferInt(colorSpace);
    s.XferInt(samples);
    s.XferBool(alpha);
    s.XferInt(page);
    s.XferInt(pageCount);
    box.Xfer(s);
}

// Kept apart from Xfer because the link's UID is stored between the two. Data that ends before
// these fields leaves them at their present values.
void PlacedInfo::XferAdded(HostStream& s)
{
    if (s.IsReading() && s.Remaining() == 0) return;
    s.XferInt(bitsPerSample);
    s.XferInt(paletteSize);
}

// Replaces URI and format but leaves stamp, state and embedding alone; a caller that wants a
// matching stamp sets it separately, as NewLink does.
void LinkResource::Set(const std::wstring& uri, const std::string& format)
{
    PreDirty();
    mURI = uri;
    mFormat = format;
}

void LinkResource::SetState(ResourceState s)
{
    if (s == mState) return;
    PreDirty();
    mState = s;
}

void LinkResource::SetEmbedded(bool embedded)
{
    if (embedded == mEmbedded) return;
    PreDirty();
    mEmbedded = embedded;
}

void LinkResource::SetFileTypeCode(int32_t c)
{
    PreDirty();
    mTypeCode = c;
}

// RefreshState compares against these values, so setting them declares the file's present contents
// to be the ones in use.
void LinkResource::SetStamp(int64_t size, int64_t time)
{
    PreDirty();
    mSize = size;
    mTime = time;
}

void LinkResource::XferOwn(HostStream& s)
{
    s.XferWString(mURI);
    s.XferString(mFormat);
    int32_t st = static_cast<int32_t>(mState);
    s.XferInt(st);
    mState = static_cast<ResourceState>(st);
    s.XferInt(mTypeCode);
    s.XferInt(mSize);
    s.XferInt(mTime);
    // Stored last: documents written before embedding existed read not embedded.
    if (s.IsReading() && s.Remaining() == 0) {
        mEmbedded = false;
        return;
    }
    s.XferBool(mEmbedded);
}

// An index that is current gets the new entries at once. A stale one is left, since the next
// lookup rebuilds it from the links themselves. Code that changed mObject or mResource elsewhere
// would leave links missing from lookups.
void DataLink::Set(UID object, UID resource)
{
    PreDirty();
    mObject = object;
    mResource = resource;
    Database* db = GetDataBase();
    if (db && IsCurrent(gLinkIndex, db)) {
        AddInOrder(gLinkIndex.byObject[object], GetUID());
        AddInOrder(gLinkIndex.byResource[resource], GetUID());
    }
}

void DataLink::SetStatus(LinkStatus s)
{
    if (s == mStatus) return;
    PreDirty();
    mStatus = s;
}

void DataLink::XferOwn(HostStream& s)
{
    s.XferInt(mObject);
    s.XferInt(mResource);
    int32_t st = static_cast<int32_t>(mStatus);
    s.XferInt(st);
    mStatus = static_cast<LinkStatus>(st);
}

// ---- LinkUtils

std::wstring LinkUtils::FileToURI(const fs::path& file)
{
    if (file.empty()) return {};
    std::string p = fs::absolute(file).lexically_normal().string(), out = "file://";
    static const char* hex = "0123456789ABCDEF";
    // Iterating as unsigned char keeps bytes from 0x80 up positive, so c >> 4 stays between 0 and
    // 15 as an index into the digits.
    for (unsigned char c : p) {
        if (std::isalnum(c) || std::strchr("-._~/", c)) out.push_back(static_cast<char>(c));
        else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return Widen(out);
}

fs::path LinkUtils::URIToFile(const std::wstring& uri)
{
    const std::wstring scheme = L"file://";
    if (uri.compare(0, scheme.size(), scheme) != 0) return {};
    std::string bytes;
    for (size_t i = scheme.size(); i < uri.size(); ++i) {
        wchar_t c = uri[i];
        // A percent sign without two hex digits after it is kept as a plain character. In "%41" at
        // the very end, i + 2 is the last index and still passes.
        if (c == L'%' && i + 2 < uri.size() && std::iswxdigit(uri[i + 1]) && std::iswxdigit(uri[i + 2])) {
            bytes.push_back(static_cast<char>(std::stoi(std::string{static_cast<char>(uri[i + 1]), static_cast<char>(uri[i + 2])}, nullptr, 16)));
            i += 2;
        } else if (c < 0x80) {
            bytes.push_back(static_cast<char>(c));
        } else {
            return {}; // not encoded
        }
    }
    if (bytes.empty() || bytes[0] != '/') return {};
    return fs::path(bytes);
}

// ---- Links


std::vector<UID> Links::AllLinks(Database* db)
{
    if (!db) return {};
    // This list needs no filtering, because moving a link to another object or resource does not
    // change which links exist.
    return LinksOfDatabase(db).links;
}

std::vector<UID> Links::LinksOf(Database* db, UID object)
{
    if (!db) return {};
    return StillUnder(db, LinksOfDatabase(db).byObject, object, &DataLink::GetObject);
}

DataLink* Links::GetLink(Database* db, UID link) { return db ? db->Get<DataLink>(link) : nullptr; }
LinkResource* Links::GetResource(Database* db, UID res) { return db ? db->Get<LinkResource>(res) : nullptr; }

// Follows content to link to resource to URI; a break at any step gives an empty path.
fs::path Links::FileOf(Database* db, UID content)
{
    InterfacePtr<IPlacedContent> pc(db, content, IID_IPLACEDCONTENT);
    DataLink* link = pc ? GetLink(db, pc->Link()) : nullptr;
    LinkResource* res = link ? GetResource(db, link->GetResource()) : nullptr;
    return res ? LinkUtils::URIToFile(res->GetURI()) : fs::path();
}

// Compares the resource with the disk and writes the outcome to it and to its links. The stamp
// itself is not changed, so a modified file stays modified until an update records a new one. A
// UID that is no resource gives kMissing and writes nothing.
ResourceState Links::RefreshState(Database* db, UID resource)
{
    LinkResource* res = GetResource(db, resource);
    if (!res) return ResourceState::kMissing;
    int64_t size = 0, time = 0;
    fs::path file = LinkUtils::URIToFile(res->GetURI());
    ResourceState state = ResourceState::kAvailable;
    if (res->IsEmbedded()) state = ResourceState::kAvailable; // the data is in the document
    else if (file.empty() || !Stamp(file, size, time)) state = ResourceState::kMissing;
    else if (size != res->StampSize() || time != res->StampTime()) state = ResourceState::kModified;
    res->SetState(state);
    // A resource can serve several links, so the state goes to each of them, translated into the
    // link's own status values.
    for (UID l : LinksUsing(db, resource)) {
        DataLink* link = GetLink(db, l);
        link->SetStatus(state == ResourceState::kMissing    ? LinkStatus::kMissing
                        : state == ResourceState::kModified ? LinkStatus::kOutOfDate
                                                            : LinkStatus::kNormal);
    }
    return state;
}

bool Links::IsEmbedded(Database* db, UID content)
{
    InterfacePtr<IPlacedContent> pc(db, content, IID_IPLACEDCONTENT);
    DataLink* link = pc ? GetLink(db, pc->Link()) : nullptr;
    LinkResource* res = link ? GetResource(db, link->GetResource()) : nullptr;
    return res && res->IsEmbedded();
}

ErrorCode Links::Embed(const UIDRef& link)
{
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kEmbedLinkCmdBoss);
    if (!cmd) return kFailure;
    cmd->SetItemList(UIDList(link));
    return CmdUtils::ProcessCommand(cmd.get());
}

bool Links::IsRelinkable(Database* db, UID link) { return GetLink(db, link) != nullptr; }

// Reads the stored status without going to the disk, so it is as fresh as the last RefreshState. A
// missing file does not count as updatable.
bool Links::IsUpdatable(Database* db, UID link)
{
    DataLink* l = GetLink(db, link);
    return l && l->GetStatus() == LinkStatus::kOutOfDate;
}

ErrorCode Links::Update(const UIDRef& link)
{
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kUpdateLinkCmdBoss);
    if (!cmd) return kFailure;
    cmd->SetItemList(UIDList(link));
    if (ErrorCode e = CmdUtils::ProcessCommand(cmd.get())) return e;
    // The signal goes out after the command has succeeded, so listeners see the new content. With
    // no session services the update still counts as a success.
    if (SessionServices* services = SessionServices::Get())
        services->SignalLinks(kAfterUpdateLinkSignal, link.db, {link.uid});
    return kSuccess;
}

ErrorCode Links::Relink(const UIDRef& link, const std::wstring& uri, UID* result)
{
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kRelinkCmdBoss);
    if (!cmd) return kFailure;
    cmd->SetItemList(UIDList(link));
    cmd->Data().Set<std::wstring>(IID_ISTRINGDATA, uri);
    ErrorCode e = CmdUtils::ProcessCommand(cmd.get());
    // Relinking swaps the resource under the same link, so the resulting UID is the one passed in.
    if (!e && result) *result = link.uid;
    return e;
}

// ---- Place

bool Place::Inspect(const fs::path& file, PlacedInfo& info, std::wstring& error)
{
    // Resetting first keeps fields of an earlier file, such as a page count or palette size, out
    // of the new result.
    info = {};
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = L"File not found: " + WideFromPath(file);
        return false;
    }
    // The extension is tested before the contents, so a .txt file that begins with "%PDF-" is
    // still text.
    if (IsTextFile(file)) {
        info.kind = ContentKind::kText;
        info.format = "TEXT";
        return true;
    }
    std::string head = ReadHead(file, 64);
    if (head.compare(0, 5, "%PDF-") == 0) return InspectPDF(file, 0, info, error);
    // Plain PostScript without "EPSF" in the 64 bytes read falls through to InspectImage.
    // Comparing a head shorter than the pattern is valid and simply fails to match.
    if (head.compare(0, 4, "\xC5\xD0\xD3\xC6") == 0 ||
        (head.compare(0, 4, "%!PS") == 0 && head.find("EPSF") != std::string::npos))
        return InspectEPS(file, info, error);
    return InspectImage(file, info, error);
}

ErrorCode Place::PlaceFileInFrame(Database* db, const fs::path& file, UID frame, UID* content, int32_t pdfPage)
{
    if (!db) return kFailure;
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kPlaceFileCmdBoss);
    if (!cmd) return kFailure;
    // The frame travels as data and the item list is left for the command's output, so the
    // database is named as target directly.
    cmd->SetTarget(db);
    cmd->Data().Set<UIDRef>(IID_IUIDDATA, UIDRef(db, frame));
    cmd->Data().Set<std::wstring>(IID_ISTRINGDATA, WideFromPath(file));
    cmd->Data().Set<int64_t>(IID_IINTDATA, pdfPage);
    ErrorCode e = CmdUtils::ProcessCommand(cmd.get());
    // For a text frame this is the UID of the story, not of a content item.
    if (!e && content) *content = cmd->GetItemList().empty() ? kInvalidUID : cmd->GetItemList()[0];
    return e;
}

// Takes the first child as the content; PlaceCmd clears a frame before inserting, so a filled
// frame has one.
UID Place::ContentOf(Database* db, UID frame)
{
    PageItem* f = Item(db, frame);
    return f && !f->Children().empty() ? f->Children().front() : kInvalidUID;
}

const PlacedInfo* Place::InfoOf(Database* db, UID content)
{
    InterfacePtr<IPlacedContent> pc(db, content, IID_IPLACEDCONTENT);
    return pc ? &pc->Info() : nullptr; // the object keeps the implementation alive
}

bool Place::ReadPixels(Database* db, UID content, PixelBuffer& out, std::wstring* error)
{
    const PlacedInfo* info = InfoOf(db, content);
    // Four channels when the placed image has alpha, three otherwise, also when there is no info;
    // the longer overload then reports the error.
    return ReadPixels(db, content, info && info->alpha ? 4 : 3, out, error);
}

std::map<int32_t, int32_t> Place::ImageAttributes(Database* db, UID content)
{
    const PlacedInfo* info = InfoOf(db, content);
    if (!info || info->kind != ContentKind::kImage) return {};
    // Resolutions are given in 16.16 fixed point: 72 becomes 72 * 65536 = 4718592.
    auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); };
    std::map<int32_t, int32_t> out{{kImageAttrWidth, info->width},
                                   {kImageAttrHeight, info->height},
                                   {kImageAttrBitsPerSample, info->bitsPerSample},
                                   {kImageAttrColorSpace, info->colorSpace},
                                   {kImageAttrSamplesPerPixel, info->samples},
                                   {kImageAttrXResolution, fixed(info->xres)},
                                   {kImageAttrYResolution, fixed(info->yres)}};
    // The palette entry is left out when there is no palette, so its presence tells the caller
    // that the image is indexed.
    if (info->paletteSize > 0) out[kImageAttrPalette] = info->paletteSize;
    return out;
}

// Decodes the linked file afresh. Width and height come from that file and the resolution from the
// recorded info, so they can disagree if the file changed since it was placed or updated.
bool Place::ReadPixels(Database* db, UID content, int32_t channels, PixelBuffer& out, std::wstring* error)
{
    const PlacedInfo* info = InfoOf(db, content);
    if (!info || info->kind != ContentKind::kImage) {
        if (error) *error = L"Not a placed image.";
        return false;
    }
    if (channels != 3 && channels != 4) {
        if (error) *error = L"Pixels come with 3 or 4 channels.";
        return false;
    }
    fs::path file = Links::FileOf(db, content);
    InitMagick();
    try {
        Magick::Image img;
        img.quiet(true);
        img.read(file.string());
        // CMYK is converted before the export, because the buffer is filled with red, green and
        // blue.
        if (img.colorSpace() == Magick::CMYKColorspace) img.colorSpace(Magick::RGBColorspace);
        out.width = static_cast<int32_t>(img.columns());
        out.height = static_cast<int32_t>(img.rows());
        out.channels = channels;
        out.xres = info->xres;
        out.yres = info->yres;
        // The buffer must have its full size before img.write fills it, one byte per channel with
        // no row padding. The size_t casts come before multiplying: 4000 x 3000 with 3 channels
        // needs 36,000,000 bytes.
        out.data.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) *
                            static_cast<size_t>(out.channels),
                        0);
        img.write(0, 0, static_cast<unsigned>(out.width), static_cast<unsigned>(out.height),
                  out.channels == 4 ? "RGBA" : "RGB", Magick::CharPixel, out.data.data());
        return true;
    } catch (const std::exception& e) {
        if (error) *error = Widen(e.what());
        return false;
    }
}

// Takes frames, not contents, and sends no matrix, which is what makes FitCmd compute one per
// frame.
ErrorCode FrameContent::Fit(const UIDList& frames, FitMode mode)
{
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kFitContentCmdBoss);
    if (!cmd || frames.empty()) return kFailure;
    cmd->SetItemList(frames);
    cmd->Data().Set<int64_t>(IID_IINTDATA, static_cast<int64_t>(mode));
    return CmdUtils::ProcessCommand(cmd.get());
}

// Takes the contents themselves; the same matrix replaces the transform of each one.
ErrorCode FrameContent::SetTransform(const UIDList& contents, const PMMatrix& m)
{
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kFitContentCmdBoss);
    if (!cmd || contents.empty()) return kFailure;
    cmd->SetItemList(contents);
    cmd->Data().Set<PMMatrix>(IID_IMATRIXDATA, m);
    return CmdUtils::ProcessCommand(cmd.get());
}

void RegisterPlaceClasses(ObjectModel& om)
{
    RegisterCmd<FitCmd>(om, kFitContentCmdBoss, 0x7336);
    om.RegisterBuiltinClass(kDataLinkBoss, ClassID(), [](ClassID c) -> HostObject* { return new DataLink(c); });
    om.RegisterBuiltinClass(kLinkResourceBoss, ClassID(), [](ClassID c) -> HostObject* { return new LinkResource(c); });
    // The EPS class is based on the image class and gets no add-in entry of its own, unlike the
    // image and PDF classes below.
    om.RegisterBuiltinClass(kEPSItemBoss, kImageItemBoss, [](ClassID c) -> HostObject* { return new PageItem(c); });
    om.RegisterImplementation({kPlacedContentImpl, [](HostObject* b) -> IPMUnknown* { return new PlacedContent(b); },
                               [](IPMUnknown* p) { delete static_cast<PlacedContent*>(p); }, nullptr,
                               [](IPMUnknown* p, HostStream& s, ImplementationID) {
                                   auto* pc = static_cast<PlacedContent*>(p);
                                   pc->mInfo.Xfer(s);
                                   s.XferInt(pc->mLink);
                                   // Has to come last, since XferAdded takes an exhausted stream
                                   // as a sign that its fields were not stored.
                                   pc->mInfo.XferAdded(s);
                               },
                               PluginID()});
    om.RegisterAddIn({kImageItemBoss, {{IID_IPLACEDCONTENT, kPlacedContentImpl}}});
    om.RegisterAddIn({kPlacedPDFItemBoss, {{IID_IPLACEDCONTENT, kPlacedContentImpl}}});
    RegisterCmd<PlaceCmd>(om, kPlaceFileCmdBoss, 0x7311);
    RegisterCmd<LinkCmd>(om, kRelinkCmdBoss, 0x7334);
    // Update and embed reuse the implementation registered for relink just above, so LinkCmd must
    // keep checking the command class.
    om.RegisterBuiltinClass(kUpdateLinkCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(0x7334)}});
    om.RegisterBuiltinClass(kEmbedLinkCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(0x7334)}});
}

} // namespace host
