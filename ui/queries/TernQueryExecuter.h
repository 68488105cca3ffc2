// Runs stored queries: loads a query's definition (TernQuery), gets its parameter values
// (the remembered ones, or from the user in the "Query parameters" dialog), adds the
// run's context and sends "Execute query" (267); each returned object becomes a
// TernItem handed to a listener. Also fills a combo box with the stored queries of some
// object kinds, sorted by name. Message thread only; both commands block it.
//
// What 267 carries: 0 the query id; 1 and 2 the front document's id and publication
// instance id as the selection observer last recorded them (TernSelectionContext), in
// decimal; 3 the context objects' ids (the selection, or the items given): the bare id
// for one, "(a,b,...)" for more, empty for none, with 4 the first one's kind; 5 the
// pages of the front document whose page EI is in use, then every page when the
// document is read-only (a page may repeat), always "(a,...)", and then 4 is 5; 6 the
// caller's page start (-1: every row); 7 the user's row limit; 8 the caller's flag;
// 9 false; 10 the parameter values: the logged-in user's id first, then the editors'
// values in order. Numbers are written in the "C" locale.
#pragma once

#include "TernQueryDefinition.h"
#include "TernQueryExecuterListener.h"
#include "TernQueryParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TernItem;
class TernQueryObjectManager;

class TernQueryExecuter {
public:
    // `catalogue`: where query definitions look their fields up (the process's when null).
    explicit TernQueryExecuter(int32_t userId, const TernQueryObjectManager* catalogue = nullptr);
    ~TernQueryExecuter();
    TernQueryExecuter(const TernQueryExecuter&) = delete;
    TernQueryExecuter& operator=(const TernQueryExecuter&) = delete;

    // The remembered values text: kept from an earlier run; empty makes the next
    // preparation that needs values ask the user.
    void SetParameterValues(const std::wstring& text) { mValuesText = text; }
    const std::wstring& GetParameterValues() const { return mValuesText; }
    // Values the parameters dialog starts from when it asks (those the query last ran
    // with); they do not stop it from asking.
    void SetShownValues(const std::wstring& text) { mShownText = text; }
    // Of the last prepared query.
    int32_t GetObjectKind() const { return mObjectKind; }
    bool UsesSelection() const { return mUsesSelection; }
    // Copies of the editors of every query prepared, in order.
    const std::vector<std::unique_ptr<TernQueryParameter>>& GetParameters() const { return mParameterCopies; }
    // The object ids of the last run's result.
    const std::set<int32_t>& GetMatchingIds() const { return mMatchingIds; }

    // Appends the values of query `queryId` to `values`: the user id, then the editors'
    // values (remembered, or asked). False when the user cancelled the dialog (nothing
    // is remembered then).
    [[nodiscard]] bool PrepareParameters(int32_t queryId, std::vector<std::wstring>& values);
    // Runs the query; returns the total the server gives, 0 when nothing ran (cancelled,
    // or the command failed: the listener is then not called at all). `items`, when
    // given, replace the selection as the context objects.
    int32_t Execute(int32_t queryId, TernQueryExecuterListener* listener, int32_t page, bool flag,
                    const std::vector<TernItem*>* items = nullptr);
    // With the last prepared query's first line on a user parameter, the first
    // remembered value as an id (0 when it is not one); otherwise 0.
    int32_t GetChosenUserId() const;

    // Refills `combo` with the user's stored queries of `kinds`, sorted by name, item id
    // = query id; the id selected before stays selected (nothing when it is gone), and
    // nobody is told. A failed command leaves it empty. `definitions` gets each query's
    // summary when given.
    void FillQueriesCombo(juce::ComboBox& combo, const std::vector<int32_t>& kinds,
                          std::map<int32_t, TernQueryDefinition>* definitions = nullptr);

private:
    int32_t mUserId;
    const TernQueryObjectManager* mCatalogue;
    std::wstring mValuesText;
    std::wstring mShownText;
    std::set<int32_t> mMatchingIds;
    bool mFirstLineIsUser = false;
    int32_t mObjectKind = 0;
    std::vector<std::unique_ptr<TernQueryParameter>> mParameterCopies;
    bool mUsesSelection = false;
};
