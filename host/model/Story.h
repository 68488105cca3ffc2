// A story: UTF-16 text, its character and paragraph runs, owned items and threads.
#pragma once

#include "model/OwnedItemMap.h"
#include "model/Strand.h"
#include "model/TextModel.h"

#include <functional>
#include <optional>

namespace host {

// A story thread besides the primary one: text kept in the story (saved, copied with its
// owner, undone) but never composed, owned by the object `dict` (e.g. hidden text).
struct StoryThread {
    UID dict = kInvalidUID;
    int32_t length = 0; // with its own end character
    bool operator==(const StoryThread&) const = default;
};

class Story : public ModelObject {
public:
    explicit Story(ClassID cls);
    using KindClass = Story;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kStory); }
    ~Story() override;
    Subject* GetSubject() override { return &mSubject; }

    // Total length in UTF-16 units of every thread, each with its end character. The
    // primary thread comes first; further threads follow it.
    int32_t Length() const { return static_cast<int32_t>(mText.size()); }
    // The primary thread with its end-of-story character.
    int32_t PrimaryLength() const;
    // The primary thread's text without the end-of-story character.
    int32_t TextLength() const { return PrimaryLength() - 1; }
    const std::vector<StoryThread>& Threads() const { return mThreads; }
    // The text of the thread that `dict` owns: [start, start + length) without its end character.
    bool ThreadRange(UID dict, int32_t* start, int32_t* length) const;
    // True when [pos, pos + len) lies in the text of one thread (end characters excluded).
    bool IsEditableRange(int32_t pos, int32_t len) const;
    const std::u16string& Units() const { return mText; }
    std::u16string Text(int32_t pos, int32_t len) const;
    std::wstring WideText(int32_t pos, int32_t len) const;
    std::wstring WideText() const { return WideText(0, TextLength()); }
    // The code point at `pos` with the number of units it takes (surrogate pairs decoded).
    char32_t CodePointAt(int32_t pos, int32_t* units = nullptr) const;
    // Every code point of [pos, pos + len) with its index.
    std::vector<std::pair<int32_t, char32_t>> CodePoints(int32_t pos, int32_t len) const;
    // The first index at or after `from` where `what` occurs; -1 when none.
    int32_t Find(const std::wstring& what, int32_t from = 0, bool ignoreCase = false) const;
    // Paragraph bounds around `pos`: [start, end) with end after its CR.
    void ParagraphRange(int32_t pos, int32_t* start, int32_t* end) const;

    const Strand& CharStrand() const { return mChars; }
    const Strand& ParaStrand() const { return mParas; }
    // Character and paragraph styles in force at `pos`, with the run's start and length.
    UID CharStyleAt(int32_t pos, int32_t* runStart = nullptr, int32_t* runLength = nullptr) const;
    UID ParaStyleAt(int32_t pos, int32_t* runStart = nullptr, int32_t* runLength = nullptr) const;
    // The complete attributes in force at `pos`: the text workspace's defaults, the paragraph
    // style chain, paragraph overrides, the character style chain and character overrides.
    // `runLength` gets the length from `pos` over which all of this stays the same. The
    // last pair of runs met on the calling thread is kept until that story or any style
    // changes.
    AttributeSet StyleAt(int32_t pos, int32_t* runLength = nullptr) const;
    // The same attributes, valid until the next change of the story or of any style, or
    // the next StyleAt or StyleRefAt on the same thread (of any story) that meets another
    // pair of runs.
    const AttributeSet& StyleRefAt(int32_t pos, int32_t* runLength = nullptr) const;
    // One attribute at `pos`, from the complete style.
    std::optional<AttrValue> AttributeAt(int32_t pos, ClassID cls) const;
    // The value of one attribute over [pos, pos + len): set when it is the same all over.
    std::optional<AttrValue> AttributeOver(int32_t pos, int32_t len, ClassID cls) const;

    const std::vector<UID>& Frames() const { return mFrames; }
    UID FirstFrame() const { return mFrames.empty() ? kInvalidUID : mFrames.front(); }
    const OwnedItemMap& OwnedItems() const { return mOwned; }
    // Owned items anchored in [pos, pos + len), copied (OwnedItems().In reads them in place).
    std::vector<std::pair<int32_t, OwnedItem>> OwnedItemsIn(int32_t pos, int32_t len) const;
    int32_t AnchorOf(UID owned) const;
    // Changes with every change; unique among all stories of the process (composition
    // caches compare it).
    uint64_t Version() const { return mVersion; }

    // Editing: commands call these (they record the change for undo).
    // New text takes the format of the character before (or at) `pos`.
    void InsertUnits(int32_t pos, const std::u16string& text);
    void InsertFormatted(int32_t pos, const std::u16string& text, const std::vector<TextRun>& chars,
                         const std::vector<TextRun>& paras);
    // Removes [pos, pos + len); never the end-of-story character. Returns the owned items removed.
    std::vector<OwnedItem> EraseUnits(int32_t pos, int32_t len);
    // Replaces [pos, pos + len) by `text` in one change of the text: what follows moves once,
    // not at all when the lengths match. The text, runs, owned items and threads end as
    // InsertUnits(pos + len, text) then EraseUnits(pos, len) leave them. Returns the owned
    // items removed.
    std::vector<OwnedItem> ReplaceUnits(int32_t pos, int32_t len, const std::u16string& text);
    void ApplyAttributes(int32_t pos, int32_t len, const AttributeSet& attrs, bool paragraph);
    void ClearAttributes(int32_t pos, int32_t len, const std::vector<ClassID>& classes, bool paragraph);
    void ApplyStyle(int32_t pos, int32_t len, UID style, bool paragraph, bool clearOverrides);
    void SetFrames(const std::vector<UID>& frames);
    void SetOwnedItem(int32_t pos, const OwnedItem& item);
    void RemoveOwnedItem(int32_t pos);
    // Adds an empty thread owned by `dict` at the end; returns its start.
    int32_t AddThread(UID dict);
    // Removes the thread with its text; false when `dict` owns none.
    bool RemoveThread(UID dict);
    // Reading an older file: every unit `from` becomes `to`, recording nothing.
    void ReplaceUnitsOnReading(char16_t from, char16_t to);
    // Widens [pos, pos + len) to whole paragraphs.
    void ParagraphSpan(int32_t pos, int32_t len, int32_t* start, int32_t* end) const;

