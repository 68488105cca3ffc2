/*
 * Writes the name of the character style found at a story position, or an empty text when the
 * story, the position or the style is missing.
 */
#include "attributes/OvCStyleNameAttr.h"

#include "model/Story.h"
#include "model/Style.h"

bool OvCStyleNameAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    const OvAttributeSource& source = GetAttributeSourceRef();
    if (host::Story* story = source ? source->GetStory() : nullptr) {
        // An index equal to the length is already out of range.
        if (index >= 0 && index < story->Length())
            if (auto* style = story->GetDataBase()->Get<host::Style>(story->CharStyleAt(index)))
                SetValueText(style->GetName());
    }
    return OvAttributes::Write(index, document, parent);
}
