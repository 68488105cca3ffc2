/*
 * Fills stories and picture frames from XML content elements. For text, one walk over an element's
 * children inserts it with the formatting gathered from processing instructions, passes table
 * instructions to the table builder and makes or reuses inline graphics; the span it counted is
 * then tagged. Pictures in frames, in text and in table cells share one placing routine, which
 * takes a downloaded binary or a preview unpacked from the package, and one routine that applies
 * the element's matrix. SetPackage has to come before package previews are used, and tables left
 * open persist from one element to the next.
 */
#include "TernContentUpdater.h"
#include "TernProtocol.h"

#include "ITernContentManager.h"
#include "document/ITernModelUtils.h"
#include "document/TernPlacingScope.h"
#include "ContentManager/LxXMLContent.h"
#include "document/KdPageItem.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "OvLocaleNumbers.h"
#include "OvUCSConv.h"
#include "TernContentValueFields.h"
#include "document/TernDuplicateItems.h"
#include "document/TernHostLookup.h"
#include "TernFindCharStyleByName.h"
#include "TernLog/TernLog.h"
#include "OvException.h"
#include "OvTranslate.h"
#include "TernCompression.h"
#include "document/TernHostHelpers.h"
#include "TernLoginData.h"
#include "document/TernQueryTagUtils.h"
#include "document/TernStoryLookup.h"
#include "app/Session.h"
#include "model/Anchors.h"
#include "model/Compose.h"
#include "model/ComposeScanner.h"
#include "model/Style.h"
#include "model/Tables.h"
#include "model/TextCmds.h"
#include "model/LayoutCmds.h"
#include "output/Place.h"
#include "OvPathConv.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMText.hpp>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <typeinfo>

namespace {


std::wstring WideOf(const XMLCh* text)
{
    return text ? std::wstring(OvUCSConv(text).GetWChar()) : std::wstring();
}

std::wstring AttributeOf(xercesc::DOMElement* element, const char* name)
{
    const OvUCSConv key(name);
    // A missing and an empty attribute both give an empty string. Callers that have to tell them
    // apart ask hasAttribute themselves, as the inline test in InsertChildren does.
    return element->hasAttribute(key.GetXMLCh()) ? WideOf(element->getAttribute(key.GetXMLCh())) : std::wstring();
}

host::Story* StoryOf(const host::UIDRef& story)
{
    return story.db ? story.db->Get<host::Story>(story.uid) : nullptr;
}

// Saves TernCore's text-processing suppression, sets it, and restores it on every exit.
class TextProcessingSuppressed {
public:
    TextProcessingSuppressed()
    {
        mUtils = host::InterfacePtr<ITernModelUtils>(host::Session::CurrentWorkspace());
        if (mUtils) {
            // The earlier value is kept instead of assumed to be false, so an inner scope that
            // ends leaves the suppression of an outer one switched on.
            mWas = mUtils->IsTextProcessingSuppressed();
            mUtils->SetTextProcessingSuppressed(true);
        }
    }
    ~TextProcessingSuppressed()
    {
        if (mUtils)
            mUtils->SetTextProcessingSuppressed(mWas);
    }
    TextProcessingSuppressed(const TextProcessingSuppressed&) = delete;
    TextProcessingSuppressed& operator=(const TextProcessingSuppressed&) = delete;

private:
    host::InterfacePtr<ITernModelUtils> mUtils;
    bool mWas = false;
};

// An integer attribute read as a decimal number; 0 when missing, empty or not decimal (the
// latter logged).
int32_t DecimalAttributeOf(xercesc::DOMElement* element, const char* name)
{
    const std::wstring value = AttributeOf(element, name);
    if (value.empty())
        return 0;
    try {
        return ParseIntStrict(value, "C");
    } catch (const std::bad_cast&) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << "Content update: " << name << " is not a decimal number; it counts as 0";
        return 0;
    }
}

// A number attribute in the "C" locale: false when missing; 0 when not a number.
bool NumberAttributeOf(xercesc::DOMElement* element, const char* name, double& out)
{
    const OvUCSConv key(name);
    if (!element->hasAttribute(key.GetXMLCh()))
        return false;
    try {
        out = ParseDoubleInLocale(WideOf(element->getAttribute(key.GetXMLCh())).c_str(), "C");
    } catch (const std::bad_cast&) {
        // A malformed number still counts as present: the function returns true with 0, and
        // ApplyTransform goes on as if 0 had been written.
        out = 0;
    }
    return true;
}

void SetAttribute(xercesc::DOMElement* element, const char* name, const std::wstring& value)
{
    element->setAttribute(OvUCSConv(name).GetXMLCh(), OvUCSConv(value.c_str()).GetXMLCh());
}

bool IsInlineName(const std::wstring& name)
{
    return name.size() >= 4 && name.compare(0, 4, L"inl_") == 0;
}

std::wstring NewInlineName()
{
    static boost::uuids::random_generator generate;
    // The prefix is what IsInlineName looks for, so a name made here is recognised and kept on a
    // later update instead of being replaced again.
    return L"inl_" + boost::uuids::to_wstring(generate()) + L".png";
}

// The frame itself when it carries a link, else its only child when that carries one.
host::UID ImageItemOf(host::Database* db, host::UID frame)
{
    auto linked = [db](host::UID uid) {
        host::InterfacePtr<host::IPlacedContent> content(db, uid, host::IID_IPLACEDCONTENT);
        return content && content->Link() != host::kInvalidUID;
    };
    if (linked(frame))
        return frame;
    // With several children it is open which one is the picture, so none is chosen and
    // ApplyTransform finds no image to work on.
    const host::PageItem* item = db->Get<host::PageItem>(frame);
    if (item && item->Children().size() == 1 && linked(item->Children().front()))
        return item->Children().front();
    return host::kInvalidUID;
}

