// The layout client's content updater: inserts an element's story markup into a story
// (through LxTextRunState), places the preview of an element's GRAPHIC into a frame, and
// duplicates boxes and stories. Keeps nothing but the target between calls; never tells
// listeners. Host main thread only, inside the caller's command sequence when it has one.
#pragma once

#include "content/TernBaseContentUpdater.h"

#include <xercesc/dom/DOMNode.hpp>

#include <cstdint>

class LxContentUpdater : public TernBaseContentUpdater {
public:
    // `target` (not owned): an object of the receiving document, normally its text workspace.
    explicit LxContentUpdater(host::HostObject* target);
    ~LxContentUpdater() override;

    // Inserts the element's story markup in front of the paragraph end that closes the
    // story's main text. The other arguments are not read; nothing for a reference that is
    // not a story.
    void InsertContent(xercesc::DOMElement* element, const host::UIDRef& story, host::UID paragraphStyle,
                       int32_t nodeId, int32_t objectType, int32_t objectId, std::set<host::UID>& inlines) override;
    // Nothing.
    void UpdateContentNode(xercesc::DOMElement* element, int32_t nodeId, int32_t objectType,
                           int32_t objectId) override;
    // Records the tag (type, id, `nodeId`, the element's name) and EI id `objectId` on the
    // frame, then fetches the preview named by the first GRAPHIC below the element from the
    // server into the repository's Temp folder, places it into the frame and gives it the
    // GRAPHIC's matrix ("mat00".."mat12"; a missing value is the identity's, one that is not
    // a number 0) as its transform from the frame's top-left corner. A preview name that is
    // not a bare file name fetches and places nothing (logged); a failed download places
    // nothing (the server call has shown its error).
    void PlaceImage(const host::UIDRef& frame, xercesc::DOMElement* element, int32_t nodeId, int32_t objectType,
                    int32_t objectId) override;
    // One undoable duplicate into the item's spread layer, 20 pt right and down, carrying
    // the source's EI type and stored EI id. Null reference when nothing was copied.
    host::UIDRef CopyItem(const host::UIDRef& item) override;
    // Duplicates every frame of the story (one command, into the first frame's layer,
    // 20 pt right and down), empties the copied story but for its final paragraph end and
    // returns it; every copy carries the first frame's EI type and stored EI id. Null
    // reference when the story has no frame or nothing was copied.
    host::UIDRef CopyStory(const host::UIDRef& story) override;
    // Nothing: this updater has no listeners.
    void AddListener(Listener* listener) override;
    void RemoveListener(Listener* listener) override;

    // Inserts the story markup among the children of `node` at `position`: text nodes
    // (U+000A read as U+000D) with the attribute values and special characters of the
    // instructions before them; other child nodes are skipped. Special characters left
    // after the last text node are inserted at the end with the values pending for them.
    // Returns 0, or 1 when an insert failed or an instruction's number was malformed
    // (logged); reading stops there and what was inserted stays. `inserted`, when given,
    // receives the number of UTF-16 units inserted.
    [[nodiscard]] int32_t ProcessStoryNode(xercesc::DOMNode* node, const host::UIDRef& story, int32_t position,
                                           int32_t* inserted);

    // The placed graphic a frame shows, on the frame's database: the frame when it carries
    // a link, else its only child when that one does; empty otherwise.
    static host::UIDList GetPlacedGraphicList(const host::UIDRef& frame);
};
