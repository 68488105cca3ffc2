// What the two text command processors share: the gates of an edit (processing,
// recording, the edit lock) and the tag repairs after an insertion or a paste. Main
// thread only; the state between a pre- and a post-process lives in OvLxTextUpdateManager.
#pragma once
#include "core/HostIds.h"
#include "TernProtocol.h"
#include "model/TextAttributes.h"

#include <cstdint>
#include <vector>

namespace host {
class Story;
}

class OvLxTextProcessing {
public:
    // The privilege whose holder may not change the text of EIs.

    static host::UIDRef StoryRef(host::Story* story);
    // The stored EI id of the story's first frame (0 without one).
    static int32_t GetStoryEiId(const host::UIDRef& story);
    // Not suppressed, and a server document: tag repairs and the anchored-EI check apply.
    static bool IsServerEdit(const host::UIDRef& story);
    // Tag repair and recording apply: IsServerEdit, and tagged-text tracking on.
    static bool IsProcessing(const host::UIDRef& story);
    // IsProcessing, and the host is not copying text into or out of the clipboard.
    static bool IsRecordingAllowed(const host::UIDRef& story);
    // The text of the story's EI may not change: a server document id, a story EI, not
    // read-only, and the user holds the edit-lock privilege for the document's CE and stage.
    static bool IsEditLocked(const host::UIDRef& story);
    static bool IsReadOnly(const host::UIDRef& story);
    // The document has a server document id.
    static bool HasDocumentId(const host::UIDRef& story);
    // The tracking switch of the login data.
    static bool IsTrackingOn();

    // The data tag of the character at `index` (no boss when none).
    static host::PlugInAttr TagAttrAt(const host::UIDRef& story, int32_t index);
    // Tags [position, position + length) with the pending tag when it was left at this
    // position of this story. The pending tag stays.
    static bool ReapplyPendingTag(const host::UIDRef& story, int32_t position, int32_t length);
    // Tags the range with the tag before it when the tag after it is the same, or when the
    // continue-tag preference is on.
    static bool ExtendNeighbourTag(const host::UIDRef& story, int32_t position, int32_t length);
    // Removes pasted tags of other EIs and tags that already exist elsewhere in the document;
    // when one went, the insertion points of the pasted text go too. True when a tag stayed.
    static bool ResolvePastedTags(const host::UIDRef& story, int32_t position, int32_t length);
};
