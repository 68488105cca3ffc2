// A character or paragraph attribute carrying one real number at a position, read from the
// complete style there or (scanner members) over its run through the compose scanner:
// written times its scale as "%.15g" in the "C" locale, applied as the number read (strict,
// "C" locale; anything else throws std::bad_cast) divided by the scale. A member with an
// auto value writes "auto" for it and applies "auto" (exact, lower case) as it, unscaled;
// the leading writes "auto" whenever the complete style has auto leading.
#pragma once

#include "attributes/OvAttributes.h"

#include <optional>

class OvRealAttr : public OvAttributes {
public:
    struct Member {
        host::ClassID cls;
        double scale = 1;
        std::optional<double> autoValue;
        // Written negated and applied negated back, so a round trip keeps the sign.
        bool negated = false;
        // Read through the compose scanner over the run rather than from the complete style.
        bool scanner = false;
    };

    OvRealAttr(OvStyle* owner, const wchar_t* keyword, const Member& member)
        : OvAttributes(owner, keyword), mMember(member)
    {
    }

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool Apply(OvAttributeListPtr list) override;

private:
    Member mMember;
};
