// The story markup writers of the content XML exporter: whole stories into CONTENT and
// composed text ranges into a caller's element.
#include "content/COvLxXMLGenerator.h"
#include "content/ContentXmlWriter.h"
#include "content/LinkedObjectRef.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "attributes/OvTextSource.h"
#include "content/TernHyperlinkInfo.h"
#include "document/TernQueryTagUtils.h"

#include "model/Anchors.h"
#include "model/Compose.h"
#include "model/Footnotes.h"
#include "model/Layout.h"
#include "model/Story.h"
#include "model/Tables.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>

#include <algorithm>
#include <optional>

using namespace xercesc;

namespace storywriter {

// The server document id of the document of `db`; 0 when it has none.
int32_t DocumentIdOf(host::Database* db)
{
    host::Document* d = db ? host::GetDocument(db) : nullptr;
    return d ? LxDocument(host::UIDRef(db, d->GetUID())).GetDocumentId() : 0;
}

// Null for a reference without a database. The writers below call this first and test the result
// before they touch the story.
host::Story* StoryOf(const host::UIDRef& ref)
{
    return ref.db ? host::TextModel::GetStory(ref.db, ref.uid) : nullptr;
}

// The PI of a character that has one of its own; null for text and special cases.
const wchar_t* KeywordOf(char32_t c)
{
    switch (c) {
    case 0x0000: return L"TEXTCHARNULL";
    case 0x0003: return L"BREAKRUNINSTYLE";
    case 0x0007: return L"INDENTTOHERE";
    case 0x0008: return L"RIGHTALIGNEDTAB";
    case 0x0018: return L"PAGENUMBER";
    case 0x0019: return L"SECTIONNAME";
    case 0x001A: return L"NONROMANSPECIALGLYPH";
    case 0x00AD: return L"DISCHYPHEN";
    case 0x2001: return L"FLURSPACE";
    case 0x2002: return L"ENSPACE";
    case 0x2003: return L"EMSPACE";
    case 0x2004: return L"THIRDSPACE";
    case 0x2005: return L"QUARTERSPACE";
    case 0x2006: return L"SIXTHSPACE";
    case 0x2007: return L"FIGURESPACE";
    case 0x2008: return L"PUNCTUATIONSPACE";
    case 0x2009: return L"THINSPACE";
    case 0x200A: return L"HAIRSPACE";
    case 0x200B: return L"BREAKSPACE";
    case 0xE00B: return L"BREAKCOLUMN";
    case 0xE00C: return L"BREAKPAGE";
    case 0xE00D:
    case 0xE00E: return L"BREAKFRAME";
    case 0xE00F: return L"BREAKEVENPAGE";
    default: break;
    }
    // Control characters without a case above become UNKNOWNCHAR, apart from the six that are text
    // or are handled by the callers. For example, 0x0001 gives UNKNOWNCHAR, while a tab (0x0009)
    // gives null and is written as text.
    if (c <= 0x001F && c != 0x0004 && c != 0x0009 && c != 0x000A && c != 0x000D && c != 0x0016 && c != 0x0017)
        return L"UNKNOWNCHAR";
    return nullptr;
}

// The PI of a paragraph end by its break kind; null: the paragraph end is text.
const wchar_t* BreakKeyword(int32_t kind)
{
    switch (kind) {
    case 1: return L"BREAKCOLUMN";
    case 2: return L"BREAKPAGE";
    case 3:
    case 4: return L"BREAKFRAME";
    case 5: return L"BREAKEVENPAGE";
    default: return nullptr;
    }
}

// An attribute that is absent or does not hold an int32_t counts as kind 0. BreakKeyword maps that
// to null, so the paragraph end is then written as plain text.
int32_t BreakKindOf(const host::AttributeSet& attrs)
{
    auto it = attrs.find(host::kTextAttrStartParagraphBoss);
    if (it == attrs.end())
        return 0;
    if (const auto* v = std::get_if<int32_t>(&it->second))
        return *v;
    return 0;
}

void AppendCodePoint(std::wstring& text, char32_t c) { text.push_back(static_cast<wchar_t>(c)); }

// The nearest item from `item` up that is a frame (a spline: not a group, not placed
// content); 0 when none.
host::UID EnclosingFrame(host::Database* db, host::UID item)
{
    for (host::UID uid = item; uid != host::kInvalidUID;) {
        auto* pi = db->Get<host::PageItem>(uid);
        // An ancestor that is not a page item ends the climb with no frame found.
        if (!pi)
            return host::kInvalidUID;
        if (!pi->IsGroup() && !pi->IsPlacedContent())
            return uid;
        uid = pi->Parent();
    }
    return host::kInvalidUID;
}

} // namespace storywriter