[[noreturn]] void ThrowPlacing(const std::wstring& path)
{
    BOOST_THROW_EXCEPTION(OvImportImageException(Translate(L"Placing: ") + path));
}

// Removes a frame's content (its children).
void ClearFrameContent(const host::UIDRef& frame)
{
    const host::PageItem* item = frame.db->Get<host::PageItem>(frame.uid);
    if (!item || item->Children().empty())
        return;
    // The UIDs are gathered into a list of their own and deleted in one command, so nothing is
    // removed while Children() is being walked.
    host::UIDList children(frame.db);
    for (host::UID child : item->Children())
        children.push_back(child);
    if (host::LayoutCmds::DeleteItems(children) != host::kSuccess)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Content update: the frame's content was not removed";
}

// A preview name as a relative path under the preview folder: '\' counts as a separator;
// empty for an absolute name, a drive or UNC prefix, or a ".." part.
std::filesystem::path SafePreviewPath(const std::wstring& name)
{
    std::wstring slashed = name;
    std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
    if (slashed.empty() || slashed.front() == L'/' || slashed.find(L':') != std::wstring::npos)
        return {};
    std::filesystem::path out;
    size_t from = 0;
    // The bound includes the size so that the last part is handled too: there the search finds no
    // separator, min cuts the result to the size, and from becomes size + 1, which ends the loop.
    // For "a\.\b//c.png" the parts "." and "" are dropped and a/b/c.png remains.
    while (from <= slashed.size()) {
        const size_t to = std::min(slashed.find(L'/', from), slashed.size());
        const std::wstring part = slashed.substr(from, to - from);
        // One ".." refuses the whole name; "x/../y" is not shortened to "y". The caller sees an
        // empty path, the same as for a name with no usable part.
        if (part == L"..")
            return {};
        if (!part.empty() && part != L".")
            out /= OvWideToFsPath(part);
        from = to + 1;
    }
    return out;
}

// True when `path` (resolved through the links that exist) lies inside `folder`.
bool IsInsideFolder(const std::filesystem::path& folder, const std::filesystem::path& path)
{
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, ec);
    if (ec)
        return false;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        return false;
    // Compared part by part, not as text: for the folder /tmp/prev and the path /tmp/prev2/a.png
    // the parts "prev" and "prev2" differ, while a test of the leading characters would accept the
    // path.
    auto b = base.begin(), t = target.begin();
    for (; b != base.end(); ++b, ++t)
        if (t == target.end() || *b != *t)
            return false;
    // A path equal to the folder itself does not count as inside; at least one part has to follow.
    return t != target.end();
}

} // namespace

TernContentUpdater::TernContentUpdater(host::HostObject* target)
    : TernBaseContentUpdater(target), mTables(target ? target->GetDataBase() : nullptr)
{
}

TernContentUpdater::~TernContentUpdater() = default;

void TernContentUpdater::SetPackage(bool fromPackage, const std::wstring& packagePath,
                                    const std::wstring& previewFolder)
{
    mFromPackage = fromPackage;
    mPackagePath = packagePath;
    mPreviewFolder = previewFolder;
}

host::Database* TernContentUpdater::TargetDatabase() const
{
    return mTarget ? mTarget->GetDataBase() : nullptr;
}

