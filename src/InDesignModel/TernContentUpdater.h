// TernCore's applier of EI-package content: inserts a content element's text with its
// formatting keywords into a story and tags what it inserted, writes an element's text
// back into the cached EI content, duplicates boxes and stories, and tells its listeners
// about the page items it creates. Main thread only, one update run per object.
#pragma once

#include "content/TernBaseContentUpdater.h"
#include "TernContentTableBuilder.h"

#include <xercesc/dom/DOMProcessingInstruction.hpp>

#include "model/Tables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {
class Story;
}

class TernContentUpdater : public TernBaseContentUpdater {
public:
    // `target`: the text workspace of the document that is updated (not owned).
    explicit TernContentUpdater(host::HostObject* target);
    ~TernContentUpdater() override;

    // Where images and previews come from; set right after construction.
    void SetPackage(bool fromPackage, const std::wstring& packagePath, const std::wstring& previewFolder);

    // Inserts the element's children before the story's final paragraph end, formatting
    // them from the keywords among them, and tags the inserted range with a data tag named
    // after the element. `paragraphStyle` (0: none) goes on text that starts a paragraph.
    // Inline items of `inlines` that the content names are moved into place and erased
    // from the set. Nothing is tagged when an insert fails.
    void InsertContent(xercesc::DOMElement* element, const host::UIDRef& story, host::UID paragraphStyle,
                       int32_t nodeId, int32_t objectType, int32_t objectId, std::set<host::UID>& inlines) override;
    // Writes the element's text into node `nodeId` of the cached EI content (with several
    // text children the last one stays). The content is not marked modified.
    void UpdateContentNode(xercesc::DOMElement* element, int32_t nodeId, int32_t objectType,
                           int32_t objectId) override;
    // Records the node's tag in the frame's item record and places the image of the node's
    // first GRAPHIC (made as its first child when missing): the binary's interchange file,
    // else the package preview, else (graphic frame) the content is removed. Names the
    // preview, writes it and the linked file ("src") into the GRAPHIC. A failed placement of
    // a binary throws OvImportImageException; the placing flag is off again on every exit.
    void PlaceImage(const host::UIDRef& frame, xercesc::DOMElement* element, int32_t nodeId, int32_t objectType,
                    int32_t objectId) override;
    // One undoable duplicate into the item's layer, 20 pt right and down; the copy keeps
    // the source's EI type and stored EI id. Null reference when nothing was copied.
    host::UIDRef CopyItem(const host::UIDRef& item) override;
    // Duplicates every frame of the story (one command, into the first frame's layer,
    // 20 pt right and down), empties the copied story and returns it; every copy keeps the
    // first frame's EI type and stored EI id. Null reference when nothing was copied.
    host::UIDRef CopyStory(const host::UIDRef& story) override;
    // Listeners are not owned; one added twice is told twice.
    void AddListener(Listener* listener) override;
    // Removes the first entry equal to `listener`; nothing when absent.
    void RemoveListener(Listener* listener) override;

    // Tells every listener, in the order added, about a page item made for node `nodeId`.
    void NotifyItemCreated(const host::UIDRef& item, int32_t nodeId);

    // Images, inline graphics and insertion points.
    // Gives the frame's image item (the frame when it carries a link, else its only child
    // when that carries one) the GRAPHIC's matrix ("mat00".."mat12"), pre-scaled so that the
    // placed preview's natural size is "previewwidth" x "previewheight" points. Without the
    // six matrix values, the two preview sizes or an image item, the image is fitted to the
    // frame when `fitWhenNotTransformed`. True when transformed or fitted.
    bool ApplyTransform(const host::UIDRef& frame, xercesc::DOMElement* graphic, bool fitWhenNotTransformed);
    // Extracts package entry "previews/<preview name of the item>" (or its backslash form)
    // to the preview folder under the same relative name, creating its sub-folders. Names
    // that are absolute, carry a drive or UNC prefix or a ".." part, or that would leave the
    // preview folder, are refused. The written path, or empty (also when not from package).
    std::wstring ExtractPreview(const host::UIDRef& item);
    // A new inline graphic frame (width x height) anchored at `position` of the story (or
    // the first child of the reused inline `reusedInline`) receives the GRAPHIC's image;
    // its record gets the binary id, the story's EI id and type and an "inl_" preview name.
    // Listeners are told when `nodeId` is not 0. Characters inserted: 1 for a new inline.
    // A failed placement throws OvImportImageException.
    int32_t ProcessInlineItem(xercesc::DOMElement* graphic, const host::UIDRef& story, const std::wstring& previewName,
                              double width, double height, int32_t position, int32_t nodeId, host::UID reusedInline,
                              int32_t binaryId);
    // Makes a new frame over the bounds of cell `cell` (none: not in a cell; nothing done)
    // of `table` the cell's graphic content, with the GRAPHIC's image fitted and transformed.
    // `position` is not used. A failed placement throws OvImportImageException.
    void ParseTableCellGraphicContent(xercesc::DOMElement* graphic, const host::UIDRef& story, int32_t position,
                                      const host::UIDRef& table, const std::optional<host::GridAddress>& cell,
                                      const std::wstring& previewName, int32_t binaryId);
    // A "TernINSPOINT" instruction's data: inserts one insertion-point marker at `position`
    // for kind 1 with a valid id. Characters inserted (1 or 0).
    int32_t ProcessInsPoint(const host::UIDRef& story, int32_t position, const std::wstring& data);

