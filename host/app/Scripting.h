// Scripting without a script language: typed property requests on script objects
// (application, document, page, page item, text), answered by the script providers that
// plug-ins register. A provider is a plug-in class serving kScriptProviderService with an
// IScriptProvider implementation; it declares the properties it answers per object kind.
// Main thread only.
#pragma once

#include "core/ObjectModel.h"
#include "model/TextAttributes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace host {

// A property ID: four characters, the first in the highest byte.
using ScriptID = uint32_t;
constexpr ScriptID ScriptCode(const char (&c)[5])
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(c[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c[2])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(c[3]));
}

constexpr InterfaceID IID_ISCRIPTPROVIDER{0x7C40};
// The script object's text target.
constexpr InterfaceID IID_ISCRIPTTEXTTARGET{631};
constexpr ServiceID kScriptProviderService{0x7C41};
// The host's provider of kScriptProviderService for plug-in classes.
constexpr ImplementationID kScriptProviderServiceImpl{0x7C42};

// Scripting errors.
constexpr ErrorCode kScriptNoTextTargetError = 30614;   // no usable text target, or attribute absent
constexpr ErrorCode kScriptInvalidTextTargetError = 30615;
constexpr ErrorCode kScriptWrongValueError = 30477;
constexpr ErrorCode kScriptPropertyNotSupportedError = 30400; // no provider answers the property
constexpr ErrorCode kScriptValueMissingError = 30401;          // a put without a value of that type

using ScriptStream = std::vector<uint8_t>;
using ScriptStringList = std::vector<std::wstring>;
using ScriptValue = std::variant<std::monostate, std::wstring, int32_t, bool, ScriptStream, ScriptStringList>;

enum class ScriptObjectKind { kApplication, kDocument, kPage, kPageItem, kText };

// A text target: a range of a story.
struct TextTarget {
    UIDRef story;
    int32_t start = 0;
    int32_t length = 0;
    // The story exists and the range lies inside its text.
    bool IsValid() const;
    // Applies the plug-in attribute over the range (one undoable command).
    [[nodiscard]] ErrorCode ApplyAttribute(const PlugInAttr& attr) const;
};

// What a request is about. `ref` is the document (its root), page, page item or, for text,
// the story; a text object carries its text target.
struct ScriptObject {
    ScriptObjectKind kind = ScriptObjectKind::kApplication;
    UIDRef ref;
    std::optional<TextTarget> text;

    static ScriptObject Application() { return {}; }
    static ScriptObject Document(Database* db);
    static ScriptObject Page(const UIDRef& page) { return {ScriptObjectKind::kPage, page, {}}; }
    static ScriptObject PageItem(const UIDRef& item) { return {ScriptObjectKind::kPageItem, item, {}}; }
    static ScriptObject Text(const UIDRef& story, int32_t start, int32_t length)
    {
        return {ScriptObjectKind::kText, story, TextTarget{story, start, length}};
    }
    // The text target; null when the object has none.
    const TextTarget* QueryTextTarget() const { return text ? &*text : nullptr; }
};

enum class ScriptAccess { kGet, kPut, kOther };

// One property request: a get, or a put carrying values (the property's own and possibly
// others of the same request), and the return data a get appends.
class ScriptRequest {
public:
    ScriptRequest(ScriptAccess access, ScriptID property) : mAccess(access), mProperty(property) {}

    ScriptAccess Access() const { return mAccess; }
    bool IsPropertyGet() const { return mAccess == ScriptAccess::kGet; }
    bool IsPropertyPut() const { return mAccess == ScriptAccess::kPut; }
    ScriptID Property() const { return mProperty; }