void TernContentUpdater::InsertContent(xercesc::DOMElement* element, const host::UIDRef& story,
                                       host::UID paragraphStyle, int32_t nodeId, int32_t objectType,
                                       int32_t objectId, std::set<host::UID>& inlines)
{
    host::Story* text = StoryOf(story);
    if (!element || !text)
        return;
    TextProcessingSuppressed suppressed;
    // Insertion starts in front of the story's last character: with a primary length of 21 start
    // is 20. Text of successive calls therefore follows in the order of the calls.
    int32_t start = text->PrimaryLength() - 1;
    int32_t count = 0;
    // When the walk fails, the text inserted up to then stays in the story and no tag is applied.
    if (!InsertChildren(element, story, start, count, paragraphStyle, inlines))
        return;
    // Objects of type kObjEi are tagged with the id FindEiOriginalId returns; the other types keep
    // the id they came with.
    const int32_t tagObjectId =
        objectType == kObjEi ? LxDocument::FindEiOriginalId(objectId, tern::doc::kPages) : objectId;
    host::InterfacePtr<ITernTagUtils> utils = TernQueryTagUtils();
    if (!utils)
        return;
    const host::PlugInAttr tag =
        utils->CreateDataTagAttr(WideOf(element->getNodeName()), nodeId, objectType, tagObjectId);
    // Both start and count are as the walk left them. Start may be lower than at the outset,
    // because an inline reused from earlier in the story pulls the text down by one unit.
    if (const int32_t error = utils->ApplyTagAttr(story, start, count, tag); error != 0)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Content update: tagging the inserted text failed (" << error
                                                      << ")";
}

bool TernContentUpdater::InsertChildren(xercesc::DOMElement* element, const host::UIDRef& story, int32_t& start,
                                        int32_t& count, host::UID paragraphStyle, std::set<host::UID>& inlines)
{
    // Formatting keywords hold from one child to the next within an element and must not reach the
    // following one. Open tables are not reset here.
    ResetFormatting();
    int32_t position = start;
    // The anchor of the outermost table this element opened: the whole table joins the
    // count once it is closed, its cells' text included (it lies inside the table here).
    int32_t tableAnchor = -1;
    for (xercesc::DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling()) {
        // Looked up afresh for each child instead of being held across the host commands of the
        // previous round.
        host::Story* text = StoryOf(story);
        if (!text)
            return false;
        switch (child->getNodeType()) {
        case xercesc::DOMNode::TEXT_NODE:
        case xercesc::DOMNode::CDATA_SECTION_NODE: {
            const std::wstring content = WideOf(child->getTextContent());
            if (content.empty())
                break;
            // Positions advance in UTF-16 units. Where wchar_t has 32 bits, a character above
            // U+FFFF is one element of the string but two units in the story, so content.size()
            // would leave the position short.
            const int32_t length = static_cast<int32_t>(host::ToUTF16(content).size());
            int32_t paraStart = 0, paraEnd = 0;
            // Read before the insertion: the question is whether the text is typed at the start of
            // a paragraph as the story stood until now.
            text->ParagraphRange(position, &paraStart, &paraEnd);
            if (host::TextCmds::InsertText(story, position, content) != host::kSuccess)
                return false;
            host::UID styleInEffect = host::kInvalidUID;
            // Only text that begins a paragraph gets paragraph formatting; a later text node
            // continuing the same paragraph keeps what the first one set. The caller's style goes
            // on first, so that a style named in the markup can replace it.
            if (position == paraStart) {
                if (paragraphStyle != host::kInvalidUID &&
                    host::TextCmds::ApplyStyle(story, position, length, paragraphStyle, true) == host::kSuccess)
                    styleInEffect = paragraphStyle;
                ApplyParaAttributes(story, position, length, styleInEffect);
            }
            // Comes after the paragraph styles because the font family for bold and italic is read
            // from the text as it is then formatted.
            ApplyCharAttributes(story, position, length);
            if (!mTables.IsTableOpen())
                count += length;
            position += length;
            break;
        }
        case xercesc::DOMNode::PROCESSING_INSTRUCTION_NODE: {
            auto* instruction = static_cast<xercesc::DOMProcessingInstruction*>(child);
            // True means the keyword is fully dealt with. Some stored keywords give false and go
            // on to the table builder, which does nothing with targets it does not know.
            if (ReadKeywords(instruction))
                break;
            const bool wasOpen = mTables.IsTableOpen();
            if (mTables.ProcessTable(story, instruction, position)) {
                // A nested table leaves the anchor of the outer one in place, since its text is
                // already part of the outer table's span.
                if (!wasOpen)
                    tableAnchor = position;
                break;
            }
            // Reached when the outermost table has just closed. Ten characters followed by a table
            // spanning 25 units give a count of 35, cell text included. For a table opened by an
            // earlier element the anchor is -1 and nothing is added.
            if (wasOpen && !mTables.IsTableOpen() && tableAnchor >= 0) {
                count += mTables.CountTableChars(story, tableAnchor);
                tableAnchor = -1;
            }
            // Other instructions were stored by the keyword reader or mean nothing here.
            if (WideOf(instruction->getTarget()) == L"TernINSPOINT") {
                const int32_t inserted = ProcessInsPoint(story, position, WideOf(instruction->getData()));
                if (!mTables.IsTableOpen())
                    count += inserted;
                position += inserted;
            }
            break;
        }
        case xercesc::DOMNode::ELEMENT_NODE: {
            auto* graphic = static_cast<xercesc::DOMElement*>(child);
            if (WideOf(graphic->getNodeName()) != L"GRAPHIC")
                break;
            const std::wstring previewName = AttributeOf(graphic, "preview");
            if (graphic->hasAttribute(OvUCSConv("inlineid").GetXMLCh())) {
                // Has to run before ProcessInlineItem. On success it has already adjusted start,
                // count and position, and ProcessInlineItem returns 0 for a reused inline, so the
                // unit is not counted twice.
                const host::UID reused = ReuseInline(graphic, story, start, count, position, inlines);
                double width = 0, height = 0;
                NumberAttributeOf(graphic, "width", width);
                NumberAttributeOf(graphic, "height", height);
                const int32_t inserted =
                    ProcessInlineItem(graphic, story, previewName, width, height, position,
                                      DecimalAttributeOf(graphic, "nodeid"), reused,
                                      DecimalAttributeOf(graphic, "binaryId"));
                // Inside an open table the closed table's span counts it.
                if (!mTables.IsTableOpen())
                    count += inserted;
                position += inserted;
                break;
            }
            // Outside a table a graphic without an inlineid ends the walk successfully, and the
            // text counted so far is tagged.
            if (!mTables.IsTableOpen())
                return true;
            // The position does not advance, because the graphic becomes the cell's content and
            // not a character of the text.
            ParseTableCellGraphicContent(graphic, story, position, host::UIDRef(story.db, mTables.CurrentTable()),
                                         mTables.CurrentCell(), previewName, DecimalAttributeOf(graphic, "binaryId"));
            break;
        }
        default:
            break;
        }
    }
    return true;
}

host::UID TernContentUpdater::ReuseInline(xercesc::DOMElement* graphic, const host::UIDRef& story, int32_t& start,
                                          int32_t& count, int32_t& position, std::set<host::UID>& inlines)
{
    const std::wstring value = AttributeOf(graphic, "INDDinlineUID");
    if (value.empty())
        return host::kInvalidUID;
    host::UID uid = host::kInvalidUID;
    try {
        const int32_t parsed = ParseIntStrict(value, "C");
        // Zero and negative numbers name no item and lead to a new inline, as does a UID that is
        // not in the caller's set.
        uid = parsed > 0 ? static_cast<host::UID>(parsed) : host::kInvalidUID;
    } catch (const std::bad_cast&) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << "Content update: INDDinlineUID is not a decimal number; the inline is made anew";
        return host::kInvalidUID;
    }
    if (uid == host::kInvalidUID || !inlines.count(uid))
        return host::kInvalidUID;
    host::Story* text = StoryOf(story);
    // Taken before the move, since both corrections below depend on where the inline stood until
    // then.
    const int32_t anchor = text ? text->AnchorOf(uid) : -1;
    if (anchor < 0)
        return host::kInvalidUID;
    // Moved, not copied: the anchored item keeps its UID (and its links and records).
    if (host::TextCmds::MoveOwnedItem(story, uid, position) != host::kSuccess) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Content update: inline " << uid << " not moved";
        return host::kInvalidUID;
    }
    // Take start 20 and position 25. An anchor at 8 leaves a gap there, so start becomes 19 while
    // 25 is already the place behind the moved inline. An anchor at 30 leaves start at 20 and
    // pushes the position to 26. With count raised from 5 to 6, start + count equals the position
    // in both cases.
    if (anchor < start)
        --start;
    // The anchor now stands just before the insertion point.
    if (anchor >= position)
        ++position;
    if (!mTables.IsTableOpen())
        ++count;
    // Each inline can be claimed once; a second graphic naming the same UID gets a new frame. What
    // is left in the set was not reused by the elements handled so far.
    inlines.erase(uid);
    return uid;
}

