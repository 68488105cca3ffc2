/*
 * Drives the paragraph, character, custom-marker, table and cell levels as one, and speeds up
 * writing with a memo of text positions. ResetAll gives the text levels' state an id;
 * WritePosition looks up that id with the runs at the index and either replays a recorded output
 * or writes the values, records them and moves to the id of the state left behind. The chain of
 * ids holds only while the levels change through these calls, so a direct write or SetValue breaks
 * it until the next ResetAll.
 */
#include "attributes/OvTextStyle.h"

#include "model/Numbering.h"
#include "model/Story.h"
#include "model/TextModel.h"

#include <cstdint>
#include <tuple>

// mFonts is declared before the levels, so it already exists when the character level receives it.
OvTextStyle::OvTextStyle(host::TextWorkspace* context)
    : mParagraph(std::make_unique<OvParaStyle>(context)),
      mCharacter(std::make_unique<OvCharStyle>(mFonts, context)),
      mCustomMarker(std::make_unique<OvCPICharStyle>(context)),
      mTable(context),
      mCell(context)
{
}

OvTextStyle::OvTextStyle(host::TextWorkspace* context, std::unique_ptr<OvNamedStyle> paragraph,
                         std::unique_ptr<OvNamedStyle> character, std::unique_ptr<OvNamedStyle> customMarker)
    : mParagraph(std::move(paragraph)),
      mCharacter(std::move(character)),
      mCustomMarker(std::move(customMarker)),
      mTable(context),
      mCell(context)
{
    // These levels were built by the caller, so they get the context here. Inside a constructor
    // the call runs this class's version, not an override.
    SetContextObject(context);
}

OvTextStyle::~OvTextStyle()
{
    mFonts.clear();
    // The levels go in reverse order: cell, table (members), then these.
}

void OvTextStyle::SetContextObject(host::TextWorkspace* context)
{
    ClearPositionMemo(); // the values read the workspace
    mCharacter->SetContextObject(context);
    mCustomMarker->SetContextObject(context);
    mParagraph->SetContextObject(context);
    mTable.SetContextObject(context);
    mCell.SetContextObject(context);
}

void OvTextStyle::SetInstructionSink(OvInstructionSink* sink)
{
    // Records made by the earlier sink must not be replayed into the new one.
    ClearPositionMemo();
    mSink = sink;
    mCharacter->SetInstructionSink(sink);
    mCustomMarker->SetInstructionSink(sink);
    mParagraph->SetInstructionSink(sink);
    mTable.SetInstructionSink(sink);
    mCell.SetInstructionSink(sink);
}

void OvTextStyle::ResetAll()
{
    mParagraph->ResetAll();
    mCharacter->ResetAll();
    mTable.ResetAll();
    mCell.ResetAll();
    mCustomMarker->ResetAll();
    // What a reset leaves is not always the same (CFONTSTYLE keeps its CBOLD and CITALIC):
    // the state is looked up by its content.
    mState = -1;
    // Without a sink WritePosition does not use the memo, so the cost of collecting the state is
    // spared.
    if (mSink) {
        SaveWriteState(mScratch);
        mState = StateId(mScratch);
    }
}

bool OvTextStyle::WriteParagraph(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    // A write from outside WritePosition changes the levels in a way the memo did not follow. With
    // -1, WritePosition writes values in full and leaves the id at -1 until ResetAll finds it
    // again.
    mState = -1;
    if (mParagraph->WriteAll(index, document, parent)) mCharacter->ResetAll();
    return true;
}

bool OvTextStyle::WriteCharacter(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    mState = -1;
    return mCharacter->WriteAll(index, document, parent);
}

bool OvTextStyle::WriteCPI(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    mState = -1;
    return mCustomMarker->WriteAll(index, document, parent);
}

void OvTextStyle::WritePositionValues(int32_t index, bool paragraph, xercesc::DOMDocument* document,
                                      xercesc::DOMNode* parent)
{
    // The reset must come before the character level writes, or that level would leave out values
    // it takes for unchanged since the last position.
    if (paragraph && mParagraph->WriteAll(index, document, parent)) mCharacter->ResetAll();
    mCharacter->WriteAll(index, document, parent);
    mCustomMarker->WriteAll(index, document, parent);
}

