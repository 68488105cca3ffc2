// Owned items of plug-in classes: what the host asks of an object that a story owns at an
// anchor character when text holding that anchor is copied, deleted or pasted, and the
// story-thread dictionary an object that owns a further thread of the story answers.
#pragma once

#include "model/Change.h"
#include "model/Strand.h"

#include <map>
#include <string>
#include <vector>

namespace host {

constexpr InterfaceID IID_IOWNEDITEM{0x7A26};
constexpr InterfaceID IID_ITEXTMODELMEMENTO{0x0296};
constexpr InterfaceID IID_ISTORYTHREADDICT{0x02FF};
constexpr InterfaceID IID_ISTORYTHREAD{0x0300};

// Text kept by a memento for a paste: the units and their runs.
struct TextPasteData {
    std::u16string units;
    std::vector<TextRun> chars, paras;
};

// Stands for an owned item while text holding its anchor moves. The host makes one per
// owned item of the range; it is not stored.
class ITextModelMemento : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTMODELMEMENTO;
    // The anchor is copied out: keep what a paste needs.
    virtual void CopyOut() = 0;
    // The anchor is cut: keep the item's text and take it out of its story.
    virtual void Cut() = 0;
    // The anchor was deleted: take the item's text out of its story and append to `cmds`
    // the commands that delete the item (the host processes them).
    virtual void Delete(std::vector<InterfacePtr<ICommand>>& cmds) = 0;
    // A copy of the anchor now lies at `anchor` of `story`: returns the item that owns it
    // there (a new object when the memento is pending; its old UID → new UID goes to
    // `xref`), kInvalidUID on failure. The host then enters it in the owned-item strand and
    // calls Restore.
    virtual UID Paste(const UIDRef& story, int32_t anchor, std::map<UID, UID>& xref) = 0;
    // Puts the item's kept text back into its story; 0 on success.
    [[nodiscard]] virtual ErrorCode Restore() = 0;
};

// The owned-item role of a plug-in object entered in a story's owned-item strand.
class IOwnedItem : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IOWNEDITEM;
    // A new memento for this item; empty when it keeps nothing.
    virtual InterfacePtr<ITextModelMemento> NewMemento() = 0;
    // A new command that deletes this item; empty when none.
    virtual InterfacePtr<ICommand> NewDeleteCommand() = 0;
};

// An object that owns a further thread of a story (Story::Threads).
class IStoryThreadDict : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISTORYTHREADDICT;
    // [*start, *start + *span) of the thread's text; false (start -1) when it has none.
    virtual bool GetThreadRange(int32_t* start, int32_t* span) const = 0;
    // Where the thread is anchored in the visible text: [*start, *start + *span).
    virtual void GetAnchorRange(int32_t* start, int32_t* span) const = 0;
};

// One further thread of a story, as the object that owns it answers for it.
class IStoryThread : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISTORYTHREAD;
    // [start, end) of the thread with its closing character; -1 and 0 when unknown.
    virtual int32_t GetTextStart() const = 0;
    virtual int32_t GetTextEnd() const = 0;
    // The dictionary that owns the thread and the story that holds it.
    virtual UIDRef GetDictionary() const = 0;
    virtual UIDRef GetTextModel() const = 0;
    // The object whose IParcelList holds the thread's parcels.
    virtual UIDRef GetParcelList() const = 0;
};

// The owned-item role of the object at `uid`, when it has one.
inline InterfacePtr<IOwnedItem> QueryOwnedItem(Database* db, UID uid)
{
    return InterfacePtr<IOwnedItem>(UIDRef(db, uid), IID_IOWNEDITEM);
}

} // namespace host
