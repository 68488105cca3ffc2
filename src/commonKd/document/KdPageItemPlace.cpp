// KdPageItem: placing a file into a frame, relinking its placed file and link queries.
#include "document/KdPageItem.h"

#include "document/TernHostHelpers.h"

#include "model/Change.h"
#include "model/Layout.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "model/TextWorkspace.h"
#include "output/Place.h"
#include "OvPathConv.h"

#include <filesystem>
#include <system_error>

using namespace host;
namespace fs = std::filesystem;

namespace kdpageitemplace {

// The one link of a frame's placed content with its resource, as the link queries and the
// relink reach it; `error` names the first step that fails.
struct ContentLink {
    // The three members below are filled step by step, so an early failure leaves the later ones
    // null. The pointers refer to objects fetched from the database and are not freed here.
    UID link = kInvalidUID;
    DataLink* data = nullptr;
    LinkResource* resource = nullptr;
    // Null only when the whole chain from frame to resource was found.
    const wchar_t* error = nullptr;
};

// Walks from the frame to its first child, that child's link and the link's resource, and stops at
// the first gap. When only the resource is missing, `link` and `data` are already set beside
// `error`; PlaceFile relies on this by testing `data` alone.
ContentLink FindContentLink(const UIDRef& item)
{
    ContentLink out;
    const auto* frame = item.db && item.db->IsValidUID(item.uid) ? item.db->Get<PageItem>(item.uid) : nullptr;
    if (!frame) {
        out.error = L"Invalid page item ref";
        return out;
    }
    if (frame->ChildCount() == 0) {
        out.error = L"Invalid page item child count";
        return out;
    }
    // Only the first child is looked at; further children do not make the search fail.
    const UID child = frame->ChildUID(0);
    if (child == kInvalidUID || !item.db->IsValidUID(child)) {
        out.error = L"Invalid page item hierarchy";
        return out;
    }
    const std::vector<UID> links = Links::LinksOf(item.db, child);
    // No link and several links fail alike, since neither gives one definite link to act on.
    if (links.size() != 1) {
        out.error = L"Invalid page item link list";
        return out;
    }
    out.link = links.front();
    out.data = Links::GetLink(item.db, out.link);
    if (!out.data) {
        out.error = L"Invalid page item link ref";
        return out;
    }
    out.resource = Links::GetResource(item.db, out.data->GetResource());
    if (!out.resource) out.error = L"Invalid page item link resource";
    return out;
}

// The story a text frame shows; 0 for other items.
UID StoryOf(const UIDRef& item)
{
    const auto* frame = item.db && item.db->IsValidUID(item.uid) ? item.db->Get<PageItem>(item.uid) : nullptr;
    return frame && frame->IsTextFrame() ? TextModel::StoryOfFrame(item.db, item.uid) : kInvalidUID;
}

// Resets the host's global error code when it goes out of scope.
struct GlobalErrorReset {
    ~GlobalErrorReset() { ErrorUtils::PMSetGlobalErrorCode(kSuccess); }
};

} // namespace kdpageitemplace

