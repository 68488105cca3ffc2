// The document operations of the content panel: what a gesture in the EI content tree
// does to the front document (binding the selection to a node, placing a node's content,
// moving and adding boxes, unmarking). The content palette implements them over the
// host's selection and hands itself to the panel; tests hand a recording double. Main
// thread only.
#pragma once

#include "ContentManager/LxXMLContent.h"

#include <xercesc/dom/DOMElement.hpp>

#include <cstdint>
#include <string>

class TernContentDocumentImpl {
public:
    virtual ~TernContentDocumentImpl();

    // Removes the data tags from the current layout or text selection.
    virtual void Unmark() = 0;
    // Records the front document in `content` and marks it modified (so that the
    // check-in sends it). Nothing without content or front document.
    virtual void MarkContentUsed(LxXMLContent* content) = 0;
    // Binds the current selection to `element` (named `name`) of `content`; false when the
    // binding was refused or failed.
    [[nodiscard]] virtual bool TagSelectionWithNode(xercesc::DOMElement* element, const std::wstring& name,
                                                    LxXMLContent* content) = 0;
    // Places the node's content into the current selection, or tells the user it cannot.
    virtual void PlaceNodeContent(xercesc::DOMElement* element, LxXMLContent* content) = 0;
    // Moves the selected boxes into the EI `targetEiId`; `flag` is 10 or 0.
    virtual void MoveSelectionToEi(int32_t targetEiId, int32_t flag) = 0;
    // Adds the selected boxes to the EI selected in the list.
    virtual void InsertBoxes() = 0;
    // Removes the selected boxes from their EI.
    virtual void RemoveBoxes() = 0;
};
