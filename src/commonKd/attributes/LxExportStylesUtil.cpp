/*
 * Turns paragraph and character styles into an XML tree and, for a document, into UTF-8 bytes.
 * WriteDocumentStyles sets the filter, Build makes the tree and calls WriteStyle for each chosen
 * style, and the finished tree is serialized in one go. WriteStyle passes the style's attributes
 * to one method per group of settings; these hand tables of rows to WriteRows, which leaves out
 * what the style does not define. The methods share mDocument, which owns the nodes, and
 * mStylesDb, where swatches, fonts, languages and styles are looked up. Build has to set both
 * before a style is written.
 */
#include "attributes/LxExportStylesUtil.h"
#include "OvNumberFormat.h"
#include "OvXmlHelpers.h"
#include "attributes/TernListStyleCodes.h"
#include "document/TernStoryLookup.h"

#include "app/ActiveContext.h"
#include "app/Session.h"
#include "model/Compose.h"
#include "model/FontFamily.h"
#include "model/Language.h"
#include "model/Style.h"
#include "model/StyleGroup.h"
#include "model/Swatch.h"
#include "model/TextModel.h"
#include "model/TextWorkspace.h"

#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/dom/DOMText.hpp>
#include <xercesc/framework/XMLFormatter.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// The u"" literals and the strings made by X go straight to Xerces as XMLCh. That works only while
// both types are the same, so a Xerces built with another XMLCh stops the build here.
static_assert(std::is_same_v<XMLCh, char16_t>, "XMLCh is UTF-16 in char16_t");

namespace lxsx {

using host::AttributeSet;
using host::AttrValue;
using host::UID;
using xercesc::DOMDocument;
using xercesc::DOMElement;

// ---- Reading the style's own attributes. A value of another type than the one asked
// for counts as not defined.

const AttrValue* Find(const AttributeSet* attrs, uint32_t cls)
{
    // A null set is treated like a set without the attribute. The pointer returned leads into the
    // set, so it may be used only while the set lives unchanged.
    if (!attrs) return nullptr;
    auto it = attrs->find(host::ClassID(cls));
    return it == attrs->end() ? nullptr : &it->second;
}

// Accepts the three whole-number types: an int16 of 3 gives 3 and a bool of true gives 1. A double
// counts as not defined, so a fraction is never cut off silently.
std::optional<int32_t> Int(const AttributeSet* attrs, uint32_t cls)
{
    const AttrValue* v = Find(attrs, cls);
    if (!v) return std::nullopt;
    if (auto* i = std::get_if<int32_t>(v)) return *i;
    if (auto* s = std::get_if<int16_t>(v)) return *s;
    if (auto* b = std::get_if<bool>(v)) return *b ? 1 : 0;
    return std::nullopt;
}

// Whole numbers are widened, so an int32 of 12 gives 12.0. Unlike Int, it does not accept a bool.
std::optional<double> Real(const AttributeSet* attrs, uint32_t cls)
{
    const AttrValue* v = Find(attrs, cls);
    if (!v) return std::nullopt;
    if (auto* d = std::get_if<double>(v)) return *d;
    if (auto* i = std::get_if<int32_t>(v)) return *i;
    if (auto* s = std::get_if<int16_t>(v)) return *s;
    return std::nullopt;
}

// Goes through Int, so a flag stored as a number is read too: 0 is false and every other value
// true. A missing attribute stays undefined and does not become false.
std::optional<bool> Bool(const AttributeSet* attrs, uint32_t cls)
{
    std::optional<int32_t> i = Int(attrs, cls);
    if (!i) return std::nullopt;
    return *i != 0;
}

// An invalid UID stored in the attribute is returned as a defined value. The caller decides
// whether to write it, as the two colour forms in WriteRows do.
std::optional<UID> Uid(const AttributeSet* attrs, uint32_t cls)
{
    const AttrValue* v = Find(attrs, cls);
    if (auto* u = v ? std::get_if<host::UIDValue>(v) : nullptr) return u->uid;
    return std::nullopt;
}

// An empty string counts as defined, so callers still write an element or attribute for it.
std::optional<std::wstring> Text(const AttributeSet* attrs, uint32_t cls)
{
    const AttrValue* v = Find(attrs, cls);
    if (auto* t = v ? std::get_if<std::wstring>(v) : nullptr) return *t;
    return std::nullopt;
}

// The result is the class id held as the attribute's value, not the id `cls` under which the
// attribute is found.
std::optional<uint32_t> Class(const AttributeSet* attrs, uint32_t cls)
{
    const AttrValue* v = Find(attrs, cls);
    if (auto* c = v ? std::get_if<host::ClassID>(v) : nullptr) return c->Get();
    return std::nullopt;
}

// ---- Value forms

std::wstring IntForm(int32_t v) { return FormatInteger(v); }
std::wstring RealForm(double v) { return FormatReal(v); }
std::wstring BoolForm(bool v) { return v ? L"1" : L"0"; }
// These attributes hold a fraction of one, so 1.25 is written as 125.
std::wstring PercentForm(double v) { return FormatReal(v * 100.0); }
// A tint outside 0 to 100 is written as 100: -1 gives 100, while 40 stays 40. The small margin
// keeps a value that misses 0 or 100 by rounding from being taken as outside.
std::wstring TintForm(double v) { return v < -0.00000001 || v > 100.00000001 ? L"100" : RealForm(v); }
// The value -9999 is written as the word auto, and other values as numbers. The comparison has a
// tolerance because the value is a double.
std::wstring AutoForm(double v) { return std::fabs(v - -9999.0) < 0.00000001 ? L"auto" : RealForm(v); }

// ---- DOM

std::u16string X(const std::wstring& s) { return host::ToUTF16(s); }

// The document owns the new element. The pointer is valid until that document is released, and
// callers must not free it.
DOMElement* AppendElement(DOMDocument* doc, DOMElement* parent, const XMLCh* name)
{
    DOMElement* e = doc->createElement(name);
    parent->appendChild(e);
    return e;
}

// The UTF-16 string is a temporary that lives to the end of the statement. Xerces copies the
// characters into the node, so nothing refers to the string afterwards.
void AppendText(DOMDocument* doc, DOMElement* e, const std::wstring& text)
{
    e->appendChild(doc->createTextNode(X(text).c_str()));
}

// Setting a name a second time replaces its value. Callers pass plain text, since the serializer
// escapes markup characters.
void SetAttr(DOMElement* e, const XMLCh* name, const std::wstring& value) { e->setAttribute(name, X(value).c_str()); }

// One setting written as the text of a child element.
enum class Form { kInt, kReal, kBool, kPercent, kTint, kAuto, kColor, kColorAlways };
// One entry of a settings table: the child element's name, the attribute class to look up, and the
// form, which selects both the reader and the way the value is written. The name is not copied, so
// it has to outlive the call, as the string literals in the tables do.
struct Row {
    const XMLCh* name;
    uint32_t cls;
    Form form;
};

// Xerces objects made by a DOM implementation are given back with release() and not with delete,
// so a unique_ptr that holds one needs this deleter.
template <class T>
struct ReleaseDom {
    void operator()(T* p) const { p->release(); }
};

// Appends what the serializer writes to a vector, every TAB, LF and CR as a character
// reference (as TernXercesMemBufFormatTarget writes them).
class VectorTarget final : public xercesc::XMLFormatTarget {
public:
    // Keeps a reference to the vector, which therefore has to outlive the target.
    explicit VectorTarget(std::vector<uint8_t>& out) : mOut(out) {}
    // The serializer delivers its output in pieces, and each call appends to what is already
    // there. The references matter in attribute values, where an XML parser turns a raw tab or
    // line break into a space but keeps one written as a reference.
    void writeChars(const XMLByte* const toWrite, const XMLSize_t count, xercesc::XMLFormatter* const) override
    {
        TernWriteEscapedControls(toWrite, count, [this](const XMLByte* bytes, XMLSize_t n) {
            mOut.insert(mOut.end(), bytes, bytes + n);
        });
    }

private:
    std::vector<uint8_t>& mOut;
};

// Writes the rows that `attrs` defines under `group`, each child appended before its text.
// `color` writes a colour element.
template <class ColorWriter>
void WriteRows(DOMDocument* doc, DOMElement* group, const AttributeSet* attrs, std::initializer_list<Row> rows,
               ColorWriter color)
{
    // Children are appended in table order, so moving a row in a table changes the order of the
    // XML. A `continue` in the switch goes on with the next row and leaves no element behind for
    // an undefined setting.
    for (const Row& r : rows) {
        std::wstring text;
        switch (r.form) {
        case Form::kInt: {
            auto v = Int(attrs, r.cls);
            if (!v) continue;
            text = IntForm(*v);
            break;
        }
        case Form::kBool: {
            auto v = Bool(attrs, r.cls);
            if (!v) continue;
            text = BoolForm(*v);
            break;
        }
        // These four forms share the reader Real and differ only in the text made from the number.
        case Form::kReal:
        case Form::kPercent:
        case Form::kTint:
        case Form::kAuto: {
            auto v = Real(attrs, r.cls);
            if (!v) continue;
            text = r.form == Form::kReal      ? RealForm(*v)
                   : r.form == Form::kPercent ? PercentForm(*v)
                   : r.form == Form::kTint    ? TintForm(*v)
                                              : AutoForm(*v);
            break;
        }
        case Form::kColor:
        case Form::kColorAlways: {
            // Form::kColor drops an invalid UID as if it were not defined, while
            // Form::kColorAlways writes an element for it too. Both drop an attribute that is
            // missing.
            auto v = Uid(attrs, r.cls);
            if (v && (*v != host::kInvalidUID || r.form == Form::kColorAlways)) color(group, r.name, *v);
            // The callback has already made the whole element, so the text step below the switch
            // must not run for colours.
            continue;
        }
        }
        AppendText(doc, AppendElement(doc, group, r.name), text);
    }
}
} // namespace lxsx

