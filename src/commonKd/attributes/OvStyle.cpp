/*
 * Runs each operation of a formatting level over one owned list of attributes, front to back.
 */
#include "attributes/OvStyle.h"

OvStyle::OvStyle(host::TextWorkspace* context) : mContext(context) {}

OvStyle::~OvStyle()
{
    // The standard does not fix the order in which a vector destroys its elements, so each one is
    // released here explicitly.
    for (auto& attribute : mAttributes) attribute.reset();
}

void OvStyle::ResetAll()
{
    for (auto& attribute : mAttributes) attribute->Reset();
}

bool OvStyle::WriteAll(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    for (auto& attribute : mAttributes) attribute->Write(index, document, parent);
    return true;
}

void OvStyle::SetAttributeSource(const OvAttributeSource& source)
{
    for (auto& attribute : mAttributes) attribute->SetAttributeSource(source);
}

bool OvStyle::SetValue(const std::wstring& keyword, const std::wstring& value)
{
    for (auto& attribute : mAttributes)
        if (keyword == attribute->GetKeyword() && attribute->SetValue(keyword, value)) return true;
    return false;
}

bool OvStyle::ApplyAll(OvAttributeListPtr list)
{
    // When one attribute throws, what earlier ones added stays in the list, and later ones are not
    // reached.
    for (auto& attribute : mAttributes) attribute->Apply(list);
    return true;
}

OvAttributes* OvStyle::FindAttribute(const wchar_t* keyword) const
{
    // A std::wstring must not be built from a null pointer, hence the test.
    const std::wstring wanted = keyword ? keyword : L"";
    for (const auto& attribute : mAttributes)
        if (wanted == attribute->GetKeyword()) return attribute.get();
    return nullptr;
}

void OvStyle::AddAttribute(std::unique_ptr<OvAttributes> attribute)
{
    if (attribute) mAttributes.push_back(std::move(attribute));
}