using namespace storywriter;

// Text collects in pending and goes out as one piece. Call this before adding any instruction or
// element to the same parent, otherwise the markup would come before text that precedes it in the
// story. Empty text adds nothing.
void COvLxXMLGenerator::FlushText(std::wstring& pending, DOMElement* parent)
{
    if (pending.empty())
        return;
    AppendText(parent, pending);
    pending.clear();
}

// Stories go out from the last to the first, and the piece is flushed after each one, including
// those that ExportStory leaves out. The written lists are reset even when there is no database.
void COvLxXMLGenerator::WriteStories()
{
    ResetWrittenLists();
    if (!mDb)
        return;
    BeginPart(kContentPart);
    const std::vector<host::UID> stories = host::TextModel::Stories(mDb);
    // The decrement sits in the test so that the unsigned index can reach 0: three stories are
    // visited as 2, 1, 0, and an empty list skips the body.
    for (size_t i = stories.size(); i-- > 0;) {
        ExportStory(host::UIDRef(mDb, stories[i]));
        FlushPiece();
    }
}

// Applies the visibility rules and then hands over to WriteStory with the story's UID as the id. A
// story without a first frame has no layer to check and is written directly.
void COvLxXMLGenerator::ExportStory(const host::UIDRef& story)
{
    host::Story* s = StoryOf(story);
    if (s && s->FirstFrame() != host::kInvalidUID) {
        // The stand-in's text frame is also the item holding it: its spread layer must be
        // visible and its spread no master.
        host::Database* db = story.db;
        const host::UID frame = s->FirstFrame();
        if (!db->Get<host::PageItem>(frame))
            return;
        host::UID layer = host::kInvalidUID;
        // Climbs the parents to the nearest spread layer. If the chain breaks or ends first, layer
        // stays invalid and the story is left out.
        for (host::UID uid = frame; uid != host::kInvalidUID;) {
            auto* o = db->Get<host::ModelObject>(uid);
            if (!o)
                break;
            if (o->GetClass() == host::kSpreadLayerBoss) {
                layer = uid;
                break;
            }
            uid = o->Parent();
        }
        auto* spreadLayer = layer ? db->Get<host::SpreadLayer>(layer) : nullptr;
        if (!spreadLayer)
            return;
        // A pages layer is exempt from the document layer check; any other spread layer needs a
        // document layer that exists and is visible.
        if (!spreadLayer->IsPagesLayer()) {
            auto* docLayer = db->Get<host::DocumentLayer>(spreadLayer->DocumentLayerUID());
            if (!docLayer || !docLayer->IsVisible())
                return;
        }
        auto* spread = db->Get<host::Spread>(spreadLayer->Parent());
        if (spread && spread->IsMaster())
            return;
    }
    WriteStory(story, static_cast<int32_t>(story.uid));
}

