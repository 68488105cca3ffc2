/*
 * Shows a preview of the chosen item: a document as pages drawn by OvPDFEngine, other kinds as one
 * decoded image. SetItem notes the object and marks it pending; LoadPreview fetches the file
 * through the local repository folders and opens it; the image area then paints it under its
 * scroll bars. A successful load clears the pending mark, and while it is set, changes to items
 * are ignored. The user's zoom lives in mZoom, while the image area holds the zoom in effect,
 * which can differ in fit mode. The bar position is the one setting kept in the stored status.
 */
#include "TernImagePreviewComponent.h"

#include "LxRepositorioLocal.h"
#include "OvFile.h"
#include "OvPDFEngine.h"
#include "OvPathConv.h"
#include "TernPropertiesText.h"
#include "SCCheckOutCommands.h"
#include "SoapData.h"
#include "SoapUserContext.h"
#include "TernDisplayStatusManager.h"
#include "TernImageDecoder.h"
#include "TernItemKinds.h"
#include "TernKindMenu.h"
#include "TernLocalName.h"
#include "TernServerCall.h"
#include "TernUserRepositoryPath.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

namespace fs = boost::filesystem;

// PreviewBar::resized has totals worked out from these two sizes (300 and 140), so they must
// change together.
constexpr int kPreviewButtonWidth = 60;
constexpr int kPreviewButtonHeight = 20;

// Runs `work` on the JUCE message thread and waits for it; directly when already there
// (or when there is no message manager to hop to).
void RunOnMessageThread(const std::function<void()>& work)
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    // A thread that holds the message manager lock must not wait for the message thread, which
    // could not go on without that lock; it runs the work itself.
    if (!manager || manager->isThisTheMessageThread() || manager->currentThreadHasLockedMessageManager()) {
        work();
        return;
    }
    // The call blocks until the function has run, so passing the address of the caller's `work` is
    // enough. The const_cast only fits the void* parameter; the lambda restores the const before
    // calling.
    manager->callFunctionOnMessageThread(
        [](void* data) -> void* {
            (*static_cast<const std::function<void()>*>(data))();
            return nullptr;
        },
        const_cast<std::function<void()>*>(&work));
}

// True only for an existing regular file. The error_code overload turns a missing or unreadable
// path into false instead of an exception.
bool IsPreviewFile(const std::wstring& path)
{
    if (path.empty())
        return false;
    boost::system::error_code ec;
    return fs::is_regular_file(OvWideToPath(path), ec);
}

// The repository folder a getter of LxRepositorioLocal makes; empty when it cannot be made.
std::wstring PreviewRepositoryFolder(std::wstring (LxRepositorioLocal::*getter)() const)
{
    // Taking the getter as a member pointer lets the Temp and the preview folder share one
    // handler. Callers test for the empty string and give up the download.
    try {
        const LxRepositorioLocal repository(TernUserRepositoryPath());
        return (repository.*getter)();
    } catch (...) {
        return {};
    }
}

} // namespace

// ---------------------------------------------------------------- preview

TernImagePreviewComponent::TernImagePreviewComponent(const juce::String& name)
    : TernComponentStatus(this), mImageArea(std::make_unique<ImageComponent>()), mBar(std::make_unique<PreviewBar>())
{
    // The ID is the last part of the key GetStatusKey builds, so changing it would orphan states
    // already stored.
    setComponentID("ImagePreview");
    setName(name);
    setWantsKeyboardFocus(true);
    addAndMakeVisible(*mBar);
    // In JUCE a disabled parent disables its children too, so the buttons stay dead until a load
    // succeeds, whatever RefreshButtons sets on them.
    mBar->setEnabled(false);
    addAndMakeVisible(*mImageArea);
    RefreshButtons();
}

TernImagePreviewComponent::~TernImagePreviewComponent()
{
    // The state is saved here while the bar position still exists, and the manager must drop its
    // pointer before the object is gone.
    if (mStatusEnabled) {
        TernDisplayStatusManager::GetInstance().SaveStatus(*this);
        TernDisplayStatusManager::GetInstance().Unregister(this);
    }
}

// Registers before loading, so a stored state is applied at once through RestoreStatus. Disabling
// only unregisters; it saves nothing.
void TernImagePreviewComponent::SetStatusEnabled(bool enabled)
{
    mStatusEnabled = enabled;
    TernDisplayStatusManager& manager = TernDisplayStatusManager::GetInstance();
    if (enabled) {
        manager.Register(this);
        manager.LoadStatus(*this);
    } else {
        manager.Unregister(this);
    }
}

