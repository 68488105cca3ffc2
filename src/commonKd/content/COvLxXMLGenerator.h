// The content XML exporter: builds the content.xml of one document in a Xerces DOM
// (stories in story markup, layout with spreads, pages, layers and page items, one
// entity entry per frame and text box) and packs it with the styles XML and the PDF into
// the check-in's content package. Other writers borrow single operations (GRAPHIC,
// text range) around a DOM document of their own. The XML library must be initialised
// before an exporter is made. Main thread only; an exporter lives for one export.
#pragma once

#include "content/LxContentPackageWriter.h"
#include "document/IOvLxDataTagTextAttr.h"
#include "document/KdDocument.h"
#include "attributes/OvTextStyle.h"

#include "core/HostIds.h"
#include "output/Graphics.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMImplementation.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ContentXmlStream;
class ContentXmlElementBytes;
class OvKdItemData;

class COvLxXMLGenerator : public LxContentPackageWriter, private OvInstructionSink {
public:
    // Told about every GRAPHIC element right after it was written and inserted.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void operator()(const host::UIDRef& item, xercesc::DOMElement* graphic) = 0;
    };

    // An element writer of the child walker: writes the element of `child` under
    // `parent` and returns it, or null (always null when `parent` is null).
    using ChildWriter = xercesc::DOMElement* (COvLxXMLGenerator::*)(xercesc::DOMElement* parent,
                                                                     const host::UIDRef& child);

    // With a null `document` the exporter makes (and owns) a new content.xml skeleton:
    // "MarletDoc" version "1" with CONTENT, LAYOUT, INTERACTIVE and ENTITY; otherwise it
    // writes into the caller's document and never releases it. The host document is the
    // session's front document at construction (none: the layout writers write nothing).
    explicit COvLxXMLGenerator(xercesc::DOMDocument* document = nullptr);
    ~COvLxXMLGenerator() override;
    COvLxXMLGenerator(const COvLxXMLGenerator&) = delete;
    COvLxXMLGenerator& operator=(const COvLxXMLGenerator&) = delete;

    // From here on content.xml goes to a temporary file as it is built: each story, the
    // layout's head, each spread and the fonts are made in a DOM piece of their own that is
    // written and released at once, so memory does not grow with the document. The bytes
    // are those of the whole DOM. Only for an exporter that made its own document and has
    // written nothing yet; false, leaving it as it was, otherwise or when the file cannot
    // be made. The DOM document is then only the piece being written.
    [[nodiscard]] bool StreamContent();
    bool IsStreaming() const { return mStream != nullptr; }

    xercesc::DOMDocument* GetDOMDocument() const { return mDocument; }
    // The host document exported (null when there was no front document).
    host::Database* GetHostDatabase() const { return mDb; }

    // Holds `listener` once, at the end (a listener added again moves to the end). Not
    // owned; it must outlive the GRAPHIC writing.
    void AddListener(Listener* listener);
    // Depth-first walk of `node`'s descendants in child order: the element `writer` makes
    // for a child becomes the parent of that child's own children. Every descendant is
    // visited, even below a child for which no element was written.
    void WalkChildren(xercesc::DOMElement* parent, const host::UIDRef& node, ChildWriter writer);

    // Page items the PDF preview must not show; each listed once.
    void AddHiddenItem(host::UID item);
    // Stories for which a STORY element was written.
    const host::UIDList& GetWrittenStories() const { return mWrittenStories; }
    bool WasStoryWritten(host::UID story) const { return mWrittenStorySet.count(story) != 0; }

    // Full paths of files packed with the package and deleted afterwards.
    void AddTempFile(const std::wstring& path) { mTempFiles.push_back(path); }
    const std::vector<std::wstring>& GetTempFiles() const { return mTempFiles; }
    // Removes each listed file that exists and empties the list.
    void DeleteTempFiles() override;

    // ---- Layout, sections, fonts and the package ----

    // The package writer of LxDocument::ExportContent. CollectItems binds the exporter to
    // `document` (when it is not the one taken at construction) and writes its stories.
    void CollectItems(const LxDocument& document) override;
    const host::UIDList& GetHiddenItems() const override { return mHiddenItems; }
    // Fills LAYOUT: PDFPREVIEW naming `pdfFileName`, the page setting and, for a document
    // with stories, baseline grid, text options, views, sections, spreads with their pages
    // and layers, and the fonts. Nothing without a DOM document or a host document.
    void WriteLayout(const std::wstring& pdfFileName) override;
    // Writes the zip at `packagePath` (replacing a file there): character.xml,
    // paragraph.xml, content.xml (deflated), the PDF as content.pdf when `pdfPath`
    // exists, then each listed temporary file that exists under its own name. False, with
    // no file left at `packagePath`, when the XML cannot be made or the zip not written.
    [[nodiscard]] bool WritePackage(const std::wstring& packagePath, const std::wstring& pdfPath) override;
    // content.xml's bytes: UTF-8, TAB, LF and CR as character references from the
    // document element on. False when the serialiser fails, and while streaming.
    [[nodiscard]] bool SerializeContent(std::vector<uint8_t>& bytes) const;