// ---- The writer

void LxExportStylesUtil::DocumentRelease::operator()(xercesc::DOMDocument* d) const { d->release(); }

// Xerces must be initialised before an instance is made, because the registry is used here. The
// implementation belongs to Xerces and is not freed; if none is found the pointer is null, which
// Build tests.
LxExportStylesUtil::LxExportStylesUtil() : mImplementation(xercesc::DOMImplementationRegistry::getDOMImplementation(u"Core")) {}

LxExportStylesUtil::~LxExportStylesUtil() = default;

// Each false return comes before `bytes` is assigned, so after a failure the caller's vector still
// holds what it held before. On success its old content is replaced, not extended.
bool LxExportStylesUtil::WriteDocumentStyles(int32_t filter, std::vector<uint8_t>& bytes)
{
    using namespace lxsx;
    mFilter = filter;
    if (!Build(StylesScope::Document)) return false;
    xercesc::MemoryManager* mm = xercesc::XMLPlatformUtils::fgMemoryManager;
    // Written straight into the bytes handed over, sized for the styles by the last write's
    // bytes per style (at first a guess): no regrowth and no copy once the writer has written.
    std::vector<uint8_t> out;
    // This only reserves memory. With too low a guess the vector grows while the serializer
    // writes, and the result is the same.
    out.reserve(kOutputHead + mStyleCount * mBytesPerStyle);
    // Destroyed in reverse: the serializer, the output, then the target.
    VectorTarget target(out);
    std::unique_ptr<xercesc::DOMLSOutput, ReleaseDom<xercesc::DOMLSOutput>> output(mImplementation->createLSOutput(mm));
    std::unique_ptr<xercesc::DOMLSSerializer, ReleaseDom<xercesc::DOMLSSerializer>> serializer(mImplementation->createLSSerializer(mm));
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    if (!serializer->write(mDocument.get(), output.get())) return false;
    // Adding 1 rounds the average up. With 10 styles and 25005 bytes after the head it gives 2501,
    // so the next run with 10 styles reserves 25010 bytes for them. The test on mStyleCount avoids
    // a division by zero when no style was written.
    if (mStyleCount && out.size() > kOutputHead)
        mBytesPerStyle = (out.size() - kOutputHead) / mStyleCount + 1;
    bytes = std::move(out);
    return true;
}

