/*
 * Keeps a document's hyperlinks and their destinations as objects of the database, listed by UID
 * in a table that hangs on the document. The functions that make or delete them stream their
 * arguments into bytes, and Run hands these to one command, which decodes and checks them, then
 * changes objects and table together. Edits of page items and text call the functions at the end
 * instead, which change the same objects directly, without a command of their own. Lookups start
 * from the table or straight from a UID and create nothing.
 */
#include "model/Hyperlinks.h"
#include "model/Story.h"
#include "model/private/Fail.h"
#include "model/private/Persist.h"

#include <algorithm>

namespace host {

namespace {

constexpr ImplementationID kHyperlinkTableImpl{0x13520};
constexpr ImplementationID kHyperlinkCmdImpl{0x13531};

// Command data keys: the operation (Op) and the record, streamed.
constexpr InterfaceID IID_IHYPERLINKOP{0x0505};
constexpr InterfaceID IID_IHYPERLINKBYTES{0x13533};

// Travels in the command data as an int64. 0 is no operation, so a command without the entry
// matches no case and fails.
enum class Op : int64_t { kNewDestination = 1, kNewHyperlink = 2, kDeleteHyperlink = 3 };

// Holds two lists of UIDs; the objects themselves live in the database. The setters replace a
// whole list, so callers copy a list, edit the copy and set it back.
class IHyperlinkTable : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IHYPERLINKTABLE;
    virtual const std::vector<UID>& Links() const = 0;
    virtual const std::vector<UID>& Dests() const = 0;
    virtual void SetLinks(const std::vector<UID>& v) = 0;
    virtual void SetDests(const std::vector<UID>& v) = 0;
};

class HyperlinkTable : public CPMUnknown<IHyperlinkTable> {
public:
    using CPMUnknown::CPMUnknown;
    const std::vector<UID>& Links() const override { return mLinks; }
    const std::vector<UID>& Dests() const override { return mDests; }
    void SetLinks(const std::vector<UID>& v) override
    {
        // Must run while the old list is still in place, so that the state before the change is
        // what gets recorded.
        PreDirty();
        mLinks = v;
    }
    void SetDests(const std::vector<UID>& v) override
    {
        PreDirty();
        mDests = v;
    }
    // One routine both saves and loads, depending on the stream's direction. Links come before
    // destinations in the stored data, so swapping the two calls would make stored tables read
    // back wrongly.
    static void Xfer(IPMUnknown* p, HostStream& s, ImplementationID)
    {
        auto* t = static_cast<HyperlinkTable*>(static_cast<IHyperlinkTable*>(p));
        XferUIDs(s, t->mLinks);
        XferUIDs(s, t->mDests);
    }

private:
    std::vector<UID> mLinks, mDests;
};

// The table of the document. Made by the first hyperlink or destination: until then,
// lookups find none (and documents without hyperlinks store none).
InterfacePtr<IHyperlinkTable> LinkTable(Database* db, bool make = false)
{
    Document* doc = GetDocument(db);
    // The test for an existing instance keeps a plain lookup from bringing a table into being.
    // Callers must expect an empty pointer, both for this case and when there is no document.
    if (!doc || (!make && !doc->HasInstance(IID_IHYPERLINKTABLE))) return {};
    return InterfacePtr<IHyperlinkTable>(doc->GetRef(), IID_IHYPERLINKTABLE);
}

// Saved hyperlinks and the command's bytes both use this field order. The kind passes through a
// local int32, which is written as it stands or, on reading, assigned back; the value read is not
// checked here, ValidSource does that for commands.
void XferSource(HostStream& s, HyperlinkSource& src)
{
    int32_t kind = static_cast<int32_t>(src.kind);
    s.XferInt(kind);
    src.kind = static_cast<HyperlinkSourceKind>(kind);
    s.XferInt(src.item);
    s.XferInt(src.story);
    s.XferInt(src.start);
    s.XferInt(src.length);
}

// All fields are streamed whatever the kind is, so the layout doesn't depend on it.
// HyperlinkDestination saves itself with this too, so a change of the order here changes stored
// documents as well as command data.
void XferDestination(HostStream& s, HyperlinkDestinationData& d)
{
    int32_t kind = static_cast<int32_t>(d.kind);
    s.XferInt(kind);
    d.kind = static_cast<DestinationKind>(kind);
    s.XferWString(d.name);
    s.XferWString(d.url);
    s.XferInt(d.story);
    s.XferInt(d.index);
    s.XferInt(d.page);
}

// What the new-hyperlink operation carries.
struct NewLink {
    std::wstring name;
    HyperlinkSource source;
    UID destination = kInvalidUID;
    std::wstring otherDocument;
    // NewHyperlink writes with this and the command reads with it, so the two ends can't disagree
    // on the order of the fields.
    void Xfer(HostStream& s)
    {
        s.XferWString(name);
        XferSource(s, source);
        s.XferInt(destination);
        s.XferWString(otherDocument);
    }
};

// Takes a non-const reference because the transfer functions also read into their argument;
// callers holding a const value pass a copy.
template <class T>
std::vector<uint8_t> Bytes(T& value, void (*xfer)(HostStream&, T&))
{
    HostStream s;
    xfer(s, value);
    return s.TakeBuffer();
}

// A page-item source needs an existing page item. A text source must cover at least one character
// and end within the text: with a text length of 20, start 15 and length 5 passes, length 6 does
// not. An unknown kind leaves the story null and is refused.
bool ValidSource(Database* db, const HyperlinkSource& src)
{
    if (src.kind == HyperlinkSourceKind::kPageItem) return db->Get<PageItem>(src.item) != nullptr;
    auto* story = src.kind == HyperlinkSourceKind::kText ? db->Get<Story>(src.story) : nullptr;
    return story && src.start >= 0 && src.length > 0 && src.start + src.length <= story->TextLength();
}

bool ValidDestination(Database* db, const HyperlinkDestinationData& d)
{
    switch (d.kind) {
    case DestinationKind::kURL: return !d.url.empty();
    case DestinationKind::kPage: return db->Get<Page>(d.page) != nullptr;
    case DestinationKind::kTextAnchor: {
        auto* story = db->Get<Story>(d.story);
        // An anchor is a position between characters, so the index may equal the text length,
        // which puts it at the very end. Unlike a source, it can stand in an empty story, at 0.
        return story && d.index >= 0 && d.index <= story->TextLength();
    }
    }
    // Reached by a kind outside the enum, which the streamed integer can hold.
    return false;
}

// Takes the UID out of the table before deleting the object, so the table doesn't list a deleted
// one. It replaces the table's list, so a caller looping over the links must loop over a copy.
void RemoveLink(Database* db, IHyperlinkTable* table, UID link)
{
    std::vector<UID> links = table->Links();
    std::erase(links, link);
    table->SetLinks(links);
    if (db->IsValidUID(link)) db->DeleteUID(link);
}

// One command class serves all three operations, told apart by the Op in its data. On success the
// new object's UID replaces the item list, which is where Run picks it up; a deletion takes its
// target from that list.
struct HyperlinkCmd : Command {
    using Command::Command;
    static IPMUnknown* Create(HostObject* b) { return static_cast<ICommand*>(new HyperlinkCmd(b)); }
    static void Destroy(IPMUnknown* p) { delete static_cast<HyperlinkCmd*>(static_cast<ICommand*>(p)); }

