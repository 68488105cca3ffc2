// The one object through which the story writer and reader use the keyword attributes:
// one collection per level and the used-font list, in a fixed order of writing, resetting,
// offering and applying.
//
// Writer: construct, SetContextObject(workspace); per story text SetAttributeSource(story)
// and ResetAll; at each formatting position WriteParagraph (first position and after a
// paragraph end), then WriteCharacter, then WriteCPI. A position's instructions therefore
// read: "PSTYLENAME", paragraph attributes, "CSTYLENAME", character attributes, "CPI",
// each under its change rule. Tables: WriteTable, ResetAll; per cell WriteCell, its text,
// ResetAll.
// Reader: construct with the context, ResetAll; offer every instruction to SetValue first;
// after inserting text (start, length): SetAttributeSource(story), ApplyParaStyleName and
// ApplyParagraph into a new list applied on the paragraph strand, then ApplyCharStyleName,
// ApplyCPIStyleName and ApplyCharacter on the character strand; then ResetAll.
// Host main thread only; not shared.
#pragma once

#include "attributes/OvCPICharStyle.h"
#include "attributes/OvCharStyle.h"
#include "attributes/OvParaStyle.h"
#include "attributes/OvTableCellStyle.h"
#include "attributes/OvTableStyle.h"

class OvTextStyle {
public:
    // `context` (not owned, may be null): the workspace of the document written or read.
    explicit OvTextStyle(host::TextWorkspace* context);
    virtual ~OvTextStyle();
    OvTextStyle(const OvTextStyle&) = delete;
    OvTextStyle& operator=(const OvTextStyle&) = delete;

    virtual void SetContextObject(host::TextWorkspace* context);
    // Every level's instructions go to `sink` (not owned; null: DOM nodes).
    void SetInstructionSink(OvInstructionSink* sink);
    virtual void ResetAll();
    // The paragraph level; when its style name was written, the character level (name
    // included) is reset so that it writes every value again. True.
    virtual bool WriteParagraph(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    virtual bool WriteCharacter(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    virtual bool WriteCPI(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    // The table (or cell) level, then always the instruction "TATTR" "off:table" ("off:cell").
    virtual bool WriteTable(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    virtual bool WriteCell(const host::UIDRef& table, const host::GridAddress& cell, xercesc::DOMDocument* document,
                           xercesc::DOMNode* parent);
    virtual void SetAttributeSource(const OvAttributeSource& source);
    // Offered to the paragraph, character, custom-marker, table and cell level in this
    // order until one accepts; false when none does.
    virtual bool SetValue(const std::wstring& keyword, const std::wstring& value);
    virtual void ApplyParaStyleName(int32_t start, int32_t length);
    virtual void ApplyCharStyleName(int32_t start, int32_t length);
    virtual void ApplyCPIStyleName(int32_t start, int32_t length);
    // ApplyAll of the level; true. An attribute's std::bad_cast passes through.
    virtual bool ApplyCharacter(OvAttributeListPtr list);
    virtual bool ApplyParagraph(OvAttributeListPtr list);
    virtual bool ApplyTable(const host::UIDRef& table);
    virtual bool ApplyCell(const host::UIDRef& table, int32_t row, int32_t column);
    // Records a font for the PostScript-name fallback of the character level.
    virtual void AddUsedFont(const std::wstring& family, const std::wstring& face, const std::wstring& postScriptName);

protected:
    // An aggregate around other paragraph, character and custom-marker levels.
    OvTextStyle(host::TextWorkspace* context, std::unique_ptr<OvNamedStyle> paragraph,
                std::unique_ptr<OvNamedStyle> character, std::unique_ptr<OvNamedStyle> customMarker);

private:
    OvFontUsedList mFonts;
    std::unique_ptr<OvNamedStyle> mParagraph, mCharacter, mCustomMarker;
    OvTableStyle mTable;
    OvTableCellStyle mCell;
    OvInstructionSink* mSink = nullptr;
};