// Makes a new tree for the scope and fills it, paragraph styles first and then character styles. A
// false result can leave a partly filled mDocument, so callers must not serialize it in that case.
bool LxExportStylesUtil::Build(int32_t scope)
{
    using namespace lxsx;
    if (!mImplementation) return false;
    // The results of the last run are dropped first, which lets one instance be used again.
    // mBytesPerStyle is not reset and carries its estimate over to the next run.
    mDocument.reset();
    mStylesDb = nullptr;
    mStyleCount = 0;
    mScope = scope;
    const XMLCh* rootName = scope == StylesScope::Workspace  ? u"WORKSPACESTYLES"
                            : scope == StylesScope::Document ? u"DOCUMENTSTYLES"
                                                             : nullptr;
    // A scope that is neither of the two has no root name and ends here, before a document is
    // created.
    if (!rootName) return false;
    mDocument.reset(mImplementation->createDocument(nullptr, rootName, nullptr, xercesc::XMLPlatformUtils::fgMemoryManager));

    host::Database* db = nullptr;
    host::TextWorkspace* ws = nullptr;
    // Workspace styles come from the session's database, document styles from the workspace that
    // the active context names. Any step on the way may give null, and the one test of `ws` below
    // covers them all.
    if (scope == StylesScope::Workspace) {
        host::Session* session = host::Session::Get();
        db = session ? session->GetSessionDatabase() : nullptr;
        ws = db ? host::TextModel::GetWorkspace(db) : nullptr;
    } else {
        host::UIDRef ref = host::ActiveContext::ContextWorkspace();
        db = ref.db;
        ws = db ? db->Get<host::TextWorkspace>(ref.uid) : nullptr;
    }
    if (!ws) return false;
    // Set before the first WriteStyle, because colours, fonts, languages and character styles are
    // looked up through this pointer. It is not owned here.
    mStylesDb = db;

    // The group is fetched only to test that the root exists; the styles themselves come from
    // AllStyles. The test is made even when the filter leaves the paragraph styles out.
    if (!db->Get<host::StyleGroup>(ws->ParaStyleRoot())) return false;
    if (mFilter != StylesFilter::CharacterOnly)
        for (UID uid : host::TextModel::AllStyles(db, true)) WriteStyle(host::UIDRef(db, uid));
    // Without this root the whole build fails, even if paragraph styles are already in the tree.
    // WriteDocumentStyles then hands over nothing.
    if (!db->Get<host::StyleGroup>(ws->CharStyleRoot())) return false;
    if (mFilter != StylesFilter::ParagraphOnly)
        for (UID uid : host::TextModel::AllStyles(db, false)) WriteStyle(host::UIDRef(db, uid));
    return true;
}

// Writes one STYLE element with its groups in a fixed order. A reference that is null or leads to
// no style is passed over without an error, and the other styles are still written.
void LxExportStylesUtil::WriteStyle(const host::UIDRef& ref)
{
    using namespace lxsx;
    if (ref.IsNull() || !mDocument) return;
    DOMElement* root = mDocument->getDocumentElement();
    if (!root) return;
    // The element is attached to the root only after the style has been found, so a failed lookup
    // leaves no empty STYLE in the tree. The unused element is freed with the document.
    DOMElement* style = mDocument->createElement(u"STYLE");
    const host::Style* info = ref.db->Get<host::Style>(ref.uid);
    if (!info) return;
    // A style without a base, or with one that cannot be found, is written as based on [Root]. The
    // same null pointer later tells WriteListSection that there is no base.
    const host::Style* basedOn = info->BasedOn() ? ref.db->Get<host::Style>(info->BasedOn()) : nullptr;
    SetAttr(style, u"Name", info->GetName());
    SetAttr(style, u"BasedOn", basedOn ? basedOn->GetName() : std::wstring(L"[Root]"));
    SetAttr(style, u"StyleType", IntForm(info->StyleType()));
    root->appendChild(style);
    // Counts only the styles that are in the tree, since WriteDocumentStyles divides the size of
    // the output by this number.
    ++mStyleCount;

    // The address of the style's own set is never null, so the null checks in the group methods do
    // not end a call made from here. Settings the style does not define are left out, and BasedOn
    // names the style they come from.
    const AttributeSet* attrs = &info->Attributes();
    WriteBasicCharFormats(style, attrs);
    WriteAdvancedCharFormats(style, attrs);
    WriteCharacterColor(style, attrs);
    AppendElement(mDocument.get(), style, u"OPENTYPEFEATURES");
    WriteUnderlineOptions(style, attrs);
    WriteStrikethroughOptions(style, attrs);
    // Only styles of type 1 have the paragraph groups below; the others end with the character
    // groups.
    if (info->StyleType() != 1) return;
    WriteIndentsAndSpacing(style, attrs);
    // The two calls share one PARAGRAPHRULES element: the first creates it and the second finds it
    // among the children of the style.
    WriteParagraphRule(style, attrs, true);
    WriteParagraphRule(style, attrs, false);
    WriteKeepOptions(style, attrs);
    WriteTabs(style, attrs);
    WriteHyphenation(style, attrs);
    WriteJustification(style, attrs);
    WriteDropCaps(style, attrs);
    WriteListSection(style, attrs, info, basedOn != nullptr);
    WriteSpanColumn(style, attrs);
}