void TernContentUpdater::UpdateContentNode(xercesc::DOMElement* element, int32_t nodeId, int32_t objectType,
                                           int32_t objectId)
{
    host::InterfacePtr<ITernContentManager> contents(host::Session::CurrentWorkspace());
    if (!element || !contents)
        return;
    LxXMLContent* content = contents->GetContent(objectType, objectId, true, false);
    if (!content)
        return;
    for (xercesc::DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() != xercesc::DOMNode::TEXT_NODE)
            continue;
        // Setting the text content replaces all children the node had. A node id the stored
        // content does not know changes nothing.
        if (xercesc::DOMElement* node = content->FindNode(nodeId))
            node->setTextContent(child->getTextContent());
    }
    // Balances GetContent; the early returns above all happen before there is anything to release.
    content->Release();
}

bool TernContentUpdater::PlaceImageSource(const host::UIDRef& frame, int32_t binaryId, bool raisePreviewFailure,
                                          bool& placed)
{
    // Two answers are given: the result says whether the frame has a source at all, placed whether
    // a picture really went in. False lets PlaceImage empty a graphic frame, while true without
    // placed keeps the old picture, as when a download yields no path.
    placed = false;
    if (binaryId != 0) {
        const std::wstring path =
            LxDocument(host::UIDRef(frame.db, frame.db->GetRootUID())).DownloadBinaryInterchange(binaryId);
        if (path.empty())
            return true;
        // A downloaded binary that cannot be placed throws in every case. For a package preview
        // the caller decides: PlaceImage has the failure logged, the inline and cell paths have it
        // thrown.
        if (TernPlaceFileInFrame(frame.db, OvWideToFsPath(path), frame.uid) == host::kInvalidUID)
            ThrowPlacing(path);
        placed = true;
        return true;
    }
    if (!mFromPackage)
        return false;
    const std::wstring path = ExtractPreview(frame);
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(OvWideToFsPath(path), ec))
        return true;
    if (TernPlaceFileInFrame(frame.db, OvWideToFsPath(path), frame.uid) == host::kInvalidUID) {
        if (raisePreviewFailure)
            ThrowPlacing(path);
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Content update: preview not placed: " << path;
        return true;
    }
    placed = true;
    return true;
}

void TernContentUpdater::PlaceImage(const host::UIDRef& frame, xercesc::DOMElement* element, int32_t nodeId,
                                    int32_t objectType, int32_t objectId)
{
    TernPlacingScope placing;
    if (!frame.db || frame.uid == host::kInvalidUID || !element)
        return;
    LxPageItem item(frame);
    item.SetTagObjectType(objectType);
    item.SetTagObjectId(objectId);
    item.SetTagIndex(nodeId);
    item.SetTagName(WideOf(element->getNodeName()));

    const OvUCSConv graphicName("GRAPHIC");
    xercesc::DOMNodeList* found = element->getElementsByTagName(graphicName.GetXMLCh());
    auto* graphic = found && found->getLength() > 0 ? static_cast<xercesc::DOMElement*>(found->item(0)) : nullptr;
    if (!graphic) {
        xercesc::DOMDocument* document = element->getOwnerDocument();
        if (!document)
            return;
        graphic = document->createElement(graphicName.GetXMLCh());
        // With no children getFirstChild is null, and insertBefore then appends, so an empty
        // element works as well.
        element->insertBefore(graphic, element->getFirstChild());
    }
    // The graphic's own node id takes precedence over the element's as the tag index; 0 or a
    // missing id leaves the element's.
    if (const int32_t graphicNode = DecimalAttributeOf(graphic, "nodeid"); graphicNode != 0)
        item.SetTagIndex(graphicNode);
    const int32_t binaryId = DecimalAttributeOf(graphic, "binaryId");
    item.SetBinaryId(binaryId);
    std::wstring previewName = AttributeOf(graphic, "preview");
    if (previewName.empty())
        previewName = item.GetPreviewName();

    // Must be stored before PlaceImageSource, because ExtractPreview takes no name and reads it
    // back from the item.
    if (binaryId == 0 && mFromPackage)
        item.SetPreviewName(previewName);
    bool placed = false;
    if (!PlaceImageSource(frame, binaryId, false, placed)) {
        if (item.IsGraphicFrame())
            ClearFrameContent(frame);
    } else if (placed) {
        // A package preview without a usable matrix is fitted to the frame. A downloaded binary
        // without one stays as it was placed.
        ApplyTransform(frame, graphic, binaryId == 0);
    }

    // From here on previewName is the name for the next preview, not the one just extracted. An
    // inline keeps a name that already has the inline form; other frames get one built from their
    // ids, so type 2, object 315 and node 7 give prev_2_315_7.png. The longest such name has 44
    // characters and fits the buffer.
    if (item.IsInline()) {
        if (!IsInlineName(previewName))
            previewName = NewInlineName();
    } else {
        wchar_t name[64];
        std::swprintf(name, 64, L"prev_%d_%d_%d.png", objectType, objectId, nodeId);
        previewName = name;
    }
    // The link is read after placing, so src names the file now in the frame. A single child
    // without a linked file gets an empty src; with no child or several the attribute is left
    // alone.
    if (const host::PageItem* pageItem = frame.db->Get<host::PageItem>(frame.uid);
        pageItem && pageItem->Children().size() == 1) {
        const std::filesystem::path linked = host::Links::FileOf(frame.db, pageItem->Children().front());
        SetAttribute(graphic, "src", linked.empty() ? std::wstring() : L"file://" + OvFsPathToWide(linked));
    }
    SetAttribute(graphic, "preview", previewName);
    item.SetPreviewName(previewName);
    item.SetHasPreview(true);
    item.SetPreviewPending(true);
}

