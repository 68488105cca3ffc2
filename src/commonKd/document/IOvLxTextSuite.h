// TernCore's text suite: the current text selection's tags, its text written into an EI
// content node or rewritten from one, text or an insertion point inserted at it, and its
// frame. One
// implementation on the abstract selection forwards to the concrete one on the text
// selection, which works on the text target. Slot order is shared by both plug-ins.
//
// Results are the host's error codes (0 = success) unless said otherwise.
#pragma once
#include "document/LxTagInfo.h"
#include "TernIDs.h"
#include "core/HostIds.h"
#include "core/InterfacePtr.h"

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

class IOvLxDataTagTextAttr;
class LxTextRunState;
class LxXMLContent;

class IOvLxTextSuite : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_IOVLXTEXTSUITE;

    // 3: non-zero when the selection has a tag (also for an empty range) or there is no text.
    virtual int32_t HasTag() const = 0;
    // 4: tags the selection with the attribute's values; 1 for a caret or no attribute.
    [[nodiscard]] virtual int32_t ApplyTag(IOvLxDataTagTextAttr* attr) = 0;
    // 5: the selection's tag (a caret looks at the character before it); a second tag sets
    // the multiple flag and empties the name. Returns 0.
    virtual int32_t GetTagInfo(LxTagInfo& info) = 0;
    // 6: removes the selection's tags (a caret only when strictly inside a tag); 1 after a
    // failed removal.
    [[nodiscard]] virtual int32_t RemoveTags() = 0;
    // 7: writes the selected text as story markup into `element` of `document`, for the
    // content's EI; 1 without a valid text target or content.
    [[nodiscard]] virtual int32_t WriteSelectionText(xercesc::DOMDocument* document, xercesc::DOMElement* element,
                                                     LxXMLContent* content) = 0;
    // 8: 1 for an empty selection or no text target, else 0.
    virtual int32_t IsCaret() const = 0;
    // 9: the first frame that shows the selected text; `frame` stays as it was when none.
    // Returns 0.
    virtual int32_t GetSelectionFrame(host::UIDRef& frame) = 0;
    // 10
    virtual bool HasTextTarget() const = 0;
    // 11: inserts `text` at the selection's start with the pending values of `format`
    // (none applied with `skipAttributes`); 1 without text target or when nothing went in.
    [[nodiscard]] virtual int32_t InsertText(const std::wstring& text, LxTextRunState& format,
                                             bool skipAttributes) = 0;
    // 12: true for a caret in a story without the attribute lock.
    virtual bool CanInsertAtCaret() const = 0;
    // 13: an insertion point carrying `value` at the selection's start; 1 without text target.
    [[nodiscard]] virtual int32_t InsertInsPoint(int32_t value) = 0;
    // 14: replaces the selected text with the story markup of `element` (the node's text,
    // attributes and special characters) as one undo step and selects the new text; 1 without
    // a selected range, for a locked story, or when the node's text did not go in (the
    // selection's text is then as it was).
    [[nodiscard]] virtual int32_t UpdateTextFromNode(xercesc::DOMDocument* document, xercesc::DOMElement* element,
                                                     LxXMLContent* content) = 0;
};
