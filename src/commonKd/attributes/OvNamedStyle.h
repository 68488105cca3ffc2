// A style collection with a name attribute outside its list (paragraph, character and
// custom-marker level). The name attribute goes first in every operation; when it writes
// (the style name changed), every list attribute is reset first so that each writes its
// value again at the same position. A keyword equal to the name attribute's is offered to
// it alone.
#pragma once

#include "attributes/OvStyle.h"

class OvNamedStyle : public OvStyle {
public:
    // What the level's style name is applied as.
    enum class Level { kParagraph, kCharacter, kCustomMarker };

    ~OvNamedStyle() override;

    void ResetAll() override;
    // The name attribute, then the list (reset first when the name was written). True for
    // the character and custom-marker levels; for the paragraph level true only when the
    // name was written.
    bool WriteAll(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    void SetAttributeSource(const OvAttributeSource& source) override;
    bool SetValue(const std::wstring& keyword, const std::wstring& value) override;
    // The name attribute's Apply (which adds nothing), then the list's; true.
    bool ApplyAll(OvAttributeListPtr list) override;
    OvAttributes* FindAttribute(const wchar_t* keyword) const override;

    // Applies the pending style name as a paragraph or character style to [start, start +
    // length) of the name attribute's source story, looked up by name (case ignored, as a
    // whole: no group path) in that story's own document. Does nothing when no name is
    // pending, the source or the style is missing, and on the custom-marker level.
    virtual void ApplyStyleName(int32_t start, int32_t length);

    Level GetLevel() const { return mLevel; }
    // Null while the level has no name attribute.
    OvAttributes* GetNameAttribute() const { return mName.get(); }

protected:
    OvNamedStyle(host::TextWorkspace* context, Level level);
    // For derived constructors, before the list: the name attribute.
    void SetNameAttribute(std::unique_ptr<OvAttributes> name) { mName = std::move(name); }

private:
    Level mLevel;
    std::unique_ptr<OvAttributes> mName;
};
