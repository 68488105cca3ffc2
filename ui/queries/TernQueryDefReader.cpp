/*
 * Decodes the server's answer about a query into plain records and a list of the parameters to ask
 * for. A direct query copies its listed parameters and stops there; any other is read line by
 * line, and both values of each line pass through Declare. The constructor does all of it, so the
 * result is complete once the object exists.
 */
#include "TernQueryDefReader.h"

#include "TernQueryNumbers.h"


namespace {

// Whether a line value declares a parameter ("?n" or "V?n", n not 0).
bool IsParameter(const std::wstring& value)
{
    int32_t number = 0;
    bool marker = false;
    return queryplaceholders::ParameterNumber(value, number, marker) && number != 0;
}

} // namespace

TernQueryDefReader::TernQueryDefReader(const SCGetQueryDef& answer)
    : mName(answer.GetQueryName()), mType(answer.GetQueryType())
{
    if (mType == 1) {
        for (int i = 0; i < answer.GetDirectParameterCount(); ++i) {
            SDDirectQueryParameter record;
            // A record that cannot be read is skipped, so the list may be shorter than the count.
            if (!answer.GetDirectParameter(i, record))
                continue;
            DirectParameter parameter;
            parameter.number = record.GetInt(0);
            parameter.name = record.GetName();
            parameter.type = record.GetParameterType();
            parameter.kind = record.GetObjectKind();
            parameter.fieldId = record.GetFieldId();
            mDirectParameters.push_back(std::move(parameter));
        }
        mObjectKind = answer.GetObjectKind();
        mSubId = answer.GetSubId();
        return;
    }
    // Carried from line to line for the declarations only; mLines keeps the raw zeros. Lines of
    // kind 5, 0 and 6 declare under 5, 5 and 6.
    int32_t kind = 0, subId = 0;
    for (int i = 0; i < answer.GetLineCount(); ++i) {
        SDQueryDefLine record;
        if (!answer.GetLine(i, record))
            continue;
        Line line;
        line.field0 = record.GetInt(0);
        line.field1 = record.GetInt(1);
        line.field2 = record.GetString(2);
        line.kind = record.GetObjectKind();
        line.subId = record.GetSubId();
        line.fieldId = record.GetFieldId();
        line.field6 = record.GetInt(6);
        line.value = record.GetValue1();
        line.secondValue = record.GetValue2();
        line.field9 = record.GetString(9);
        if (mLines.empty()) {
            mObjectKind = line.kind;
            mSubId = line.subId;
        }
        if (line.kind != 0)
            kind = line.kind;
        if (line.subId != 0)
            subId = line.subId;
        // Only two parameters make a range: "?1" with "?2" does, "?1" with "5" does not.
        const bool range = IsParameter(line.value) && IsParameter(line.secondValue);
        Declare(kind, subId, line.fieldId, line.value, range ? RangeEnd::From : RangeEnd::Neither);
        Declare(kind, subId, line.fieldId, line.secondValue, range ? RangeEnd::To : RangeEnd::Neither);
        // Moved last, because the calls above still read the line's values.
        mLines.push_back(std::move(line));
    }
}

void TernQueryDefReader::Declare(int32_t kind, int32_t subId, int32_t fieldId, const std::wstring& value,
                                 RangeEnd end)
{
    if (value == L"$CS") {
        mUsesSelection = true;
        return;
    }
    Declaration declaration{0, false, kind, subId, fieldId, end};
    if (!queryplaceholders::ParameterNumber(value, declaration.number, declaration.marker) ||
        declaration.number == 0)
        return;
    // The first declaration of a number wins: "?3" on two lines gives one entry, with the first
    // line's field.
    if (mDeclared.insert(declaration.number).second)
        mDeclarations.push_back(declaration);
}
