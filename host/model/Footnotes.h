// Footnotes: a reference in the text (U+0004, owned by a footnote object) and the
// footnote's own text, a story thread that the footnote owns and that starts with the
// footnote's number (U+0004 too). The marker text is the number as shown.
#pragma once

#include "model/Story.h"

namespace host {

// The owned-item class of footnote references.
constexpr ClassID kFootnoteRefBoss{591};
constexpr ClassID kInsertFootnoteCmdBoss{0x7AC1};
constexpr char16_t kTextChar_FootnoteMarker = 0x0004;

class Footnote : public ModelObject {
public:
    explicit Footnote(ClassID cls) : ModelObject(cls, ModelKind::kFootnote) {}
    using KindClass = Footnote;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kFootnote); }
    UID GetStory() const { return mStory; }
    // The marker text as shown ("1", "*").
    const std::wstring& MarkerText() const { return mMarker; }
    void Init(UID story, const std::wstring& marker);

protected:
    void XferOwn(HostStream& s) override;

private:
    UID mStory = kInvalidUID;
    std::wstring mMarker;
};

namespace Footnotes {
// A footnote referenced at `pos` of the story's main text, with `marker` as its marker text
// and `text` after its number in its own thread. One undo step.
[[nodiscard]] ErrorCode InsertFootnote(const UIDRef& story, int32_t pos, const std::wstring& marker,
                                       const std::wstring& text, UID* out = nullptr);
// The footnote whose thread holds `index` of the story; 0 when it lies in no footnote.
UID FootnoteOfIndex(Database* db, UID story, int32_t index);
} // namespace Footnotes

void RegisterFootnoteClasses(ObjectModel& om);

} // namespace host