// Writes a swatch in three ways: its colour as the `color` attribute, its id as `uid`, and its
// name as the text.
void LxExportStylesUtil::AppendColor(xercesc::DOMElement* parent, const XMLCh* name, host::UID swatch)
{
    using namespace lxsx;
    DOMDocument* doc = mDocument.get();
    DOMElement* e = AppendElement(doc, parent, name);
    // The colour is rendered in the styles' own database, which holds the swatch.
    SetAttr(e, u"color", TernSwatchToHex(swatch, host::UIDRef(mStylesDb, swatch)));
    SetAttr(e, u"uid", IntForm(static_cast<int32_t>(swatch)));
    // A swatch that is not found leaves the element without text, but both attributes stay.
    if (const host::Swatch* sw = mStylesDb ? mStylesDb->Get<host::Swatch>(swatch) : nullptr)
        AppendText(doc, e, sw->GetName());
}

// ---- Character groups

void LxExportStylesUtil::WriteRows(xercesc::DOMElement* group, const host::AttributeSet* attrs,
                                   std::initializer_list<lxsx::Row> rows)
{
    using namespace lxsx;
    // The qualified name is needed: inside the class a plain WriteRows would find this member and
    // not the template. The lambda lets the template, which knows no database, write colours
    // through AppendColor.
    lxsx::WriteRows(mDocument.get(), group, attrs, rows,
                    [this](xercesc::DOMElement* g, const XMLCh* name, host::UID uid) { AppendColor(g, name, uid); });
}

// The order of the steps is the order of the children: FONT, LEADING, KERNING and then the rows of
// the table.
void LxExportStylesUtil::WriteBasicCharFormats(xercesc::DOMElement* style, const host::AttributeSet* attrs)
{
    using namespace lxsx;
    DOMDocument* doc = mDocument.get();
    if (!doc || !style || !attrs) return;
    DOMElement* group = AppendElement(doc, style, u"BASICHARFORMATS");
    // The element is created unattached because it is not yet known whether it will be needed. It
    // joins the group below once a face or a size is defined.
    DOMElement* font = doc->createElement(u"FONT");
    if (auto family = Uid(attrs, 0x1B2B))
        if (const host::FontFamily* f = mStylesDb ? mStylesDb->Get<host::FontFamily>(*family) : nullptr)
            SetAttr(font, u"family", f->GetName());
    auto face = Text(attrs, 0x1B02);
    if (face) SetAttr(font, u"type", *face);
    auto size = Real(attrs, 0x1B03);
    if (size) SetAttr(font, u"size", RealForm(*size));
    if (face || size) group->appendChild(font);

    // 0x1B1A takes precedence: if it is defined, LEADING says auto even when 0x1B1B holds a
    // number. The value of 0x1B1A itself is written as AUTOLEADING by WriteJustification, for
    // paragraph styles only.
    if (Real(attrs, 0x1B1A)) AppendText(doc, AppendElement(doc, group, u"LEADING"), L"auto");
    else if (auto leading = Real(attrs, 0x1B1B)) AppendText(doc, AppendElement(doc, group, u"LEADING"), RealForm(*leading));
    // The kerning method is stored as a class id. An id other than the three known ones still
    // gives a KERNING element, but an empty one.
    if (auto kerning = Class(attrs, 0x1B07)) {
        const wchar_t* method = *kerning == 0x221 ? L"None" : *kerning == 0x3E64 ? L"Metrics" : *kerning == 0x13803 ? L"Optical" : L"";
        AppendText(doc, AppendElement(doc, group, u"KERNING"), method);
    }
    WriteRows(group, attrs,
              {{u"TRACKING", 0x1B0B, Form::kReal},
               {u"CASE", 0x1B11, Form::kInt},
               {u"POSITIONMODE", 0x1B3C, Form::kInt},
               {u"UNDERLINEMODE", 0x1B2A, Form::kInt},
               {u"LIGATURES", 0x1B08, Form::kBool},
               {u"NOBREAK", 0x1B24, Form::kBool},
               {u"STRIKETHROUGH", 0x1B3D, Form::kBool}});
}

// The four numbers are written as stored, without a conversion to percent.
void LxExportStylesUtil::WriteAdvancedCharFormats(xercesc::DOMElement* style, const host::AttributeSet* attrs)
{
    using namespace lxsx;
    DOMDocument* doc = mDocument.get();
    if (!doc || !style || !attrs) return;
    DOMElement* group = AppendElement(doc, style, u"ADVANCEDCHARFORMATS");
    WriteRows(group, attrs,
              {{u"HORIZONTALSCALE", 0x1B06, Form::kReal},
               {u"VERTIALSCALE", 0x1B15, Form::kReal},
               {u"BASELINESHIFT", 0x1B10, Form::kReal},
               {u"SKEWANGLE", 0x1B4B, Form::kReal}});
    // A language that is defined but cannot be found gives an empty LANGUAGE element, which
    // differs from no element at all for one that is not defined.
    if (auto lang = Uid(attrs, 0x1B1D)) {
        const host::Language* l = mStylesDb ? mStylesDb->Get<host::Language>(*lang) : nullptr;
        AppendText(doc, AppendElement(doc, group, u"LANGUAGE"), l ? l->GetName() : std::wstring());
    }
}

// The two rows are independent of each other: a style that changes only the tint gets a TINT
// without a COLOR.
void LxExportStylesUtil::WriteCharacterColor(xercesc::DOMElement* style, const host::AttributeSet* attrs)
{
    using namespace lxsx;
    DOMDocument* doc = mDocument.get();
    if (!doc || !style || !attrs) return;
    DOMElement* group = AppendElement(doc, style, u"CHARACTERCOLOR");
    WriteRows(group, attrs, {{u"COLOR", 0x1B01, Form::kColor}, {u"TINT", 0x1B42, Form::kTint}});
}