// Null does not mean failure: it is also the result for id -1 and for a story whose bytes were
// written ahead. With id -1 no STORY is made and no text is written, but the style state is still
// reset and the story still noted as written.
DOMElement* COvLxXMLGenerator::WriteStory(const host::UIDRef& story, int32_t id)
{
    DOMElement* content = FindTopElement(u"CONTENT");
    if (!content)
        return nullptr;
    DOMElement* element = id != -1 ? AppendElement(content, u"STORY") : nullptr;
    std::optional<std::wstring> uuid;
    if (host::Story* s = StoryOf(story)) {
        // The style writer needs this story as its source, and a cleared state, before
        // WriteStoryText asks it for positions.
        TextStyle().SetAttributeSource(std::make_shared<OvTextSource>(story));
        TextStyle().ResetAll();
        const int32_t start = 0, end = s->PrimaryLength();
        uuid = WriteStoryStartFrame(element, story, start);
        // Leaves out the last character of the primary text. With a PrimaryLength of 12 the count
        // is 11, covering indexes 0 to 10; with a length of 1 the count is 0 and WriteStoryText
        // returns at once.
        WriteStoryText(element, story, start, end - start - 1);
    }
    NoteStoryWritten(story.uid);
    // The attributes are set on the element only after this call, because StoryWrittenAhead puts
    // id and uuid into its own bytes. On true the element may already be released and must not be
    // used.
    if (!element || StoryWrittenAhead(element, id, uuid))
        return nullptr;
    SetIntAttr(element, u"id", id);
    if (uuid)
        SetAttr(element, u"uuid", *uuid);
    return element;
}

// Tries to replace the finished STORY element by its serialised bytes. False means that nothing
// was changed and the element stays in the DOM; true means that the caller must leave the element
// alone.
bool COvLxXMLGenerator::StoryWrittenAhead(DOMElement* story, int32_t id, const std::optional<std::wstring>& uuid)
{
    // Only STORY alone in the piece's CONTENT, holding nothing or the run written ahead
    // last: its bytes then go before the part's (absent) child nodes in the same place.
    DOMNode* content = story ? story->getParentNode() : nullptr;
    if (!mStream || PartIndexOf(content) != kContentPart || content->getFirstChild() != story ||
        story->getNextSibling())
        return false;
    // A child is accepted only if it is the tracked instruction run, has no sibling after it and
    // is not the one in mRecording. Any other content exists only as nodes and would be lost with
    // the element.
    DOMNode* run = story->getFirstChild();
    if (run && (run != mInstructionRun || run->getNextSibling() || run == mRecording))
        return false;
    // A run without recorded bytes cannot be reproduced here, so the story stays in the DOM. The
    // iterator is dereferenced only when run is set.
    const auto ahead = run ? mWrittenAhead.find(run) : mWrittenAhead.end();
    if (run && (ahead == mWrittenAhead.end() || ahead->second.empty()))
        return false;
    ContentXmlElementBytes bytes;
    bytes.Open("STORY");
    bytes.Attr("id", IntText(id));
    if (uuid)
        bytes.Attr("uuid", *uuid);
    if (run)
        bytes.Children(ahead->second);
    bytes.Close();
    std::string written = bytes.Take();
    // Last way out with false. Up to here the DOM and the bookkeeping have only been read, so the
    // caller can carry on with the element.
    if (written.empty())
        return false;
    // The run is a child of the story and is freed with it, so the members that refer to it are
    // cleared first. The recorded bytes may be erased now because bytes.Take() has already
    // delivered the result.
    if (run) {
        mWrittenAhead.erase(ahead);
        mInstructionRun = nullptr;
        mInstructionRunParent = nullptr;
        mInstructionRunBytes = nullptr;
    }
    try {
        // Xerces refuses to release a node that still has a parent, so the story is detached
        // before release().
        content->removeChild(story);
    } catch (const DOMException&) {
        // WritePackage tests this flag and then returns false, so no package is made from a stream
        // in this state.
        mStreamFailed = true; // the story would be written twice
        return true;
    }
    story->release();
    // Appended only after the element has left the DOM, so the story exists in one place at a
    // time.
    mPartBytes[kContentPart] += written;
    return true;
}

// Writes the box instructions for the frame that shows index start and returns that frame's uuid
// for the STORY element. There is no uuid without a story, an element or a frame, nor for a start
// other than 0.
std::optional<std::wstring> COvLxXMLGenerator::WriteStoryStartFrame(DOMElement* story, const host::UIDRef& model,
                                                                     int32_t start)
{
    host::Story* s = StoryOf(model);
    if (!s || !story)
        return std::nullopt;
    // Composed lines lie only in the story's own frames, and overset text falls back to the
    // first: a story of one frame or none needs no composing to find it.
    host::UID frame = host::kInvalidUID;
    if (s->Frames().size() > 1)
        frame = host::Composer::FrameOfIndex(model.db, model.uid, start);
    if (frame == host::kInvalidUID)
        frame = s->FirstFrame();
    if (frame == host::kInvalidUID)
        return std::nullopt;
    const host::UIDRef item(model.db, frame); // column frame, multi-column item and page item
    WriteTextInBox(item, story);
    if (start != 0)
        return std::nullopt;
    return LxPageItem(item).GetUuid();
}