protected:
    void XferOwn(HostStream& s) override;
    void StateRestored() override
    {
        mVersion = NextVersion();
        NoteFrames(); // restored frames and owned items keep the workspace's lookups complete
        NoteOwned();
    }

private:
    // Tells the workspace's frame-to-story cache which frames this story shows.
    void NoteFrames() const;
    // Tells the workspace's owner cache which items this story owns.
    void NoteOwned() const;
    struct EditSpan;
    class Delta;
    // Before a change recorded with the whole state.
    void Changed();
    // Makes a change of the text and runs within `span`, recording only that span for undo.
    // `change` is called once, there and then (a template, so that its lambda is not copied
    // into a std::function's block; defined and used in Story.cpp only).
    template <class Change>
    void Edit(const EditSpan& span, Change&& change);
    void Swap(Delta& d);
    // Edits the runs of [pos, pos + len) (widened to whole paragraphs for paragraph runs).
    void EditRuns(int32_t pos, int32_t len, bool paragraph, const std::function<void(TextRun&)>& edit);
    void InsertRaw(int32_t pos, const std::u16string& text);
    // After text was taken out at `pos`: the paragraph holding it takes the format of its first run.
    void KeepJoinedParagraphFormat(int32_t pos);
    static uint64_t NextVersion();
    Subject mSubject;
    std::u16string mText;
    Strand mChars, mParas;
    std::vector<UID> mFrames;
    OwnedItemMap mOwned;
    std::vector<StoryThread> mThreads;
    uint64_t mVersion = 0;
};

} // namespace host