    void Do() override
    {
        Database* db = GetTarget();
        Op op = static_cast<Op>(Data().GetOr<int64_t>(IID_IHYPERLINKOP, 0));
        // The two creating operations make the table if need be. A deletion doesn't: without a
        // table there is no hyperlink to delete, and it fails as an invalid item.
        InterfacePtr<IHyperlinkTable> table = LinkTable(db, op != Op::kDeleteHyperlink);
        if (!table) return Fail(kInvalidItemError);
        std::vector<uint8_t> bytes = Data().GetOr<std::vector<uint8_t>>(IID_IHYPERLINKBYTES, {});
        HostStream in(bytes);
        UID target = GetItemList().empty() ? kInvalidUID : GetItemList()[0];
        try {
            switch (op) {
            case Op::kNewDestination: {
                HyperlinkDestinationData d;
                XferDestination(in, d);
                if (!ValidDestination(db, d)) return Fail(kFailure, L"Not a valid hyperlink destination.");
                UID uid = db->NewUID(kHyperlinkDestinationBoss);
                // The object can be fetched by its type right after creation because
                // RegisterHyperlinkClasses ties this class ID to HyperlinkDestination.
                db->Get<HyperlinkDestination>(uid)->SetData(d);
                std::vector<UID> dests = table->Dests();
                // Keeps the destinations in ascending UID, which the binary search itself relies
                // on: 15 put into 12, 20 gives 12, 15, 20.
                dests.insert(std::upper_bound(dests.begin(), dests.end(), uid), uid);
                table->SetDests(dests);
                SetItemList(UIDList(UIDRef(db, uid)));
                return;
            }
            case Op::kNewHyperlink: {
                NewLink n;
                n.Xfer(in);
                if (!ValidSource(db, n.source)) return Fail(kFailure, L"Not a valid hyperlink source.");
                // The destination can be looked up only when it is in this document. With another
                // document named, its UID belongs to that one and is stored unchecked.
                if (n.otherDocument.empty() && !Hyperlinks::GetDestination(db, n.destination))
                    return Fail(kFailure, L"Not a hyperlink destination of the document.");
                UID uid = db->NewUID(kHyperlinkBoss);
                db->Get<Hyperlink>(uid)->Set(n.name, n.source, n.destination, n.otherDocument);
                std::vector<UID> links = table->Links();
                // Appending keeps the order of creation, which OfItem depends on for its first
                // match.
                links.push_back(uid);
                table->SetLinks(links);
                SetItemList(UIDList(UIDRef(db, uid)));
                return;
            }
            case Op::kDeleteHyperlink:
                if (!Hyperlinks::Get(db, target)) return Fail(kInvalidItemError);
                RemoveLink(db, table.get(), target);
                return;
            }
        } catch (const StreamError&) {
        }
        // Two ways lead here: bytes that end too early, whose StreamError is swallowed above, and
        // an operation that matches no case.
        Fail(kFailure);
    }
};

// Shared path of the three public commands. `out` is written only on success, and callers that
// don't need the UID pass null.
ErrorCode Run(Database* db, Op op, const UIDList& items, std::vector<uint8_t> bytes, UID* out)
{
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kHyperlinkCmdBoss);
    if (!cmd || !db) return kFailure;
    cmd->SetTarget(db);
    cmd->SetItemList(items);
    cmd->Data().Set<int64_t>(IID_IHYPERLINKOP, static_cast<int64_t>(op));
    cmd->Data().Set<std::vector<uint8_t>>(IID_IHYPERLINKBYTES, std::move(bytes));
    ErrorCode e = CmdUtils::ProcessCommand(cmd.get());
    if (!e && out) *out = cmd->GetItemList().empty() ? kInvalidUID : cmd->GetItemList()[0];
    return e;
}

} // namespace