bool OvTextStyle::PositionKey::operator<(const PositionKey& other) const
{
    // Pointers to unrelated objects have no specified order under <, so their addresses are
    // compared as integers to give the map a consistent one.
    const auto address = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    return std::make_tuple(from, paragraph, address(db), stylesVersion, paraStyle, charStyle) <
           std::make_tuple(other.from, other.paragraph, address(other.db), other.stylesVersion, other.paraStyle,
                           other.charStyle);
}

bool OvTextStyle::WritePosition(int32_t index, bool paragraph, xercesc::DOMDocument* document,
                                xercesc::DOMNode* parent)
{
    // The complete style at a position is made of the workspace's defaults and the
    // paragraph and character runs there (styles and overrides): with the state before,
    // they decide what the position writes.
    const host::Story* story = mSink && mState >= 0 && parent && mSource ? mSource->GetStory() : nullptr;
    const host::TextRun* paraRun = story ? story->ParaStrand().RunAt(index) : nullptr;
    const host::TextRun* charRun = story ? story->CharStrand().RunAt(index) : nullptr;
    // Also the way without a recording sink, a known state, a parent or a source. The values are
    // still written, but the state after them is unknown.
    if (!paraRun || !charRun) {
        WritePositionValues(index, paragraph, document, parent);
        mState = -1;
        return true;
    }
    const PositionKey key{mState,           paragraph,       story->GetDataBase(), host::TextModel::StylesVersion(),
                          paraRun->style, charRun->style};
    // The key leaves out the overrides, which are compared one by one below. The reference stays
    // valid during the writing, as a map does not move its entries.
    std::vector<PositionWrite>& writes = mPositions[key];
    for (const PositionWrite& write : writes) {
        if (write.paraAttrs != paraRun->attrs || write.charAttrs != charRun->attrs) continue;
        // If the sink cannot append the record, the position is written in the ordinary way below.
        if (!mSink->AppendRecord(parent, write.record)) break;
        // The replay bypassed the levels, so they must be set to what the real write left in them;
        // otherwise the next position would judge its changes against old values. Equal ids mean
        // equal content and need no restore.
        if (write.to != mState) RestoreWriteState(mStates[static_cast<size_t>(write.to)]->first);
        mState = write.to;
        ++mReused;
        return true;
    }
    // At 1024 records no new recording starts. The position is then written in full and the id is
    // lost, but after a ResetAll the existing records still serve.
    const bool recording = mPositionCount < kMaxPositions && mSink->StartRecording(parent);
    WritePositionValues(index, paragraph, document, parent);
    std::string record;
    const bool recorded = recording && mSink->StopRecording(record);
    // A numbered paragraph's number text counts the numbered paragraphs before it: never
    // written from the memo.
    const std::optional<host::NumberingSettings> numbering =
        recorded && paragraph ? host::Numbering::SettingsOf(mSource->StyleAt(index)) : std::nullopt;
    // The id is dropped here too, so the positions that follow are written in full until the next
    // ResetAll. With `paragraph` false the paragraph level was not written and the numbering is
    // not looked at.
    if (!recorded || (numbering && numbering->listType == 2)) {
        mState = -1;
        return true;
    }
    SaveWriteState(mScratch);
    // Links the positions into a chain: if the first ResetAll gave id 0 and this write leaves new
    // content, that becomes id 1 and the next position's key starts from 1. A later position with
    // the same key from 0 and equal overrides replays the record and goes straight to 1.
    mState = StateId(mScratch);
    if (mState >= 0) {
        writes.push_back(PositionWrite{paraRun->attrs, charRun->attrs, std::move(record), mState});
        ++mPositionCount;
        ++mRecorded;
    }
    return true;
}

void OvTextStyle::SaveWriteState(WriteState& state) const
{
    // The strings are stored flat, without names, so RestoreWriteState must visit the same levels
    // and attributes in this same order. The table and cell levels take no part, as WritePosition
    // does not write them.
    state.clear();
    for (const OvNamedStyle* level : {mParagraph.get(), mCharacter.get(), mCustomMarker.get()}) {
        if (const OvAttributes* name = level->GetNameAttribute()) name->SaveWriteState(state);
        for (const auto& attribute : level->Attributes()) attribute->SaveWriteState(state);
    }
}

