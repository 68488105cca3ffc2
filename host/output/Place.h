// Placed files: links with their resources and states, placing a file into a frame,
// and the pixels of placed images.
#pragma once

#include "model/LayoutCmds.h"

#include <filesystem>
#include <map>

namespace host {

constexpr ClassID kDataLinkBoss{0x7330};
constexpr ClassID kLinkResourceBoss{0x7331};
constexpr ClassID kEPSItemBoss{0x6601};        // placed EPS, the child of a graphic frame
constexpr ClassID kPlaceFileCmdBoss{0x7310};   // places a file into a frame
constexpr ClassID kRelinkCmdBoss{0x7332};
constexpr ClassID kUpdateLinkCmdBoss{0x7333};
constexpr ClassID kEmbedLinkCmdBoss{0x7337};
constexpr InterfaceID IID_IPLACEDCONTENT{0x170A};
constexpr ImplementationID kPlacedContentImpl{0x170B};
// Protocol of link changes, on the document's subject.
constexpr InterfaceID IID_ILINKMANAGER{0x8C41};

// The state of a linked file: 0 as placed, else missing or changed since.
enum class ResourceState : int32_t { kAvailable = 0, kMissing = 1, kModified = 2 };
// The state of a link: 1 up to date.
enum class LinkStatus : int32_t { kOutOfDate = 0, kNormal = 1, kMissing = 2 };
enum class ContentKind : int32_t { kNone = 0, kImage = 1, kPDF = 2, kEPS = 3, kText = 4 };

// Image colour spaces as the image attributes give them.
enum ImageColorSpace : int32_t { kImageGray = 1, kImageRGB = 2, kImageCMYK = 4, kImageLab = 8 };

// What placing learnt of a file.
struct PlacedInfo {
    ContentKind kind = ContentKind::kNone;
    std::string format;          // "PNG", "JPEG", "PDF", "EPS"...
    int32_t width = 0, height = 0; // pixels (images)
    double xres = 72, yres = 72;   // pixels per inch
    int32_t colorSpace = kImageRGB;
    int32_t samples = 3;           // samples per pixel, alpha included
    bool alpha = false;
    int32_t page = 0;              // PDF: the page placed (0-based)
    int32_t pageCount = 0;
    PMRect box;                    // the content's size in points
    int32_t bitsPerSample = 8;     // images
    int32_t paletteSize = 0;       // colours of a palette image; 0 for others
    bool operator==(const PlacedInfo&) const = default;
    void Xfer(HostStream& s);
    // The fields added since (bits, palette): stored after the content's other data and
    // read only when present, so that earlier documents keep their defaults.
    void XferAdded(HostStream& s);
};

// Tags of image attributes (32-bit values).
enum ImageAttributeTag : int32_t {
    kImageAttrWidth = 100,         // pixels
    kImageAttrHeight = 101,
    kImageAttrBitsPerSample = 102,
    kImageAttrColorSpace = 103,    // ImageColorSpace
    kImageAttrSamplesPerPixel = 106, // alpha included (palette images: the index and alpha)
    kImageAttrXResolution = 108,   // pixels per inch in 16.16 fixed point
    kImageAttrYResolution = 109,
    kImageAttrPalette = 111,       // palette images only: the number of colours
};

// The file type code of an EPS file's resource (set when it is placed; a relink keeps the
// resource's code, as it keeps its format).
constexpr int32_t kEPSFileTypeCode = 0x11E;

// The file a link points at.
class LinkResource : public ModelObject {
public:
    using ModelObject::ModelObject;
    const std::wstring& GetURI() const { return mURI; }
    ResourceState GetState() const { return mState; }
    // File type code of the resource (0 unless set).
    int32_t GetFileTypeCode() const { return mTypeCode; }
    const std::string& GetFormat() const { return mFormat; }
    void Set(const std::wstring& uri, const std::string& format);
    void SetState(ResourceState s);
    void SetFileTypeCode(int32_t c);
    // The file's size and time as last read.
    void SetStamp(int64_t size, int64_t time);
    int64_t StampSize() const { return mSize; }
    int64_t StampTime() const { return mTime; }
    // An embedded resource's data is kept in the document: the link has no file to report
    // (the URI stays, as the place the data came from).
    bool IsEmbedded() const { return mEmbedded; }
    void SetEmbedded(bool embedded);

protected:
    void XferOwn(HostStream& s) override;

private:
    std::wstring mURI;
    std::string mFormat;
    ResourceState mState = ResourceState::kAvailable;
    int32_t mTypeCode = 0;
    int64_t mSize = -1, mTime = 0;
    bool mEmbedded = false;
};

// A link from placed content (its object) to a resource.
class DataLink : public ModelObject {
public:
    using ModelObject::ModelObject;
    UID GetObject() const { return mObject; }
    UID GetResource() const { return mResource; }
    LinkStatus GetStatus() const { return mStatus; }
    void Set(UID object, UID resource);
    void SetStatus(LinkStatus s);

protected:
    void XferOwn(HostStream& s) override;

private:
    UID mObject = kInvalidUID, mResource = kInvalidUID;
    LinkStatus mStatus = LinkStatus::kNormal;
};

// Placed content: what was placed and its link.
class IPlacedContent : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPLACEDCONTENT;
    virtual const PlacedInfo& Info() const = 0;
    virtual UID Link() const = 0;
    virtual void Set(const PlacedInfo& info, UID link) = 0;
};

