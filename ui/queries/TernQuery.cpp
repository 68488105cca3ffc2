/*
 * Turns a stored query's definition into an ordered list of parameter editors, and passes values
 * between those editors and text. Construction does all the loading: a server call fills a
 * command, a reader decodes it, and each declared parameter gets an editor, typed by its catalogue
 * field where one is found. From then on position is what links a value to its editor, so
 * appending values and reading or writing a values text all depend on the order in which the
 * editors were added.
 */
#include "TernQuery.h"

#include "OvMessageBoxes.h"
#include "OvTranslate.h"
#include "SCQueryCommands.h"
#include "TernQueryDefReader.h"
#include "TernQueryNumbers.h"
#include "TernQueryObjectManager.h"
#include "TernQueryPramsDlg.h"
#include "TernQueryValuesText.h"
#include "TernServerCall.h"

#include <cfloat>

TernQuery::TernQuery(int32_t queryId, const TernQueryObjectManager* catalogue)
    : mQueryId(queryId), mCatalogue(catalogue)
{
    // Runs after all members have their initial values, so a failed server call leaves type 0, an
    // empty name and empty lists.
    Load();
}

TernQuery::~TernQuery() = default;

const TernQueryObjectManager& TernQuery::Catalogue()
{
    // A null catalogue is resolved at the first lookup and then kept, so a query that looks up no
    // field during loading does not ask for the shared one.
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
    const TernQueryDefReader definition(command);
    mName = definition.GetName();
    mType = definition.GetType();
    mObjectKind = definition.GetObjectKind();
    mSubId = definition.GetSubId();
    mDirectParameters = definition.GetDirectParameters();
    mLines = definition.GetLines();
    mUsesSelection = definition.UsesSelection();
    // At most one of these two loops has work: the reader fills the direct parameters for type 1
    // only and the declarations for other types only.
    for (const DirectParameter& parameter : mDirectParameters)
        AddDirectParameter(parameter);
    for (const TernQueryDefReader::Declaration& declared : definition.GetDeclarations())
        AddLineParameter(declared);
}

void TernQuery::AddEditor(int32_t valueType, const std::wstring& name, bool flag, const TernCQueryField* field)
{
    std::unique_ptr<TernQueryParameter> editor;
    switch (valueType) {
    case 0: editor = std::make_unique<TernQueryParameterString>(name, flag); break;
    case 1: editor = std::make_unique<TernQueryParameterInteger>(name, flag, 0, 2147483647.0, 1); break;
    case 2: {
        auto choice = std::make_unique<TernQueryParameterChoice>(name, flag);
        // A direct parameter of type 2 can arrive without a field; its editor then has no choices.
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
    // Returning before the push keeps null editors out of mParameters, which the other methods
    // dereference unchecked.
    default: return;
    }
    mParameters.push_back(std::move(editor));
}

void TernQuery::AddDirectParameter(const DirectParameter& parameter)
{
    int32_t type = parameter.type;
    const TernCQueryField* field = nullptr;
    // The field's type overrides the listed one. A parameter listed as type 1 whose field is a
    // choice becomes type 2 and gets a choice editor filled from that field.
    if (parameter.kind != 0) {
        field = Catalogue().FindField(parameter.kind, 0, parameter.fieldId);
        if (field)
            type = field->GetType();
    }
    AddEditor(type, parameter.name, false, field);
}

void TernQuery::AddLineParameter(const TernQueryDefReader::Declaration& declared)
{
    const TernCQueryField* field = Catalogue().FindField(declared.kind, declared.subId, declared.fieldId);
    if (!field)
        return;
    // The two ends of a range share one field, so the suffix tells them apart: "?1" and "?2" on a
    // field named "Date" give "Date (from)" and "Date (to)".
    std::wstring suffix;
    if (declared.end == TernQueryDefReader::RangeEnd::From)
        suffix = L" (" + Translate(L"from") + L")";
    else if (declared.end == TernQueryDefReader::RangeEnd::To)
        suffix = L" (" + Translate(L"to") + L")";
    AddEditor(field->GetType(), field->GetName() + suffix, declared.marker, field);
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
    // The cast yields null both for a field not found and for one that is no choice, so one test
    // covers both. The line's own triple is enough here, as a first line has no earlier line to
    // take a kind or sub id from.
    const auto* field = dynamic_cast<const TernCQueryFieldChoice*>(catalogue.FindField(line.kind, line.subId, line.fieldId));
    return field && field->GetListId() == 9;
}
