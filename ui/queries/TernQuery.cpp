#include "TernQuery.h"

#include "OvMessageBoxes.h"
#include "OvTranslate.h"
#include "SCQueryCommands.h"
#include "TernQueryNumbers.h"
#include "TernQueryObjectManager.h"
#include "TernQueryPramsDlg.h"
#include "TernQueryValuesText.h"
#include "TernServerCall.h"

#include <cfloat>

namespace {

// Whether a line value declares a parameter ("?n" or "V?n", n not 0).
bool IsParameter(const std::wstring& value)
{
    int32_t number = 0;
    bool marker = false;
    return queryplaceholders::ParameterNumber(value, number, marker) && number != 0;
}

} // namespace

TernQuery::TernQuery(int32_t queryId, const TernQueryObjectManager* catalogue)
    : mQueryId(queryId), mCatalogue(catalogue)
{
    Load();
}

TernQuery::~TernQuery() = default;

const TernQueryObjectManager& TernQuery::Catalogue()
{
    if (!mCatalogue)
        mCatalogue = &TernQueryObjectManager::Instance();
    return *mCatalogue;
}

void TernQuery::Load()
{
    SCGetQueryDef command;
    command.SetQueryId(mQueryId);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return;
    mName = command.GetQueryName();
    mType = command.GetQueryType();
    if (mType == 1) {
        for (int i = 0; i < command.GetDirectParameterCount(); ++i) {
            SDDirectQueryParameter record;
            if (!command.GetDirectParameter(i, record))
                continue;
            DirectParameter parameter;
            parameter.number = record.GetInt(0);
            parameter.name = record.GetName();
            parameter.type = record.GetParameterType();
            parameter.kind = record.GetObjectKind();
            parameter.fieldId = record.GetFieldId();
            mDirectParameters.push_back(parameter);
            AddDirectParameter(parameter);
        }
        mObjectKind = command.GetObjectKind();
        mSubId = command.GetSubId();
        return;
    }
    int32_t kind = 0, subId = 0;
    for (int i = 0; i < command.GetLineCount(); ++i) {
        SDQueryDefLine record;
        if (!command.GetLine(i, record))
            continue;
        QueryDefLine line;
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
        mLines.push_back(line);
        if (line.kind != 0)
            kind = line.kind;
        if (line.subId != 0)
            subId = line.subId;
        // A line asking both ends of a range names them apart.
        const bool range = IsParameter(line.value) && IsParameter(line.secondValue);
        AddLineParameters(kind, subId, line.fieldId, line.value, range ? L" (" + Translate(L"from") + L")" : L"");
        AddLineParameters(kind, subId, line.fieldId, line.secondValue, range ? L" (" + Translate(L"to") + L")" : L"");
    }
}

void TernQuery::AddEditor(int32_t valueType, const std::wstring& name, bool flag, const TernCQueryField* field)
{
    std::unique_ptr<TernQueryParameter> editor;
    switch (valueType) {
    case 0: editor = std::make_unique<TernQueryParameterString>(name, flag); break;
    case 1: editor = std::make_unique<TernQueryParameterInteger>(name, flag, 0, 2147483647.0, 1); break;
    case 2: {
        auto choice = std::make_unique<TernQueryParameterChoice>(name, flag);
        if (field) {
            std::map<int32_t, std::wstring> choices;
            field->FillChoices(choices);
            for (const auto& [id, text] : choices)
                choice->AddChoice(id, text);
        }
        editor = std::move(choice);
        break;
    }
    case 3: editor = std::make_unique<TernQueryParameterBool>(name, flag); break;
    case 4: editor = std::make_unique<TernQueryParameterDate>(name, flag); break;
    case 5: editor = std::make_unique<TernQueryParameterDouble>(name, flag, 0, DBL_MAX, 0.5); break;
    case 6: editor = std::make_unique<TernQueryParameterColour>(name, flag); break;
    default: return;
    }
    mParameters.push_back(std::move(editor));
}

void TernQuery::AddDirectParameter(const DirectParameter& parameter)
{
    int32_t type = parameter.type;
    const TernCQueryField* field = nullptr;
    if (parameter.kind != 0) {
        field = Catalogue().FindField(parameter.kind, 0, parameter.fieldId);
        if (field)
            type = field->GetType();
    }
    AddEditor(type, parameter.name, false, field);
}

void TernQuery::AddLineParameters(int32_t kind, int32_t subId, int32_t fieldId, const std::wstring& value,
                                  const std::wstring& suffix)
{
    if (value == L"$CS") {
        mUsesSelection = true;
        return;
    }
    int32_t number = 0;
    bool marker = false;
    if (!queryplaceholders::ParameterNumber(value, number, marker) || number == 0)
        return;
    if (!mDeclared.insert(number).second)
        return;
    const TernCQueryField* field = Catalogue().FindField(kind, subId, fieldId);
    if (!field)
        return;
    AddEditor(field->GetType(), field->GetName() + suffix, marker, field);
}

bool TernQuery::HasParameters() const
{
    return mType == 1 ? !mDirectParameters.empty() : !mParameters.empty();
}

void TernQuery::AppendParameterValues(std::vector<std::wstring>& values) const
{
    for (const auto& parameter : mParameters)
        values.push_back(parameter->GetValue());
}

std::wstring TernQuery::GetParameterValuesText() const
{
    std::vector<std::wstring> values;
    AppendParameterValues(values);
    return queryvalues::Join(values);
}

void TernQuery::SetParameterValuesText(const std::wstring& text)
{
    const std::vector<std::wstring> values = queryvalues::Split(text);
    for (size_t i = 0; i < values.size() && i < mParameters.size(); ++i)
        if (!values[i].empty())
            mParameters[i]->SetValue(values[i]);
}

bool TernQuery::AskParameters()
{
    if (mParameters.empty())
        return false;
    TernQueryPramsDlg dialog(mParameters);
    return RunModalDialog(dialog, Translate(L"Query parameters"), false) == 1;
}

bool TernQuery::FirstLineIsUserParameter() const
{
    if (mType == 1 || mLines.empty())
        return false;
    const QueryDefLine& line = mLines.front();
    int32_t number = 0;
    bool marker = false;
    if (!queryplaceholders::ParameterNumber(line.value, number, marker) || number == 0)
        return false;
    const TernQueryObjectManager& catalogue =
        mCatalogue ? *mCatalogue : TernQueryObjectManager::Instance();
    const auto* field = dynamic_cast<const TernCQueryFieldChoice*>(catalogue.FindField(line.kind, line.subId, line.fieldId));
    return field && field->GetListId() == 9;
}