// Interleaved 8-bit pixels, rows from the top.
struct PixelBuffer {
    int32_t width = 0, height = 0, channels = 0; // 3 RGB, 4 RGBA
    double xres = 0, yres = 0;
    std::vector<uint8_t> data;
};

namespace LinkUtils {
// "file://" URIs with the path percent-encoded; empty for an empty path.
std::wstring FileToURI(const std::filesystem::path& file);
// The path of a "file:" URI; empty when it is none.
std::filesystem::path URIToFile(const std::wstring& uri);
} // namespace LinkUtils

namespace Links {
// Links of a database whose object is `object`.
std::vector<UID> LinksOf(Database* db, UID object);
std::vector<UID> AllLinks(Database* db);
DataLink* GetLink(Database* db, UID link);
LinkResource* GetResource(Database* db, UID resource);
// The file of placed content (through its link); empty when it has none.
std::filesystem::path FileOf(Database* db, UID content);
// True when the link of placed content is embedded (its file is not to be reported).
bool IsEmbedded(Database* db, UID content);
// Embeds the link's resource in the document (one undo step); a relink links it again.
[[nodiscard]] ErrorCode Embed(const UIDRef& link);
// Compares the file with what was read when placed; sets the resource's and its links'
// states. Returns the new resource state.
ResourceState RefreshState(Database* db, UID resource);
bool IsRelinkable(Database* db, UID link);
// Out of date links of existing files can be updated.
bool IsUpdatable(Database* db, UID link);
// Reads the file again into the content (size and resolution); the link becomes normal.
[[nodiscard]] ErrorCode Update(const UIDRef& link);
// Points the link at another file (a "file:" URI). The content keeps its place; a
// missing file leaves the link missing, an existing one out of date until updated.
[[nodiscard]] ErrorCode Relink(const UIDRef& link, const std::wstring& uri, UID* result = nullptr);
} // namespace Links

namespace Place {
// The most pixels an image may have to be placed (read, inspected or drawn): 100 million
// (800 MB in the decoder). A larger image is refused from its header, before a decode,
// and the image library's own limits stop any decode past it.
inline constexpr int64_t kMaxImagePixels = 100'000'000;
// What a file holds, read without its pixels; false with the reason when it cannot be placed.
bool Inspect(const std::filesystem::path& file, PlacedInfo& info, std::wstring& error);
// Places a file into a frame (one undo step): images, PDF pages and EPS into a graphic
// frame (replacing its content, at the frame's top left), text files into a text
// frame's story. `content` gets the placed item (the story for text).
[[nodiscard]] ErrorCode PlaceFileInFrame(Database* db, const std::filesystem::path& file, UID frame, UID* content = nullptr,
                           int32_t pdfPage = 0);
// The placed content of a frame (its first child); 0 when empty.
UID ContentOf(Database* db, UID frame);
const PlacedInfo* InfoOf(Database* db, UID content);
// The full-resolution pixels of placed image content, read from its linked file:
// RGB, or RGBA when the image has alpha. False when the file cannot be read.
[[nodiscard]] bool ReadPixels(Database* db, UID content, PixelBuffer& out, std::wstring* error = nullptr);
// The same with the channels asked: 3 (RGB; alpha dropped) or 4 (RGBA; opaque without
// alpha). Gray, palette and CMYK images come as RGB.
[[nodiscard]] bool ReadPixels(Database* db, UID content, int32_t channels, PixelBuffer& out,
                              std::wstring* error = nullptr);
// The attributes of placed image content by tag (ImageAttributeTag); empty for other content.
std::map<int32_t, int32_t> ImageAttributes(Database* db, UID content);
} // namespace Place

constexpr ClassID kFitContentCmdBoss{0x7335};

enum class FitMode : int32_t {
    kClearTransform = 0,     // the content at 100 %, unrotated, at the frame's top left
    kContentToFrame = 1,     // stretched to the frame
    kProportionally = 2,     // as large as fits, keeping its proportions, centred
    kFillProportionally = 3, // covering the frame, keeping its proportions, centred
    kCentre = 4,             // centred, size kept
};

// The placement of content inside its frame.
namespace FrameContent {
// Applies a fit to the content of each frame (a frame without content is left alone);
// one undo step.
[[nodiscard]] ErrorCode Fit(const UIDList& frames, FitMode mode);
// Sets each content item's transform inside its frame; one undo step.
[[nodiscard]] ErrorCode SetTransform(const UIDList& contents, const PMMatrix& m);
} // namespace FrameContent

void RegisterPlaceClasses(ObjectModel& om);

} // namespace host