void TernImagePreviewComponent::ResetObject()
{
    mLocalPath.clear();
    mObjectName.clear();
    mVersion = 0;
    mNameAccepted = true;
}

// Takes over the object's id and kind, not the pointer, so the item need not outlive the call.
// Null empties the preview. Without `loadNow` the object just stays pending until LoadPreview is
// called.
void TernImagePreviewComponent::SetItem(TernItem* item, bool loadNow)
{
    if (!item) {
        mObjectKind = 0;
        mObjectId = 0;
        mPending = false;
        ResetObject();
        Clear();
        return;
    }
    // Setting the same document again keeps its file, version and pages. Other kinds have no such
    // shortcut and become pending again each time.
    if (item->GetKind() == kObjDocument && mObjectKind == kObjDocument && item->GetId() == mObjectId)
        return;
    mPending = true;
    mObjectId = item->GetId();
    mObjectKind = item->GetKind();
    // A new object never inherits the previous one's file, version or name.
    ResetObject();
    // For a document the local path is known before any download, which lets DownloadPreview find
    // a copy from an earlier session. Other kinds start with an empty path and get one from the
    // download.
    if (const auto* document = tern::dyn_cast<TernItemDocument>(item)) {
        mObjectName = document->GetName();
        mVersion = document->GetVersion();
        const std::wstring folder = GetPreviewFolder();
        mNameAccepted = !folder.empty() && MakeLocalPathFromServerName(folder, mObjectName, mLocalPath);
        if (!mNameAccepted)
            mLocalPath.clear();
    }
    if (loadNow)
        LoadPreview();
}

// Fetches and shows the pending object. After a failure mPending stays set, so a later call tries
// again; after a success further calls return at once.
void TernImagePreviewComponent::LoadPreview()
{
    if (!mPending)
        return;
    if (mObjectKind != 0)
        DownloadPreview();
    bool loaded = false;
    if (mObjectKind == kObjDocument) {
        loaded = LoadPages(mLocalPath, false, mPageSides);
    } else {
        // `loaded` can be captured by reference because RunOnMessageThread returns only after the
        // work is done. Pages are closed first, so an image never shares the area with a
        // document's pages.
        RunOnMessageThread([this, &loaded] {
            mImageArea->ClosePages();
            mImageArea->SetImage(juce::Image());
            if (IsPreviewFile(mLocalPath)) {
                const juce::Image image = TernImageDecoder::Decode(mLocalPath);
                if (image.isValid())
                    mImageArea->SetImage(image);
            }
            loaded = mImageArea->GetImage().isValid();
            mImageArea->resized();
            mImageArea->repaint();
        });
    }
    if (loaded) {
        mPending = false;
        mBar->setEnabled(true);
        // The content size has changed, so fit mode needs a new zoom and the scroll bars new
        // ranges.
        resized();
    } else {
        mBar->setEnabled(false);
    }
}

std::wstring TernImagePreviewComponent::GetPreviewFolder()
{
    return PreviewRepositoryFolder(&LxRepositorioLocal::GetPreviewPath);
}

// Brings the local file up to date and leaves its path in mLocalPath. It reports nothing back:
// LoadPreview judges by whether the file can be opened. An early return mostly keeps mLocalPath,
// so an older local copy can still be shown when the server does not answer.
void TernImagePreviewComponent::DownloadPreview()
{
    mPageSides.clear();
    TernServerCall call;
    if (mObjectKind == kObjDocument) {
        SCGetObjectPages pages;
        pages.AddObject(mObjectId, mObjectKind);
        // If this call fails, mPageSides stays empty and the pages are placed without side
        // information; the download goes on regardless.
        if (call.Execute(pages, nullptr, ShowErrors::Yes)) {
            for (int i = 0; i < pages.GetPageCount(); ++i) {
                SOPage page;
                if (pages.GetPage(i, page))
                    mPageSides.emplace_back(page.GetInt(19), page.GetInt(42));
            }
        }
    }
    // A document whose name is no bare file name has no local place: nothing is fetched.
    if (!mNameAccepted)
        return;
    // The version is asked for only when there is a file to compare. With mVersion 3 and an answer
    // of 3 the method ends here; an answer of 4 is stored and the download follows. If the
    // question itself fails, the download is tried too, without a dialog.
    if (IsPreviewFile(mLocalPath)) {
        SCGetObjectVersion version;
        version.SetObjectId(mObjectId);
        version.SetObjectType(mObjectKind);
        if (call.Execute(version, nullptr, ShowErrors::No)) {
            if (version.GetVersion() == mVersion)
                return; // the local copy is current
            mVersion = version.GetVersion();
        }
    }
    // The file is received in Temp and moved to the preview folder only once the call has
    // succeeded, so a broken transfer does not touch the copy in use. Both folders are therefore
    // needed before anything is sent.
    const std::wstring tempFolder = PreviewRepositoryFolder(&LxRepositorioLocal::GetTempPath);
    const std::wstring previewFolder = GetPreviewFolder();
    if (tempFolder.empty() || previewFolder.empty())
        return;
    SCDownloadPreview download;
    download.SetObjectId(mObjectId);
    download.SetObjectType(mObjectKind);
    download.SetPreviewName(mObjectName);
    SoapUserContext context;
    context.SetFolder(tempFolder);
    if (!call.Execute(download, &context, ShowErrors::No))
        return;
    // Two names are involved: the one the file was written under in Temp and the one it is to have
    // in the preview folder. Both come with the download and both must be accepted.
    std::wstring received;
    std::wstring target;
    if (!MakeLocalPathFromServerName(tempFolder, download.GetWrittenName(), received) ||
        !MakeLocalPathFromServerName(previewFolder, download.GetPreviewFileName(), target)) {
        // Names that would leave the folders: nothing is taken, nothing shown.
        mLocalPath.clear();
        return;
    }
    try {
        if (MoveFileTo(received, target, true))
            mLocalPath = target;
    } catch (const std::exception&) {
        // The received file stays in Temp; the previous local file stays in use.
    }
}