void LxExportStylesUtil::WriteUnderlineOptions(xercesc::DOMElement* style, const host::AttributeSet* attrs)
{
    using namespace lxsx;
    DOMDocument* doc = mDocument.get();
    if (!doc || !style || !attrs) return;
    DOMElement* group = AppendElement(doc, style, u"UNDERLINEOPTIONS");
    // Read as a number and not as a flag, so a mode above 1 is kept. The same attribute is written
    // as UNDERLINEMODE in the basic formats, and the two agree because both use Int.
    if (auto on = Int(attrs, 0x1B2A)) SetAttr(group, u"enable", IntForm(*on));
    // WEIGHT and OFFSET may come out as the word auto, so a reader of the XML cannot expect a
    // number there.
    WriteRows(group, attrs,
              {{u"WEIGHT", 0x1B94, Form::kAuto},
               {u"OFFSET", 0x1B91, Form::kAuto},
               {u"COLOR", 0x1B8D, Form::kColor},
               {u"GAPCOLOR", 0x1B8E, Form::kColor},
               {u"TINT", 0x1B93, Form::kTint},
               {u"GAPTINT", 0x1B90, Form::kTint},
               {u"OVERPRINTSTROKE", 0x1B92, Form::kBool},
               {u"OVERPRINTGAP", 0x1B8F, Form::kBool}});
}

void LxExportStylesUtil::WriteStrikethroughOptions(xercesc::DOMElement* style, const host::AttributeSet* attrs)
{
    using namespace lxsx;
    DOMDocument* doc = mDocument.get();
    if (!doc || !style || !attrs) return;
    DOMElement* group = AppendElement(doc, style, u"STRIKETHROUGHOPTIONS");
    // Written as 0 or 1, from the same attribute as STRIKETHROUGH in the basic formats. A style
    // that does not define it gets no `enable` at all, which is not the same as 0.
    if (auto on = Bool(attrs, 0x1B3D)) SetAttr(group, u"enable", BoolForm(*on));
    WriteRows(group, attrs,
              {{u"COLOR", 0x1B96, Form::kColor},
               {u"GAPCOLOR", 0x1B97, Form::kColor},
               {u"WEIGHT", 0x1B9E, Form::kAuto},
               {u"TINT", 0x1B9C, Form::kTint},
               {u"GAPTINT", 0x1B99, Form::kTint},
               {u"OFFSET", 0x1B9A, Form::kAuto},
               {u"OVERPRINTSTROKE", 0x1B9B, Form::kBool},
               {u"OVERPRINTGAP", 0x1B98, Form::kBool}});
}

// ---- Paragraph groups

void LxExportStylesUtil::WriteIndentsAndSpacing(xercesc::DOMElement* style, const host::AttributeSet* attrs)
{
    using namespace lxsx;
    DOMDocument* doc = mDocument.get();
    if (!doc || !style || !attrs) return;
    DOMElement* group = AppendElement(doc, style, u"INDENTSANDSPACING");
    WriteRows(group, attrs,
              {{u"ALIGNMENT", 0x1B7E, Form::kInt},
               {u"BALANCERAGGEDLINE", 0x1B73, Form::kInt},
               {u"LEFTINDENT", 0x1B16, Form::kReal},
               {u"RIGHTINDENT", 0x1B17, Form::kReal},
               {u"FIRSTLINEINDENT", 0x1B18, Form::kReal},
               {u"SPACEBEFORE", 0x1B26, Form::kReal},
               {u"SPACEAFTER", 0x1B27, Form::kReal}});
    // Two attributes are joined into one ALIGNTOGRID text, so the element is needed as soon as
    // either of them is defined.
    auto grid = Int(attrs, 0x4266);
    auto firstLineOnly = Bool(attrs, 0x4265);
    if (!grid && !firstLineOnly) return;
    // A true first-line flag overrides the grid value: grid 1 with the flag gives First Line Only,
    // and grid 1 without it gives All Lines. With the flag defined as false and no grid value the
    // text is empty.
    std::wstring text = !grid ? L"" : *grid == 0 ? L"None" : *grid == 1 ? L"All Lines" : L"";
    if (firstLineOnly && *firstLineOnly) text = L"First Line Only";
    AppendText(doc, AppendElement(doc, group, u"ALIGNTOGRID"), text);
}