bool TernContentUpdater::ApplyTransform(const host::UIDRef& frame, xercesc::DOMElement* graphic,
                                        bool fitWhenNotTransformed)
{
    if (!frame.db || !graphic)
        return false;
    host::Database* db = frame.db;
    const host::UID image = ImageItemOf(db, frame.uid);
    const host::PageItem* frameItem = db->Get<host::PageItem>(frame.uid);
    if (image != host::kInvalidUID && frameItem) {
        const std::map<int32_t, int32_t> attrs = host::Place::ImageAttributes(db, image);
        auto tag = [&attrs](int32_t key) {
            // A missing image attribute reads as 0. For width and height this matters below, where
            // 0 must not become a divisor.
            auto it = attrs.find(key);
            return it == attrs.end() ? 0 : it->second;
        };
        const double width = tag(host::kImageAttrWidth), height = tag(host::kImageAttrHeight);
        // The resolution is stored as fixed point with 16 fraction bits: 4718592 / 65536 = 72.
        const double xres = tag(host::kImageAttrXResolution) / 65536.0;
        const double yres = tag(host::kImageAttrYResolution) / 65536.0;
        double m[6] = {};
        bool complete = true;
        // The names run column by column, the order in which the values are handed to PMMatrix
        // below. One missing entry stops the reading, and the function falls through to fitting.
        const char* names[6] = {"mat00", "mat10", "mat01", "mat11", "mat02", "mat12"};
        for (int i = 0; i < 6 && complete; ++i)
            complete = NumberAttributeOf(graphic, names[i], m[i]);
        double previewWidth = 0, previewHeight = 0;
        if (complete && NumberAttributeOf(graphic, "previewwidth", previewWidth) &&
            NumberAttributeOf(graphic, "previewheight", previewHeight)) {
            // The matrix places the image inside its frame: the content's transform is kept
            // in the frame's inner coordinates, so the frame's own rotation needs no undoing.
            const host::PMRect bounds = frameItem->InnerBounds();
            // Scales the image from its natural size to the preview size the matrix was made for.
            // An image 1200 wide at a resolution of 300 is 288 points wide; with a previewwidth of
            // 600, sx = 600 / 1200 * 300 / 72, about 2.083, and 288 * 2.083 gives 600.
            const double sx = width != 0 ? previewWidth / width * xres / 72 : 0;
            const double sy = height != 0 ? previewHeight / height * yres / 72 : 0;
            const host::PMMatrix matrix = host::PMMatrix::Scale(sx, sy) *
                                          host::PMMatrix{m[0], m[1], m[2], m[3], m[4], m[5]} *
                                          host::PMMatrix::Translation(bounds.left, bounds.top);
            host::UIDList frames(db);
            frames.push_back(frame.uid);
            host::UIDList contents(db);
            contents.push_back(image);
            // The transform left from an earlier placing is cleared through the frame first. When
            // the frame itself carries the link there is no separate content to clear, and the
            // step is skipped.
            if (image != frame.uid &&
                host::FrameContent::Fit(frames, host::FitMode::kClearTransform) != host::kSuccess)
                return false;
            return host::FrameContent::SetTransform(contents, matrix) == host::kSuccess;
        }
    }
    // Reached without an image or when a matrix entry or a preview size is missing. The caller's
    // flag then decides between fitting the content and leaving it as placed.
    if (!fitWhenNotTransformed || image == host::kInvalidUID)
        return false;
    host::UIDList frames(db);
    frames.push_back(frame.uid);
    return host::FrameContent::Fit(frames, host::FitMode::kContentToFrame) == host::kSuccess;
}