// ---- HyperlinkDestination, Hyperlink

void HyperlinkDestination::SetData(const HyperlinkDestinationData& d)
{
    PreDirty();
    mData = d;
}

void HyperlinkDestination::XferOwn(HostStream& s) { XferDestination(s, mData); }

void Hyperlink::Set(const std::wstring& name, const HyperlinkSource& source, UID destination,
                    const std::wstring& otherDocument)
{
    PreDirty();
    mName = name;
    mSource = source;
    mDestination = destination;
    mOtherDocument = otherDocument;
}

// Moves the source alone and leaves name and destination, as text edits need it.
void Hyperlink::SetSource(const HyperlinkSource& source)
{
    PreDirty();
    mSource = source;
}

void Hyperlink::XferOwn(HostStream& s)
{
    s.XferWString(mName);
    XferSource(s, mSource);
    s.XferInt(mDestination);
    s.XferWString(mOtherDocument);
}

// ---- Hyperlinks

std::vector<UID> Hyperlinks::All(Database* db)
{
    InterfacePtr<IHyperlinkTable> t = LinkTable(db);
    return t ? t->Links() : std::vector<UID>{};
}

std::vector<UID> Hyperlinks::Destinations(Database* db)
{
    InterfacePtr<IHyperlinkTable> t = LinkTable(db);
    return t ? t->Dests() : std::vector<UID>{};
}