// Writes the rule above or below the paragraph into the shared PARAGRAPHRULES element. The two
// rules have the same settings under different attribute classes, so one method serves both.
void LxExportStylesUtil::WriteParagraphRule(xercesc::DOMElement* style, const host::AttributeSet* attrs, bool above)
{
    using namespace lxsx;
    DOMDocument* doc = mDocument.get();
    if (!doc || !style || !attrs) return;
    // PARAGRAPHRULES is only ever made here, as a child of the style: looked for among the
    // style's children. A tag-name list would stay in the document's list pool, whose
    // buckets every later lookup searches (growing with the styles written).
    DOMElement* rules = nullptr;
    // The loop ends at the first match, and the type test comes before the name test so that the
    // cast is made only for an element.
    for (xercesc::DOMNode* n = style->getFirstChild(); n && !rules; n = n->getNextSibling())
        if (n->getNodeType() == xercesc::DOMNode::ELEMENT_NODE &&
            xercesc::XMLString::equals(n->getNodeName(), u"PARAGRAPHRULES"))
            rules = static_cast<DOMElement*>(n);
    if (!rules) rules = AppendElement(doc, style, u"PARAGRAPHRULES");
    DOMElement* rule = AppendElement(doc, rules, above ? u"ABOVE" : u"BELOW");
    // Picks the class id for the rule being written: cls(0x1B4D, 0x1B54) gives 0x1B4D for the rule
    // above and 0x1B54 for the one below. The first id of each pair has to be the one for above.
    auto cls = [above](uint32_t a, uint32_t b) { return above ? a : b; };
    // Here a missing attribute counts as off, so IsRuleOn is always written. For a rule that is
    // off, the other settings are left out even if the style defines them.
    bool on = Bool(attrs, cls(0x1B5C, 0x1B5D)).value_or(false);
    SetAttr(rule, u"IsRuleOn", BoolForm(on));
    if (!on) return;
    // WEIGHT has a table of its own because STROKETYPE, which is no row, stands between it and
    // COLOR in the output.
    WriteRows(rule, attrs, {{u"WEIGHT", cls(0x1B4D, 0x1B54), Form::kReal}});
    if (auto stroke = Class(attrs, cls(0x1B71, 0x1B72)))
        SetAttr(AppendElement(doc, rule, u"STROKETYPE"), u"ClassID", IntForm(static_cast<int32_t>(*stroke)));
    // Both colours use the form that also writes an invalid UID, so a colour the style defines for
    // a rule always has its element.
    WriteRows(rule, attrs,
              {{u"COLOR", cls(0x1B4C, 0x1B53), Form::kColorAlways},
               {u"OVERPRINTSTROKE", cls(0x1B5A, 0x1B5B), Form::kBool},
               {u"TINT", cls(0x1B4E, 0x1B55), Form::kTint},
               {u"GAPCOLOR", cls(0x1B77, 0x1B7B), Form::kColorAlways},
               {u"OVERPRINTGAP", cls(0x1B79, 0x1B7D), Form::kBool},
               {u"GAPTINT", cls(0x1B78, 0x1B7C), Form::kTint},
               {u"WIDTH", cls(0x1B52, 0x1B59), Form::kInt},
               {u"OFFSET", cls(0x1B4F, 0x1B56), Form::kReal},
               {u"LEFTINDENT", cls(0x1B50, 0x1B57), Form::kReal},
               {u"RIGHTINDENT", cls(0x1B51, 0x1B58), Form::kReal}});
}

// Of the nested settings, the line details are written only when keeping lines together is defined
// and on.
void LxExportStylesUtil::WriteKeepOptions(xercesc::DOMElement* style, const host::AttributeSet* attrs)
{
    using namespace lxsx;
    DOMDocument* doc = mDocument.get();
    if (!doc || !style || !attrs) return;
    DOMElement* group = AppendElement(doc, style, u"KEEPOPTIONS");
    if (auto lines = Int(attrs, 0x1B39)) SetAttr(AppendElement(doc, group, u"KEEPWITHNEXT"), u"NumOfLines", IntForm(*lines));
    if (auto together = Bool(attrs, 0x1B40)) {
        SetAttr(AppendElement(doc, group, u"KEEPLINESTOGETHER"), u"IsEnabled", BoolForm(*together));
        if (*together) {
            // ALLLINES and KEEPTOGETHER exclude each other. As soon as 0x1B38 is defined its value
            // is written, and the start and end counts are used only without it.
            if (auto all = Bool(attrs, 0x1B38)) {
                AppendText(doc, AppendElement(doc, group, u"ALLLINES"), BoolForm(*all));
            } else {
                DOMElement* keep = AppendElement(doc, group, u"KEEPTOGETHER");
                if (auto start = Int(attrs, 0x1B3A)) SetAttr(keep, u"Start", IntForm(*start));
                if (auto end = Int(attrs, 0x1B3B)) SetAttr(keep, u"End", IntForm(*end));
            }
        }
    }
    // Stands outside the block above, so it is written whether or not lines are kept together.
    WriteRows(group, attrs, {{u"STARTPARAGRAPH", 0x1B37, Form::kInt}});
}

void LxExportStylesUtil::WriteTabs(xercesc::DOMElement* style, const host::AttributeSet* attrs)
{
    using namespace lxsx;
    DOMDocument* doc = mDocument.get();
    if (!doc || !style || !attrs) return;
    DOMElement* group = AppendElement(doc, style, u"TABS");
    const AttrValue* v = Find(attrs, 0x1B29);
    // A missing attribute, one of another type and an empty table all give the same empty TABS
    // element.
    const host::TabStopTable* tabs = v ? std::get_if<host::TabStopTable>(v) : nullptr;
    if (!tabs) return;
    for (const host::TabStop& tab : *tabs) {
        DOMElement* e = AppendElement(doc, group, u"TAB");
        SetAttr(e, u"alignment", IntForm(tab.alignment));
        SetAttr(e, u"position", RealForm(tab.position));
        SetAttr(e, u"leader", tab.leader);
        // Only alignment 3 has a character to align on. Just the first one is written, and
        // substr(0, 1) on an empty string gives an empty string without throwing.
        if (tab.alignment == 3) SetAttr(e, u"alignon", tab.alignChar.substr(0, 1));
    }
}

void LxExportStylesUtil::WriteHyphenation(xercesc::DOMElement* style, const host::AttributeSet* attrs)
{
    using namespace lxsx;
    DOMDocument* doc = mDocument.get();
    if (!doc || !style || !attrs) return;
    DOMElement* group = AppendElement(doc, style, u"HYPHENATION");
    // HYPHENATE is written as a number and not as a flag, so a value other than 0 and 1 would be
    // kept.
    WriteRows(group, attrs,
              {{u"HYPHENATE", 0x1B1F, Form::kInt},
               {u"WORDATLEAST", 0x1B23, Form::kInt},
               {u"AFTERFIRST", 0x1B21, Form::kInt},
               {u"BEFORELAST", 0x1B20, Form::kInt},
               {u"HYPHENLIMIT", 0x1B14, Form::kInt},
               {u"ZONE", 0x1B25, Form::kReal},
               {u"CAPITALIZEDWORD", 0x1B22, Form::kBool},
               {u"LASTWORD", 0x1B68, Form::kBool},
               {u"ACROSSCOLUMN", 0x1B85, Form::kBool},
               {u"WEIGHT", 0x1B83, Form::kInt}});
}