std::wstring TernContentUpdater::ExtractPreview(const host::UIDRef& item)
{
    if (!mFromPackage || !item.db)
        return std::wstring();
    const std::wstring name = LxPageItem(item).GetPreviewName();
    const std::filesystem::path relative = SafePreviewPath(name);
    const std::filesystem::path folder = OvWideToFsPath(mPreviewFolder);
    const std::filesystem::path destination = folder / relative;
    if (relative.empty() || mPreviewFolder.empty() || !IsInsideFolder(folder, destination)) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Content update: preview name refused: " << name;
        return std::wstring();
    }
    std::error_code ec;
    const std::filesystem::path parent = destination.parent_path();
    if (!std::filesystem::exists(parent, ec))
        std::filesystem::create_directories(parent, ec);
    // Asked a second time because links can be resolved only for the parts of a path that exist,
    // and the directories may have been created just now.
    if (!IsInsideFolder(folder, destination))
        return std::wstring();
    // The EI package writes its entry names with backslashes.
    const std::wstring slashed = L"previews/" + relative.generic_wstring();
    std::wstring backslashed = slashed;
    std::replace(backslashed.begin(), backslashed.end(), L'/', L'\\');
    // Tries "previews/a/b.png" first and then "previews\a\b.png". The package is opened and closed
    // for each attempt, and a failure to close is logged without discarding a file that was
    // extracted.
    for (const std::wstring& entry : {slashed, backslashed}) {
        TernCompression package(mPackagePath);
        if (!package.OpenForRead())
            return std::wstring();
        const bool extracted = package.ExtractEntry(entry, OvFsPathToWide(destination));
        if (!package.Close())
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Content update: the package did not close cleanly";
        if (extracted)
            return OvFsPathToWide(destination);
    }
    return std::wstring();
}

void TernContentUpdater::RecordMadeFrame(const host::UIDRef& frame, const host::UIDRef& story, int32_t binaryId,
                                         const std::wstring& previewName)
{
    LxPageItem item(frame);
    item.SetBinaryId(binaryId);
    // The new frame takes the EI id and type from the first frame of the story it is made for.
    // Without such a frame both are left unset here.
    const host::UIDRef first = TernGetFirstFrameOfStory(story);
    if (first.db && first.uid != host::kInvalidUID) {
        const LxPageItem storyFrame(first);
        item.SetEiId(storyFrame.GetStoredEiId());
        item.SetEiType(storyFrame.GetEiType());
    }
    // A name without the inline form is replaced by a fresh one, so each frame recorded here ends
    // up with a name IsInlineName accepts.
    item.SetPreviewName(IsInlineName(previewName) ? previewName : NewInlineName());
}

int32_t TernContentUpdater::ProcessInlineItem(xercesc::DOMElement* graphic, const host::UIDRef& story,
                                              const std::wstring& previewName, double width, double height,
                                              int32_t position, int32_t nodeId, host::UID reusedInline,
                                              int32_t binaryId)
{
    TernPlacingScope placing;
    host::Database* db = TargetDatabase();
    if (!db || !graphic || story.db != db)
        return 0;
    int32_t result = 0;
    host::UIDRef frame;
    // Decides three things below: whether a frame is created, whether a text unit is reported to
    // the caller, and whether a picture without a matrix is fitted. A reused frame keeps its
    // present fit in that case.
    const bool made = reusedInline == host::kInvalidUID;
    if (!made) {
        // The host anchors the inline frame itself (no wrapper object around it).
        if (!db->Get<host::PageItem>(reusedInline))
            return 0;
        frame = host::UIDRef(db, reusedInline);
    } else {
        host::UID uid = host::kInvalidUID;
        if (host::LayoutCmds::NewFreeItem(db, host::kSplineItemBoss, {0, 0, width, height},
                                          host::ItemShape::kGraphicFrame, &uid) != host::kSuccess)
            return 0;
        // U+FFFC, the object replacement character, is the place holder the frame is anchored to.
        // It takes one UTF-16 unit, hence the result of 1, and has to be in the story before
        // AnchorItem is called.
        if (host::TextCmds::InsertText(story, position, L"\uFFFC") != host::kSuccess)
            return 0;
        if (host::TextCmds::AnchorItem(story, position, uid) != host::kSuccess) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Content update: the inline graphic was not anchored";
            return 0;
        }
        frame = host::UIDRef(db, uid);
        result = 1;
    }
    // Goes before PlaceImageSource, which for a package preview reads the name stored here.
    RecordMadeFrame(frame, story, binaryId, previewName);
    bool placed = false;
    PlaceImageSource(frame, binaryId, true, placed);
    if (placed && WideOf(graphic->getNodeName()) == L"GRAPHIC")
        ApplyTransform(frame, graphic, made);
    // Listeners hear of the frame once it is anchored, filled and transformed. A node id of 0
    // notifies nobody.
    if (nodeId != 0)
        NotifyItemCreated(frame, nodeId);
    return result;
}

void TernContentUpdater::ParseTableCellGraphicContent(xercesc::DOMElement* graphic, const host::UIDRef& story,
                                                      int32_t, const host::UIDRef& table,
                                                      const std::optional<host::GridAddress>& cell,
                                                      const std::wstring& previewName, int32_t binaryId)
{
    host::Database* db = TargetDatabase();
    // There is no cell between two cells, or when the innermost table was skipped; the graphic is
    // then ignored.
    if (!cell || !graphic || !db || table.db != db)
        return;
    const host::Table* model = db->Get<host::Table>(table.uid);
    if (!model || !model->CellArea(*cell))
        return;
    host::PMRect bounds;
    // The cell's bounds give the new frame its size, to which an image without a matrix is fitted
    // below. Without bounds no frame is made.
    if (!host::TableLayout::CellBounds(db, table.uid, *cell, &bounds))
        return;
    host::UID uid = host::kInvalidUID;
    if (host::LayoutCmds::NewFreeItem(db, host::kSplineItemBoss, bounds, host::ItemShape::kGraphicFrame, &uid) !=
        host::kSuccess)
        return;
    const host::UIDRef frame(db, uid);
    RecordMadeFrame(frame, story, binaryId, previewName);
    bool placed = false;
    PlaceImageSource(frame, binaryId, true, placed);
    if (WideOf(graphic->getNodeName()) == L"GRAPHIC")
        ApplyTransform(frame, graphic, true);
    // The frame is filled while still a free item and becomes the cell's graphic last. If placing
    // throws, the cell has not been touched.
    if (host::TextCmds::SetCellGraphic(table, *cell, uid) != host::kSuccess)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Content update: the cell graphic was not set";
}