// TEXTINBOX names the item itself and TEXTINFRAME the nearest real frame from it upwards. For an
// item 40 that is itself a frame both carry 40; if no frame is found only TEXTINBOX is written.
void COvLxXMLGenerator::WriteTextInBox(const host::UIDRef& item, DOMElement* parent)
{
    if (!parent || !item.db)
        return;
    AppendPI(parent, L"TEXTINBOX", IntText(item.uid));
    const host::UID frame = EnclosingFrame(item.db, item.uid);
    if (frame != host::kInvalidUID)
        AppendPI(parent, L"TEXTINFRAME", IntText(frame));
}

// Number of text units after the anchor that belong to the table, for the callers to skip. The
// anchor is taken off because they count it themselves: a span of 9 gives 8, and the step becomes
// 1 + 8 = 9. Without a table at index, or with a span of 0, the result is 0.
int32_t COvLxXMLGenerator::TableTextAfter(const host::UIDRef& model, int32_t index) const
{
    host::Story* s = StoryOf(model);
    if (!s)
        return 0;
    auto it = s->OwnedItems().find(index);
    if (it == s->OwnedItems().end())
        return 0;
    auto* table = model.db->Get<host::Table>(it->second.uid);
    return table ? std::max(table->TextSpan() - 1, 0) : 0;
}

// Walks count units from start, collecting plain text in pending and writing markup between the
// pieces. WriteTable calls it again for each text cell, so tables within cells recurse; position,
// run and pending text are therefore locals. A null parent or a count of 0 or less writes nothing.
void COvLxXMLGenerator::WriteStoryText(DOMElement* parent, const host::UIDRef& model, int32_t start, int32_t count)
{
    host::Story* s = StoryOf(model);
    if (!s || !parent || count <= 0)
        return;
    host::InterfacePtr<ITernTagUtils> tags = TernQueryTagUtils();
    host::InterfacePtr<IOvLxDataTagTextAttr> lastTag;
    std::wstring pending;
    int32_t a = start;
    bool paragraphStart = true;
    int32_t runLeft = 0; // units left in the current style run; 0: a new run starts here
    int32_t breakKind = 0;
    const int32_t total = s->Length(); // footnote threads follow the main text
    while (count > 0 && a < total) {
        if (runLeft <= 0 || paragraphStart) {
            if (runLeft <= 0) {
                // The text collected so far belongs to the old run and must go out before the new
                // position is written.
                FlushText(pending, parent);
                int32_t length = 0, paraStart = 0, paraEnd = 0;
                breakKind = BreakKindOf(s->StyleRefAt(a, &length));
                s->ParagraphRange(a, &paraStart, &paraEnd);
                // A run is cut at the paragraph end and lasts at least one unit. At a = 10, with a
                // style run of 30 and a paragraph ending at 25, it is min(30, 15) = 15. The
                // minimum of 1 covers a reported length of 0.
                runLeft = std::max(std::min(length, paraEnd - a), 1);
            }
            TextStyle().WritePosition(a, paragraphStart, mDocument, parent);
        }
        host::RangeData range;
        // Looked up for every character, before the switch: WriteInlineGraphic compares a frame's
        // id with mTagObjectId, and WriteTableAnchor stores both values with the table preview. An
        // untagged character sets them to 0.
        lastTag = tags ? tags->FindTagRange(model, a, &range) : host::InterfacePtr<IOvLxDataTagTextAttr>();
        mTagObjectType = lastTag ? lastTag->GetObjectType() : 0;
        mTagObjectId = lastTag ? lastTag->GetObjectId() : 0;

        int32_t units = 1;
        const char32_t c = s->CodePointAt(a, &units);
        int32_t skip = 0;
        switch (c) {
        // The result is ignored, so a footnote character that cannot be resolved leaves no trace
        // in the output here.
        case 0x0004: (void)WriteFootnote(pending, model, a, c, parent); break;
        case 0x0016:
            FlushText(pending, parent);
            WriteTableAnchor(parent, model, a);
            skip = TableTextAfter(model, a); // the cells' text is written with the table
            break;
        case 0x0017: break;
        case 0xFEFF:
            FlushText(pending, parent);
            WriteInsertionPoint(parent, model, a);
            break;
        default: WriteChar(pending, c, parent, breakKind, model, a); break;
        }
        paragraphStart = c == 0x000D;
        // Clipped to what is left of the range. With one unit for the anchor, a skip of 8 and a
        // count of 5, the step is 5 and the loop ends.
        const int32_t step = std::min(units + skip, count);
        a += step;
        count -= step;
        // May drop below 0 when a table's text is skipped; the test for <= 0 above then starts a
        // new run behind the table.
        runLeft -= step;
        if (paragraphStart)
            runLeft = 0; // runs end at paragraph ends
    }
    FlushText(pending, parent);
    // lastTag is the tag found at the last character read, so the finish label appears only when
    // the range ends inside a tag.
    if (lastTag)
        WriteLabelFinish(parent, L"LABELFINISH", *lastTag.get());
}