void LxExportStylesUtil::WriteJustification(xercesc::DOMElement* style, const host::AttributeSet* attrs)
{
    using namespace lxsx;
    DOMDocument* doc = mDocument.get();
    if (!doc || !style || !attrs) return;
    DOMElement* group = AppendElement(doc, style, u"JUSTIFICATION");
    // The attribute classes of one spacing setting, in the order smallest, desired, largest.
    struct Spacing {
        const XMLCh* name;
        uint32_t min, desired, max;
    };
    // The class ids do not rise in this order: for WORDSPACING the smallest value has the highest
    // id, 0x1B2F. Sorting them would swap the values written.
    for (const Spacing& s : {Spacing{u"WORDSPACING", 0x1B2F, 0x1B2D, 0x1B2E},
                             Spacing{u"LETTERSPACING", 0x1B32, 0x1B30, 0x1B31},
                             Spacing{u"GLYPHSPACING", 0x1B35, 0x1B33, 0x1B34}}) {
        DOMElement* e = nullptr;
        const std::pair<const XMLCh*, uint32_t> parts[] = {{u"min", s.min}, {u"desired", s.desired}, {u"max", s.max}};
        for (const auto& [attr, cls] : parts)
            if (auto v = Real(attrs, cls)) {
                // The element is made at the first value found, so a spacing of which nothing is
                // defined leaves none, and one with only a desired value has just that attribute.
                if (!e) e = AppendElement(doc, group, s.name);
                // Stored as a fraction, so a smallest word spacing of 0.8 is written as 80.
                SetAttr(e, attr, PercentForm(*v));
            }
    }
    // The same attribute makes WriteBasicCharFormats write auto as the leading; here its value
    // follows as a percentage, 1.2 as 120.
    WriteRows(group, attrs, {{u"AUTOLEADING", 0x1B1A, Form::kPercent}, {u"SINGLEWORD", 0x1B6B, Form::kInt}});
}

void LxExportStylesUtil::WriteDropCaps(xercesc::DOMElement* style, const host::AttributeSet* attrs)
{
    using namespace lxsx;
    DOMDocument* doc = mDocument.get();
    if (!doc || !style || !attrs) return;
    DOMElement* group = AppendElement(doc, style, u"DROPCAPS");
    // Both counts are independent rows, so a style may have LINES without CHARACTERS.
    WriteRows(group, attrs, {{u"LINES", 0x1B0E, Form::kInt}, {u"CHARACTERS", 0x1B0D, Form::kInt}});
}

void LxExportStylesUtil::WriteSpanColumn(xercesc::DOMElement* style, const host::AttributeSet* attrs)
{
    using namespace lxsx;
    DOMDocument* doc = mDocument.get();
    if (!doc || !style || !attrs) return;
    DOMElement* group = AppendElement(doc, style, u"SPANCOLUMN");
    // The type and the count are whole numbers; the spaces and gutters are written as reals,
    // without conversion.
    WriteRows(group, attrs,
              {{u"SCTYPE", 0x1BBD, Form::kInt},
               {u"SCCOUNT", 0x1BBE, Form::kInt},
               {u"SCSPACEBEFORE", 0x1BC3, Form::kReal},
               {u"SCSPACEAFTER", 0x1BC4, Form::kReal},
               {u"SCINSIDEGUTTER", 0x1BBF, Form::kReal},
               {u"SCOUTSIDEGUTTER", 0x1BC0, Form::kReal}});
}

// ---- Bullets and numbering

void LxExportStylesUtil::WriteListSection(xercesc::DOMElement* style, const host::AttributeSet* attrs, const host::Style* info,
                                          bool hasBasedOn)
{
    using namespace lxsx;
    DOMDocument* doc = mDocument.get();
    // Both elements are made before the list type is known, so each paragraph style has a BULLETS
    // and a NUMBERING, empty if there is nothing to say.
    DOMElement* bullets = AppendElement(doc, style, u"BULLETS");
    DOMElement* numbering = AppendElement(doc, style, u"NUMBERING");
    auto listType = Int(attrs, 0x1A401);
    if (!listType) return;
    // Type 1 fills only the bullets and type 2 only the numbering; the other element stays without
    // `enable`. Type 0 is written out only for a style without a base: both parts are marked as
    // off, and their settings are still written. With a base, type 0 leaves both elements empty.
    if (*listType == 1) {
        SetAttr(bullets, u"enable", L"1");
        WriteBullets(bullets, attrs);
    } else if (*listType == 2) {
        SetAttr(numbering, u"enable", L"1");
        WriteNumbering(numbering, attrs, info);
    } else if (*listType == 0 && !hasBasedOn) {
        SetAttr(bullets, u"enable", L"0");
        SetAttr(numbering, u"enable", L"0");
        WriteBullets(bullets, attrs);
        WriteNumbering(numbering, attrs, info);
    }
}