protected:
    void WritePageSetting(xercesc::DOMElement* layout);
    void WriteBaselineGrid(xercesc::DOMElement* layout);
    void WriteTextOptions(xercesc::DOMElement* layout);
    void WriteViews(xercesc::DOMElement* layout);
    void WriteSections(xercesc::DOMElement* layout);
    void WriteSpreads(xercesc::DOMElement* layout);
    void WriteFonts(xercesc::DOMElement* layout);
    xercesc::DOMElement* WriteSpread(xercesc::DOMElement* layout, const host::UIDRef& spread, int32_t index);
    // Walker form: PAGE under `parent`.
    xercesc::DOMElement* WritePage(xercesc::DOMElement* parent, const host::UIDRef& page);
    xercesc::DOMElement* WriteSpreadLayer(xercesc::DOMElement* spreadElement, const host::UIDRef& spreadLayer);
    // Walker form, writes nothing: lists an item of a hidden layer that has frame data.
    xercesc::DOMElement* CollectHiddenFrame(xercesc::DOMElement* parent, const host::UIDRef& item);

public:

    // ---- Page items, graphic attributes and path geometry ----

    // Writers of the child walker: the element of one page item under `parent` (null when
    // `parent` is null or nothing is written). WritePageItem routes groups to
    // WriteGroupBox, text frames to WriteTextBox and items with a frame type to
    // WriteFrameItem. A frame item and a text box also add an EIITEM to ENTITY.
    xercesc::DOMElement* WritePageItem(xercesc::DOMElement* parent, const host::UIDRef& item);
    xercesc::DOMElement* WriteGroupBox(xercesc::DOMElement* parent, const host::UIDRef& item);
    xercesc::DOMElement* WriteFrameItem(xercesc::DOMElement* parent, const host::UIDRef& item);
    // Only for a frame whose story is in the written-story list. While streaming, a box
    // without items of its own, written ahead whole into its part's bytes, returns null.
    xercesc::DOMElement* WriteTextBox(xercesc::DOMElement* parent, const host::UIDRef& frame);
    // PAGEITEMBOX, GRAPHICITEMBOX, FRAMEITEMBOX or GRAPHICFRAMEITEM for frame types 0 to 3,
    // TEXTBOX for any other type or none.
    static const char16_t* GetFrameElementName(const host::UIDRef& item);
    // Bounding box in spread coordinates (empty without geometry or spread) and the
    // inner-to-spread matrix (identity without spread).
    static host::PMRect GetItemBounds(const host::UIDRef& item);
    static host::PMMatrix GetItemMatrix(const host::UIDRef& item);

    // One child element each, left out when the host data is missing.
    void WriteTextWrap(const host::UIDRef& item, xercesc::DOMElement* parent, const char16_t* name);
    void WriteWrapContour(xercesc::DOMElement* textWrap, const host::UIDRef& item);
    // The item when it is linked to a file, else its only child when that one is; null ref otherwise.
    static host::UIDRef FindLinkedItem(const host::UIDRef& item);
    void WriteColumns(const host::UIDRef& multiColumn, xercesc::DOMElement* parent);
    void WriteInset(const host::UIDRef& frame, xercesc::DOMElement* parent);
    void WriteBaseline(const host::UIDRef& multiColumn, xercesc::DOMElement* parent);
    void WriteVerticalAlignment(const host::UIDRef& multiColumn, xercesc::DOMElement* parent);
    // Only for an item inline in text: its anchored-object settings and anchor.
    void WriteInline(const host::UIDRef& item, xercesc::DOMElement* parent);
    void WriteTransform(xercesc::DOMElement* parent, const host::UIDRef& item);
    // Appends one EIITEM to the first ENTITY element.
    void WriteEntityItem(const host::UIDRef& item);
    // The fields of an EIITEM, from the item's record.
    struct EntityEntry {
        int32_t eiId = 0, eiType = 0;
        bool automatic = false;
    };
    static EntityEntry EntityEntryOf(const host::UIDRef& item, const OvKdItemData& record);
    void WriteEntityItem(const host::UIDRef& item, const EntityEntry& entry);
    // The page-item elements of the inline items of the frame's story, in text order, as
    // siblings after its TEXTBOX. Returns null.
    xercesc::DOMElement* WriteStoryInlines(xercesc::DOMElement* parent, const host::UIDRef& frame);
    // The GRAPHIC element of a graphic frame (first child of `parent` with `insertFirst`),
    // the item record's preview fields updated, the listeners told, and the item's MathML
    // after it. Null when `parent` is null.
    xercesc::DOMElement* WriteGraphic(const host::UIDRef& item, xercesc::DOMElement* parent, int32_t docId,
                                      int32_t tagObjectType, int32_t tagObjectId, bool insertFirst);
    // Imports the item's MathML after the GRAPHIC element; nothing when it does not parse
    // (no DTD, no external entities, entity expansion limited).
    void WriteMathML(const host::UIDRef& item, xercesc::DOMElement* parent);

    // GRAPHICSATTR of the item: all or nothing.
    void WriteGraphicsAttr(xercesc::DOMElement* parent, const host::UIDRef& item);
    // Colour text of a swatch ("#RRGGBB", "None" or "#FFFFFF") and its gradient text
    // (empty unless a gradient), first through the swatch found by the swatch's name, else
    // by the swatch's own class.
    void GetSwatchColour(std::wstring& colour, host::Database* db, host::UID swatch, std::wstring& gradient) const;
    void GetSwatchClassColour(std::wstring& colour, host::Database* db, host::UID swatch, int32_t swatchClass,
                              std::wstring& gradient) const;
    // The gradient-feather text; empty when the effect is off.
    static std::wstring GetFeatherText(const host::GraphicAttributes& attributes, const host::PMMatrix& m);
    // PATHGEOMETRY of `paths` (inner coordinates of `item`), offsets taken from the centre
    // of `centreItem`'s spread bounds.
    void WritePathGeometry(xercesc::DOMElement* parent, const host::UIDRef& item, const host::UIDRef& centreItem,
                           const std::vector<host::ItemPath>& paths, int32_t kind);
    void WriteItemPath(xercesc::DOMElement* parent, const host::UIDRef& item);

    // ---- Stories, hyperlinks, anchors and tables ----

    // Story markup: text nodes and processing instructions (PIs) inside one element. The
    // story writer writes whole stories into CONTENT; the text-range writer writes a range
    // of one story, line by line as composed, into the caller's element. Stories are named
    // by their reference; a missing host object ends that piece of output quietly.

    // Empties the written-story and hidden-item lists, then writes the document's stories
    // from the last to the first (ExportStory each).
    void WriteStories();
    // Writes the story unless its first frame lies on a master spread or a hidden layer.
    void ExportStory(const host::UIDRef& story);
    // STORY (unless `id` is -1) under CONTENT with its start frame and its text; the
    // story's closing paragraph end is not written. Returns STORY (null for -1 or none, and
    // for a story written ahead whole while streaming).
    xercesc::DOMElement* WriteStory(const host::UIDRef& story, int32_t id);
    // TEXTINBOX/TEXTINFRAME of the frame holding `start` (else the first frame); returns,
    // at 0, the frame's uuid for STORY (none without a frame or at another start).
    std::optional<std::wstring> WriteStoryStartFrame(xercesc::DOMElement* story, const host::UIDRef& model,
                                                     int32_t start);
    // TEXTINBOX with the item's UID; TEXTINFRAME with the nearest frame from the item up.
    void WriteTextInBox(const host::UIDRef& item, xercesc::DOMElement* parent);
    // The story writer over [start, start + count) (also the text of table cells).
    void WriteStoryText(xercesc::DOMElement* parent, const host::UIDRef& model, int32_t start, int32_t count);
    // The character table for one character; `breakKind` matters only for U+000D.
    void WriteChar(std::wstring& pending, char32_t c, xercesc::DOMElement* parent, int32_t breakKind,
                   const host::UIDRef& model, int32_t index);
    // FOOTNOTEMARKER/FOOTNOTE for U+0004 at `index`; false when it wrote nothing.
    bool WriteFootnote(std::wstring& pending, const host::UIDRef& model, int32_t index, char32_t c,
                       xercesc::DOMElement* parent);
    // The GRAPHIC of the inline graphic frame anchored at `index`.
    void WriteInlineGraphic(const host::UIDRef& model, int32_t index, xercesc::DOMElement* parent);
    // TernINSPOINT "1:<value>" when an insertion point is at `index`.
    void WriteInsertionPoint(xercesc::DOMElement* parent, const host::UIDRef& model, int32_t index);
    // `target` with "<object id>:0:<node id>:<object type>:<tag name>".
    void WriteLabelFinish(xercesc::DOMElement* parent, const std::wstring& target, const IOvLxDataTagTextAttr& tag);
    // Flushes the pending text, then HYPHEN and NEWLINE as asked.
    void WriteTextLineEnd(std::wstring& pending, bool newline, bool hyphen, xercesc::DOMElement* parent);
    // The text-range writer over [start, end) with (objectType, objectId) as the current tag.
    void WriteTextRange(const host::UIDRef& story, int32_t start, int32_t end, xercesc::DOMElement* parent,
                        int32_t objectType, int32_t objectId);
    // inlineref = "<document id>_<inline UID>" when the item, or the nearest item above it,
    // is an inline of a story.
    void WriteInlineRef(xercesc::DOMElement* element, const host::UIDRef& item);

    // The hyperlink whose source starts (edge 0) or ends (edge 1) at `index` of the story;
    // the first in list order wins. Empty when none.
    static std::shared_ptr<LinkedObjectRef> FindHyperlinkAt(const KdDocument::StoryHyperlinks& list, int32_t story,
                                                            int32_t index, int32_t& edge);
    // The text anchor at `index` of the story; the first in list order wins.
    static std::shared_ptr<TernHyperlinkInfo> FindAnchorAt(const KdDocument::StoryAnchors& list, int32_t story,
                                                           int32_t index);
    // HYPERLINK for the start (edge 0) or end (edge 1) of a source; nothing for other edges.
    void WriteHyperlink(xercesc::DOMElement* parent, const std::shared_ptr<LinkedObjectRef>& link, int32_t edge);
    // ANCHOR "<document id>_<destination UID>:<name>:<true|false>".
    void WriteAnchor(int32_t documentId, xercesc::DOMElement* parent, const std::shared_ptr<TernHyperlinkInfo>& anchor);

    // At a table anchor: one TABLEGRAPHIC per table frame (its PNG snapshot made and added
    // as a temporary file), then WriteTable. Nothing when no table is anchored there.
    void WriteTableAnchor(xercesc::DOMElement* parent, const host::UIDRef& model, int32_t index);
    // TABLE ... TABLE: table attributes, rows, cells with their attributes, text or GRAPHIC.
    void WriteTable(xercesc::DOMElement* parent, const host::UIDRef& table);