    // Values of a put.
    void SetValue(ScriptID id, ScriptValue value);
    bool HasValue(ScriptID id) const { return Find(id) != nullptr; }
    // kSuccess with the value; kScriptValueMissingError when the request has no value of
    // that type for `id`.
    [[nodiscard]] ErrorCode ExtractInt32(ScriptID id, int32_t& out) const;
    [[nodiscard]] ErrorCode ExtractBool(ScriptID id, bool& out) const;
    [[nodiscard]] ErrorCode ExtractString(ScriptID id, std::wstring& out) const;
    [[nodiscard]] ErrorCode ExtractStream(ScriptID id, ScriptStream& out) const;
    [[nodiscard]] ErrorCode ExtractStringList(ScriptID id, ScriptStringList& out) const;
    // The raw value; null when absent.
    const ScriptValue* Find(ScriptID id) const;

    // Return data of a get.
    void AppendReturnData(ScriptID id, ScriptValue value) { mReturn.emplace_back(id, std::move(value)); }
    const std::vector<std::pair<ScriptID, ScriptValue>>& ReturnData() const { return mReturn; }

    // An error reported to the script utilities; returns `code`.
    ErrorCode ReportError(ErrorCode code, std::wstring message = {});
    ErrorCode ReportedError() const { return mError; }
    const std::wstring& ReportedMessage() const { return mMessage; }

private:
    ScriptAccess mAccess;
    ScriptID mProperty;
    std::vector<std::pair<ScriptID, ScriptValue>> mValues;
    std::vector<std::pair<ScriptID, ScriptValue>> mReturn;
    ErrorCode mError = kSuccess;
    std::wstring mMessage;
};

class IScriptProvider : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISCRIPTPROVIDER;
    // The properties the provider answers, with the kind of object each appears on.
    virtual std::vector<std::pair<ScriptObjectKind, ScriptID>> GetProperties() const = 0;
    // Called before every AccessProperty.
    virtual void PreAccessProperty(ScriptID property, ScriptRequest& request, const ScriptObject& object) = 0;
    virtual ErrorCode AccessProperty(ScriptID property, ScriptRequest& request, const ScriptObject& object) = 0;
};

// Base of providers: the hook does nothing, an unknown property is not supported.
class CScriptProvider : public CPMUnknown<IScriptProvider> {
public:
    using CPMUnknown::CPMUnknown;
    void PreAccessProperty(ScriptID, ScriptRequest&, const ScriptObject&) override {}
    ErrorCode AccessProperty(ScriptID, ScriptRequest&, const ScriptObject&) override
    {
        return kScriptPropertyNotSupportedError;
    }
};

// The attribute report of a plug-in attribute class at a text: the attribute object in
// force over the text target (at its first character when the range is empty), when its
// class carries an attribute report.
class TextAttrScriptUtility {
public:
    TextAttrScriptUtility(const ScriptObject& object, ScriptRequest& request);
    // Null when the object has no valid text target or the text has no such attribute.
    ObjRef<HostObject> QueryAttributeReport(ClassID attrClass) const;

private:
    std::optional<TextTarget> mTarget;
};

// Sends requests to the providers of the running session's services. Providers are made
// on first use and kept while this object lives.
class Scripting {
public:
    Scripting() = default;
    Scripting(const Scripting&) = delete;
    Scripting& operator=(const Scripting&) = delete;

    // A provider class that is not registered as a service (a plug-in registered in the
    // process itself); asked before the service providers.
    void AddProviderClass(ClassID cls) { mExtra.push_back(cls); }

    // The pre-access hook, then the property access, of the provider declaring the
    // property on the object's kind; kScriptPropertyNotSupportedError when none does.
    [[nodiscard]] ErrorCode Send(const ScriptObject& object, ScriptRequest& request);
    // A get: the first return value goes to `out`.
    [[nodiscard]] ErrorCode Get(const ScriptObject& object, ScriptID property, ScriptValue& out);
    // A put of one value.
    [[nodiscard]] ErrorCode Put(const ScriptObject& object, ScriptID property, ScriptValue value);

private:
    void LoadProviders();

    std::vector<ClassID> mExtra;
    bool mLoaded = false;
    std::vector<ObjRef<HostObject>> mProviders;
};

} // namespace host