// Sends a character one of three ways: to an instruction of its own, to the inline object markup,
// or into pending as text. Instructions flush pending first, so the order of the story is kept.
void COvLxXMLGenerator::WriteChar(std::wstring& pending, char32_t c, DOMElement* parent, int32_t breakKind,
                                  const host::UIDRef& model, int32_t index)
{
    const wchar_t* keyword = nullptr;
    switch (c) {
    case 0x000D: keyword = BreakKeyword(breakKind); break;
    // WriteStoryText handles these characters before it gets here. WriteTextRange does pass them
    // on, with mTextRangeWriter set, and they are then marked as UNKNOWNCHAR.
    case 0x0004:
    case 0x0016:
    case 0x0017: keyword = mTextRangeWriter ? L"UNKNOWNCHAR" : nullptr; break;
    case 0xFEFF:
        if (!mTextRangeWriter)
            return;
        keyword = L"UNKNOWNCHAR";
        break;
    // The instruction carries the document id and the inline's UID, for example 12_345. It is
    // written before WriteInlineGraphic applies its own tests, so it can appear without a graphic
    // element after it.
    case 0xFFFC: {
        FlushText(pending, parent);
        host::Story* s = StoryOf(model);
        // The default iterator for a null story is only a placeholder; the condition below tests s
        // before it looks at it.
        auto it = s ? s->OwnedItems().find(index) : host::OwnedItemMap::const_iterator();
        if (s && it != s->OwnedItems().end() && it->second.cls == host::kInlineBoss &&
            it->second.uid != host::kInvalidUID)
            AppendPI(parent, L"OBJECTREPLACEMENTCHAR",
                     std::to_wstring(DocumentIdOf(model.db)) + L"_" + std::to_wstring(it->second.uid));
        WriteInlineGraphic(model, index, parent);
        return;
    }
    default: keyword = KeywordOf(c); break;
    }
    if (!keyword) {
        if (c != 0x0004 && c != 0x0016 && c != 0x0017)
            AppendCodePoint(pending, c);
        return;
    }
    if (!parent || !mDocument)
        return;
    // If AppendInstruction declines, the code falls through to the DOM path. The text has been
    // flushed by then, so the later FlushText finds nothing to write.
    if (mStream) {
        FlushText(pending, parent);
        if (AppendInstruction(parent, keyword, std::wstring()))
            return;
    }
    // The PI is made first: refused, nothing is written and the text stays pending.
    DOMProcessingInstruction* pi = nullptr;
    try {
        std::u16string target;
        // Copied unit by unit because wchar_t may be wider than the 16-bit characters Xerces
        // takes; the keywords are plain ASCII, so the cast loses nothing.
        for (const wchar_t* k = keyword; *k; ++k)
            target.push_back(static_cast<char16_t>(*k));
        pi = mDocument->createProcessingInstruction(target.c_str(), u"");
    } catch (const DOMException&) {
        return;
    }
    FlushText(pending, parent);
    parent->appendChild(pi);
}