int32_t TernContentUpdater::ProcessInsPoint(const host::UIDRef& story, int32_t position, const std::wstring& data)
{
    const int32_t id = TernContentValueFields::ParseInsPointId(data);
    if (id == 0 || !StoryOf(story))
        return 0;
    host::InterfacePtr<ITernTagUtils> utils = TernQueryTagUtils();
    if (!utils)
        return 0;
    int32_t at = position;
    // InsertInsPoint reports success as 0, which becomes 1 here: the one text unit the caller adds
    // to its position.
    return utils->InsertInsPoint(story, at, id) == 0 ? 1 : 0;
}

host::UIDRef TernContentUpdater::Duplicate(const host::UIDList& items, const host::UIDRef& eiSource)
{
    host::Database* db = items.GetDataBase();
    if (!db || items.empty())
        return host::UIDRef();
    host::UIDList copies(db);
    if (!TernDuplicateItems(items, copies) || copies.empty())
        return host::UIDRef();
    const LxPageItem source(eiSource);
    const int32_t eiType = source.GetEiType();
    const int32_t eiId = source.GetStoredEiId();
    for (host::UID uid : copies) {
        // The copies get the EI type and stored id of eiSource, whichever item each was made from,
        // so all frames of a copied story carry the same pair.
        LxPageItem copy(host::UIDRef(db, uid));
        copy.SetEiType(eiType);
        copy.SetEiId(eiId);
    }
    // The first copy stands for all of them; CopyStory finds the new story through it.
    return host::UIDRef(db, copies[0]);
}

host::UIDRef TernContentUpdater::CopyItem(const host::UIDRef& item)
{
    if (!item.db)
        return host::UIDRef();
    host::UIDList items(item.db);
    items.push_back(item.uid);
    return Duplicate(items, item);
}

host::UIDRef TernContentUpdater::CopyStory(const host::UIDRef& story)
{
    const host::UIDRef first = TernGetFirstFrameOfStory(story);
    if (!first.db || first.uid == host::kInvalidUID)
        return host::UIDRef();
    host::UIDList frames(first.db);
    KdPageItem(first).GetStoryFrames(frames);
    // When the first frame reports no list of story frames, it is copied alone.
    if (frames.empty())
        frames.push_back(first.uid);
    const host::UIDRef copy = Duplicate(frames, first);
    if (!copy.db)
        return host::UIDRef();
    const host::UIDRef copiedStory = TernGetStoryOfFrame(copy);
    host::Story* text = StoryOf(copiedStory);
    // The duplicated frames bring the text along, and only the frames are wanted. If the text
    // cannot be deleted, that is logged and the story is returned all the same.
    if (text && text->TextLength() > 0 &&
        host::TextCmds::DeleteText(copiedStory, 0, text->TextLength()) != host::kSuccess)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Content update: the copied story was not emptied";
    return copiedStory;
}

void TernContentUpdater::AddListener(Listener* listener)
{
    // Only the pointer is kept, so a listener has to be removed before it is destroyed. One added
    // twice is called twice, and each RemoveListener takes out a single entry.
    mListeners.push_back(listener);
}

void TernContentUpdater::RemoveListener(Listener* listener)
{
    auto it = std::find(mListeners.begin(), mListeners.end(), listener);
    if (it != mListeners.end())
        mListeners.erase(it);
}

void TernContentUpdater::NotifyItemCreated(const host::UIDRef& item, int32_t nodeId)
{
    // A copy is walked so that a listener may add or remove listeners while being called. One
    // removed during the round is still called in that round.
    const std::vector<Listener*> listeners = mListeners;
    for (Listener* listener : listeners)
        listener->ItemCreated(item, nodeId);
}

bool TernContentUpdater::ReadKeywords(const xercesc::DOMProcessingInstruction* instruction)
{
    if (!instruction || !instruction->getTarget() || !instruction->getData())
        return false;
    const std::wstring target = WideOf(instruction->getTarget());
    const std::wstring data = WideOf(instruction->getData());
    if (target.empty() || data.empty())
        return false;
    if (target == L"CBOLD") {
        // Every value but "on" switches the format off. Empty data never gets this far, so an
        // instruction without a value leaves the format unchanged.
        mFormat.bold = data == L"on";
        return true;
    }
    if (target == L"CITALIC") {
        mFormat.italic = data == L"on";
        return true;
    }
    if (target == L"CCAP") {
        mFormat.smallCaps = data == L"small_lowercase";
        return true;
    }
    if (target == L"CSCRIPT") {
        // The numbers 1 and 2 are passed on unchanged as the position mode by ApplyCharAttributes;
        // 0 sets no attribute.
        mFormat.script = data == L"superscript" ? 1 : data == L"subscript" ? 2 : 0;
        return true;
    }
    if (target == L"CPI") {
        bool on = false;
        std::wstring name;
        TernContentValueFields::ParseCPI(data, on, name);
        // Switching off empties the name, which ApplyCharStyle takes as a request for the root
        // style and not as "leave alone".
        mFormat.charStyleName = on ? name : std::wstring();
    } else if (target == L"PSTYLENAME") {
        mFormat.paraStyleName = data;
    } else if (target == L"PBN") {
        TernContentValueFields::ParsePBN(data, mFormat.listKind, mFormat.listNumber);
    }
    return false;
}