// Opens the given file as pages and, on success, makes it the current local path and ends the
// pending state. On failure mLocalPath and mPending keep their values, though the area has already
// been emptied.
bool TernImagePreviewComponent::LoadPages(const std::wstring& path, bool deleteOnClose,
                                          const TernPreviewPageLayout::PageSides& pageSides)
{
    bool loaded = false;
    RunOnMessageThread([&] { loaded = LoadPagesHere(path, deleteOnClose, pageSides); });
    if (loaded) {
        mPending = false;
        mLocalPath = path;
        mBar->setEnabled(true);
        resized();
    } else {
        mBar->setEnabled(false);
    }
    return loaded;
}

bool TernImagePreviewComponent::LoadPagesHere(const std::wstring& path, bool deleteOnClose,
                                              const TernPreviewPageLayout::PageSides& pageSides)
{
    // Whatever showed before goes first, so that a failed load shows nothing of it.
    mImageArea->SetImage(juce::Image());
    mImageArea->ClosePages();
    bool opened = false;
    if (IsPreviewFile(path)) {
        const fs::path file = OvWideToPath(path);
        // The engine takes folder and file name separately, hence the split of the full path.
        opened = mImageArea->OpenPages(OvPathToWide(file.parent_path()), OvPathToWide(file.filename()), deleteOnClose,
                                       pageSides);
    }
    // This gives the new pages the user's zoom; in fit mode the resized() that LoadPages calls
    // afterwards replaces it with the fitted one.
    mImageArea->SetZoom(mZoom);
    mImageArea->resized();
    mImageArea->repaint();
    return opened;
}

void TernImagePreviewComponent::Clear()
{
    RunOnMessageThread([this] { ClearHere(); });
}

void TernImagePreviewComponent::ClearHere()
{
    mImageArea->SetImage(juce::Image());
    mImageArea->ClosePages();
    mImageArea->resized();
    mImageArea->repaint();
    mBar->setEnabled(false);
}

// Stores the user's zoom and passes it to the image area. The area's resized() must follow
// SetZoom, since the scroll ranges are computed from the zoom.
void TernImagePreviewComponent::SetZoomEverywhere(float zoom)
{
    mZoom = zoom;
    mImageArea->SetZoom(zoom);
    mImageArea->resized();
    mImageArea->repaint();
}

void TernImagePreviewComponent::ZoomBy(float delta)
{
    // A step that would reach or pass the limit is refused whole, not shortened, so the result of
    // an accepted step lies strictly inside the limit it moves towards.
    const float next = mZoom + delta;
    if (delta < 0 ? !(static_cast<double>(next) > kMinZoom) : !(next < kMaxZoom))
        return;
    // A manual step ends fit mode first; otherwise the resized() below would overwrite the new
    // zoom with the fitted one. The step starts from mZoom, not from the fitted zoom on screen.
    mFitMode = false;
    SetZoomEverywhere(next);
    RefreshButtons();
    resized();
}

void TernImagePreviewComponent::FitToSize()
{
    mFitMode = true;
    mBar->GetButton("btZoomIn").setEnabled(mZoom < kMaxZoom);
    mBar->GetButton("btZoomOut").setEnabled(mZoom > kMinZoom);
    // The 1:1 button is useful here even when mZoom is 1, because the fitted zoom on screen may be
    // another.
    mBar->GetButton("btSized").setEnabled(true);
    mBar->GetButton("btZoomFit").setEnabled(false);
    resized();
}