// Returns true only when an instruction was written. Any character but 0x0004 is turned down
// first, so WriteTextRange can offer every character and pass the refused ones to WriteChar. An
// owned item of class kFootnoteRefBoss gives FOOTNOTEMARKER; otherwise the note is looked up by
// index and gives FOOTNOTE.
bool COvLxXMLGenerator::WriteFootnote(std::wstring& pending, const host::UIDRef& model, int32_t index, char32_t c,
                                      DOMElement* parent)
{
    if (c != 0x0004 || !model.db || !host::GetDocument(model.db))
        return false;
    host::Story* s = StoryOf(model);
    if (!s)
        return false;
    std::wstring marker, target;
    host::UID uid = host::kInvalidUID;
    auto it = s->OwnedItems().find(index);
    if (it != s->OwnedItems().end() && it->second.cls == host::kFootnoteRefBoss) {
        auto* ref = model.db->Get<host::Footnote>(it->second.uid);
        if (!ref)
            return false;
        marker = ref->MarkerText();
        uid = it->second.uid;
        target = L"FOOTNOTEMARKER";
    } else {
        const host::UID note = host::Footnotes::FootnoteOfIndex(model.db, model.uid, index);
        auto* footnote = note ? model.db->Get<host::Footnote>(note) : nullptr;
        if (!footnote)
            return false;
        marker = footnote->MarkerText();
        uid = note;
        target = L"FOOTNOTE";
    }
    // Flushed only once the note is known, so every false return leaves pending as it was.
    FlushText(pending, parent);
    // Document 12, note 345 and marker 3 give "fn-12-345:3".
    AppendPI(parent, target, L"fn-" + std::to_wstring(DocumentIdOf(model.db)) + L"-" + std::to_wstring(uid) + L":" + marker);
    return true;
}

// Writes the graphic element for an inline frame at index. It relies on mTagObjectType and
// mTagObjectId, which the calling writer must have set for the current position.
void COvLxXMLGenerator::WriteInlineGraphic(const host::UIDRef& model, int32_t index, DOMElement* parent)
{
    host::Story* s = StoryOf(model);
    if (!s || !parent)
        return;
    auto it = s->OwnedItems().find(index);
    if (it == s->OwnedItems().end() || it->second.cls != host::kInlineBoss)
        return;
    // The stand-in anchors the frame itself: it is the inline and the frame inside it.
    const host::UIDRef frame(model.db, it->second.uid);
    LxPageItem item(frame);
    if (!item.IsGraphicFrame())
        return;
    // A frame with an id of its own is written only inside the tag with the same object id: id 77
    // is left out while mTagObjectId is 0. A frame with id 0 passes in any place.
    const int32_t eiId = item.GetEiId();
    if (eiId != 0 && eiId != mTagObjectId)
        return;
    if (!host::GetDocument(model.db))
        return;
    DOMElement* graphic = WriteGraphic(frame, parent, DocumentIdOf(model.db), mTagObjectType, mTagObjectId, false);
    if (!graphic)
        return;
    // Start at zero so that the attributes have a defined value even if GetSize sets nothing.
    double width = 0, height = 0;
    (void)item.GetSize(width, height);
    SetRealAttr(graphic, u"height", height);
    SetRealAttr(graphic, u"width", width);
    SetIntAttr(graphic, u"itemid", frame.uid);
    SetIntAttr(graphic, u"inlineid", it->second.uid);
    SetIntAttr(graphic, u"INDDinlineUID", it->second.uid);
    if (const int32_t node = item.GetTagIndex(); node != 0)
        SetIntAttr(graphic, u"relatednodeid", node);
}

