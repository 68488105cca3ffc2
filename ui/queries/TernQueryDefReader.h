// A stored query's definition as the server answers it (SCGetQueryDef), read into plain
// values: name, type, object kind and sub id, the direct parameters of a direct query
// (type 1), and for any other query its lines and the parameters they declare.
//
// The lines are walked in order; a line whose kind or sub id is 0 takes those of the last
// line that had one. Each of a line's two values is "$CS" (the query works on the current
// selection), "?n" / "V?n" (parameter n; see queryplaceholders::ParameterNumber) or a
// plain value. Parameter 0 and a number declared before declare nothing; a line whose two
// values both declare a parameter declares the two ends of a range. Records the answer
// does not hold as records are skipped. No server call and no catalogue: the caller
// resolves each declaration's field.
#pragma once

#include "SCQueryCommands.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class TernQueryDefReader {
public:
    struct DirectParameter {
        int32_t number = 0;
        std::wstring name;
        int32_t type = 0;
        int32_t kind = 0;
        int32_t fieldId = 0;
    };
    struct Line {
        int32_t field0 = 0;
        int32_t field1 = 0;
        std::wstring field2;
        int32_t kind = 0;
        int32_t subId = 0;
        int32_t fieldId = 0;
        int32_t field6 = 0;
        std::wstring value;
        std::wstring secondValue;
        std::wstring field9;
    };
    enum class RangeEnd { Neither, From, To }; // "None" is a macro of the X headers
    // A parameter a line declares, with the catalogue field (kind, sub id, field id) in
    // force on its line.
    struct Declaration {
        int32_t number = 0;
        bool marker = false; // declared with "V?"
        int32_t kind = 0;
        int32_t subId = 0;
        int32_t fieldId = 0;
        RangeEnd end = RangeEnd::Neither;
    };

    explicit TernQueryDefReader(const SCGetQueryDef& answer);

    const std::wstring& GetName() const { return mName; }
    int32_t GetType() const { return mType; }
    // A direct query's from the answer; any other's from its first line.
    int32_t GetObjectKind() const { return mObjectKind; }
    int32_t GetSubId() const { return mSubId; }
    const std::vector<DirectParameter>& GetDirectParameters() const { return mDirectParameters; }
    const std::vector<Line>& GetLines() const { return mLines; }
    // In declaration order; each number once, never 0.
    const std::vector<Declaration>& GetDeclarations() const { return mDeclarations; }
    bool UsesSelection() const { return mUsesSelection; }

private:
    void Declare(int32_t kind, int32_t subId, int32_t fieldId, const std::wstring& value, RangeEnd end);

    std::wstring mName;
    int32_t mType = 0;
    int32_t mObjectKind = 0;
    int32_t mSubId = 0;
    std::vector<DirectParameter> mDirectParameters;
    std::vector<Line> mLines;
    std::vector<Declaration> mDeclarations;
    std::set<int32_t> mDeclared;
    bool mUsesSelection = false;
};
