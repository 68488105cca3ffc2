// A value wrapper of one page item of a layout (text frame, graphic frame, group, inline
// graphic): the item's reference and the text of the last error an operation reported.
// Copying copies the reference only; the wrapper never keeps the item alive and holds no
// host object between calls. An item that was deleted answers every query with its empty
// result (false, 0, empty text, the null reference). Nothing here throws. Main thread only.
#pragma once

#include "core/Geometry.h"
#include "core/HostIds.h"

#include <cstdint>
#include <string>
#include <vector>

class KdPage;

class KdPageItem {
public:
    KdPageItem() = default;
    explicit KdPageItem(const host::UIDRef& item) : mItem(item) {}
    // Copies the reference; the copy's error text starts empty.
    KdPageItem(const KdPageItem& other) : mItem(other.mItem) {}
    // Replace the reference only; this wrapper's error text is kept.
    KdPageItem& operator=(const KdPageItem& other)
    {
        mItem = other.mItem;
        return *this;
    }
    KdPageItem& operator=(const host::UIDRef& item)
    {
        mItem = item;
        return *this;
    }
    virtual ~KdPageItem() = default;

    // Same database and UID.
    bool operator==(const KdPageItem& other) const { return mItem == other.mItem; }

    const host::UIDRef& GetUIDRef() const { return mItem; }
    // The item's database with that database's root UID; null for a null item.
    host::UIDRef GetDocumentRef() const;
    // A copy of the last error text; with `clear` the text is emptied afterwards.
    std::wstring GetLastError(bool clear);

    // Kind tests.
    bool IsGroup() const;
    // Frame data that names a text content.
    bool IsTextFrame() const;
    // A graphic frame that names no text content.
    bool IsGraphicFrame() const;
    // Left out of every document item list (ruler guides).
    bool IsExcludedItem() const;
    // One item of several sub-paths (a compound path).
    bool IsCompoundItem() const;
    // Carries a text on its path.
    bool HasPathText() const;
    bool IsInline() const;
    // When the item is inline: true, and `out` becomes the related frame.
    [[nodiscard]] bool GetInlineFrame(KdPageItem& out) const;
    // The item or one of its ancestors is inline.
    bool IsInlineOrInInline() const;
    bool IsAnchoredInText() const;
    bool IsInInlineObject() const;

    // The page the item lies on: for an item on a spread of several pages, the page under
    // its centre; 0 on the pasteboard or a master page.
    host::UID GetOwnerPageUid() const;
    bool IsOnMasterPage() const;
    // For an item anchored in text, the frame that shows its anchor; else the null reference.
    host::UIDRef GetAnchorFrame() const;
    // For an item in an inline object, that object's UID; else 0.
    host::UID GetInlineObjectUid() const;

    // The content lock; for a text frame the lock of its story (the whole thread answers it).
    bool IsContentLocked() const;
    // Sets both lock switches in one transaction: a text frame's on its story, any other
    // item's on itself and then on its direct children.
    void SetLocked(bool lock);
    // Locks or unlocks the position when the host allows that change; nothing otherwise.
    void SetPositionLocked(bool lock);

    // Placing and relinking files (KdPageItemPlace.cpp).
    // Places the file into this frame. False, nothing changed, when the content is locked or
    // the host cannot place it. With `keepTextStyle` the paragraph style at the start of the
    // story is given back to the root- and default-style runs afterwards; with `updateLink`
    // an updatable link of the new content is updated.
    [[nodiscard]] bool PlaceFile(const std::wstring& path, bool keepTextStyle, bool updateLink);
    // Points the link of the placed content at another file: `text` is the file
    // (`fullPath`) or a folder holding a file of the current one's name. False with the
    // reason in the last error text ("File not found" when that file does not exist,
    // empty when the host refuses to relink); an error reading the folder gives its text. The host's global error code is 0 afterwards.
    [[nodiscard]] bool Relink(const std::wstring& text, bool fullPath);
    // The content has exactly one link and its resource exists.
    bool HasLink() const;
    // False only when that link's file is missing or changed, or the link is not up to date.
    bool CheckLinkState() const;
    // Reads that link's file state from the file system again (the state a document brings
    // is the one it was saved with); nothing without such a link.
    void RefreshLinkState();
    // The link of the item's placed file reports state 2 (its file is missing); false
    // without such a link.
    bool HasLinkState2() const;
    // That link's file has the file type code 0x11E.
    bool HasLinkOfType() const;
    // The paragraph style at the start of a text frame's story; 0 when none.
    host::UID GetLeadingTextStyle() const;
    // Gives `style` to every paragraph run of the story in the root or the default paragraph
    // style (one undo step); other runs keep theirs.
    void RestoreTextStyle(host::UID style);

