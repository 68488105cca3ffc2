// Whether a frame (with what hangs together with it) may be bound to a node of an EI
// content, and the binding of those items to the EI. The items examined: the frame, its
// group's children (or its nearest group), the frames of its story, the inline items of
// the text selection's story from the selection's start (with their children and
// anchor frames) and the frame's own anchor frame. Each item of another EI (type not 1)
// refuses the binding: inline ones unless their EI is checked out in the document ("The
// box contains information entity not checkout."), others unless the EI is the
// content's ("The box belongs to another information entity."). Items without EI, of EI
// type 1, or every item for an inline check, then carry the content's EI. Main thread
// only.
#pragma once

#include "core/HostIds.h"

class LxXMLContent;

class TernBoxOwnership {
public:
    // True when the binding is allowed (the items then carry the EI); false, after the
    // message, when an item refuses it, and without message for a content that is not an
    // EI's or a null frame.
    [[nodiscard]] static bool Check(const host::UIDRef& frame, const LxXMLContent* content, bool inlineCheck);
};