void TernImagePreviewComponent::ShowOriginalSize()
{
    mFitMode = false;
    SetZoomEverywhere(1.0f);
    RefreshButtons();
    resized();
}

void TernImagePreviewComponent::RefreshButtons()
{
    mBar->GetButton("btZoomIn").setEnabled(mZoom < kMaxZoom);
    mBar->GetButton("btZoomOut").setEnabled(mZoom > kMinZoom);
    mBar->GetButton("btSized").setEnabled(mZoom != 1.0f || mFitMode);
    mBar->GetButton("btZoomFit").setEnabled(!mFitMode);
}

juce::PopupMenu TernImagePreviewComponent::BuildContextMenu() const
{
    juce::PopupMenu menu;
    menu.addItem(1, PropertyText(L"Zoom In"), mZoom < kMaxZoom);
    menu.addItem(2, PropertyText(L"Zoom Out"), mZoom > kMinZoom);
    menu.addItem(3, PropertyText(L"Origin Size"), mZoom != 1.0f);
    menu.addItem(4, PropertyText(L"Fit to Width"), !mFitMode);
    menu.addSeparator();
    juce::PopupMenu bar;
    const wchar_t* const names[] = {L"None", L"Left", L"Top", L"Righ", L"Bottom"};
    // Ids 5 to 9 stand for positions 0 to 4, so `names` must follow the order of the position
    // constants, and ApplyContextMenuResult must subtract the same 5.
    for (int position = kBarNone; position <= kBarBottom; ++position)
        bar.addItem(5 + position, PropertyText(names[position]), true, mBarPosition == position);
    menu.addSubMenu(PropertyText(L"Show Bar"), bar, true);
    return menu;
}

void TernImagePreviewComponent::ApplyContextMenuResult(int result)
{
    switch (result) {
    case 1:
        ZoomBy(kZoomStep);
        break;
    case 2:
        ZoomBy(-kZoomStep);
        break;
    case 3:
        ShowOriginalSize();
        break;
    case 4:
        FitToSize();
        break;
    // For example, result 7 gives position 2, the entry listed as "Top". A result outside 1 to 9
    // changes nothing.
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        SetBarPosition(result - 5);
        break;
    default:
        break;
    }
}

void TernImagePreviewComponent::ShowContextMenu() { ApplyContextMenuResult(ShowTernMenu(BuildContextMenu())); }

void TernImagePreviewComponent::SetBarPosition(int32_t position)
{
    mBarPosition = position;
    mBar->setVisible(position != kBarNone);
    // Hiding the bar is not enough: the space it took has to go back to the image area.
    resized();
}

void TernImagePreviewComponent::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        ShowContextMenu();
}

void TernImagePreviewComponent::paint(juce::Graphics& g) { g.fillAll(juce::Colours::white); }

bool TernImagePreviewComponent::keyPressed(const juce::KeyPress& key)
{
    // Without content the keys are not consumed, so JUCE offers them to the parent components.
    if (!mImageArea->HasContent())
        return false;
    if (key.getTextCharacter() == '+') {
        ZoomBy(kZoomStep);
        return true;
    }
    if (key.getTextCharacter() == '-') {
        ZoomBy(-kZoomStep);
        return true;
    }
    return false;
}

// Places the bar along its edge and gives the rest to the image area, choosing the zoom first in
// fit mode. It is also called directly after changes of content, zoom or bar position, when the
// component's own size is unchanged.
void TernImagePreviewComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const bool sideBar = mBarPosition == kBarLeft || mBarPosition == kBarRight;
    const bool endBar = mBarPosition == kBarTop || mBarPosition == kBarBottom;
    const juce::Point<int> content = mImageArea->GetContentSize();
    // The content size is unscaled, so the smaller ratio makes both directions fit: content of
    // 1000 x 800 in a free area of 500 x 600 gives min(0.5, 0.75) = 0.5. Empty content is skipped,
    // which also avoids dividing by zero.
    if (mFitMode && content.x > 0 && content.y > 0) {
        const int availableWidth = w - (sideBar ? kBarWidth : 0);
        const int availableHeight = h - (endBar ? kBarHeight : 0);
        const float fitted = std::min(static_cast<float>(availableWidth) / static_cast<float>(content.x),
                                      static_cast<float>(availableHeight) / static_cast<float>(content.y));
        // Only the image area gets the fitted zoom; mZoom keeps the user's last choice for when
        // fit mode ends.
        mImageArea->SetZoom(fitted);
    }
    juce::Rectangle<int> area(0, 0, w, h);
    juce::Rectangle<int> bar;
    switch (mBarPosition) {
    case kBarLeft:
        area = {kBarWidth, 0, w - kBarWidth, h};
        bar = {0, 0, kBarWidth, h};
        break;
    case kBarTop:
        area = {0, kBarHeight, w, h - kBarHeight};
        bar = {0, 0, w, kBarHeight};
        break;
    case kBarRight:
        area = {0, 0, w - kBarWidth, h};
        bar = {w - kBarWidth, 0, kBarWidth, h};
        break;
    case kBarBottom:
        area = {0, 0, w, h - kBarHeight};
        bar = {0, h - kBarHeight, w, kBarHeight};
        break;
    default: // none, or a position from a stored state outside 0 .. 4
        break;
    }
    mImageArea->setBounds(area);
    mBar->setBounds(bar);
    // JUCE calls resized() from setBounds only when the size changes. A new zoom or a move to the
    // opposite edge can leave the sizes equal, so both children are laid out explicitly.
    mBar->resized();
    mImageArea->resized();
    mImageArea->repaint();
}

