// Script properties of text: 'Ovav' (the insertion-point attribute's value) and 'Ovtg'
// (the data tag: tag name, node id, object type, object id and "0"). Reads go through the
// host's attribute report at the text, made by the pre-access hook; writes apply a new
// attribute to the text target.
#pragma once

#include "app/Scripting.h"

#include <cstdint>
#include <memory>
#include <string>

class OvLxScriptProvider : public host::CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
    std::vector<std::pair<host::ScriptObjectKind, host::ScriptID>> GetProperties() const override;
    void PreAccessProperty(host::ScriptID property, host::ScriptRequest& request,
                           const host::ScriptObject& object) override;
    host::ErrorCode AccessProperty(host::ScriptID property, host::ScriptRequest& request,
                                   const host::ScriptObject& object) override;

    // The last data tag a write parsed.
    struct ParsedTag {
        std::wstring tagName;
        int32_t nodeId = 0, objectType = 0, objectId = 0, fifth = 0;
    };

private:
    host::ErrorCode ReadInsPoint(host::ScriptRequest& request);
    host::ErrorCode ReadDataTag(host::ScriptRequest& request);
    host::ErrorCode WriteInsPoint(host::ScriptRequest& request, const host::ScriptObject& object);
    host::ErrorCode WriteDataTag(host::ScriptRequest& request, const host::ScriptObject& object);
    // Reads the 'Ovtg' value into mTag: a list of exactly five decimal texts after the tag
    // name. Any other value is reported as kScriptWrongValueError, whose code it returns.
    host::ErrorCode ParseTagList(host::ScriptRequest& request);

    std::unique_ptr<host::TextAttrScriptUtility> mUtility;
    ParsedTag mTag;
};
