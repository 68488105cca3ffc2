// A kind of server object as the query-designer catalogue knows it: its object type
// code, a sub id that separates objects of one kind whose fields differ (function-object
// type, structural configuration, binary file type; 0 for the fixed kinds), a display
// name and its fields by id, owned.
#pragma once

#include "TernCQueryField.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class TernCQueryObject {
public:
    TernCQueryObject(int32_t kind, int32_t subId, std::wstring name);
    ~TernCQueryObject();
    TernCQueryObject(const TernCQueryObject&) = delete;
    TernCQueryObject& operator=(const TernCQueryObject&) = delete;

    int32_t GetKind() const { return mKind; }
    int32_t GetSubId() const { return mSubId; }
    const std::wstring& GetName() const { return mName; }

    // Stores the field under its id, replacing one stored there before.
    void AddField(std::unique_ptr<TernCQueryField> field);
    // The field with that id, or null.
    const TernCQueryField* FindField(int32_t id) const;
    const std::map<int32_t, std::unique_ptr<TernCQueryField>>& GetFields() const { return mFields; }

private:
    int32_t mKind;
    int32_t mSubId;
    std::wstring mName;
    std::map<int32_t, std::unique_ptr<TernCQueryField>> mFields;
};
