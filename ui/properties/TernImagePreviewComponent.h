// The preview of one server object (the object-property palette's "Preview" tab). For a
// document it asks the server for the document's pages with their side codes, downloads
// the preview PDF into the user's Preview folder (unless the local copy's version is the
// server's), lays the pages out as a column of spreads (TernPreviewPageLayout) and draws,
// through the PDF engine, only the pages that meet a paint's clip; any other object's
// downloaded file is shown as a picture. The user zooms in 0.1 steps inside (0.1, 5),
// fits the content to the panel, returns to 1:1, pans (Alt + drag) and scrolls, and puts
// a bar of zoom buttons on any side of the panel or hides it (context menu); the bar
// position is the panel state "PREVIEWLAYOUT". Server-side changes of the shown object
// reload it (TernItemContainer).
//
// File names from the server (the document's name, the download's two names) are used
// only as bare names inside the Preview or Temp folder; with any other name nothing is
// downloaded and "Nothing to preview." shows. Every newly assigned object forgets the
// previous one's local path, version and name.
//
// Message thread only. LoadPages and Clear run on the message thread, synchronously, also
// when called from another thread; the server calls run on the caller's thread.
#pragma once

#include "TernComponentStatus.h"
#include "TernItemContainer.h"
#include "TernPreviewPageLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OvPDFEngine;
class TernItem;

class TernImagePreviewComponent : public juce::Component, public TernItemContainer, public TernComponentStatus {
public:
    enum BarPosition : int32_t { kBarNone = 0, kBarLeft = 1, kBarTop = 2, kBarRight = 3, kBarBottom = 4 };
    static constexpr int kBarWidth = 75;  // a bar on the left or right
    static constexpr int kBarHeight = 25; // a bar at the top or bottom
    static constexpr float kZoomStep = 0.1f;
    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxZoom = 5.0;

    class ImageComponent;
    class PreviewBar;

    // Component ID "ImagePreview", named `name`; zoom 1, bar at the top and disabled.
    explicit TernImagePreviewComponent(const juce::String& name);
    // With the status enabled, saves the panel state and unregisters it.
    ~TernImagePreviewComponent() override;

    // ---- called by the object property component
    // The component whose ancestry names the panel state (not owned; null: the parent).
    void SetOwner(juce::Component* owner) { mOwner = owner; }
    // True registers the panel state and loads it; false unregisters it.
    void SetStatusEnabled(bool enabled);
    // The object to preview (null: none; the preview clears). `loadNow`: the tab shows, so
    // the preview is downloaded and shown at once; otherwise it waits for LoadPreview.
    // The same document again does nothing.
    void SetItem(TernItem* item, bool loadNow);
    // The tab became visible: loads a pending preview; else nothing.
    void LoadPreview();

    // ---- zoom and bar
    // +0.1 or −0.1: taken while the result stays inside (0.1, 5); leaves fit mode.
    void ZoomBy(float delta);
    // Fits the content into the panel (less the bar), re-fitted at every layout.
    void FitToSize();
    // Zoom 1, fit mode off.
    void ShowOriginalSize();
    // The context menu (zoom, origin size, fit, "Show Bar" positions), shown the way
    // ShowTernMenu shows menus; the choice is applied.
    void ShowContextMenu();
    // The menu ShowContextMenu shows, and what a result of it does (1 zoom in, 2 zoom
    // out, 3 origin size, 4 fit, 5 .. 9 bar positions 0 .. 4; others nothing).
    juce::PopupMenu BuildContextMenu() const;
    void ApplyContextMenuResult(int result);
    // Stores the position, shows the bar unless it is kBarNone, lays out.
    void SetBarPosition(int32_t position);

    // ---- steps of loading (public for the palette's own use and the tests)
    // Pages with side codes, the version check and the download (server calls).
    void DownloadPreview();
    // The user's Preview folder (made when missing); empty when it cannot be made.
    static std::wstring GetPreviewFolder();
    // Opens the PDF at `path` into the image area; false when it names no regular file or
    // the engine cannot open it.
    bool LoadPages(const std::wstring& path, bool deleteOnClose, const TernPreviewPageLayout::PageSides& pageSides);
    // Drops the shown content and disables the bar.
    void Clear();

    // ---- state
    float GetZoom() const { return mZoom; }
    bool IsFitMode() const { return mFitMode; }
    bool IsPending() const { return mPending; }
    int32_t GetBarPosition() const { return mBarPosition; }
    int32_t GetObjectKind() const { return mObjectKind; }
    int32_t GetObjectId() const { return mObjectId; }
    int32_t GetVersion() const { return mVersion; }
    const std::wstring& GetLocalPath() const { return mLocalPath; }
    const std::wstring& GetObjectName() const { return mObjectName; }
    const TernPreviewPageLayout::PageSides& GetPageSides() const { return mPageSides; }
    ImageComponent& GetImageArea() { return *mImageArea; }
    PreviewBar& GetBar() { return *mBar; }

