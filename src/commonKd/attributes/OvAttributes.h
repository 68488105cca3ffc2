// The base of every keyword attribute: one formatting property of characters, paragraphs,
// tables or table cells, written into story markup as a processing instruction (keyword
// as target, value text as data) when its value changed, and read back from an offered
// value into host attribute values.
//
// Writing: a derived Write clears the value text, reads the host at the text index
// (QueryStyleAt, QueryComposeScanner, QueryRunAttribute), renders the value text when the host answered,
// and returns the base Write, which appends the instruction under the change rule.
// Reading: SetValue stores a matching keyword's value as pending; a derived Apply does
// nothing unless pending, else turns the pending value into host values added to the list
// and returns the pending flag (true also when the value cannot be used; a number that
// cannot be read throws std::bad_cast, which nothing here catches). Apply never clears the
// pending flag; Reset does.
//
// One string serves both directions: the last value written, or the pending value.
// Owned by an OvStyle; host main thread only.
#pragma once

#include "content/OvAppendInstruction.h"
#include "attributes/OvTextSource.h"

#include "core/HostIds.h"
#include "model/AttributeBossList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {
class TextWorkspace;
}

class OvStyle;

// The list an Apply adds its host attribute objects to; the caller applies it with
// host::TextCmds::ApplyAttributes.
using OvAttributeListPtr = std::shared_ptr<host::AttributeBossList>;

class OvAttributes {
public:
    // `keyword` is a literal that outlives the attribute.
    OvAttributes(OvStyle* owner, const wchar_t* keyword);
    virtual ~OvAttributes();
    OvAttributes(const OvAttributes&) = delete;
    OvAttributes& operator=(const OvAttributes&) = delete;

    // Forgets the last value and the pending flag; the value text and the source stay.
    virtual void Reset();
    // Appends the instruction (keyword, value text) under `parent` when IsChanged(value
    // text); the last value then becomes the value text. True when an instruction was
    // appended. Data that XML cannot carry is not written (logged) but becomes the last
    // value all the same. The base ignores the index.
    virtual bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    // Holds its own reference to `source` (null clears it).
    virtual void SetAttributeSource(OvAttributeSource source);
    // On an exact keyword match (case-sensitive, whole text): last value := value (also
    // when empty), pending; true. Otherwise false and nothing changes.
    virtual bool SetValue(const std::wstring& keyword, const std::wstring& value);
    // The base adds nothing and returns false.
    virtual bool Apply(OvAttributeListPtr list);
    // What Write leaves for later writes to compare with (the last value, and what a derived
    // attribute keeps of its own; not the value text, which every Write makes anew),
    // appended to `state`; RestoreWriteState reads the same strings back from `at` on and
    // moves `at` past them.
    virtual void SaveWriteState(std::vector<std::wstring>& state) const;
    virtual void RestoreWriteState(const std::wstring*& at);

    const std::wstring& GetLastValue() const { return mLastValue; }
    OvStyle* GetStyle() const { return mOwner; }
    const wchar_t* GetKeyword() const { return mKeyword; }
    const OvAttributeSource& GetAttributeSourceRef() const { return mSource; }
    // The change rule: false when `text` equals the last value, else true unless empty.
    bool IsChanged(const std::wstring& text) const;
    bool IsPending() const { return mPending; }

    // The owner style's context object (borrowed, may be null).
    host::TextWorkspace* GetContextObject() const;
    // The owner's instruction sink; null without an owner.
    OvInstructionSink* GetInstructionSink() const;
    // The context object, or else the text workspace of the front document; borrowed, may
    // be null.
    host::TextWorkspace* GetWorkspace() const;
    // The compose scanner of the source's story; empty without a source or story.
    std::optional<host::ComposeScanner> QueryComposeScanner() const;
    // The complete style at the index, borrowed and shared by every attribute reading the
    // same source; null without a source or outside its text.
    const host::CompleteTextStyle* QueryStyleAt(int32_t index) const;
    // The value of `cls` over the run of the complete style at the index, through the
    // compose scanner; empty without a scanner, outside the text, or when the run lacks it.
    std::optional<host::AttrValue> QueryRunAttribute(int32_t index, host::ClassID cls) const;

    // The first colour swatch of the workspace whose colour renders as `colour` ("#RRGGBB",
    // exact case); 0 when none or without a workspace.
    host::UID FindSwatchByColor(const std::wstring& colour) const;
    host::UID FindSwatchByColor(host::TextWorkspace* workspace, const std::wstring& colour) const;
    // The swatch UID written in `uidText` (a whole decimal 32-bit number, blanks around it
    // allowed; anything else throws std::bad_cast) when it is a colour swatch of the
    // workspace's document rendering as `colour`; UID 0 with the colour of UID 0
    // ("#000000") gives 0. Otherwise FindSwatchByColor(colour).
    host::UID ResolveSwatch(const std::wstring& uidText, const std::wstring& colour) const;

protected:
    const std::wstring& GetValueText() const { return mValueText; }
    void SetValueText(const std::wstring& text) { mValueText = text; }

private:
    OvStyle* mOwner;
    const wchar_t* mKeyword;
    std::wstring mValueText;
    std::wstring mLastValue;
    OvAttributeSource mSource;
    bool mPending = false;
};
