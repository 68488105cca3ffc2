// One stored query's definition, loaded by id (SCGetQueryDef) and turned into what the
// client must supply: the parameter editors (one per value to ask), whether the query
// works on the current selection, and the query's name, type, object kind and sub id.
//
// A direct query (type 1) lists its parameters: each gets the editor of its value type,
// or of its catalogue field's type when its kind is not 0 and the catalogue has the
// field (kind, 0, field id). Any other query is a list of lines (kind, sub id, field id,
// value, second value); a line whose kind or sub id is 0 takes those of the last line
// that had one. Each value is a placeholder or not:
//   "$CS"          the current selection (exactly so: "$cs" or "$CS " are plain values);
//   "?n" or "V?n"  parameter n, n one decimal integer with white space around allowed
//                  ("? 7 " is 7, "?-2" is -2); the editor comes from the line's catalogue
//                  field and is named after it, the "V" marker sets its flag. Parameter 0
//                  (the user id, always sent first), a number declared before, a text
//                  that is no number or a field the catalogue lacks give no editor.
// Value types: 0 String, 1 Integer (0 to 2147483647, step 1), 2 Choice (the catalogue
// field's choices), 3 Bool, 4 Date, 5 Double (0 to the largest double, step 0.5),
// 6 Colour; any other code no editor.
//
// A definition that cannot be loaded (the server call reports it) leaves the query
// empty. A query lives for one preparation; it owns its editors. Message thread only.
#pragma once

#include "TernQueryDefReader.h"
#include "TernQueryNumbers.h"
#include "TernQueryParameter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TernQueryObjectManager;

class TernQuery {
public:
    using DirectParameter = TernQueryDefReader::DirectParameter;
    using QueryDefLine = TernQueryDefReader::Line;

    // Loads query `queryId`; catalogue fields are looked up in `catalogue` (the
    // process's one when null, built on first need).
    explicit TernQuery(int32_t queryId, const TernQueryObjectManager* catalogue = nullptr);
    ~TernQuery();
    TernQuery(const TernQuery&) = delete;
    TernQuery& operator=(const TernQuery&) = delete;

    int32_t GetQueryId() const { return mQueryId; }
    int32_t GetType() const { return mType; }
    int32_t GetObjectKind() const { return mObjectKind; }
    int32_t GetSubId() const { return mSubId; }
    const std::wstring& GetName() const { return mName; }
    const std::vector<DirectParameter>& GetDirectParameters() const { return mDirectParameters; }
    const std::vector<QueryDefLine>& GetLines() const { return mLines; }

    // A direct query with at least one listed parameter, or any other with an editor.
    bool HasParameters() const;
    bool UsesSelection() const { return mUsesSelection; }
    const std::vector<std::unique_ptr<TernQueryParameter>>& GetParameters() const { return mParameters; }

    // Appends each editor's value, in order.
    void AppendParameterValues(std::vector<std::wstring>& values) const;
    // The editors' values as a values text (TernQueryValuesText.h).
    std::wstring GetParameterValuesText() const;
    // Gives the values of a values text to the editors in order, until either runs out;
    // empty values leave their editor as it is.
    void SetParameterValuesText(const std::wstring& text);
    // Shows the "Query parameters" dialog on the editors; true when it ended with Ok.
    // False at once when there are no editors.
    bool AskParameters();
    // The first line's value names a parameter (not 0) whose catalogue field, by the
    // line's own triple, is a choice over the user list (9).
    bool FirstLineIsUserParameter() const;

private:
    void Load();
    void AddDirectParameter(const DirectParameter& parameter);
    // An editor for a parameter a line declares, when the catalogue has its field.
    void AddLineParameter(const TernQueryDefReader::Declaration& declared);
    void AddEditor(int32_t valueType, const std::wstring& name, bool flag, const class TernCQueryField* field);
    const TernQueryObjectManager& Catalogue();

    int32_t mQueryId;
    const TernQueryObjectManager* mCatalogue;
    int32_t mType = 0;
    int32_t mObjectKind = 0;
    int32_t mSubId = 0;
    std::wstring mName;
    std::vector<DirectParameter> mDirectParameters;
    std::vector<QueryDefLine> mLines;
    std::vector<std::unique_ptr<TernQueryParameter>> mParameters;
    bool mUsesSelection = false;
};