void OvTextStyle::RestoreWriteState(const WriteState& state)
{
    // One pointer runs through the whole walk; an attribute that took back a different number of
    // strings than it saved would misplace those after it.
    const std::wstring* at = state.data();
    for (OvNamedStyle* level : {mParagraph.get(), mCharacter.get(), mCustomMarker.get()}) {
        if (OvAttributes* name = level->GetNameAttribute()) name->RestoreWriteState(at);
        for (const auto& attribute : level->Attributes()) attribute->RestoreWriteState(at);
    }
}

int32_t OvTextStyle::StateId(const WriteState& state)
{
    const auto found = mStateIds.find(state);
    if (found != mStateIds.end()) return found->second;
    // Room for ids 0 to 255. Content already seen is found above even when the table is full.
    if (mStates.size() >= kMaxStates) return -1;
    const auto added = mStateIds.emplace(state, static_cast<int32_t>(mStates.size())).first;
    // The id is the index in mStates, so both containers must grow together. Map iterators survive
    // insertion, which lets the vector point at the content instead of copying it.
    mStates.push_back(added);
    return added->second;
}

void OvTextStyle::ClearPositionMemo()
{
    // These go together: the records hold ids that index mStates, and mStates holds iterators into
    // mStateIds.
    mPositions.clear();
    mPositionCount = 0;
    mStates.clear();
    mStateIds.clear();
    mState = -1;
}

bool OvTextStyle::WriteTable(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    const bool result = mTable.WriteTable(table, document, parent);
    (void)OvAppendInstruction(document, parent, L"TATTR", L"off:table", mSink); // constant data: always carried
    return result;
}

bool OvTextStyle::WriteCell(const host::UIDRef& table, const host::GridAddress& cell, xercesc::DOMDocument* document,
                            xercesc::DOMNode* parent)
{
    const bool result = mCell.WriteCell(table, cell, document, parent);
    (void)OvAppendInstruction(document, parent, L"TATTR", L"off:cell", mSink); // constant data: always carried
    return result;
}

void OvTextStyle::SetAttributeSource(const OvAttributeSource& source)
{
    // The memo is kept, as its key names the database and not the story: records from one story
    // can serve the next in the same document.
    mSource = source;
    mCharacter->SetAttributeSource(source);
    mParagraph->SetAttributeSource(source);
    mCustomMarker->SetAttributeSource(source);
    mTable.SetAttributeSource(source);
    mCell.SetAttributeSource(source);
}

bool OvTextStyle::SetValue(const std::wstring& keyword, const std::wstring& value)
{
    // Dropped before the offers, since a level that accepts a value changes its state; a refused
    // keyword drops it as well.
    mState = -1;
    return mParagraph->SetValue(keyword, value) || mCharacter->SetValue(keyword, value) ||
           mCustomMarker->SetValue(keyword, value) || mTable.SetValue(keyword, value) || mCell.SetValue(keyword, value);
}

void OvTextStyle::ApplyParaStyleName(int32_t start, int32_t length)
{
    mParagraph->ApplyStyleName(start, length);
}

void OvTextStyle::ApplyCharStyleName(int32_t start, int32_t length)
{
    mCharacter->ApplyStyleName(start, length);
}

void OvTextStyle::ApplyCPIStyleName(int32_t start, int32_t length)
{
    mCustomMarker->ApplyStyleName(start, length);
}

bool OvTextStyle::ApplyCharacter(OvAttributeListPtr list)
{
    mCharacter->ApplyAll(std::move(list));
    return true;
}

bool OvTextStyle::ApplyParagraph(OvAttributeListPtr list)
{
    mParagraph->ApplyAll(std::move(list));
    return true;
}

bool OvTextStyle::ApplyTable(const host::UIDRef& table)
{
    // The level's result is not passed on, but an exception from an attribute is.
    mTable.ApplyTable(table);
    return true;
}

bool OvTextStyle::ApplyCell(const host::UIDRef& table, int32_t row, int32_t column)
{
    mCell.ApplyCell(table, row, column);
    return true;
}

void OvTextStyle::AddUsedFont(const std::wstring& family, const std::wstring& face, const std::wstring& postScriptName)
{
    // Appended without a search, so a font reported twice is listed twice, in the order of the
    // calls.
    mFonts.push_back(std::make_unique<OvFontUsed>(family, face, postScriptName));
}