void TernContentUpdater::ApplyCharAttributes(const host::UIDRef& story, int32_t start, int32_t length)
{
    host::Story* text = StoryOf(story);
    if (!text || length <= 0)
        return;
    const int32_t end = start + length;
    for (int32_t pos = start; pos < end;) {
        int32_t runStart = 0;
        const host::TextRun* run = text->CharStrand().RunAt(pos, &runStart);
        if (!run || run->length <= 0)
            break;
        // Cuts the run to the part inside the range. For the range 6 to 12 and a run of length 5
        // starting at 4, the piece is min(9, 12) - 6 = 3, and the next round begins at 9.
        const int32_t piece = std::min(runStart + run->length, end) - pos;
        if (piece <= 0)
            break;
        if (!run->attrs.empty() && host::TextCmds::ClearAttributes(story, pos, piece, {}, false) != host::kSuccess)
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Content update: clearing local formatting failed";
        text = StoryOf(story);
        if (!text)
            return;
        pos += piece;
    }
    // Follows the clearing and precedes the font lookup below, because the character style may
    // change the family that FontFamilyAt finds.
    ApplyCharStyle(story, start, length, mFormat.charStyleName);

    host::AttributeSet attrs;
    if (mFormat.bold || mFormat.italic) {
        const int32_t bits = (mFormat.bold ? host::kFontStyleBold : 0) | (mFormat.italic ? host::kFontStyleItalic : 0);
        const std::wstring family = host::ComposeScanner(StoryOf(story)).FontFamilyAt(start);
        // Bold and italic together ask for one face that is both. When the family has none, no
        // font style is set and the text keeps the face of its styles.
        if (const host::FontFace* face = host::FontManager::Get().FindFaceForStyleBits(family, bits))
            attrs[host::kTextAttrFontStyleBoss] = face->style;
    }
    if (mFormat.smallCaps)
        attrs[host::kTextAttrCapitalModeBoss] = int32_t{1};
    if (mFormat.script == 1 || mFormat.script == 2)
        attrs[host::kTextAttrPositionModeBoss] = mFormat.script;
    if (!attrs.empty() && host::TextCmds::ApplyAttributes(story, start, length, attrs, false) != host::kSuccess)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Content update: character attributes not applied";
}

void TernContentUpdater::ApplyCharStyle(const host::UIDRef& story, int32_t start, int32_t length,
                                        const std::wstring& name)
{
    host::Database* db = story.db;
    host::TextWorkspace* workspace = db ? host::TextModel::GetWorkspace(db) : nullptr;
    if (!workspace)
        return;
    // An empty name applies the root style, which takes off a character style the text may have
    // picked up where it was inserted. A name that is not found leaves the text's style as it is.
    const host::UID style = name.empty() ? workspace->RootCharStyle() : TernFindCharStyleByName(workspace, name);
    if (style == host::kInvalidUID)
        return;
    if (host::TextCmds::ApplyStyle(story, start, length, style, false) != host::kSuccess)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Content update: character style not applied";
}

void TernContentUpdater::ApplyParaAttributes(const host::UIDRef& story, int32_t start, int32_t length,
                                             host::UID& styleInEffect)
{
    host::Database* db = story.db;
    host::TextWorkspace* workspace = db ? host::TextModel::GetWorkspace(db) : nullptr;
    if (!workspace)
        return;
    if (!mFormat.paraStyleName.empty()) {
        const host::UID style = host::TextModel::FindStyleByName(db, mFormat.paraStyleName, true);
        // On entry styleInEffect is the style the caller managed to apply, or invalid. It is
        // updated only when the host accepts the new style, so the list step below knows what the
        // paragraph really has.
        if (style != host::kInvalidUID && style != styleInEffect &&
            host::TextCmds::ApplyStyle(story, start, length, style, true) == host::kSuccess)
            styleInEffect = style;
    }
    if (mFormat.listKind == 0)
        return;
    const TernLoginData& login = TernLoginData::Instance();
    // Kind 2 takes the first of the two configured names and any other kind but 0 the second; the
    // list number is part of the style lookup.
    const std::wstring listStyleName = mFormat.listKind == 2 ? login.GetPrefText60() : login.GetPrefText62();
    const host::UID listStyle = TernFindStyleUIDByName(workspace, listStyleName, mFormat.listNumber);
    if (listStyle == host::kInvalidUID)
        return;
    // With no paragraph style in effect the list style itself is applied. Otherwise the paragraph
    // keeps its style and only the list level, numbering format and number expression are laid
    // over it as local attributes.
    if (styleInEffect == host::kInvalidUID) {
        if (host::TextCmds::ApplyStyle(story, start, length, listStyle, true) == host::kSuccess)
            styleInEffect = listStyle;
        return;
    }
    if (listStyle == styleInEffect)
        return;
    const host::Style* style = db->Get<host::Style>(listStyle);
    if (!style)
        return;
    host::AttributeSet attrs;
    attrs[host::kTextAttrListLevelBoss] = mFormat.listNumber;
    for (host::ClassID cls : {host::kTextAttrNumberingFormatBoss, host::kTextAttrNumberExpressionBoss}) {
        auto it = style->Attributes().find(cls);
        // An attribute the list style does not define is left out, so the paragraph's own value
        // stays in force.
        if (it != style->Attributes().end())
            attrs[cls] = it->second;
    }
    if (host::TextCmds::ApplyAttributes(story, start, length, attrs, true) != host::kSuccess)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Content update: list attributes not applied";
}