Hyperlink* Hyperlinks::Get(Database* db, UID hyperlink) { return db ? db->Get<Hyperlink>(hyperlink) : nullptr; }

HyperlinkDestination* Hyperlinks::GetDestination(Database* db, UID destination)
{
    return db ? db->Get<HyperlinkDestination>(destination) : nullptr;
}

// Walks the table in order, so of several hyperlinks on one item the oldest is returned.
UID Hyperlinks::OfItem(Database* db, UID item)
{
    for (UID link : All(db))
        if (auto* h = Get(db, link); h && h->Source().kind == HyperlinkSourceKind::kPageItem && h->Source().item == item)
            return link;
    return kInvalidUID;
}

std::wstring Hyperlinks::URLOf(Database* db, UID hyperlink)
{
    auto* h = Get(db, hyperlink);
    // The UID of a destination in another document must not be looked up here, where the same
    // number could name an unrelated object.
    auto* d = h && !h->IsDestinationInOtherDocument() ? GetDestination(db, h->Destination()) : nullptr;
    return d && d->Data().kind == DestinationKind::kURL ? d->Data().url : std::wstring();
}

ErrorCode Hyperlinks::NewDestination(Database* db, const HyperlinkDestinationData& data, UID* out)
{
    HyperlinkDestinationData d = data;
    return Run(db, Op::kNewDestination, UIDList(db), Bytes(d, &XferDestination), out);
}

ErrorCode Hyperlinks::NewHyperlink(Database* db, const std::wstring& name, const HyperlinkSource& source,
                                   UID destination, const std::wstring& otherDocument, UID* out)
{
    NewLink n{name, source, destination, otherDocument};
    HostStream s;
    n.Xfer(s);
    return Run(db, Op::kNewHyperlink, UIDList(db), s.TakeBuffer(), out);
}

ErrorCode Hyperlinks::DeleteHyperlink(const UIDRef& hyperlink)
{
    return Run(hyperlink.db, Op::kDeleteHyperlink, UIDList(hyperlink), {}, nullptr);
}

// Doesn't stop at the first match, since several hyperlinks may share an item. The loop runs over
// a copy because RemoveLink replaces the table's list.
void Hyperlinks::ItemDeleting(Database* db, UID item)
{
    InterfacePtr<IHyperlinkTable> table = LinkTable(db);
    if (!table || table->Links().empty()) return;
    for (UID link : std::vector<UID>(table->Links()))
        if (auto* h = Get(db, link); h && h->Source().kind == HyperlinkSourceKind::kPageItem && h->Source().item == item)
            RemoveLink(db, table.get(), link);
}

void Hyperlinks::TextInserted(Database* db, UID story, int32_t pos, int32_t len)
{
    InterfacePtr<IHyperlinkTable> table = LinkTable(db);
    if (!table || len <= 0) return;
    // Needs no copy of the list: SetSource changes a hyperlink but not the table.
    for (UID link : table->Links()) {
        auto* h = Get(db, link);
        if (!h || h->Source().kind != HyperlinkSourceKind::kText || h->Source().story != story) continue;
        // For a source of [10, 15) and 3 characters inserted: at 10 it becomes [13, 18), at 12 it
        // grows to [10, 18), at 15 it stays as it is.
        HyperlinkSource src = h->Source();
        // Text typed at the start goes before the source, at its end after it.
        if (pos <= src.start) src.start += len;
        else if (pos < src.start + src.length) src.length += len;
        if (src != h->Source()) h->SetSource(src);
    }
    for (UID dest : table->Dests()) {
        auto* d = GetDestination(db, dest);
        if (!d || d->Data().kind != DestinationKind::kTextAnchor || d->Data().story != story) continue;
        // An anchor exactly at the insertion point moves too, so it stays in front of the same
        // following character.
        if (pos <= d->Data().index) {
            HyperlinkDestinationData data = d->Data();
            data.index += len;
            d->SetData(data);
        }
    }
}

