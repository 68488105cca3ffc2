// "CFONTSTYLE": the face name of the font ("Bold Italic"). Its Write first writes "CBOLD"
// and "CITALIC" ("on"/"off" from the face's style bits), each only when it differs from
// the one this attribute wrote last; Reset leaves those two alone, so they are written
// only on a change, also after the character level was reset. No attribute reads them.
#pragma once

#include "attributes/OvAttributes.h"

class OvCFontStyleAttr : public OvAttributes {
public:
    explicit OvCFontStyleAttr(OvStyle* owner) : OvAttributes(owner, L"CFONTSTYLE") {}

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    // Adds the pending face name.
    bool Apply(OvAttributeListPtr list) override;
    // Also the CBOLD and CITALIC written last.
    void SaveWriteState(std::vector<std::wstring>& state) const override;
    void RestoreWriteState(const std::wstring*& at) override;

private:
    std::wstring mLastBold, mLastItalic;
};
