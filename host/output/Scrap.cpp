/*
 * Copies page items and text from one database to another, and keeps a scrap database of copied
 * items for later pasting. A Copier clones item trees and matches the swatches, fonts, styles and
 * languages they refer to with those of the target. Copying to the scrap fills a fresh database
 * and then swaps it in; pasting runs a command that clones out of it through the same CopyInto.
 * The command's source and the mark of a copy in progress sit in function statics, so they must be
 * set before the work and restored after it. RegisterScrapClasses must have run first, as it
 * supplies both the session's holder and the paste command.
 */
#include "output/Scrap.h"
#include "model/private/Fail.h"

#include "output/Graphics.h"
#include "output/Place.h"
#include "core/SessionServices.h"
#include "model/TextAttribute.h"
#include "model/TextCmds.h"

#include <algorithm>
#include <map>
#include <vector>

namespace host {

namespace {

// Holds the state of one copy from `src` to `dst`. The maps are valid for that pair of databases
// alone, so a new copy needs a new Copier. It is built by position, as in Copier c{src, dst, {},
// {}, {}, {}}, so the order of the members matters.
struct Copier {
    Database* src;
    Database* dst;
    // Source UID -> target UID. Failed matches are stored too, as kInvalidUID, so an object that
    // can't be matched is looked up once.
    std::map<UID, UID> swatches, fonts, styles, languages;
    // Text frames copied: source frame -> copy.
    std::vector<std::pair<UID, UID>> frames = {};

    // Matches by name, so a target swatch of the same name wins even if its colour differs: a red
    // "Accent" becomes blue where the target's "Accent" is blue. A plain colour with no namesake
    // is created in the target, while a gradient with none gives kInvalidUID.
    UID Swatch(UID s)
    {
        if (s == kInvalidUID) return s;
        if (auto it = swatches.find(s); it != swatches.end()) return it->second;
        UID out = kInvalidUID;
        if (auto* sw = src->Get<host::Swatch>(s)) {
            out = TextModel::FindSwatchByName(dst, sw->GetName());
            if (!out && !sw->IsGradient()) {
                out = dst->NewUID(kColorSwatchBoss);
                dst->Get<host::Swatch>(out)->SetColor(sw->GetName(), sw->GetColor(), false);
                TextModel::GetWorkspace(dst)->AddSwatch(out);
            }
        }
        return swatches[s] = out;
    }

    // Matches by family name and, failing that, creates a family that carries just the name. A UID
    // that is no font family in the source gives kInvalidUID.
    UID Font(UID f)
    {
        if (auto it = fonts.find(f); it != fonts.end()) return it->second;
        UID out = kInvalidUID;
        if (auto* fam = src->Get<FontFamily>(f)) {
            out = TextModel::FindFontFamily(dst, fam->GetName());
            if (!out) {
                out = dst->NewUID(kFontFamilyBoss);
                dst->Get<FontFamily>(out)->SetName(fam->GetName());
                TextModel::GetWorkspace(dst)->AddFontFamily(out);
            }
        }
        return fonts[f] = out;
    }

    // Does not create styles: when the target has none of that name, the run falls back to the
    // target's root paragraph or character style. A run therefore has a base style of the target,
    // though its look may change.
    UID StyleOf(UID s, bool paragraph)
    {
        if (auto it = styles.find(s); it != styles.end()) return it->second;
        TextWorkspace* ws = TextModel::GetWorkspace(dst);
        UID out = paragraph ? ws->RootParaStyle() : ws->RootCharStyle();
        if (auto* st = src->Get<Style>(s))
            if (UID found = TextModel::FindStyleByName(dst, st->GetName(), paragraph)) out = found;
        return styles[s] = out;
    }

    // The match is by language ID; the name is used only when the language has to be created.
    UID LanguageOf(UID l)
    {
        if (auto it = languages.find(l); it != languages.end()) return it->second;
        UID out = kInvalidUID;
        if (auto* lang = src->Get<Language>(l)) {
            out = TextModel::FindLanguage(dst, lang->GetLanguageID());
            if (!out) {
                out = dst->NewUID(kLanguageBoss);
                dst->Get<Language>(out)->Set(lang->GetLanguageID(), lang->GetName());
                TextModel::GetWorkspace(dst)->AddLanguage(out);
            }
        }
        return languages[l] = out;
    }

