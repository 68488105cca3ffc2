/*
 * Puts an optional name attribute in front of the base style's attribute list. The overrides deal
 * with the name first and then go on to the base class, except that SetValue and FindAttribute
 * stop at the name when the keyword is its own. SetValue only stores a style name; ApplyStyleName
 * later looks it up and applies it to a range of the story.
 */
#include "attributes/OvNamedStyle.h"

#include "TernLog/TernLog.h"

#include "model/TextCmds.h"

OvNamedStyle::OvNamedStyle(host::TextWorkspace* context, Level level) : OvStyle(context), mLevel(level) {}

OvNamedStyle::~OvNamedStyle()
{
    mName.reset();
}

void OvNamedStyle::ResetAll()
{
    if (mName) mName->Reset();
    OvStyle::ResetAll();
}

bool OvNamedStyle::WriteAll(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    const bool nameWritten = mName && mName->Write(index, document, parent);
    // The list is reset after a name was written and before its attributes are. The base version
    // is called by name because the override would also reset the name just written.
    if (nameWritten) OvStyle::ResetAll();
    OvStyle::WriteAll(index, document, parent);
    // The paragraph level alone reports whether its name was written.
    return mLevel == Level::kParagraph ? nameWritten : true;
}

void OvNamedStyle::SetAttributeSource(const OvAttributeSource& source)
{
    if (mName) mName->SetAttributeSource(source);
    OvStyle::SetAttributeSource(source);
}

bool OvNamedStyle::SetValue(const std::wstring& keyword, const std::wstring& value)
{
    if (mName && keyword == mName->GetKeyword()) return mName->SetValue(keyword, value);
    return OvStyle::SetValue(keyword, value);
}

bool OvNamedStyle::ApplyAll(OvAttributeListPtr list)
{
    // The pointer is copied here because the next line moves it away; the result for the name is
    // not used.
    if (mName) mName->Apply(list);
    return OvStyle::ApplyAll(std::move(list));
}

OvAttributes* OvNamedStyle::FindAttribute(const wchar_t* keyword) const
{
    // A null keyword is compared as an empty text, since a std::wstring must not be built from
    // null.
    if (mName && std::wstring(keyword ? keyword : L"") == mName->GetKeyword()) return mName.get();
    return OvStyle::FindAttribute(keyword);
}

void OvNamedStyle::ApplyStyleName(int32_t start, int32_t length)
{
    if (mLevel == Level::kCustomMarker || !mName || !mName->IsPending()) return;
    const OvAttributeSource& source = mName->GetAttributeSourceRef();
    if (!source || !source->GetStory()) return;
    const host::UIDRef& story = source->GetRef();
    const bool paragraph = mLevel == Level::kParagraph;
    // The story's own document: a style UID never crosses documents.
    const host::UID style = host::TextModel::FindStyleByName(story.db, mName->GetLastValue(), paragraph);
    // A name the document does not know is passed over silently, while a failing command is
    // logged.
    if (style == host::kInvalidUID) return;
    if (host::TextCmds::ApplyStyle(story, start, length, style, paragraph, true) != host::kSuccess)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Style " << mName->GetLastValue() << L" not applied";
}