    // ---- juce::Component
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    // ---- TernItemContainer (only while nothing is pending)
    void ItemsModified(const std::vector<TernItem*>& items) override;
    void ItemsAdded(const std::vector<TernItem*>& items) override;
    void ItemsDeleted(const std::vector<TernItem*>& items) override;

    // ---- TernComponentStatus: "PREVIEWLAYOUT" with "BarLayout"; the key is the owner's
    // ancestry (default rule) ending in "ImagePreview".
    std::wstring GetStatusKey() const override;
    std::wstring SaveStatus() override;
    void RestoreStatus(const std::wstring& text) override;

private:
    void SetZoomEverywhere(float zoom);
    void RefreshButtons();
    void ResetObject();
    bool LoadPagesHere(const std::wstring& path, bool deleteOnClose, const TernPreviewPageLayout::PageSides& pageSides);
    void ClearHere();
    void ReloadShown();

    std::unique_ptr<ImageComponent> mImageArea;
    std::unique_ptr<PreviewBar> mBar;
    float mZoom = 1.0f;
    bool mStatusEnabled = false;
    bool mPending = false;
    bool mFitMode = false;
    std::wstring mLocalPath;
    std::wstring mObjectName;
    int32_t mObjectKind = 0;
    int32_t mObjectId = 0;
    int32_t mVersion = 0;
    int32_t mBarPosition = kBarTop;
    bool mNameAccepted = true; // the document's name is a bare file name
    TernPreviewPageLayout::PageSides mPageSides;
    juce::Component* mOwner = nullptr;
};

// The scrolled, zoomed content: a picture, or the pages of a PDF drawn by its engine.
class TernImagePreviewComponent::ImageComponent : public juce::Component, public juce::ScrollBar::Listener {
public:
    ImageComponent();
    ~ImageComponent() override;

    void SetZoom(float zoom);
    float GetZoom() const { return mZoom; }
    // A picture to show (null: none).
    void SetImage(const juce::Image& image);
    const juce::Image& GetImage() const { return mImage; }
    // Opens the PDF (folder and bare file name) and measures its pages; false when the
    // engine cannot open it. The page sides are copied.
    bool OpenPages(const std::wstring& folder, const std::wstring& fileName, bool deleteOnClose,
                   const TernPreviewPageLayout::PageSides& pageSides);
    // Closes the engine; content size 0 × 0.
    void ClosePages();
    int32_t GetPageCount() const { return static_cast<int32_t>(mPageSizes.size()); }
    bool HasContent() const { return mImage.isValid() || GetPageCount() > 0; }
    // The size at zoom 1: the picture's plus an 80-pixel margin, else the pages' layout.
    juce::Point<int> GetContentSize() const;
    double GetHorizontalOffset() const { return mHorizontalOffset; }
    double GetVerticalOffset() const { return mVerticalOffset; }
    juce::ScrollBar& GetHorizontalBar() { return mHorizontalBar; }
    juce::ScrollBar& GetVerticalBar() { return mVerticalBar; }
    // Pages the last paint drew through the engine (those meeting its clip).
    int GetPagesDrawnLastPaint() const { return mPagesDrawn; }
    // Each page's rectangle at the current zoom and offsets (page i at index i − 1).
    std::vector<juce::Rectangle<int>> GetPageRectangles() const;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;

private:
    juce::Image mImage;
    std::unique_ptr<OvPDFEngine> mEngine;
    std::vector<TernPreviewPageLayout::Slot> mSlots;
    std::vector<TernPreviewPageLayout::Size> mPageSizes; // at zoom 1
    int32_t mContentWidth = 0;
    int32_t mContentHeight = 0;
    float mZoom = 1.0f;
    double mVerticalOffset = 0;
    double mHorizontalOffset = 0;
    juce::ScrollBar mHorizontalBar{false};
    juce::ScrollBar mVerticalBar{true};
    int32_t mScrollBarThickness = 0;
    bool mPanning = false;
    int32_t mPanStartX = 0;
    int32_t mPanStartY = 0;
    TernPreviewPageLayout::PageSides mPageSides;
    int mPagesDrawn = 0;
};

// The zoom buttons "btZoomIn", "btSized", "btZoomFit", "btZoomOut" in a row (bar at the
// top or bottom) or a column (left or right); they act on the nearest preview above.
class TernImagePreviewComponent::PreviewBar : public juce::Component, public juce::Button::Listener {
public:
    PreviewBar();
    ~PreviewBar() override;
    juce::TextButton& GetButton(const juce::String& name);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    juce::TextButton mZoomIn;
    juce::TextButton mZoomOut;
    juce::TextButton mZoomFit;
    juce::TextButton mSized;
};
