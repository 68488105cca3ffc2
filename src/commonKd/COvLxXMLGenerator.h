// The content XML exporter: builds the content.xml of one document in a Xerces DOM
// (stories in story markup, layout with spreads, pages, layers and page items, one
// entity entry per frame and text box) and packs it with the styles XML and the PDF into
// the check-in's content package. Other writers borrow single operations (GRAPHIC,
// text range) around a DOM document of their own. The XML library must be initialised
// before an exporter is made. Main thread only; an exporter lives for one export.
#pragma once

#include "LxContentPackageWriter.h"
#include "OvTextStyle.h"

#include "core/HostIds.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMImplementation.hpp>

#include <cstdint>
#include <string>
#include <vector>

class COvLxXMLGenerator : public LxContentPackageWriter {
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
    host::UIDList& GetHiddenItems() { return mHiddenItems; }
    void AddHiddenItem(host::UID item);
    // Stories for which a STORY element was written.
    const host::UIDList& GetWrittenStories() const { return mWrittenStories; }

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
    // document element on. False when the serialiser fails.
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

    // ---- Stories, hyperlinks, anchors and tables ----

protected:
    // DOM building blocks shared by the writers. Each returns null / does nothing when
    // `parent` is null; an element the XML library refuses is not appended.
    xercesc::DOMElement* AppendElement(xercesc::DOMElement* parent, const char16_t* name);
    void AppendText(xercesc::DOMElement* parent, const std::wstring& text);
    xercesc::DOMNode* AppendPI(xercesc::DOMElement* parent, const std::wstring& target, const std::wstring& data);
    static void SetAttr(xercesc::DOMElement* element, const char16_t* name, const std::wstring& value);
    static void SetIntAttr(xercesc::DOMElement* element, const char16_t* name, int64_t value);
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

    xercesc::DOMDocument* mDocument = nullptr;
    xercesc::DOMImplementation* mImplementation = nullptr;
    bool mOwnsDocument = false;
    host::UIDList mWrittenStories;
    host::UIDList mHiddenItems;
    OvTextStyle mTextStyle;
    host::Database* mDb = nullptr;
    std::vector<std::wstring> mTempFiles;
    int32_t mTagObjectType = 0; // data tag of the text being written; 0, 0 when none
    int32_t mTagObjectId = 0;
    std::vector<Listener*> mListeners;
};