// LoadPreview does nothing unless the object is pending, so the flag is set again first.
void TernImagePreviewComponent::ReloadShown()
{
    mPending = true;
    LoadPreview();
}

void TernImagePreviewComponent::ItemsModified(const std::vector<TernItem*>& items)
{
    // A pending object will be fetched fresh by its load anyway, and kind 0 means that no object
    // is set.
    if (mPending || mObjectKind == 0)
        return;
    for (TernItem* item : items) {
        if (!item || item->GetKind() != mObjectKind || item->GetId() != mObjectId)
            continue;
        // A document is reloaded only when its version differs from the one held; a change to
        // other data leaves the preview alone. Other kinds carry no version here, so any change to
        // them reloads.
        if (const auto* document = tern::dyn_cast<TernItemDocument>(item)) {
            const int32_t version = document->GetVersion();
            if (version == mVersion)
                return;
            // The stored version stays the local copy's until the reload, so that the
            // version check downloads the new one.
            ReloadShown();
            mVersion = version;
        } else {
            ReloadShown();
        }
        return;
    }
}

void TernImagePreviewComponent::ItemsAdded(const std::vector<TernItem*>&) {}

void TernImagePreviewComponent::ItemsDeleted(const std::vector<TernItem*>& items)
{
    if (mPending || mObjectKind == 0)
        return;
    for (TernItem* item : items)
        if (item && item->GetKind() == mObjectKind && item->GetId() == mObjectId) {
            // With kind 0 later notifications are ignored, and SetItem no longer takes the same
            // document for the one already shown.
            mObjectKind = 0;
            Clear();
            return;
        }
}

// Builds a path from the names of the enclosing components, outermost first, skipping unnamed
// ones. Inside "Search", itself inside "Main", the key is "Main/Search/ImagePreview". Renaming a
// parent therefore changes the key. When mOwner is set, the walk starts there instead of at the
// parent.
std::wstring TernImagePreviewComponent::GetStatusKey() const
{
    juce::String key = getComponentID();
    for (const juce::Component* parent = mOwner ? mOwner : getParentComponent(); parent;
         parent = parent->getParentComponent())
        if (parent->getName().isNotEmpty())
            key = parent->getName() + "/" + key;
    return key.toWideCharPointer();
}

std::wstring TernImagePreviewComponent::SaveStatus()
{
    juce::XmlElement element("PREVIEWLAYOUT");
    element.setAttribute("BarLayout", static_cast<int>(mBarPosition));
    return ToStatusText(element);
}

void TernImagePreviewComponent::RestoreStatus(const std::wstring& text)
{
    // Text that yields no PREVIEWLAYOUT element changes nothing, so the current bar position
    // stays.
    const std::unique_ptr<juce::XmlElement> element = ParseStatusText(text, "PREVIEWLAYOUT");
    if (!element)
        return;
    if (element->hasAttribute("BarLayout")) {
        mBarPosition = element->getIntAttribute("BarLayout");
        mBar->setVisible(mBarPosition != kBarNone);
    }
    resized();
}

// ---------------------------------------------------------------- image area

TernImagePreviewComponent::ImageComponent::ImageComponent() : mEngine(std::make_unique<OvPDFEngine>())
{
    mScrollBarThickness = getLookAndFeel().getDefaultScrollbarWidth();
    for (juce::ScrollBar* bar : {&mHorizontalBar, &mVerticalBar}) {
        bar->setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xFFD3D3D3));
        bar->setSingleStepSize(8);
        // The bars report movements through scrollBarMoved, the route by which scrolling and
        // panning reach the offsets.
        bar->addListener(this);
        addAndMakeVisible(*bar);
    }
}

