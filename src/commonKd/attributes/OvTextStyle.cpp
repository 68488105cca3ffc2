#include "attributes/OvTextStyle.h"

OvTextStyle::OvTextStyle(host::TextWorkspace* context)
    : mParagraph(std::make_unique<OvParaStyle>(context)),
      mCharacter(std::make_unique<OvCharStyle>(mFonts, context)),
      mCustomMarker(std::make_unique<OvCPICharStyle>(context)),
      mTable(context),
      mCell(context)
{
}

OvTextStyle::OvTextStyle(host::TextWorkspace* context, std::unique_ptr<OvNamedStyle> paragraph,
                         std::unique_ptr<OvNamedStyle> character, std::unique_ptr<OvNamedStyle> customMarker)
    : mParagraph(std::move(paragraph)),
      mCharacter(std::move(character)),
      mCustomMarker(std::move(customMarker)),
      mTable(context),
      mCell(context)
{
    SetContextObject(context);
}

OvTextStyle::~OvTextStyle()
{
    mFonts.clear();
    // The levels go in reverse order: cell, table (members), then these.
}

void OvTextStyle::SetContextObject(host::TextWorkspace* context)
{
    mCharacter->SetContextObject(context);
    mCustomMarker->SetContextObject(context);
    mParagraph->SetContextObject(context);
    mTable.SetContextObject(context);
    mCell.SetContextObject(context);
}

void OvTextStyle::SetInstructionSink(OvInstructionSink* sink)
{
    mSink = sink;
    mCharacter->SetInstructionSink(sink);
    mCustomMarker->SetInstructionSink(sink);
    mParagraph->SetInstructionSink(sink);
    mTable.SetInstructionSink(sink);
    mCell.SetInstructionSink(sink);
}

void OvTextStyle::ResetAll()
{
    mParagraph->ResetAll();
    mCharacter->ResetAll();
    mTable.ResetAll();
    mCell.ResetAll();
    mCustomMarker->ResetAll();
}

bool OvTextStyle::WriteParagraph(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    if (mParagraph->WriteAll(index, document, parent)) mCharacter->ResetAll();
    return true;
}

bool OvTextStyle::WriteCharacter(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    return mCharacter->WriteAll(index, document, parent);
}

bool OvTextStyle::WriteCPI(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    return mCustomMarker->WriteAll(index, document, parent);
}

bool OvTextStyle::WriteTable(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    const bool result = mTable.WriteTable(table, document, parent);
    (void)OvAppendInstruction(document, parent, L"TATTR", L"off:table", mSink); // constant data: always carried
    return result;
}

bool OvTextStyle::WriteCell(const host::UIDRef& table, const host::GridAddress& cell, xercesc::DOMDocument* document,
                            xercesc::DOMNode* parent)
{
    const bool result = mCell.WriteCell(table, cell, document, parent);
    (void)OvAppendInstruction(document, parent, L"TATTR", L"off:cell", mSink); // constant data: always carried
    return result;
}

void OvTextStyle::SetAttributeSource(const OvAttributeSource& source)
{
    mCharacter->SetAttributeSource(source);
    mParagraph->SetAttributeSource(source);
    mCustomMarker->SetAttributeSource(source);
    mTable.SetAttributeSource(source);
    mCell.SetAttributeSource(source);
}

bool OvTextStyle::SetValue(const std::wstring& keyword, const std::wstring& value)
{
    return mParagraph->SetValue(keyword, value) || mCharacter->SetValue(keyword, value) ||
           mCustomMarker->SetValue(keyword, value) || mTable.SetValue(keyword, value) || mCell.SetValue(keyword, value);
}

void OvTextStyle::ApplyParaStyleName(int32_t start, int32_t length)
{
    mParagraph->ApplyStyleName(start, length);
}

void OvTextStyle::ApplyCharStyleName(int32_t start, int32_t length)
{
    mCharacter->ApplyStyleName(start, length);
}

void OvTextStyle::ApplyCPIStyleName(int32_t start, int32_t length)
{
    mCustomMarker->ApplyStyleName(start, length);
}

bool OvTextStyle::ApplyCharacter(OvAttributeListPtr list)
{
    mCharacter->ApplyAll(std::move(list));
    return true;
}

bool OvTextStyle::ApplyParagraph(OvAttributeListPtr list)
{
    mParagraph->ApplyAll(std::move(list));
    return true;
}

bool OvTextStyle::ApplyTable(const host::UIDRef& table)
{
    mTable.ApplyTable(table);
    return true;
}

bool OvTextStyle::ApplyCell(const host::UIDRef& table, int32_t row, int32_t column)
{
    mCell.ApplyCell(table, row, column);
    return true;
}

void OvTextStyle::AddUsedFont(const std::wstring& family, const std::wstring& face, const std::wstring& postScriptName)
{
    mFonts.push_back(std::make_unique<OvFontUsed>(family, face, postScriptName));
}
