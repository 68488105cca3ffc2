// Writes the paragraph and character style definitions of a workspace as styles XML: one
// STYLE element per style (name, based-on name, type) with one child element per group of
// settings, each setting read from the style's own attribute list. The XML library must be
// initialised before the object is made. Exceptions of the XML library and the host pass
// to the caller; whatever the writer made for the call is released on every path.
#pragma once

#include "core/HostIds.h"
#include "model/TextAttributes.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMImplementation.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace host {
class Style;
}
namespace lxsx {
struct Row;
}

// Where the styles come from.
namespace StylesScope {
constexpr int32_t Workspace = 500; // the session's workspace; root element WORKSPACESTYLES
constexpr int32_t Document = 501;  // the front document's workspace; root element DOCUMENTSTYLES
} // namespace StylesScope

// Which style families a build writes; any other value acts as All.
namespace StylesFilter {
constexpr int32_t All = 505;           // paragraph styles, then character styles
constexpr int32_t CharacterOnly = 506; // "character.xml"
constexpr int32_t ParagraphOnly = 507; // "paragraph.xml"
} // namespace StylesFilter

class LxExportStylesUtil {
public:
    // Takes the XML library's "Core" DOM implementation; scope Workspace, filter All.
    LxExportStylesUtil();
    virtual ~LxExportStylesUtil();
    LxExportStylesUtil(const LxExportStylesUtil&) = delete;
    LxExportStylesUtil& operator=(const LxExportStylesUtil&) = delete;

    // Builds the front document's styles for `filter` and replaces the contents of `bytes`
    // with the serialised document (UTF-8, with its XML declaration, no line breaks; every
    // TAB, LF and CR as a character reference). False when the build fails: `bytes` is then
    // left as it was.
    [[nodiscard]] bool WriteDocumentStyles(int32_t filter, std::vector<uint8_t>& bytes);

    // Replaces the document by a new one for `scope` and writes the styles the filter
    // selects. False without a DOM implementation, for an unknown scope, without the
    // scope's workspace or without a style hierarchy (after the character hierarchy is
    // found missing, the paragraph styles stay written).
    [[nodiscard]] bool Build(int32_t scope);

    // Appends one STYLE element for the style to the root; nothing for a reference that is
    // not a style.
    void WriteStyle(const host::UIDRef& style);

    // The document of the last build (owned by the writer); null before the first.
    const xercesc::DOMDocument* GetDocument() const { return mDocument.get(); }
    int32_t GetScope() const { return mScope; }
    int32_t GetFilter() const { return mFilter; }

    // Character groups, written for every style. Each appends its group element to `style`
    // and writes only the settings that `attrs` (the style's own attributes) defines.
    void WriteBasicCharFormats(xercesc::DOMElement* style, const host::AttributeSet* attrs);
    void WriteAdvancedCharFormats(xercesc::DOMElement* style, const host::AttributeSet* attrs);
    void WriteCharacterColor(xercesc::DOMElement* style, const host::AttributeSet* attrs);
    void WriteUnderlineOptions(xercesc::DOMElement* style, const host::AttributeSet* attrs);
    void WriteStrikethroughOptions(xercesc::DOMElement* style, const host::AttributeSet* attrs);

    // Paragraph groups, written for paragraph styles. WriteParagraphRule writes ABOVE
    // (`above` true) or BELOW under the style's PARAGRAPHRULES, made on first use.
    void WriteIndentsAndSpacing(xercesc::DOMElement* style, const host::AttributeSet* attrs);
    void WriteParagraphRule(xercesc::DOMElement* style, const host::AttributeSet* attrs, bool above);
    void WriteKeepOptions(xercesc::DOMElement* style, const host::AttributeSet* attrs);
    void WriteTabs(xercesc::DOMElement* style, const host::AttributeSet* attrs);
    void WriteHyphenation(xercesc::DOMElement* style, const host::AttributeSet* attrs);
    void WriteJustification(xercesc::DOMElement* style, const host::AttributeSet* attrs);
    void WriteDropCaps(xercesc::DOMElement* style, const host::AttributeSet* attrs);
    void WriteSpanColumn(xercesc::DOMElement* style, const host::AttributeSet* attrs);

    // The list section: the children of BULLETS and of NUMBERING. `info` is the style being
    // written (its name serves the list style marker).
    void WriteBullets(xercesc::DOMElement* bullets, const host::AttributeSet* attrs);
    void WriteNumbering(xercesc::DOMElement* numbering, const host::AttributeSet* attrs, const host::Style* info);

    // Appends "N" or "B" to `text` and returns true when the style's name is marked as the
    // numbered-list or bulleted-list style of the login data; otherwise leaves it.
    bool AppendListKind(const host::Style* info, std::wstring& text) const;

private:
    struct DocumentRelease {
        void operator()(xercesc::DOMDocument* d) const;
    };

    // Writes the list section of a paragraph style.
    void WriteListSection(xercesc::DOMElement* style, const host::AttributeSet* attrs, const host::Style* info,
                          bool hasBasedOn);
    // A colour element named `name` under `parent` for a swatch of the styles' database.
    void AppendColor(xercesc::DOMElement* parent, const XMLCh* name, host::UID swatch);
    // The settings of `rows` that `attrs` defines, one child element each under `group`.
    void WriteRows(xercesc::DOMElement* group, const host::AttributeSet* attrs, std::initializer_list<lxsx::Row> rows);

    // The XML declaration and the root element's tags, about.
    static constexpr size_t kOutputHead = 128;

    std::unique_ptr<xercesc::DOMDocument, DocumentRelease> mDocument;
    xercesc::DOMImplementation* mImplementation = nullptr;
    int32_t mScope = StylesScope::Workspace;
    int32_t mFilter = StylesFilter::All;
    host::Database* mStylesDb = nullptr; // the database of the styles being written
    size_t mStyleCount = 0;              // STYLE elements of the last build
    size_t mBytesPerStyle = 1024;        // written per style by the last write: the next one's size
};