TernImagePreviewComponent::ImageComponent::~ImageComponent()
{
    mHorizontalBar.removeListener(this);
    mVerticalBar.removeListener(this);
}

void TernImagePreviewComponent::ImageComponent::SetZoom(float zoom)
{
    // The engine needs the zoom for drawing pages, while mZoom serves the image, the page
    // rectangles and the scroll ranges; the two must stay equal.
    mZoom = zoom;
    mEngine->SetZoom(zoom, zoom);
}

void TernImagePreviewComponent::ImageComponent::SetImage(const juce::Image& image) { mImage = image; }

// Opens the file and computes everything the painting needs: page sizes, slots and total size.
// When the engine cannot open it, the area is left without pages, since ClosePages has already
// emptied the lists.
bool TernImagePreviewComponent::ImageComponent::OpenPages(const std::wstring& folder, const std::wstring& fileName,
                                                          bool deleteOnClose,
                                                          const TernPreviewPageLayout::PageSides& pageSides)
{
    ClosePages();
    mPageSides = pageSides;
    mEngine->SetFolder(folder);
    if (!mEngine->Open(fileName, deleteOnClose))
        return false;
    const int count = mEngine->GetPageCount();
    // A negative page count is treated as none. The engine numbers pages from 1 and the vector
    // from 0, hence the i - 1 below.
    mPageSizes.resize(static_cast<size_t>(std::max(count, 0)));
    for (int i = 1; i <= count; ++i)
        mEngine->GetPageSize(i, mPageSizes[i - 1].width, mPageSizes[i - 1].height);
    mSlots = TernPreviewPageLayout::Place(mPageSides, count);
    const auto [width, height] = TernPreviewPageLayout::ContentSize(mSlots, mPageSizes);
    mContentWidth = width;
    mContentHeight = height;
    // The zoom is handed over again for the file just opened.
    mEngine->SetZoom(mZoom, mZoom);
    return true;
}

void TernImagePreviewComponent::ImageComponent::ClosePages()
{
    mEngine->Close();
    mPageSizes.clear();
    mSlots.clear();
    mContentWidth = 0;
    mContentHeight = 0;
}

// Size at zoom 1, margins included; callers apply the zoom themselves. A valid image takes
// precedence over pages, as it does in paint().
juce::Point<int> TernImagePreviewComponent::ImageComponent::GetContentSize() const
{
    if (mImage.isValid())
        return {mImage.getWidth() + 2 * TernPreviewPageLayout::kMargin,
                mImage.getHeight() + 2 * TernPreviewPageLayout::kMargin};
    return {mContentWidth, mContentHeight};
}

// Gives each page's rectangle in the area's own coordinates, scrolled and zoomed. Slots are
// multiplied by the page's own size: at zoom 0.5 a 600 x 800 page in column 1, row 1 starts at x =
// 300 + margin and y = 400 + margin + gap, less the offsets, and measures 300 x 400. The gap is
// added between rows only, so neighbours in a row touch.
std::vector<juce::Rectangle<int>> TernImagePreviewComponent::ImageComponent::GetPageRectangles() const
{
    std::vector<juce::Rectangle<int>> rectangles;
    rectangles.reserve(mPageSizes.size());
    const double zoom = mZoom;
    const double margin = zoom * TernPreviewPageLayout::kMargin;
    const int gap = static_cast<int>(margin);
    for (size_t i = 0; i < mPageSizes.size() && i < mSlots.size(); ++i) {
        const double w = mPageSizes[i].width * zoom;
        const double h = mPageSizes[i].height * zoom;
        const int x = static_cast<int>(mSlots[i].column * w + margin - mHorizontalOffset);
        const int y = static_cast<int>(mSlots[i].row * h + margin + gap * mSlots[i].row - mVerticalOffset);
        rectangles.emplace_back(x, y, static_cast<int>(w), static_cast<int>(h));
    }
    return rectangles;
}

