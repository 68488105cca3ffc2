// The story markup reader: the state of one reading of a story element's text nodes and
// processing instructions (PIs) into a story. Attribute PIs become pending values of an
// OvTextStyle applied to the next inserted text; special-character PIs become pending
// characters put in front of the next inserted text; every other PI changes nothing.
// One state per story element, made fresh for it. Host main thread only.
#pragma once

#include "attributes/OvTextStyle.h"

#include "core/HostIds.h"

#include <xercesc/dom/DOMProcessingInstruction.hpp>

#include <cstdint>
#include <string>

namespace host {
class HostObject;
}

class LxTextRunState {
public:
    // `context` (not owned): an object of the receiving document, normally its text
    // workspace; it resolves the style names of the attributes. All attributes reset.
    explicit LxTextRunState(host::HostObject* context);
    LxTextRunState(const LxTextRunState&) = delete;
    LxTextRunState& operator=(const LxTextRunState&) = delete;

    // The PI's target and data are offered to the text style first; an accepted pair is
    // pending for the next text. Otherwise the special-character table appends to the
    // pending text, and the numbered instructions ("TEXTINBOX", "LABELSTART",
    // "LABELFINISH", "TernINSPOINT") check their numbers. Unknown targets are ignored.
    // Throws std::bad_cast for a number that is not a decimal integer.
    static void HandleInstruction(LxTextRunState& state, const xercesc::DOMProcessingInstruction* instruction);

    // Inserts the pending characters followed by `text` at `position` of the story (the
    // pending text is cleared whatever happens) and, unless `skipAttributes`, applies the
    // pending paragraph and then character values over the inserted length plus
    // `extraLength`; when both applied, the pending values are dropped. Note the sense of
    // the result: true when nothing was inserted (no story, the insert command failed). A failed attribute
    // application does not count as a failure; an attribute's std::bad_cast passes through.
    [[nodiscard]] static bool InsertText(const host::UIDRef& story, int32_t position, const std::wstring& text,
                                         LxTextRunState& state, bool skipAttributes, int32_t extraLength);

    // Drops the pending characters and the pending attribute values.
    static void Reset(LxTextRunState& state);

    // The pending paragraph style name and paragraph values applied to [start, start +
    // length). The host's error code: 0 also when nothing was pending, 1 without a story.
    [[nodiscard]] static host::ErrorCode ApplyParagraphAttributes(const host::UIDRef& story, LxTextRunState& state,
                                                                  int32_t start, int32_t length);
    // The same for the character style name, the custom-marker style and character values.
    [[nodiscard]] static host::ErrorCode ApplyCharacterAttributes(const host::UIDRef& story, LxTextRunState& state,
                                                                  int32_t start, int32_t length);

    // Characters waiting for the next inserted text.
    const std::wstring& PendingText() const { return mPending; }
    OvTextStyle& Style() { return mStyle; }

private:
    OvTextStyle mStyle;
    std::wstring mPending;
};
