// The one object through which the story writer and reader use the keyword attributes:
// one collection per level and the used-font list, in a fixed order of writing, resetting,
// offering and applying.
//
// Writer: construct, SetContextObject(workspace); per story text SetAttributeSource(story)
// and ResetAll; at each formatting position WriteParagraph (first position and after a
// paragraph end), then WriteCharacter, then WriteCPI (WritePosition does the three). A
// position's instructions therefore read: "PSTYLENAME", paragraph attributes, "CSTYLENAME",
// character attributes, "CPI", each under its change rule. Tables: WriteTable, ResetAll; per cell WriteCell, its text,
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

#include "model/Strand.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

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
    // One text position: WriteParagraph when `paragraph`, then WriteCharacter and WriteCPI.
    // With a sink that records, a position written before from the same state, with the
    // same paragraph and character runs (styles and overrides, so the same complete
    // style), is written from a memo: the recorded instructions appended again and the
    // attributes set to the state they were left in, without reading the position's
    // values. Numbered paragraphs (their number counts the paragraphs before) are always
    // read. The memo assumes the document does not change while its stories are written
    // (one export); the styles' version is part of its key. True.
    bool WritePosition(int32_t index, bool paragraph, xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    // Positions written from the memo, and written and recorded into it (for tests and
    // benchmarks).
    int64_t PositionsReused() const { return mReused; }
    int64_t PositionsRecorded() const { return mRecorded; }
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
    // What the paragraph, character and custom-marker levels' Write leaves behind.
    using WriteState = std::vector<std::wstring>;
    void SaveWriteState(WriteState& state) const;
    void RestoreWriteState(const WriteState& state);
    // The id of `state` among the states seen (content equal, same id); -1 when there is
    // no room for a new one.
    int32_t StateId(const WriteState& state);
    // Forgets the memo and the current state.
    void ClearPositionMemo();
    void WritePositionValues(int32_t index, bool paragraph, xercesc::DOMDocument* document, xercesc::DOMNode* parent);

    // A position's memo: by the state before it, the level written first, the document, the
    // styles' version and the paragraph and character style there; then by the runs'
    // overrides.
    struct PositionKey {
        int32_t from = -1;
        bool paragraph = false;
        const host::Database* db = nullptr;
        uint64_t stylesVersion = 0;
        host::UID paraStyle = host::kInvalidUID, charStyle = host::kInvalidUID;
        bool operator<(const PositionKey& other) const;
    };
    struct PositionWrite {
        host::AttributeSet paraAttrs, charAttrs;
        std::string record;
        int32_t to = -1;
    };
    static constexpr size_t kMaxStates = 256, kMaxPositions = 1024;
    std::map<PositionKey, std::vector<PositionWrite>> mPositions;
    size_t mPositionCount = 0;
    std::map<WriteState, int32_t> mStateIds;
    std::vector<std::map<WriteState, int32_t>::const_iterator> mStates; // by id
    int32_t mState = -1;             // the id of the levels' current state; -1: not known
    WriteState mScratch;
    OvAttributeSource mSource;
    int64_t mReused = 0, mRecorded = 0;

    OvFontUsedList mFonts;
    std::unique_ptr<OvNamedStyle> mParagraph, mCharacter, mCustomMarker;
    OvTableStyle mTable;
    OvTableCellStyle mCell;
    OvInstructionSink* mSink = nullptr;
};