void TernImagePreviewComponent::ImageComponent::paint(juce::Graphics& g)
{
    // Counts the pages drawn in this pass alone.
    mPagesDrawn = 0;
    if (mImage.isValid()) {
        const float margin = std::trunc(mZoom * TernPreviewPageLayout::kMargin);
        // Scaling comes first and the shift is in screen pixels: at zoom 2 with a horizontal
        // offset of 30, image column 10 lands at 20 + margin - 30.
        const juce::AffineTransform transform = juce::AffineTransform::scale(mZoom).translated(
            margin - static_cast<float>(mHorizontalOffset), margin - static_cast<float>(mVerticalOffset));
        g.setOpacity(1.0f);
        g.drawImageTransformed(mImage, transform, false);
        const juce::Rectangle<float> bounds = mImage.getBounds().toFloat().transformedBy(transform);
        g.setColour(juce::Colour(0xFF000000));
        g.drawRect(juce::Rectangle<int>::leftTopRightBottom(
                       static_cast<int>(bounds.getX()), static_cast<int>(bounds.getY()),
                       static_cast<int>(bounds.getRight()), static_cast<int>(bounds.getBottom())),
                   1);
        return;
    }
    if (mPageSizes.empty()) {
        g.drawFittedText(PropertyText(L"Nothing to preview."), getLocalBounds(), juce::Justification::centred, 1);
        return;
    }
    // Pages outside the region to repaint are skipped, so a long document costs only its visible
    // pages. The others are drawn just where they overlap that region.
    const juce::Rectangle<int> clip = g.getClipBounds();
    const std::vector<juce::Rectangle<int>> pages = GetPageRectangles();
    for (size_t i = 0; i < pages.size(); ++i) {
        const juce::Rectangle<int>& page = pages[i];
        if (!page.intersects(clip))
            continue;
        if (mEngine->DrawPage(g, page.getX(), page.getY(), page.getIntersection(clip), static_cast<int>(i) + 1))
            ++mPagesDrawn;
        // The frame is drawn even when DrawPage fails, so the page's place stays visible.
        g.setColour(juce::Colour(0xFF000000));
        g.drawRect(page, 1);
    }
}

// Places the scroll bars, pulls the offsets back into range and sets the bars to match. It has to
// run after every change of content or zoom, not just of size.
void TernImagePreviewComponent::ImageComponent::resized()
{
    const juce::Point<int> content = GetContentSize();
    const int sw = static_cast<int>(static_cast<float>(content.x) * mZoom);
    const int sh = static_cast<int>(static_cast<float>(content.y) * mZoom);
    const int w = getWidth();
    const int h = getHeight();
    const int t = mScrollBarThickness;
    mHorizontalBar.setBounds(0, h - t, w - t, t);
    mVerticalBar.setBounds(w - t, 0, t, h - t);
    if (sw != 0 && sh != 0) {
        // If the view would reach past the content, the offset is drawn back: with offset 400,
        // width 200 and content 500 wide it becomes 300. Content narrower than the view gives 0,
        // not a negative offset.
        if (mHorizontalOffset + w > sw)
            mHorizontalOffset = std::max(sw - w, 0);
        if (mVerticalOffset + h > sh)
            mVerticalOffset = std::max(sh - h, 0);
        // No notification is sent, because the offsets are already right and scrollBarMoved would
        // only write them back and repaint.
        mHorizontalBar.setRangeLimits(0, sw, juce::dontSendNotification);
        mHorizontalBar.setCurrentRange(mHorizontalOffset, w, juce::dontSendNotification);
        mVerticalBar.setRangeLimits(0, sh, juce::dontSendNotification);
        mVerticalBar.setCurrentRange(mVerticalOffset, h, juce::dontSendNotification);
    } else {
        // With nothing to show the bars get an empty range. The offsets are left alone; the
        // clamping above trims them once there is content again.
        for (juce::ScrollBar* bar : {&mHorizontalBar, &mVerticalBar}) {
            bar->setRangeLimits(0, 0, juce::dontSendNotification);
            bar->setCurrentRange(0, 0, juce::dontSendNotification);
        }
    }
}

void TernImagePreviewComponent::ImageComponent::scrollBarMoved(juce::ScrollBar* bar, double newRangeStart)
{
    if (bar == &mHorizontalBar)
        mHorizontalOffset = newRangeStart;
    else if (bar == &mVerticalBar)
        mVerticalOffset = newRangeStart;
    repaint();
}

void TernImagePreviewComponent::ImageComponent::mouseDown(const juce::MouseEvent& event)
{
    // Alt starts panning and takes precedence, so Alt with the right button opens no menu. The
    // start positions are kept because the drag distance is measured from the press, not from the
    // last move.
    if (event.mods.isAltDown()) {
        mPanning = true;
        mPanStartX = static_cast<int32_t>(mHorizontalBar.getCurrentRangeStart());
        mPanStartY = static_cast<int32_t>(mVerticalBar.getCurrentRangeStart());
        return;
    }
    if (event.mods.isRightButtonDown())
        if (auto* preview = findParentComponentOfClass<TernImagePreviewComponent>())
            preview->ShowContextMenu();
}