// Maps both ends of a source through the erasure and removes the hyperlink when nothing lies
// between them any more. Anchors are moved by the same mapping but are kept even when the text
// around them goes.
void Hyperlinks::TextErased(Database* db, UID story, int32_t pos, int32_t len)
{
    InterfacePtr<IHyperlinkTable> table = LinkTable(db);
    if (!table || len <= 0) return;
    int32_t end = pos + len;
    for (UID link : std::vector<UID>(table->Links())) {
        auto* h = Get(db, link);
        if (!h || h->Source().kind != HyperlinkSourceKind::kText || h->Source().story != story) continue;
        HyperlinkSource src = h->Source();
        int32_t s = src.start, e = src.start + src.length;
        // What is left of the source after the erased text is taken out of it.
        auto shift = [&](int32_t x) { return x <= pos ? x : x >= end ? x - len : pos; };
        // Erasing 10 characters at 5 from a source of [10, 20): the start lies in the erased text
        // and falls to 5, the end moves from 20 to 10, and 5 characters are left. Erasing all of
        // [10, 20) maps both ends to 10, and the length is 0.
        src.start = shift(s);
        src.length = shift(e) - src.start;
        if (src.length <= 0) RemoveLink(db, table.get(), link);
        else if (src != h->Source()) h->SetSource(src);
    }
    for (UID dest : table->Dests()) {
        auto* d = GetDestination(db, dest);
        if (!d || d->Data().kind != DestinationKind::kTextAnchor || d->Data().story != story) continue;
        HyperlinkDestinationData data = d->Data();
        data.index = data.index <= pos ? data.index : data.index >= end ? data.index - len : pos;
        // Unmoved anchors are skipped, so they aren't marked as changed.
        if (data.index != d->Data().index) d->SetData(data);
    }
}

void Hyperlinks::StoryDeleting(Database* db, UID story)
{
    InterfacePtr<IHyperlinkTable> table = LinkTable(db);
    if (!table || table->Links().empty()) return;
    for (UID link : std::vector<UID>(table->Links()))
        if (auto* h = Get(db, link); h && h->Source().kind == HyperlinkSourceKind::kText && h->Source().story == story)
            RemoveLink(db, table.get(), link);
}

// Must run before documents use hyperlinks. The table is attached to the document class as an
// add-in, which is how LinkTable finds it by interface ID; the hyperlink classes themselves are
// made by their factories.
void RegisterHyperlinkClasses(ObjectModel& om)
{
    om.RegisterBuiltinClass(kHyperlinkBoss, ClassID(), &Make<Hyperlink>);
    om.RegisterBuiltinClass(kHyperlinkDestinationBoss, ClassID(), &Make<HyperlinkDestination>);
    om.RegisterImplementation({kHyperlinkTableImpl,
                               [](HostObject* b) -> IPMUnknown* { return static_cast<IHyperlinkTable*>(new HyperlinkTable(b)); },
                               [](IPMUnknown* p) { delete static_cast<HyperlinkTable*>(static_cast<IHyperlinkTable*>(p)); },
                               nullptr, &HyperlinkTable::Xfer, PluginID()});
    om.RegisterAddIn({kDocBoss, {{IID_IHYPERLINKTABLE, kHyperlinkTableImpl}}});
    om.RegisterImplementation({kHyperlinkCmdImpl, &HyperlinkCmd::Create, &HyperlinkCmd::Destroy, nullptr, nullptr,
                               PluginID()});
    om.RegisterBuiltinClass(kHyperlinkCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, kHyperlinkCmdImpl}});
}

} // namespace host