// Works for an active list and for one that is off, since WriteListSection calls it in both cases
// and sets `enable` itself.
void LxExportStylesUtil::WriteBullets(xercesc::DOMElement* bullets, const host::AttributeSet* attrs)
{
    using namespace lxsx;
    DOMDocument* doc = mDocument.get();
    if (!doc || !bullets || !attrs) return;
    WriteRows(bullets, attrs, {{u"ALIGNMENT", 0x1A421, Form::kInt}});
    if (const AttrValue* v = Find(attrs, 0x1A406))
        if (const auto* bullet = std::get_if<host::BulletChar>(v)) {
            DOMElement* e = AppendElement(doc, bullets, u"BNCHARACTER");
            // For types 0 and 1 the code is a character, written in decimal: the bullet U+2022
            // becomes 8226. A type other than 0, 1 and 2 leaves BNCHARACTER without attribute and
            // text.
            if (bullet->type == 0 || bullet->type == 1) {
                SetAttr(e, u"type", bullet->type == 0 ? L"UNICODE" : L"UNICODEWITHFONT");
                AppendText(doc, e, IntForm(static_cast<int32_t>(bullet->code)));
            } else if (bullet->type == 2) {
                SetAttr(e, u"type", L"GLYPHWITHFONT");
                // The character the glyph stands for in the bullet font's face.
                auto familyUid = Uid(attrs, 0x1A413);
                auto faceName = Text(attrs, 0x1A414);
                const host::FontFamily* family =
                    familyUid && mStylesDb ? mStylesDb->Get<host::FontFamily>(*familyUid) : nullptr;
                // A glyph number means something only within one font, so both the family and the
                // face are needed to turn it into a character. If either is missing, or
                // CharOfGlyph gives 0, the element keeps its type but has no text.
                if (family && faceName) {
                    const host::FontFace* face = host::FontManager::Get().FindFace(family->GetName(), *faceName);
                    if (char32_t c = host::FontManager::Get().CharOfGlyph(face, bullet->code))
                        AppendText(doc, e, IntForm(static_cast<int32_t>(c)));
                }
            }
        }
    // The uid is written even if the style cannot be found; only the name is then missing.
    // WriteNumbering differs and leaves out its BNCHARSTYLE altogether in that case.
    if (auto uid = Uid(attrs, 0x1A41F)) {
        DOMElement* e = AppendElement(doc, bullets, u"BNCHARSTYLE");
        SetAttr(e, u"uid", IntForm(static_cast<int32_t>(*uid)));
        if (const host::Style* s = mStylesDb ? mStylesDb->Get<host::Style>(*uid) : nullptr)
            AppendText(doc, e, s->GetName());
    }
    if (auto face = Text(attrs, 0x1A414)) AppendText(doc, AppendElement(doc, bullets, u"BNFONTSTYLE"), *face);
    // The family and the face are written for every bullet type, not only for the glyph type that
    // uses them above.
    if (auto uid = Uid(attrs, 0x1A413)) {
        DOMElement* e = AppendElement(doc, bullets, u"BNFONTFAMILY");
        SetAttr(e, u"uid", IntForm(static_cast<int32_t>(*uid)));
        if (const host::FontFamily* f = mStylesDb ? mStylesDb->Get<host::FontFamily>(*uid) : nullptr)
            AppendText(doc, e, f->GetName());
    }
    if (auto after = Text(attrs, 0x1A424)) AppendText(doc, AppendElement(doc, bullets, u"BNTEXTAFTER"), *after);
}

// The style itself is passed besides its attributes because the list kind at the end comes from
// its name.
void LxExportStylesUtil::WriteNumbering(xercesc::DOMElement* numbering, const host::AttributeSet* attrs, const host::Style* info)
{
    using namespace lxsx;
    DOMDocument* doc = mDocument.get();
    if (!doc || !numbering || !attrs) return;
    WriteRows(numbering, attrs, {{u"BNLISTLEVEL", 0x1A418, Form::kInt}});
    // The format is stored as a class id. It is written twice, as the number in `uid` and as the
    // code that TernNumberingFormatCode gives for it.
    if (auto format = Class(attrs, 0x1A40B)) {
        DOMElement* e = AppendElement(doc, numbering, u"BNNUMBERINGSTYLE");
        SetAttr(e, u"uid", IntForm(static_cast<int32_t>(*format)));
        AppendText(doc, e, TernNumberingFormatCode(*format));
    }
    if (auto expression = Text(attrs, 0x1A423)) AppendText(doc, AppendElement(doc, numbering, u"BNNUMBER"), *expression);
    if (Int(attrs, 0x1A422)) AppendElement(doc, numbering, u"ALIGNMENT");
    // The name lookup decides about the whole element here, so a character style that is not found
    // leaves no trace in the output.
    if (auto uid = Uid(attrs, 0x1A420))
        if (const host::Style* s = mStylesDb ? mStylesDb->Get<host::Style>(*uid) : nullptr) {
            DOMElement* e = AppendElement(doc, numbering, u"BNCHARSTYLE");
            SetAttr(e, u"uid", IntForm(static_cast<int32_t>(*uid)));
            AppendText(doc, e, s->GetName());
        }
    WriteRows(numbering, attrs,
              {{u"BNCFPREVIOUS", 0x1A419, Form::kBool},
               {u"BNSTARTAT", 0x1A407, Form::kInt},
               {u"BNRESTART", 0x1A41D, Form::kBool}});
    if (Find(attrs, 0x1A41E)) AppendElement(doc, numbering, u"BNRESTARTPOLICY");
    // The list is given by its uid alone, without a name.
    if (auto uid = Uid(attrs, 0x1A417))
        SetAttr(AppendElement(doc, numbering, u"BNLISTSTYLE"), u"uid", IntForm(static_cast<int32_t>(*uid)));
    // Starts empty because AppendListKind adds to the string it is given. A style without a marker
    // gets no BNSTYLEINFOLISTTYPE element.
    std::wstring kind;
    if (AppendListKind(info, kind)) SetAttr(AppendElement(doc, numbering, u"BNSTYLEINFOLISTTYPE"), u"uid", kind);
}

// Derives the list kind from the style's name through TernListStyleMarker. It returns false and
// leaves `text` as it was if there is no style or the name gives no marker.
bool LxExportStylesUtil::AppendListKind(const host::Style* info, std::wstring& text) const
{
    if (!info) return false;
    std::wstring marker = TernListStyleMarker(info->GetName());
    if (marker.empty()) return false;
    text += marker;
    return true;
}
