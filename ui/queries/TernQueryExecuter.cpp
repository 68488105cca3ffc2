/*
 * Runs a stored query and hands what it finds to a listener. Execute has PrepareParameters load
 * the definition and collect the values, adds the front document, the context objects and the
 * pages to one command, sends it, and walks the answer twice: once for the ids, once for the
 * items. The remembered values text links the calls: a confirmed dialog fills it, later runs then
 * skip the dialog, and GetChosenUserId reads it. FillQueriesCombo stands apart and touches none of
 * that state.
 */
#include "TernQueryExecuter.h"

#include "SCQueryCommands.h"
#include "TernCurrentSelection.h"
#include "TernItem.h"
#include "TernLoginData.h"
#include "TernQuery.h"
#include "TernQueryNumbers.h"
#include "TernQuerySorter.h"
#include "TernQueryValuesText.h"
#include "TernSelectionContext.h"
#include "TernServerCall.h"
#include "document/LxDocument.h"

#include <memory>

TernQueryExecuter::TernQueryExecuter(int32_t userId, const TernQueryObjectManager* catalogue)
    : mUserId(userId), mCatalogue(catalogue)
{
}

TernQueryExecuter::~TernQueryExecuter() = default;

bool TernQueryExecuter::PrepareParameters(int32_t queryId, std::vector<std::wstring>& values)
{
    TernQuery query(queryId, mCatalogue);
    mFirstLineIsUser = query.FirstLineIsUserParameter();
    mObjectKind = query.GetObjectKind();
    mUsesSelection = query.UsesSelection();
    // Goes in before any question is asked, so a query without parameters still sends one value.
    values.push_back(querynumbers::IntText(TernLoginData::Instance().GetUserId()));
    bool result = true;
    if (query.HasParameters()) {
        if (!mValuesText.empty()) {
            query.SetParameterValuesText(mValuesText);
        } else {
            query.SetParameterValuesText(mShownText);
            result = query.AskParameters();
            if (result)
                mValuesText = query.GetParameterValuesText();
        }
        query.AppendParameterValues(values);
        // The query ends with this method, so copies are kept for later readers. The list is not
        // emptied here: two runs of a query with three parameters leave six copies.
        for (const auto& parameter : query.GetParameters())
            mParameterCopies.push_back(parameter->Clone());
    }
    return result;
}

int32_t TernQueryExecuter::Execute(int32_t queryId, TernQueryExecuterListener* listener, int32_t page, bool flag,
                                   const std::vector<TernItem*>* items)
{
    SCExecuteQuery command;
    command.SetQueryId(queryId);
    command.SetSlot9();
    command.SetSlot6(page);
    command.SetRowLimit(TernLoginData::Instance().GetQueryLimit());
    command.SetSlot8(flag);
    // Emptied before the parameters are asked for, so a cancelled or failed run leaves no ids of
    // an earlier one behind.
    mMatchingIds.clear();

    std::vector<std::wstring> values;
    if (!PrepareParameters(queryId, values))
        return 0;
    for (const std::wstring& value : values) {
        SDQueryParameter parameter;
        parameter.SetValue(value);
        command.AddParameter(parameter);
    }
    command.SetDocumentId(TernSelectionContext::FrontDocumentId());
    command.SetDocumentNumber(TernSelectionContext::FrontPubInstanceId());

    // An empty list passed in still counts as given: the selection is not used then, and the
    // command gets no selected objects.
    const std::vector<TernItem*>& context = items ? *items : TernCurrentSelection::Instance().GetSelection();
    std::vector<int> ids;
    for (const TernItem* item : context)
        if (item)
            ids.push_back(item->GetId());
    // Null entries were skipped above, so there may be fewer ids than context entries. One id is
    // enough to prove that the context has a front entry, but that entry may itself be null, and
    // the kind sent is then 0.
    if (!ids.empty())
        command.SetSelectedObjects(ids, context.front() ? context.front()->GetKind() : 0);

    LxDocument document;
    if (document.AttachToFrontDocument()) {
        std::vector<LxPage> pages;
        document.GetPagesOfInUseEis(pages);
        if (document.IsReadOnly())
            document.GetPages(pages);
        std::vector<int> pageIds;
        for (const LxPage& p : pages)
            pageIds.push_back(p.GetPageId());
        if (!pageIds.empty())
            command.SetDocumentPages(pageIds);
    }

    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return 0;
    const int32_t total = command.GetTotal();
    for (int i = 0; i < command.GetFoundCount(); ++i) {
        SDObject found;
        if (command.GetFound(i, found))
            mMatchingIds.insert(found.GetInt(0));
    }
    for (int i = 0; i < command.GetObjectCount(); ++i) {
        // The record is deleted at the end of each turn; the reference held on its item is given
        // up separately by Release, after the listener has had its call.
        std::unique_ptr<SOBase> record(command.GetObject(i));
        TernItem* item = record ? record->GetItem() : nullptr;
        if (!item)
            continue;
        if (listener)
            listener->ItemFound(item);
        item->Release();
    }
    if (listener)
        listener->QueryFinished();
    return total;
}

int32_t TernQueryExecuter::GetChosenUserId() const
{
    if (!mFirstLineIsUser || mValuesText.empty())
        return 0;
    const std::vector<std::wstring> values = queryvalues::Split(mValuesText);
    int32_t id = 0;
    return !values.empty() && querynumbers::ReadInt(values.front(), id) ? id : 0;
}

void TernQueryExecuter::FillQueriesCombo(juce::ComboBox& combo, const std::vector<int32_t>& kinds,
                                         std::map<int32_t, TernQueryDefinition>* definitions)
{
    SCGetQueries command;
    command.SetQueryUserId(mUserId);
    command.SetFlag(false);
    for (int32_t kind : kinds)
        command.AddObjectKind(kind);
    // Read before clear, which drops the selection, and set again below once the new items exist.
    const int selected = combo.getSelectedId();
    combo.clear(juce::dontSendNotification);

    TernQuerySorter sorter;
    TernServerCall call;
    if (call.Execute(command, nullptr, ShowErrors::Yes))
        for (int i = 0; i < command.GetQueryCount(); ++i) {
            SDQuery record;
            if (!command.GetQuery(i, record))
                continue;
            sorter.Add(record.GetName(), record.GetQueryId());
            if (definitions)
                (*definitions)[record.GetQueryId()] = TernQueryDefinition(record);
        }
    sorter.Sort();
    for (const auto& [name, id] : sorter.GetQueries())
        if (!name.empty() && id != 0) // a JUCE combo box takes neither
            combo.addItem(juce::String(name.c_str()), id);
    if (selected != 0)
        combo.setSelectedId(selected, juce::dontSendNotification);
}