    // A style named by an attribute: the target's style of that name, else none.
    UID NamedStyle(UID s, bool paragraph)
    {
        // Unlike StyleOf there is no fallback to a root style. The invalid result makes Runs drop
        // the attribute instead of pointing it at an unrelated style.
        auto* st = src->Get<Style>(s);
        return st ? TextModel::FindStyleByName(dst, st->GetName(), paragraph) : kInvalidUID;
    }

    // The target's object for the UID of an attribute class; 0 when the class names nothing
    // the copy can match.
    UID AttrUID(ClassID cls, UID uid)
    {
        using T = TextAttrKinds::UIDTarget;
        switch (TextAttrKinds::UIDTargetOf(cls)) {
        case T::kSwatch: return Swatch(uid);
        case T::kFontFamily: return Font(uid);
        case T::kLanguage: return LanguageOf(uid);
        case T::kParaStyle: return NamedStyle(uid, true);
        case T::kCharStyle: return NamedStyle(uid, false);
        case T::kNone: break;
        }
        return kInvalidUID;
    }

    // Attribute values that name objects of the source are matched in the target.
    std::vector<TextRun> Runs(const std::vector<TextRun>& in, bool paragraph)
    {
        // Works on a copy, so the runs passed in stay as they are. The run count is unchanged;
        // only styles and attributes differ.
        std::vector<TextRun> out = in;
        for (TextRun& r : out) {
            r.style = StyleOf(r.style, paragraph);
            for (auto it = r.attrs.begin(); it != r.attrs.end();) {
                auto* u = std::get_if<UIDValue>(&it->second);
                // Values that are not UIDs mean the same in both databases and pass through as
                // they are.
                if (!u) {
                    ++it;
                    continue;
                }
                const UID mapped = AttrUID(it->first, u->uid);
                if (mapped) {
                    u->uid = mapped;
                    ++it;
                } else {
                    // A UID left unmapped would name some other object, or none, in the target.
                    // erase returns the next entry, so this branch must not advance the iterator
                    // itself.
                    it = r.attrs.erase(it);
                }
            }
        }
        return out;
    }

    // Gives the copied frame a story of its own, even if the source frame was one of a thread;
    // Rethread joins them afterwards. If a thread's first frame is not among the copied items, the
    // copies of its later frames stay without text.
    void CopyStory(UID srcFrame, UID dstFrame)
    {
        UID storyUid = TextModel::StoryOfFrame(src, srcFrame);
        Story* s = TextModel::GetStory(src, storyUid);
        UID made = kInvalidUID;
        if (TextCmds::NewStory(dst, &made, dstFrame) != kSuccess) return;
        // Only the frame that starts a story carries its text.
        if (!s || s->FirstFrame() != srcFrame || s->TextLength() == 0) return;
        int32_t n = s->TextLength();
        // Each special character is replaced by exactly one space, so the text keeps its length n
        // and the run slices, cut over the same n characters, still line up with it.
        std::u16string text = s->Text(0, n);
        // Items owned by the text stay behind; their anchors become spaces.
        for (char16_t& c : text)
            if (c == kTextChar_ObjectReplacement || c == kTextChar_Table || c == kTextChar_CellEnd) c = u' ';
        TextModel::GetStory(dst, made)->InsertFormatted(0, text, Runs(s->CharStrand().Slice(0, n), false),
                                                        Runs(s->ParaStrand().Slice(0, n), true));
    }