// Writes an instruction only where the position carries an insertion point attribute; a point
// value of 7 gives "1:7".
void COvLxXMLGenerator::WriteInsertionPoint(DOMElement* parent, const host::UIDRef& model, int32_t index)
{
    host::InterfacePtr<ITernTagUtils> tags = TernQueryTagUtils();
    if (!tags)
        return;
    host::InterfacePtr<ITernInsPointDataAttr> point = tags->QueryInsPointAttrAt(model, index);
    if (point)
        AppendPI(parent, L"TernINSPOINT", L"1:" + std::to_wstring(point->GetInsPoint()));
}

// The fields are object id, a fixed 0, node id, object type and tag name, such as
// "15:0:4:2:Title". The name comes last, so a colon within it does not shift the numeric fields.
void COvLxXMLGenerator::WriteLabelFinish(DOMElement* parent, const std::wstring& target,
                                         const IOvLxDataTagTextAttr& tag)
{
    AppendPI(parent, target,
             std::to_wstring(tag.GetObjectId()) + L":0:" + std::to_wstring(tag.GetNodeId()) + L":" +
                 std::to_wstring(tag.GetObjectType()) + L":" + tag.GetTagName());
}

// The text goes first, then HYPHEN, then NEWLINE, so a hyphen stands before the line end it
// belongs to.
void COvLxXMLGenerator::WriteTextLineEnd(std::wstring& pending, bool newline, bool hyphen, DOMElement* parent)
{
    FlushText(pending, parent);
    if (hyphen)
        AppendPI(parent, L"HYPHEN", L"");
    if (newline)
        AppendPI(parent, L"NEWLINE", L"");
}

// Climbs from the item until it or an ancestor is anchored in a story, and refers to the inline at
// that anchor. The climb ends at the first anchor even when its owned item is not an inline. With
// no anchor the element gets no attribute.
void COvLxXMLGenerator::WriteInlineRef(DOMElement* element, const host::UIDRef& item)
{
    if (!element || !item.db)
        return;
    for (host::UID uid = item.uid; uid != host::kInvalidUID;) {
        host::UID story = host::kInvalidUID;
        int32_t anchor = -1;
        if (host::Anchors::FindAnchor(item.db, uid, &story, &anchor)) {
            host::Story* s = host::TextModel::GetStory(item.db, story);
            auto it = s ? s->OwnedItems().find(anchor) : host::OwnedItemMap::const_iterator();
            if (s && it != s->OwnedItems().end() && it->second.cls == host::kInlineBoss &&
                it->second.uid != host::kInvalidUID)
                SetAttr(element, u"inlineref",
                        std::to_wstring(DocumentIdOf(item.db)) + L"_" + std::to_wstring(it->second.uid));
            return;
        }
        auto* o = item.db->Get<host::ModelObject>(uid);
        uid = o ? o->Parent() : host::kInvalidUID;
    }
}