private:
    // Appends the pending text as one text node (nothing when empty) and clears it.
    void FlushText(std::wstring& pending, xercesc::DOMElement* parent);
    // The GRAPHIC of a graphic cell's frame.
    void WriteCellGraphic(xercesc::DOMElement* parent, const host::UIDRef& frame);
    // Units of text after a table anchor at `index` that belong to the table (its cells).
    int32_t TableTextAfter(const host::UIDRef& model, int32_t index) const;
    // True while the text-range writer runs: its column of the character table applies.
    bool mTextRangeWriter = false;

public:

protected:
    // DOM building blocks shared by the writers. Each returns null / does nothing when
    // `parent` is null; an element the XML library refuses is not appended. While
    // streaming, text and instructions are written ahead (AppendPI then returns null).
    xercesc::DOMElement* AppendElement(xercesc::DOMElement* parent, const char16_t* name);
    // Appends `child` to `parent`, after the children of a box collected as bytes so far.
    void AppendChild(xercesc::DOMElement* parent, xercesc::DOMNode* child);
    void AppendText(xercesc::DOMElement* parent, const std::wstring& text);
    xercesc::DOMNode* AppendPI(xercesc::DOMElement* parent, const std::wstring& target, const std::wstring& data);
    // Attributes (ASCII name, value) of an element without children.
    using LeafAttributes = std::vector<std::pair<const char*, std::wstring>>;
    // Appends an element `name` (an ASCII name) holding only `attributes`: while streaming
    // written ahead as bytes behind a stand-in, otherwise (or when the bytes fail) as nodes.
    // `written`, when given, gets the bytes written ahead (empty when they were not).
    void AppendLeaf(xercesc::DOMElement* parent, const char16_t* name, const LeafAttributes& attributes,
                    std::string* written = nullptr);
    static void SetAttrs(xercesc::DOMElement* element, const LeafAttributes& attributes);
    // True when the item has items of its own (WalkChildren writes them under its element).
    bool HasChildItems(const host::UIDRef& item) const;
    static void SetAttr(xercesc::DOMElement* element, const char16_t* name, const std::wstring& value);
    static void SetIntAttr(xercesc::DOMElement* element, const char16_t* name, int64_t value);
    // The decimal text SetIntAttr writes.
    static std::wstring IntText(int64_t value);
    // Six decimals, "C" locale ("1.500000").
    static void SetRealAttr(xercesc::DOMElement* element, const char16_t* name, double value);
    static std::wstring FormatReal6(double value);
    // The host's real conversion of layout settings: the shortest decimal that reads back
    // to the same double, "C" locale, no exponent ("12", "0.5", "-3.25").
    static std::wstring FormatLayoutReal(double value);

    // The first child element of the document element with this name, or null.
    xercesc::DOMElement* FindTopElement(const char16_t* name) const;
    // Tells every listener about a GRAPHIC element just written.
    void NotifyGraphicListeners(const host::UIDRef& item, xercesc::DOMElement* graphic);

    // While streaming: the parts of content.xml, in the order of the document element.
    enum Part { kContentPart, kLayoutPart, kInteractivePart, kEntityPart };
    // While streaming, the pieces of `part` go to the file from here on.
    void BeginPart(Part part);
    // While streaming, writes the piece made so far (nothing when it is empty) and starts a
    // new one. `standIn`, a part element of the piece or null, gives the same part's
    // element of the new piece, which is returned. Without streaming: `standIn`.
    xercesc::DOMElement* FlushPiece(xercesc::DOMElement* standIn = nullptr);
    // While streaming, writes the piece with `element`, a child of a part element, left
    // open, and returns the new piece's part element standing for it: what is added to
    // that goes inside `element` until CloseKept. Without streaming: `element`.
    xercesc::DOMElement* KeepOpen(xercesc::DOMElement* element);
    // While streaming, writes the piece, closes the element of `part` kept open last and
    // returns the new piece's part element, standing for the element around it. Without
    // streaming: `outer`.
    xercesc::DOMElement* CloseKept(Part part, xercesc::DOMElement* outer);
    xercesc::DOMElement* WritePiece(xercesc::DOMElement* standIn, xercesc::DOMElement* keepOpen);
    // The piece's element of `part`; null when there is none.
    xercesc::DOMElement* PartElement(size_t part) const;
    // While streaming: a new element named `name` that stands for the bytes `element` built,
    // kept until its piece is written. Null when not
    // streaming or the bytes failed: the caller then builds the element's nodes.
    xercesc::DOMElement* WrittenAhead(const char16_t* name, ContentXmlElementBytes& element);
    xercesc::DOMElement* WrittenAhead(const char16_t* name, std::string bytes);
    // While streaming: appends the element `name` that `element` built as the next child of
    // `parent`, as bytes (into the box's when `parent` is the box collecting its children,
    // into the part's when `parent` is a part element of the piece without child nodes, else
    // behind a stand-in). False when not streaming or the bytes failed.
    bool AppendAhead(xercesc::DOMElement* parent, const char16_t* name, ContentXmlElementBytes& element);
    bool AppendAhead(xercesc::DOMElement* parent, const char16_t* name, std::string bytes);
    // The children of one box written as bytes, in order, without stand-ins: a box whose
    // children all come this way is written ahead whole. A child of nodes appended to the
    // box (AppendChild) first gives each collected child its stand-in (FlushBoxChildren).
    struct BoxChildren {
        xercesc::DOMElement* box = nullptr;
        std::string bytes;
        std::vector<std::pair<const char16_t*, size_t>> starts; // each child's name and offset
    };
    void FlushBoxChildren();
    // The text style's instructions: while streaming, a run of them under one parent is
    // written ahead as bytes behind one stand-in (the story's text and other instructions,
    // AppendText and AppendPI, join the same run); otherwise (or for data Write leaves to
    // the serialiser) false, and they become nodes.
    bool AppendInstruction(xercesc::DOMNode* parent, const std::wstring& target, const std::wstring& data) override;
    // While streaming, a record is the bytes of the instructions taken under one parent
    // (the text style's memo of positions writes them again).
    bool StartRecording(const xercesc::DOMNode* parent) override;
    bool StopRecording(std::string& record) override;
    bool AppendRecord(xercesc::DOMNode* parent, const std::string& record) override;
    // While streaming: the bytes of the run written ahead that is still the last child of
    // `parent` (what is appended to them follows it), else null.
    std::string* ContinuedRun(const xercesc::DOMNode* parent) const;
    // While streaming: a new run of `bytes` (whole nodes) behind a stand-in appended to
    // `parent`; false when not streaming or the stand-in cannot be made.
    bool StartRun(xercesc::DOMNode* parent, std::string bytes);
    // While streaming: STORY alone in the piece's CONTENT, holding nothing but the run
    // written ahead last (a story of text, style and frame instructions only), goes to
    // CONTENT's bytes whole with its attributes and leaves the DOM. False, with nothing
    // changed, otherwise: the caller then sets its attributes.
    bool StoryWrittenAhead(xercesc::DOMElement* story, int32_t id, const std::optional<std::wstring>& uuid);
    // True when a GRAPHIC already written to the stream has `preview` and another box id.
    bool WrittenGraphicClashes(const std::wstring& preview, const std::wstring& boxId) const;
    // A new GRAPHIC element of the document (null when refused); the piece then has its
    // GRAPHIC elements listed when written.
    xercesc::DOMElement* NewGraphicElement();
    // While streaming: the index of the piece's part element `parent`, else -1.
    int PartIndexOf(const xercesc::DOMNode* parent) const;
    // Takes the piece's part elements from the document (after it was made or emptied).
    void FindPartElements();

    xercesc::DOMDocument* mDocument = nullptr;
    xercesc::DOMImplementation* mImplementation = nullptr;
    bool mOwnsDocument = false;
    host::UIDList mWrittenStories;
    host::UIDList mHiddenItems;
    // The same UIDs as the two lists, looked up without a walk of the list.
    std::unordered_set<host::UID> mWrittenStorySet, mHiddenItemSet;
    // Empties both lists (bound to mDb) and their sets.
    void ResetWrittenLists();
    // Lists the story as written (once).
    void NoteStoryWritten(host::UID story);
    // The text style writer, made on first use: an exporter that writes no text never pays
    // for its attributes.
    OvTextStyle& TextStyle();
    std::unique_ptr<OvTextStyle> mTextStyle;
    host::Database* mDb = nullptr;
    std::vector<std::wstring> mTempFiles;
    int32_t mTagObjectType = 0; // data tag of the text being written; 0, 0 when none
    int32_t mTagObjectId = 0;
    std::vector<Listener*> mListeners;
    std::unique_ptr<ContentXmlStream> mStream;
    // The piece's elements written ahead: stand-in -> bytes.
    std::unordered_map<const xercesc::DOMNode*, std::string> mWrittenAhead;
    BoxChildren mBoxChildren;
    // The stand-in of the instructions and text written ahead last, its parent and its
    // bytes; null once its piece is written.
    const xercesc::DOMNode* mInstructionRun = nullptr;
    const xercesc::DOMNode* mInstructionRunParent = nullptr;
    std::string* mInstructionRunBytes = nullptr;
    bool mStreamFailed = false;
    // While recording: the parent, the bytes taken under it, and whether anything failed or
    // went elsewhere.
    const xercesc::DOMNode* mRecording = nullptr;
    std::string mRecord;
    bool mRecordFailed = false;
    // While streaming: the piece's part elements, and the bytes of whole elements appended
    // to each while it had no child nodes (they come before its children).
    std::vector<xercesc::DOMElement*> mPartElements;
    std::vector<std::string> mPartBytes;
    // A GRAPHIC element (or imported MathML) may be in the piece.
    bool mPieceMayHoldGraphic = false;
    // Pieces the streaming DOM document has served since it was made.
    static constexpr int kPieceUsesPerDocument = 32;
    int mPieceUses = 0;
    // While streaming: GRAPHICSATTR elements written lately, by what they were made of (the
    // item's matrix only where a gradient or the feather reads it; identity otherwise).
    struct GraphicsAttrBytes {
        const host::Database* db = nullptr;
        host::GraphicAttributes attributes;
        host::PMMatrix matrix;
        std::string bytes;
    };
    static constexpr size_t kGraphicsAttrBytesKept = 8;
    std::vector<GraphicsAttrBytes> mGraphicsAttrBytes;
    size_t mGraphicsAttrNext = 0; // the entry replaced next once all are taken
    // While streaming: the last leaf element written of each name (by the name's address),
    // with its attributes and bytes; names past the first kLeafNamesKept are not kept.
    struct LeafBytes {
        const char16_t* name = nullptr;
        LeafAttributes attributes;
        std::string bytes;
    };
    static constexpr size_t kLeafNamesKept = 32;
    std::vector<LeafBytes> mLeafBytes;
    // While streaming: PATHGEOMETRY elements written lately, by what they were made of (the
    // kind, each path's closing, point count, point types and curve segments, and the points'
    // offsets, compared bit for bit).
    struct PathGeometryBytes {
        int32_t kind = 0;
        std::vector<int32_t> shape;
        std::vector<double> offsets;
        std::string bytes;
        bool SameAs(const PathGeometryBytes& other) const
        {
            return kind == other.kind && shape == other.shape && offsets.size() == other.offsets.size() &&
                   (offsets.empty() ||
                    std::memcmp(offsets.data(), other.offsets.data(), offsets.size() * sizeof(double)) == 0);
        }
    };
    static constexpr size_t kPathGeometryBytesKept = 8;
    std::vector<PathGeometryBytes> mPathGeometryBytes;
    size_t mPathGeometryNext = 0; // the entry replaced next once all are taken
    // preview -> box ids of the GRAPHIC elements written to the stream.
    std::unordered_map<std::u16string, std::vector<std::u16string>> mWrittenGraphics;
};