    // Clones one item and, by recursion, its children. The copy knows its parent but is not in the
    // parent's child list: the caller inserts it. Returns kInvalidUID when `uid` is no page item
    // of the source.
    UID Item(UID uid, UID parent, const PMMatrix& toParent)
    {
        auto* from = src->Get<PageItem>(uid);
        if (!from) return kInvalidUID;
        // The whole state is carried over as bytes, including UIDs that mean something only in the
        // source. The steps after ReadState replace these, so they must come after it.
        std::vector<uint8_t> state = from->StateBytes(HostObject::StateKind::kDocument);
        UID made = dst->NewUID(from->GetClass());
        auto* to = dst->Get<PageItem>(made);
        {
            HostStream in(state);
            to->ReadState(in);
        }
        to->SetParent(parent);
        to->SetInnerToParent(toParent);
        // Child UIDs that came with the state belong to the source and must go before the copies
        // are inserted. The loop runs over a copy of the list because RemoveChild changes it.
        for (UID c : std::vector<UID>(to->Children())) to->RemoveChild(c);
        for (UID c : from->Children()) {
            auto* child = src->Get<PageItem>(c);
            if (!child) continue;
            // A child keeps its own matrix, since its parent is copied along with it; just the top
            // item gets a new placement.
            if (UID copy = Item(c, made, child->InnerToParent())) to->InsertChild(copy, -1);
        }
        if (InterfacePtr<IGraphicStyle> style(to, IID_IGRAPHICSTYLE); style) {
            GraphicAttributes a = style->Get();
            a.fillSwatch = Swatch(a.fillSwatch);
            a.strokeSwatch = Swatch(a.strokeSwatch);
            style->Set(a);
        }
        if (InterfacePtr<IPlacedContent> pc(to, IID_IPLACEDCONTENT); pc) {
            // The link UID in the copied state is the source's, so a resource and a link are built
            // anew in the target. The resource comes first because the link stores its UID.
            // Without a source link or resource the copy gets kInvalidUID as its link but keeps
            // its content info.
            DataLink* link = Links::GetLink(src, pc->Link());
            LinkResource* res = link ? Links::GetResource(src, link->GetResource()) : nullptr;
            UID newLink = kInvalidUID;
            if (res) {
                UID r = dst->NewUID(kLinkResourceBoss);
                auto* nr = dst->Get<LinkResource>(r);
                nr->Set(res->GetURI(), res->GetFormat());
                nr->SetStamp(res->StampSize(), res->StampTime());
                nr->SetState(res->GetState());
                nr->SetFileTypeCode(res->GetFileTypeCode());
                newLink = dst->NewUID(kDataLinkBoss);
                dst->Get<DataLink>(newLink)->Set(made, r);
                dst->Get<DataLink>(newLink)->SetStatus(link->GetStatus());
            }
            pc->Set(pc->Info(), newLink);
        }
        if (to->IsTextFrame()) {
            // Recorded for nested frames as well, so Rethread can join frames that lie in
            // different groups or items.
            CopyStory(uid, made);
            frames.emplace_back(uid, made);
        }
        return made;
    }

