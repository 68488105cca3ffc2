#include "TernContentUpdater.h"

#include "ITernContentManager.h"
#include "ITernModelUtils.h"
#include "ContentManager/LxXMLContent.h"
#include "KdPageItem.h"
#include "LxDocument.h"
#include "LxPageItem.h"
#include "OvLocaleNumbers.h"
#include "OvUCSConv.h"
#include "TernContentValueFields.h"
#include "TernCopyTextRange.h"
#include "TernHostLookup.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "TernQueryTagUtils.h"
#include "TernStoryLookup.h"
#include "app/Session.h"
#include "model/Compose.h"
#include "model/ComposeScanner.h"
#include "model/Style.h"
#include "model/Tables.h"
#include "model/TextCmds.h"
#include "output/DuplicateItems.h"

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMText.hpp>

#include <algorithm>
#include <typeinfo>

namespace {

constexpr int32_t kEiObjectTypeOfTag = 6;
constexpr int32_t kServerDocumentKind = 1;
constexpr host::PMPoint kDuplicateOffset{20, 20};

std::wstring WideOf(const XMLCh* text)
{
    return text ? std::wstring(OvUCSConv(text).GetWChar()) : std::wstring();
}

std::wstring AttributeOf(xercesc::DOMElement* element, const char* name)
{
    const OvUCSConv key(name);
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
        host::Session* session = host::Session::Get();
        mUtils = host::InterfacePtr<ITernModelUtils>(session ? session->GetWorkspace() : nullptr);
        if (mUtils) {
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

// The spread layer that holds the item (climbing through groups); 0 when none.
host::UID LayerOfItem(host::Database* db, host::UID item)
{
    for (host::UID uid = item; uid != host::kInvalidUID;) {
        if (db->Get<host::SpreadLayer>(uid))
            return uid;
        const host::PageItem* pageItem = db->Get<host::PageItem>(uid);
        if (!pageItem)
            return host::kInvalidUID;
        uid = pageItem->Parent();
    }
    return host::kInvalidUID;
}

} // namespace

TernContentUpdater::TernContentUpdater(host::HostObject* target) : TernBaseContentUpdater(target) {}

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
    int32_t start = text->PrimaryLength() - 1;
    int32_t count = 0;
    if (!InsertChildren(element, story, start, count, paragraphStyle, inlines))
        return;
    const int32_t tagObjectId =
        objectType == kEiObjectTypeOfTag ? LxDocument::FindEiOriginalId(objectId, kServerDocumentKind) : objectId;
    host::InterfacePtr<ITernTagUtils> utils = TernQueryTagUtils();
    if (!utils)
        return;
    const host::PlugInAttr tag =
        utils->CreateDataTagAttr(WideOf(element->getNodeName()), nodeId, objectType, tagObjectId);
    if (const int32_t error = utils->ApplyTagAttr(story, start, count, tag); error != 0)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Content update: tagging the inserted text failed (" << error
                                                      << ")";
}

bool TernContentUpdater::InsertChildren(xercesc::DOMElement* element, const host::UIDRef& story, int32_t& start,
                                        int32_t& count, host::UID paragraphStyle, std::set<host::UID>& inlines)
{
    ResetFormatting();
    int32_t position = start;
    const bool tableOpen = false; // joins: IsTableOpen()
    for (xercesc::DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling()) {
        host::Story* text = StoryOf(story);
        if (!text)
            return false;
        switch (child->getNodeType()) {
        case xercesc::DOMNode::TEXT_NODE:
        case xercesc::DOMNode::CDATA_SECTION_NODE: {
            const std::wstring content = WideOf(child->getTextContent());
            if (content.empty())
                break;
            const int32_t length = static_cast<int32_t>(host::ToUTF16(content).size());
            int32_t paraStart = 0, paraEnd = 0;
            text->ParagraphRange(position, &paraStart, &paraEnd);
            if (host::TextCmds::InsertText(story, position, content) != host::kSuccess)
                return false;
            host::UID styleInEffect = host::kInvalidUID;
            if (position == paraStart) {
                if (paragraphStyle != host::kInvalidUID &&
                    host::TextCmds::ApplyStyle(story, position, length, paragraphStyle, true) == host::kSuccess)
                    styleInEffect = paragraphStyle;
                ApplyParaAttributes(story, position, length, styleInEffect);
            }
            ApplyCharAttributes(story, position, length);
            if (!tableOpen)
                count += length;
            position += length;
            break;
        }
        case xercesc::DOMNode::PROCESSING_INSTRUCTION_NODE: {
            auto* instruction = static_cast<xercesc::DOMProcessingInstruction*>(child);
            if (ReadKeywords(instruction))
                break;
            // joins: ProcessTable(instruction, position); when it opened a table, count +=
            // CountTableChars(text, position) and the instruction is done.
            // Insertion points ("TernINSPOINT") are placed by the insertion-point part of the
            // update; other instructions were stored by the keyword reader or mean nothing here.
            break;
        }
        case xercesc::DOMNode::ELEMENT_NODE: {
            auto* graphic = static_cast<xercesc::DOMElement*>(child);
            if (WideOf(graphic->getNodeName()) != L"GRAPHIC")
                break;
            if (graphic->hasAttribute(OvUCSConv("inlineid").GetXMLCh())) {
                ReuseInline(graphic, story, start, count, position, inlines);
                // The inline graphic itself is made by the image part of the update.
                break;
            }
            if (!tableOpen)
                return true;
            // joins: the graphic of a table cell is placed into the innermost open table.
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
        uid = parsed > 0 ? static_cast<host::UID>(parsed) : host::kInvalidUID;
    } catch (const std::bad_cast&) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << "Content update: INDDinlineUID is not a decimal number; the inline is made anew";
        return host::kInvalidUID;
    }
    if (uid == host::kInvalidUID || !inlines.count(uid))
        return host::kInvalidUID;
    host::Story* text = StoryOf(story);
    const int32_t anchor = text ? text->AnchorOf(uid) : -1;
    if (anchor < 0)
        return host::kInvalidUID;
    if (TernCopyTextRange(story, anchor, 1, story, position - 1, 0) != 0)
        return host::kInvalidUID;
    if (anchor < start)
        --start;
    ++count;
    inlines.erase(uid);
    if (anchor >= position)
        ++position;
    return uid;
}

void TernContentUpdater::UpdateContentNode(xercesc::DOMElement* element, int32_t nodeId, int32_t objectType,
                                           int32_t objectId)
{
    host::Session* session = host::Session::Get();
    host::InterfacePtr<ITernContentManager> contents(session ? session->GetWorkspace() : nullptr);
    if (!element || !contents)
        return;
    LxXMLContent* content = contents->GetContent(objectType, objectId, true, false);
    if (!content)
        return;
    for (xercesc::DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() != xercesc::DOMNode::TEXT_NODE)
            continue;
        if (xercesc::DOMElement* node = content->FindNode(nodeId))
            node->setTextContent(child->getTextContent());
    }
    content->Release();
}

void TernContentUpdater::PlaceImage(const host::UIDRef&, xercesc::DOMElement*, int32_t, int32_t, int32_t) {}

host::UIDRef TernContentUpdater::Duplicate(const host::UIDList& items, const host::UIDRef& eiSource)
{
    host::Database* db = items.GetDataBase();
    if (!db || items.empty())
        return host::UIDRef();
    const host::UID layer = LayerOfItem(db, items[0]);
    if (layer == host::kInvalidUID)
        return host::UIDRef();
    host::UIDList copies(db);
    if (host::DuplicateItems::Run(items, host::UIDRef(db, layer), kDuplicateOffset, &copies) != host::kSuccess ||
        copies.empty())
        return host::UIDRef();
    const LxPageItem source(eiSource);
    const int32_t eiType = source.GetEiType();
    const int32_t eiId = source.GetStoredEiId();
    for (host::UID uid : copies) {
        LxPageItem copy(host::UIDRef(db, uid));
        copy.SetEiType(eiType);
        copy.SetEiId(eiId);
    }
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
    if (frames.empty())
        frames.push_back(first.uid);
    const host::UIDRef copy = Duplicate(frames, first);
    if (!copy.db)
        return host::UIDRef();
    const host::UIDRef copiedStory = TernGetStoryOfFrame(copy);
    host::Story* text = StoryOf(copiedStory);
    if (text && text->TextLength() > 0 &&
        host::TextCmds::DeleteText(copiedStory, 0, text->TextLength()) != host::kSuccess)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Content update: the copied story was not emptied";
    return copiedStory;
}

void TernContentUpdater::AddListener(Listener* listener)
{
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
    const std::vector<Listener*> listeners = mListeners;
    for (Listener* listener : listeners)
        listener->ItemCreated(item, nodeId);
}

int32_t TernContentUpdater::CountTableChars(const host::Story* story, int32_t index)
{
    if (!story)
        return 0;
    const std::u16string& units = story->Units();
    int32_t n = 0;
    for (size_t i = static_cast<size_t>(std::max(index, 0)); i < units.size(); ++i, ++n)
        if (units[i] != host::kTextChar_Table && units[i] != char16_t(0x0017))
            break;
    return n;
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
        mFormat.script = data == L"superscript" ? 1 : data == L"subscript" ? 2 : 0;
        return true;
    }
    if (target == L"CPI") {
        bool on = false;
        std::wstring name;
        TernContentValueFields::ParseCPI(data, on, name);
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
    ApplyCharStyle(story, start, length, mFormat.charStyleName);

    host::AttributeSet attrs;
    if (mFormat.bold || mFormat.italic) {
        const int32_t bits = (mFormat.bold ? host::kFontStyleBold : 0) | (mFormat.italic ? host::kFontStyleItalic : 0);
        const std::wstring family = host::ComposeScanner(StoryOf(story)).FontFamilyAt(start);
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
    // joins: TernFindCharStyleByName(workspace, name) (group paths)
    const host::UID style =
        name.empty() ? workspace->RootCharStyle() : host::TextModel::FindStyleByName(db, name, false);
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
        if (style != host::kInvalidUID && style != styleInEffect &&
            host::TextCmds::ApplyStyle(story, start, length, style, true) == host::kSuccess)
            styleInEffect = style;
    }
    if (mFormat.listKind == 0)
        return;
    const TernLoginData& login = TernLoginData::Instance();
    const std::wstring listStyleName = mFormat.listKind == 2 ? login.GetPrefText60() : login.GetPrefText62();
    const host::UID listStyle = TernFindStyleUIDByName(workspace, listStyleName, mFormat.listNumber);
    if (listStyle == host::kInvalidUID)
        return;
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
        if (it != style->Attributes().end())
            attrs[cls] = it->second;
    }
    if (host::TextCmds::ApplyAttributes(story, start, length, attrs, true) != host::kSuccess)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Content update: list attributes not applied";
}