// Writes the half-open range from start to end as composed lines, unlike WriteStoryText, which
// ignores line ends. The tag type and id come from the caller and are not looked up per character.
// All early returns lie before mTextRangeWriter is set, so they cannot leave it on.
void COvLxXMLGenerator::WriteTextRange(const host::UIDRef& story, int32_t start, int32_t end, DOMElement* parent,
                                       int32_t objectType, int32_t objectId)
{
    mTagObjectType = objectType;
    mTagObjectId = objectId;
    host::Story* s = StoryOf(story);
    if (!s || !parent)
        return;
    host::Document* doc = host::GetDocument(story.db);
    const KdDocument document(doc ? host::UIDRef(story.db, doc->GetUID()) : host::UIDRef());
    const KdDocument::StoryHyperlinks links = document.GetStoryHyperlinks(static_cast<int32_t>(story.uid));
    const KdDocument::StoryAnchors anchors = document.GetStoryAnchors(static_cast<int32_t>(story.uid));
    const int32_t documentId = DocumentIdOf(story.db);
    if (s->FirstFrame() == host::kInvalidUID)
        return; // nothing can be composed
    // Copied: writing may compose again.
    const std::vector<host::ComposedLine> lines = host::Composer::Compose(story.db, story.uid).lines;
    WriteInlineRef(parent, host::UIDRef(story.db, s->FirstFrame()));
    TextStyle().SetAttributeSource(std::make_shared<OvTextSource>(story));
    TextStyle().ResetAll();
    mTextRangeWriter = true;
    std::wstring pending;
    host::UID lastBox = host::kInvalidUID;
    bool firstLine = true;
    const int32_t storyId = static_cast<int32_t>(story.uid);
    for (const host::ComposedLine& composed : lines) {
        // Lines wholly before the range are skipped, and the first line at or past its end stops
        // the loop, which needs the lines in text order. A line of 10 units from 20 ends at 30 and
        // is skipped when start is 30.
        if (composed.start + composed.length <= start)
            continue;
        if (composed.start >= end)
            break;
        int32_t lineStart = composed.start, lineLength = composed.length;
        // Cuts the first line to the range: with a line from 20 of length 10 and start 24, it
        // becomes 24 with length 6.
        if (lineStart < start) {
            lineLength -= start - lineStart;
            lineStart = start;
        }
        int32_t paraStart = 0, paraEnd = 0;
        s->ParagraphRange(lineStart, &paraStart, &paraEnd);
        // A position is written as a paragraph start at real paragraph starts and also where the
        // range begins, even in mid-paragraph.
        if (paraStart == lineStart || lineStart == start) {
            TextStyle().WritePosition(lineStart, true, mDocument, parent);
        }
        // firstLine forces the box instructions for the first line written, even when its frame
        // equals the kInvalidUID that lastBox starts with. After that they follow only on a change
        // of frame.
        if (composed.frame != lastBox || firstLine) {
            WriteTextInBox(host::UIDRef(story.db, composed.frame), parent);
            lastBox = composed.frame;
        }
        firstLine = false;
        // Set to the line start, so every line writes its style position afresh even when a run
        // continues from the line above.
        int32_t nextRun = lineStart;
        int32_t j = lineStart;
        const int32_t lineEnd = lineStart + lineLength;
        while (j < lineEnd && j < end) {
            if (j == nextRun) {
                FlushText(pending, parent);
                int32_t runLength = 0;
                s->StyleRefAt(j, &runLength);
                TextStyle().WritePosition(j, false, mDocument, parent);
                // At least one unit on, so that a reported run length of 0 still moves the next
                // run start forward.
                nextRun = j + std::max(runLength, 1);
            }
            int32_t edge = -1;
            std::shared_ptr<LinkedObjectRef> link = FindHyperlinkAt(links, storyId, j, edge);
            std::shared_ptr<TernHyperlinkInfo> anchor = FindAnchorAt(anchors, storyId, j);
            if (link || anchor) {
                FlushText(pending, parent); // only the text: no NEWLINE or HYPHEN inside a line
                if (link)
                    WriteHyperlink(parent, link, edge);
                if (anchor)
                    WriteAnchor(documentId, parent, anchor);
            }
            int32_t units = 1;
            const char32_t c = s->CodePointAt(j, &units);
            int32_t skip = 0;
            // A footnote character that WriteFootnote turns down goes to WriteChar, which marks it
            // as UNKNOWNCHAR in this mode.
            if (!WriteFootnote(pending, story, j, c, parent)) {
                WriteChar(pending, c, parent, composed.breakKind, story, j);
                // WriteChar has already written UNKNOWNCHAR for the anchor, so the table markup
                // follows that instruction. The cells' text is skipped because WriteTable has
                // written it.
                if (c == 0x0016) {
                    FlushText(pending, parent);
                    WriteTableAnchor(parent, story, j);
                    skip = TableTextAfter(story, j);
                } else if (c == 0xFEFF) {
                    FlushText(pending, parent);
                    WriteInsertionPoint(parent, story, j);
                }
            }
            j += units + skip;
        }
        // Line-end marks depend on text still waiting, so a line that ends in an instruction gets
        // none. With end at 40, a line ending at 30 gets NEWLINE and the one ending at 40 does
        // not.
        if (!pending.empty())
            WriteTextLineEnd(pending, lineEnd < end, composed.hyphenated, parent);
    }
    FlushText(pending, parent);
    // Cleared so that later WriteChar calls treat the special characters by the rules of the story
    // writer again.
    mTextRangeWriter = false;
}