    // Previews.
    // Draws the item as the layout shows it into a PNG file. False when nothing usable was
    // written.
    [[nodiscard]] bool WriteSnapshotPng(const std::wstring& path, double xScale, double yScale, double xResolution,
                                        double yResolution) const;
    // Writes the image placed in a graphic frame at its own pixel size and resolution (8-bit
    // RGB, or RGBA when the image has more samples than colour channels; density = the
    // resolution). Each out pointer may be null. False, and no file left, for an empty
    // frame, a host failure, an image-library error or a failed allocation.
    [[nodiscard]] bool RenderImagePreview(const std::wstring& path, int32_t* width, int32_t* height,
                                          double* xResolution, double* yResolution) const;

    // Geometry and hierarchy.
    // The bounding box in spread coordinates; empty without geometry.
    host::PMRect GetSpreadBounds() const;
    // Width and height of the box in its spread-level ancestor's coordinates.
    [[nodiscard]] bool GetSize(double& width, double& height) const;
    // The bounding box relative to the top-left corner of its page (spread coordinates when
    // on no page).
    [[nodiscard]] bool GetPageBounds(double& left, double& top, double& width, double& height) const;
    // False when the item lies on no page; else `out` becomes that page.
    [[nodiscard]] bool GetPage(KdPage& out) const;
    // Child 0; the null reference without children.
    host::UIDRef GetFirstChild() const;
    // Appends the children in order; with `recursive` a group's members replace the group.
    void GetChildren(std::vector<KdPageItem>& out, bool recursive) const;
    // The position in the depth-first pre-order walk of the item's hierarchy that stops going
    // through a node's children at the item (its descendants and later siblings are not
    // counted). The first call after a change of the document walks the hierarchy once
    // (KdStackingIndex); later ones answer at once. False without hierarchy.
    [[nodiscard]] bool GetStackingPosition(int32_t& position) const;
    // Appends the frames that show the item's story; nothing for an item without text.
    void GetStoryFrames(host::UIDList& out) const;
    // The first frame of the item's story; the item itself when it shows no text.
    KdPageItem GetFirstStoryFrame() const;
    // The fill swatch; 0 when none.
    host::UID GetFillSwatch() const;
    void SetFillSwatch(host::UID swatch);
    // Applies the swatch of the text "#RRGGBB" (found or created) as fill.
    void SetFillColor(int32_t rgb);
    // The URL of the hyperlink whose source is the item; empty when none or not a URL.
    std::wstring GetHyperlinkUrl() const;

    // Copying content and threading. `deleteFlag` goes unchanged to the host's text delete.
    // Text into text (the path text when both carry one), graphic into graphic (result true
    // whatever the copy gives); true for other pairs with nothing copied. A locked target is
    // unlocked for the copy and locked again.
    [[nodiscard]] bool CopyContentFrom(const KdPageItem& source, bool deleteFlag);
    // Replaces the target's whole text (its end-of-story character kept) with one copy
    // command, so a failed copy leaves it as it was. An empty source clears the target and
    // gives false.
    [[nodiscard]] bool CopyStoryTextFrom(const KdPageItem& source, bool deleteFlag);
    // The same between path texts: an empty source gives true once a non-empty target is
    // cleared, false when both are empty.
    [[nodiscard]] bool CopyPathTextFrom(const KdPageItem& source, bool deleteFlag);
    // Deletes a text frame's text; true for a frame without text. False when not a text frame.
    [[nodiscard]] bool ClearText(bool deleteFlag);
    // Copies the source frame's only child into this frame (replacing its content) through a
    // private scrap, so the user's clipboard is left alone, keeping the child's transform and
    // its offset from the frame's centre. False when a step fails.
    [[nodiscard]] bool CopyGraphicFrom(const KdPageItem& source);
    // Moves this frame's only child so that its offset from the frame's centre equals the
    // source's; nothing unless both frames have exactly one child.
    void AlignContentOffset(const KdPageItem& source);
    // Makes `next` the frame that follows this one in its thread. False, nothing changed,
    // when either is not a text frame.
    [[nodiscard]] bool ThreadTo(const KdPageItem& next);
    // Takes this frame out of its thread: the text stays with the thread's other frames and
    // this frame gets a new empty story. False, nothing changed, for a frame that is not a
    // text frame or is alone in its story.
    [[nodiscard]] bool BreakThread();

protected:
    host::UIDRef mItem;
    // Set only by the operations that report why they failed.
    std::wstring mLastError;
};