    // The walk of InsertContent: inserts at `start` (which goes down by one when an inline
    // before it is moved into the content) and adds to `count` the characters that belong
    // to the tagged range. False when an insert command failed (the walk stops there).
    [[nodiscard]] bool InsertChildren(xercesc::DOMElement* element, const host::UIDRef& story, int32_t& start,
                                      int32_t& count, host::UID paragraphStyle, std::set<host::UID>& inlines);

    // Reads one formatting keyword into the state: true for "CBOLD", "CITALIC", "CCAP" and
    // "CSCRIPT"; "CPI", "PSTYLENAME" and "PBN" are stored too but give false.
    bool ReadKeywords(const xercesc::DOMProcessingInstruction* instruction);
    // Clears the range's local character formatting, applies the character style of the
    // state (the root style without one) and the state's font style, capitals and position.
    void ApplyCharAttributes(const host::UIDRef& story, int32_t start, int32_t length);
    // A character style by name (the root style for an empty name); a name that matches no
    // style changes nothing.
    void ApplyCharStyle(const host::UIDRef& story, int32_t start, int32_t length, const std::wstring& name);
    // The paragraph style of the state and the list formatting of "PBN" on a range that
    // starts a paragraph. `styleInEffect` (0: none) is the paragraph style already applied
    // there; it becomes the style applied here.
    void ApplyParaAttributes(const host::UIDRef& story, int32_t start, int32_t length, host::UID& styleInEffect);


    // The formatting state, as the keywords left it.
    struct FormattingState {
        bool bold = false;
        bool italic = false;
        bool smallCaps = false;
        int32_t script = 0; // 0 normal, 1 superscript, 2 subscript
        std::wstring charStyleName;
        std::wstring paraStyleName;
        int32_t listNumber = 1;
        int32_t listKind = 0; // 0 none, 1 bullets, 2 numbering
    };
    const FormattingState& GetFormatting() const { return mFormat; }
    void ResetFormatting() { mFormat = FormattingState(); }

private:
    // Moves the anchor of the inline that "INDDinlineUID" names, when it is in `inlines` and
    // in the text, to `position` (the item keeps its UID), erases it from `inlines` and
    // leaves `position` just after it; its UID, or 0 when nothing was moved.
    host::UID ReuseInline(xercesc::DOMElement* graphic, const host::UIDRef& story, int32_t& start, int32_t& count,
                          int32_t& position, std::set<host::UID>& inlines);
    host::UIDRef Duplicate(const host::UIDList& items, const host::UIDRef& eiSource);
    // The image placement shared by the three image operations: the binary's interchange
    // file, else the package preview. Throws OvImportImageException when a placement fails,
    // except a preview's with `raisePreviewFailure` off. `placed` tells whether an image was
    // placed; the result whether a source was there (binary or package).
    bool PlaceImageSource(const host::UIDRef& frame, int32_t binaryId, bool raisePreviewFailure, bool& placed);
    // Binary id, the story's EI id and type, and the inline preview name on a made frame.
    void RecordMadeFrame(const host::UIDRef& frame, const host::UIDRef& story, int32_t binaryId,
                         const std::wstring& previewName);
    host::Database* TargetDatabase() const;

    FormattingState mFormat;
    bool mFromPackage = false;
    std::wstring mPackagePath;
    std::wstring mPreviewFolder;
    std::vector<Listener*> mListeners;
    // Tables of the markup being inserted; a table left open stays current for the next element.
    TernContentTableBuilder mTables;
};