void TernImagePreviewComponent::ImageComponent::mouseDrag(const juce::MouseEvent& event)
{
    if (!mPanning)
        return;
    // The content follows the pointer: with a start of 100, dragging 30 to the right moves the bar
    // to 70. The offset itself changes later, when the notification reaches scrollBarMoved.
    mHorizontalBar.setCurrentRangeStart(mPanStartX - event.getDistanceFromDragStartX(), juce::sendNotificationAsync);
    mVerticalBar.setCurrentRangeStart(mPanStartY - event.getDistanceFromDragStartY(), juce::sendNotificationAsync);
}

void TernImagePreviewComponent::ImageComponent::mouseUp(const juce::MouseEvent&) { mPanning = false; }

void TernImagePreviewComponent::ImageComponent::mouseWheelMove(const juce::MouseEvent& event,
                                                               const juce::MouseWheelDetails& wheel)
{
    // Each visible bar handles the wheel itself and expects the event in its own coordinates.
    for (juce::ScrollBar* bar : {&mHorizontalBar, &mVerticalBar})
        if (bar->isVisible())
            bar->mouseWheelMove(event.getEventRelativeTo(bar), wheel);
}

// ---------------------------------------------------------------- bar

TernImagePreviewComponent::PreviewBar::PreviewBar()
{
    const std::pair<juce::TextButton*, std::pair<const char*, const wchar_t*>> buttons[] = {
        {&mZoomIn, {"btZoomIn", L"Zoom In"}},
        {&mZoomOut, {"btZoomOut", L"Zoom Out"}},
        {&mZoomFit, {"btZoomFit", L"Fit Size"}},
        {&mSized, {"btSized", L"1:1"}},
    };
    // The names set here are the keys GetButton looks up; the visible texts are translated and
    // cannot serve for that.
    for (const auto& [button, names] : buttons) {
        button->setName(names.first);
        button->setButtonText(PropertyText(names.second));
        button->addListener(this);
        addAndMakeVisible(*button);
    }
}

TernImagePreviewComponent::PreviewBar::~PreviewBar()
{
    for (juce::TextButton* button : {&mZoomIn, &mZoomOut, &mZoomFit, &mSized})
        button->removeListener(this);
}

juce::TextButton& TernImagePreviewComponent::PreviewBar::GetButton(const juce::String& name)
{
    for (juce::TextButton* button : {&mZoomIn, &mZoomOut, &mZoomFit, &mSized})
        if (button->getName() == name)
            return *button;
    // A reference must be returned, so an unknown name stops in debug builds and otherwise yields
    // the zoom-in button.
    jassertfalse;
    return mZoomIn;
}

void TernImagePreviewComponent::PreviewBar::paint(juce::Graphics& g) { g.fillAll(juce::Colours::white); }

void TernImagePreviewComponent::PreviewBar::resized()
{
    // The position belongs to the enclosing preview; while the bar is not yet inside one, there is
    // nothing to lay out.
    const auto* preview = findParentComponentOfClass<TernImagePreviewComponent>();
    if (!preview)
        return;
    const int position = preview->GetBarPosition();
    juce::TextButton* const order[] = {&mZoomIn, &mSized, &mZoomFit, &mZoomOut};
    if (position == kBarTop || position == kBarBottom) {
        // Four buttons of 60, one every 80, span 3 * 80 + 60 = 300. In a bar 500 wide they start
        // at 100, 180, 260 and 340.
        const int x = (getWidth() - 300) / 2;
        const int y = (getHeight() - kPreviewButtonHeight) / 2;
        for (int i = 0; i < 4; ++i)
            order[i]->setBounds(x + 80 * i, y, kPreviewButtonWidth, kPreviewButtonHeight);
    } else if (position == kBarLeft || position == kBarRight) {
        const int x = (getWidth() - kPreviewButtonWidth) / 2;
        // Stacked every 40, four buttons of height 20 span 3 * 40 + 20 = 140.
        const int y = (getHeight() - 140) / 2;
        for (int i = 0; i < 4; ++i)
            order[i]->setBounds(x, y + 40 * i, kPreviewButtonWidth, kPreviewButtonHeight);
    }
}

void TernImagePreviewComponent::PreviewBar::buttonClicked(juce::Button* button)
{
    auto* preview = findParentComponentOfClass<TernImagePreviewComponent>();
    if (!preview)
        return;
    if (button == &mZoomIn)
        preview->ZoomBy(kZoomStep);
    else if (button == &mZoomOut)
        preview->ZoomBy(-kZoomStep);
    else if (button == &mZoomFit)
        preview->FitToSize();
    else if (button == &mSized)
        preview->ShowOriginalSize();
}