    // Copies of frames that were threaded in one story are threaded again, in the
    // source's order, so the copied text runs through them as it did.
    void Rethread()
    {
        std::map<UID, std::vector<std::pair<size_t, UID>>> byStory; // story -> (frame index, copy)
        for (const auto& [from, made] : frames) {
            const UID storyUid = TextModel::StoryOfFrame(src, from);
            const Story* s = TextModel::GetStory(src, storyUid);
            if (!s) continue;
            const auto& list = s->Frames();
            // The place in the source thread, which is the sort key below. Copies may have been
            // made in another order, for instance by stacking.
            const size_t index = std::find(list.begin(), list.end(), from) - list.begin();
            byStory[storyUid].emplace_back(index, made);
        }
        for (auto& [storyUid, copies] : byStory) {
            if (copies.size() < 2) continue;
            // Pairs sort by frame index first. If frames 3, 0 and 2 of a story were copied in that
            // order, they become 0, 2, 3 and are threaded 0 to 2, then 2 to 3; the gap left by
            // frame 1 closes.
            std::sort(copies.begin(), copies.end());
            // After a failure the remaining copies keep their separate stories, as a later link
            // would hang on a broken chain.
            for (size_t i = 1; i < copies.size(); ++i)
                if (TextCmds::ThreadAfter(UIDRef(dst, copies[i - 1].second), copies[i].second) != kSuccess) break;
        }
    }
};

// The scrap lives on the session object, so that it goes with the session (before the
// plug-ins whose data its copies may hold are unloaded).
constexpr InterfaceID IID_ISCRAPHOLDER{0x7342};
constexpr ImplementationID kScrapHolderImpl{0x7343};

// The two members belong together: `items` are UIDs in `db`, so they must be replaced or cleared
// as a pair.
struct IScrapHolder : IPMUnknown {
    static constexpr InterfaceID kDefaultIID = IID_ISCRAPHOLDER;
    std::unique_ptr<Database> db;
    std::vector<UID> items;
};
struct ScrapHolder : CPMUnknown<IScrapHolder> {
    using CPMUnknown<IScrapHolder>::CPMUnknown;
};

// Null when there is no session or its object lacks the holder; ScrapDb and ScrapItems handle that
// case.
IScrapHolder* Holder()
{
    SessionServices* s = SessionServices::Get();
    InterfacePtr<IScrapHolder> h(s ? s->SessionObject() : nullptr, IID_ISCRAPHOLDER);
    return h.get(); // the session object keeps it
}

// Gives a reference in either case, so callers can assign through it. Without a holder it is a
// static that is emptied on each call, so a database stored there is gone at the next access and
// the scrap reads as empty.
std::unique_ptr<Database>& ScrapDb()
{
    static std::unique_ptr<Database> none;
    IScrapHolder* h = Holder();
    if (!h) {
        none.reset();
        return none;
    }
    return h->db;
}
std::vector<UID>& ScrapItems()
{
    static std::vector<UID> none;
    IScrapHolder* h = Holder();
    if (!h) {
        none.clear();
        return none;
    }
    return h->items;
}


// What the paste command copies from (set by its caller, on the main thread).
struct PasteSource {
    Database* db = nullptr;
    std::vector<UID> items;
};
PasteSource& Source()
{
    static PasteSource source;
    return source;
}

// Target, offset and the into flag travel in the command's data, but the source database and items
// come from Source(), which must be filled while the command runs.
struct PasteCmd : Command {
    using Command::Command;
    void Do() override
    {
        Database* db = GetTarget();
        Database* scrap = Source().db;
        const std::vector<UID>& items = Source().items;
        if (!db || !scrap || items.empty()) return Fail(kFailure, L"Nothing to paste.");
        UIDRef target = Data().GetOr<UIDRef>(IID_IUIDDATA, {});
        PMPoint offset = Data().GetOr<PMPoint>(IID_IPOINTDATA, {});
        bool into = Data().GetOr<bool>(IID_IBOOLDATA, false);
        UID parent = target.uid;
        PMMatrix place = PMMatrix::Translation(offset.x, offset.y);
        if (into) {
            auto* frame = db->Get<PageItem>(parent);
            if (!frame || frame->IsGroup() || frame->IsPlacedContent()) return Fail(kInvalidItemError);
            if (frame->IsLocked()) return Fail(kItemLockedError);
            // Pasting into a frame replaces its content. The list is copied first because deleting
            // a child changes it.
            for (UID c : std::vector<UID>(frame->Children())) LayoutOps::DeleteItemTree(db, c);
            // The copies' common top left goes to the frame's top left.
            PMRect all;
            bool first = true;
            for (UID it : items) {
                auto* item = scrap->Get<PageItem>(it);
                if (!item) continue;
                // Scrap::Copy stores the top items with their inner-to-spread matrix, so for scrap
                // items these bounds are in spread coordinates and can be united.
                PMRect b = item->InnerToParent().Transform(item->InnerBounds());
                // The first item replaces the empty rectangle instead of being united with it,
                // which would pull the origin into the bounds.
                all = first ? b : PMRect{std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
                                         std::max(all.bottom, b.bottom)};
                first = false;
            }
            PMRect fb = frame->InnerBounds();
            // With items whose common top left is (100, 50), a frame starting at (0, 0) and an
            // offset of (10, 0), the move is (-90, -50), and the top left lands at (10, 0).
            place = PMMatrix::Translation(fb.left - all.left + offset.x, fb.top - all.top + offset.y);
        } else {
            // A spread as target stands for its layer of the document's first layer. Without
            // document layers the parent becomes invalid and the check below refuses the paste.
            if (auto* sp = db->Get<Spread>(parent)) {
                Document* doc = GetDocument(db);
                parent = doc && !doc->Layers().empty() ? sp->LayerFor(doc->Layers().front()) : kInvalidUID;
            }
            auto* layer = db->Get<SpreadLayer>(parent);
            if (!layer || layer->IsPagesLayer()) return Fail(kInvalidItemError);
        }
        std::vector<UID> made = ItemCopy::CopyInto(scrap, items, db, parent, place);
        UIDList list(db);
        // CopyInto has set the parent of the copies but not listed them there, so they are
        // inserted here, in the order of the source items.
        for (UID u : made) {
            if (auto* l = db->Get<SpreadLayer>(parent)) l->InsertChild(u, -1);
            else if (auto* f = db->Get<PageItem>(parent)) f->InsertChild(u, -1);
            list.push_back(u);
        }
        SetItemList(list);
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override
    {
        // Document observers also hear it as the pasting class kPasteItemsChange.
        return {{kItemsCreatedChange, IID_IPAGEITEM_CHANGES}, {GetCommandClass(), IID_IHIERARCHY},
                {kPasteItemsChange, IID_IDOCUMENT_COMMANDS}};
    }
};

// The two databases of the copy into or out of the scrap in progress.
struct ScrapCopyMark {
    const Database* a = nullptr;
    const Database* b = nullptr;
};
ScrapCopyMark& CurrentScrapCopy()
{
    static ScrapCopyMark mark;
    return mark;
}

// Marks a copy between `a` and `b` when one of them is the scrap's database (or `scrap`).
class ScrapCopyScope {
public:
    // `scrap` is passed in because a holder being filled is not yet the one ScrapDb returns. When
    // it is null nothing is marked, as `a` and `b` are known to be non-null by then. The former
    // mark is saved so that a nested scope gives it back.
    ScrapCopyScope(const Database* a, const Database* b, const Database* scrap)
    {
        if (!a || !b || (a != scrap && b != scrap)) return;
        mSaved = CurrentScrapCopy();
        CurrentScrapCopy() = {a, b};
        mActive = true;
    }
    ~ScrapCopyScope()
    {
        if (mActive) CurrentScrapCopy() = mSaved;
    }
    // A second copy of an active scope would restore the mark twice, possibly over a newer one.
    ScrapCopyScope(const ScrapCopyScope&) = delete;
    ScrapCopyScope& operator=(const ScrapCopyScope&) = delete;

private:
    ScrapCopyMark mSaved;
    bool mActive = false;
};

} // namespace

bool Scrap::IsCopyingText(const Database* db)
{
    const ScrapCopyMark& mark = CurrentScrapCopy();
    // The null test matters: with no copy in progress both marks are null, and a null `db` would
    // otherwise match them.
    return db && (db == mark.a || db == mark.b);
}

// Returns the top items' copies, which the caller must insert under `dstParent`. UIDs that are no
// page items are skipped, so the result can be shorter than `items` and must not be matched to it
// by index.
std::vector<UID> ItemCopy::CopyInto(Database* src, const std::vector<UID>& items, Database* dst, UID dstParent,
                                    const PMMatrix& place)
{
    Copier c{src, dst, {}, {}, {}, {}};
    std::vector<UID> out;
    for (UID it : items) {
        if (!src->Get<PageItem>(it)) continue;
        // The item's full matrix to the spread is used, so one taken out of a group keeps its
        // position; `place` is applied after it.
        if (UID made = c.Item(it, dstParent, Geometry::InnerToSpread(src, it) * place)) out.push_back(made);
    }
    // Runs once all items are cloned, since the frames of one thread may be spread over several of
    // them.
    c.Rethread();
    return out;
}

std::unique_ptr<Database> ItemCopy::NewHolder()
{
    auto db = std::make_unique<Database>();
    db->SetRootUID(db->NewUID(kDocBoss));
    db->SetModified(false);
    return db;
}

ErrorCode ItemCopy::CopyText(const UIDRef& from, int32_t pos, int32_t len, const UIDRef& to, int32_t dstPos,
                             int32_t dstLen)
{
    // Within one database the UIDs in the runs stay valid, so no mapping is needed.
    if (from.db == to.db) return TextCmds::CopyText(from, pos, len, to, dstPos, dstLen);
    ScrapCopyScope scope(from.db, to.db, ScrapDb().get());
    Copier c{from.db, to.db, {}, {}, {}, {}};
    return TextCmds::CopyText(from, pos, len, to, dstPos, dstLen,
                              [&c](const std::vector<TextRun>& runs, bool paragraph) { return c.Runs(runs, paragraph); });
}

ErrorCode Scrap::Copy(const UIDList& items)
{
    Database* src = items.GetDataBase();
    if (!src || items.empty()) return kFailure;
    // All items are checked before anything is built, so a bad one leaves the former scrap as it
    // was.
    for (UID u : items)
        if (!src->Get<PageItem>(u)) return kInvalidItemError;
    auto holder = ItemCopy::NewHolder();
    ScrapCopyScope scope(src, holder.get(), holder.get());
    std::vector<UID> copied = ItemCopy::CopyInto(src, items.UIDs(), holder.get(), kInvalidUID, {});
    holder->ClearUndo();
    // The items are swapped along with their database; old UIDs read against the new one would
    // name the wrong objects.
    ScrapItems() = copied;
    ScrapDb() = std::move(holder);
    return kSuccess;
}

bool Scrap::IsEmpty() { return ScrapItems().empty(); }

void Scrap::Clear()
{
    ScrapItems().clear();
    ScrapDb().reset();
}

// The pointer is owned by the scrap and dies with the next successful Copy or with Clear.
Database* Scrap::GetDatabase() { return ScrapDb().get(); }
std::vector<UID> Scrap::Items() { return ScrapItems(); }

// The scrap is left as it is, so the same items can be pasted again.
ErrorCode Scrap::Paste(const UIDRef& target, PMPoint offset, bool intoFrame, UIDList* pasted)
{
    if (IsEmpty()) return kFailure;
    ScrapCopyScope scope(GetDatabase(), target.db, GetDatabase());
    return ItemCopy::Paste(GetDatabase(), Items(), target, offset, intoFrame, pasted);
}

ErrorCode ItemCopy::Paste(Database* src, const std::vector<UID>& items, const UIDRef& target, PMPoint offset,
                          bool intoFrame, UIDList* pasted)
{
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kPasteCmdBoss);
    if (!cmd || !target.db || !src) return kFailure;
    // Set just before the command runs and reset right after, on failure too, so no pointer to a
    // database that may since be gone stays behind.
    Source() = {src, items};
    cmd->SetTarget(target.db);
    cmd->Data().Set<UIDRef>(IID_IUIDDATA, target);
    cmd->Data().Set<PMPoint>(IID_IPOINTDATA, offset);
    cmd->Data().Set<bool>(IID_IBOOLDATA, intoFrame);
    ErrorCode e = CmdUtils::ProcessCommand(cmd.get());
    Source() = {};
    // `pasted` is written only on success; after an error it keeps its former value.
    if (!e && pasted) *pasted = cmd->GetItemList();
    return e;
}

// Each deleter undoes the casts of its creator in reverse, so that the pointer deleted has the
// type that was created.
void RegisterScrapClasses(ObjectModel& om)
{
    om.RegisterImplementation({kScrapHolderImpl, [](HostObject* b) -> IPMUnknown* { return new ScrapHolder(b); },
                               [](IPMUnknown* p) { delete static_cast<ScrapHolder*>(p); }, nullptr, nullptr,
                               PluginID()});
    // Adds the holder to the session's class, which is where Holder() looks for it.
    om.RegisterAddIn({kSessionBoss, {{IID_ISCRAPHOLDER, kScrapHolderImpl}}});
    om.RegisterImplementation({ImplementationID(0x7341),
                               [](HostObject* b) -> IPMUnknown* { return static_cast<ICommand*>(new PasteCmd(b)); },
                               [](IPMUnknown* p) { delete static_cast<PasteCmd*>(static_cast<ICommand*>(p)); },
                               nullptr, nullptr, PluginID()});
    om.RegisterBuiltinClass(kPasteCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(0x7341)}});
}

} // namespace host