// The result tells whether the file was placed: restoring the style and updating the link come
// afterwards and cannot turn it to false. A missing item or locked content is refused before
// anything changes.
bool KdPageItem::PlaceFile(const std::wstring& path, bool keepTextStyle, bool updateLink)
{
    if (!mItem.db || !mItem.db->IsValidUID(mItem.uid) || !mItem.db->Get<PageItem>(mItem.uid)) return false;
    if (IsContentLocked()) return false;
    // Read before placing, because afterwards the start of the story may already belong to the
    // placed text. An item without a story gives kInvalidUID here, which skips the restore.
    const UID style = keepTextStyle ? GetLeadingTextStyle() : kInvalidUID;
    if (TernPlaceFileInFrame(mItem.db, OvWideToFsPath(path), mItem.uid) == kInvalidUID) return false;
    if (style != kInvalidUID) RestoreTextStyle(style);
    if (updateLink) {
        const kdpageitemplace::ContentLink found = kdpageitemplace::FindContentLink(mItem);
        if (found.data && Links::IsUpdatable(mItem.db, found.link))
            (void)Links::Update(UIDRef(mItem.db, found.link)); // not reported: the file is placed
        // Runs whether or not a link was found or updated, so that an error from the update does
        // not stay behind as the global one.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    return true;
}

UID KdPageItem::GetLeadingTextStyle() const
{
    const Story* story = TextModel::GetStory(mItem.db, kdpageitemplace::StoryOf(mItem));
    return story ? story->ParaStyleAt(0) : kInvalidUID;
}

// Gives `style` only to paragraphs that are in the root or default style after placing; text that
// arrived with another style keeps it. The story is looked up again here, not carried over from
// before the placing.
void KdPageItem::RestoreTextStyle(UID style)
{
    const UID storyUid = kdpageitemplace::StoryOf(mItem);
    const Story* story = TextModel::GetStory(mItem.db, storyUid);
    const TextWorkspace* workspace = TextModel::GetWorkspace(mItem.db);
    if (!story || !workspace || style == kInvalidUID) return;
    const UID rootStyle = workspace->RootParaStyle(), defaultStyle = workspace->DefaultParaStyle();
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    seq->SetName("Restore text style");
    const int32_t length = story->Length();
    // Goes through the story by runs of one paragraph style. A run may begin before `pos`, so the
    // length to style is counted from `pos` to the run's end, and the next round starts at that
    // end.
    for (int32_t pos = 0; pos < length;) {
        int32_t start = pos, run = 0;
        const UID current = story->ParaStyleAt(pos, &start, &run);
        // An empty run would leave `pos` where it is and the loop would not finish.
        if (run <= 0) break;
        const int32_t end = start + run;
        // The story's end character takes no style of its own: the run stops before it.
        int32_t len = end - pos;
        // For a last run from 0 to 11 whose full range is not editable, `len` drops from 11 to 10.
        // A run holding just the end character drops to 0 and is skipped below.
        if (len > 0 && !story->IsEditableRange(pos, len)) --len;
        if ((current == rootStyle || current == defaultStyle) && len > 0)
            (void)TextCmds::ApplyStyle(UIDRef(mItem.db, storyUid), pos, len, style, true); // others go on
        pos = end;
    }
    (void)CmdUtils::EndCommandSequence(seq); // a failed restore is not reported
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

// With `fullPath`, `text` is the whole new file path; without it, `text` is a folder and the
// current file name is kept. Failures up to the URI conversion leave their reason in mLastError,
// and the global error code is reset on every way out.
bool KdPageItem::Relink(const std::wstring& text, bool fullPath)
{
    kdpageitemplace::GlobalErrorReset reset;
    mLastError.clear();
    const kdpageitemplace::ContentLink found = kdpageitemplace::FindContentLink(mItem);
    if (found.error) {
        mLastError = found.error;
        return false;
    }
    const std::wstring currentUri = found.resource->GetURI();
    // Kept from before the relink, which may give the link another resource; the refresh near the
    // end is meant for this one.
    const UID oldResource = found.data->GetResource();
    const fs::path currentPath = LinkUtils::URIToFile(currentUri);

    // For a current file /old/a.tif and the text /new, the folder form gives /new/a.tif.
    const fs::path newPath = fullPath ? OvWideToFsPath(text) : OvWideToFsPath(text) / currentPath.filename();
    // An empty path skips the check on disk and is left to the URI conversion below.
    if (!newPath.empty()) {
        std::error_code ec;
        const fs::file_status status = fs::status(newPath, ec);
        if (ec || !fs::exists(status)) {
            const int code = ec.value();
            // A status without an error code that still says the file does not exist counts as not
            // found too, as do the codes for malformed or overlong paths.
            if (!ec || code == ENOENT || code == ENOTDIR || code == ENAMETOOLONG || code == ENODEV || code == ENXIO ||
                code == EINVAL) {
                mLastError = L"File not found";
                return false;
            }
            // Any other error reading the folder (access denied, a loop of links) is reported.
            const std::string message = ec.message();
            mLastError.assign(message.begin(), message.end());
            return false;
        }
    }

    const std::wstring newUri = LinkUtils::FileToURI(newPath);
    if (newUri.empty()) {
        mLastError = L"Invalid file to resource id";
        return false;
    }
    // Stays the present link when the URI is unchanged, so relinking to the same file still
    // refreshes the state and updates an outdated link.
    UID result = found.link;
    if (newUri != currentUri) {
        if (!Links::IsRelinkable(mItem.db, found.link)) return false;
        if (Links::Relink(UIDRef(mItem.db, found.link), newUri, &result) != kSuccess) {
            mLastError = L"Invalid page item relink";
            return false;
        }
    }
    // Fetched again by UID, because the relink can hand back a different link from the one found
    // at the start.
    DataLink* link = Links::GetLink(mItem.db, result);
    if (!link) {
        mLastError = L"Invalid page item new relink";
        return false;
    }
    (void)Links::RefreshState(mItem.db, oldResource);
    if (link->GetStatus() == LinkStatus::kOutOfDate) (void)Links::Update(UIDRef(mItem.db, result)); // best effort
    return true;
}

bool KdPageItem::HasLink() const { return kdpageitemplace::FindContentLink(mItem).error == nullptr; }

// An item without exactly one complete link counts as being in order, so true does not prove that
// a link exists; HasLink answers that.
bool KdPageItem::CheckLinkState() const
{
    const kdpageitemplace::ContentLink found = kdpageitemplace::FindContentLink(mItem);
    if (found.error) return true;
    return found.resource->GetState() == ResourceState::kAvailable && found.data->GetStatus() == LinkStatus::kNormal;
}

void KdPageItem::RefreshLinkState()
{
    const kdpageitemplace::ContentLink found = kdpageitemplace::FindContentLink(mItem);
    if (!found.error) (void)Links::RefreshState(mItem.db, found.data->GetResource());
}

// Unlike CheckLinkState, this gives false when there is no usable link.
bool KdPageItem::HasLinkState2() const
{
    const kdpageitemplace::ContentLink found = kdpageitemplace::FindContentLink(mItem);
    return !found.error && found.data->GetStatus() == LinkStatus::kMissing;
}

bool KdPageItem::HasLinkOfType() const
{
    const kdpageitemplace::ContentLink found = kdpageitemplace::FindContentLink(mItem);
    return !found.error && found.resource->GetFileTypeCode() == 0x11E;
}
