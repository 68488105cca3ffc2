/*
 * Routes script reads and writes of properties to provider objects, and helps providers with
 * request values and text attributes. Get and Put wrap a value in a ScriptRequest, and Send passes
 * it to the first provider that lists the object's kind and the property. Providers are created
 * once, on the first Send. Text targets look their story up in the database at each use instead of
 * holding a pointer to it.
 */
#include "app/Scripting.h"

#include "core/InterfacePtr.h"
#include "core/SessionServices.h"
#include "model/AttrReport.h"
#include "model/Story.h"
#include "model/TextCmds.h"

namespace host {

namespace {
const Story* ScriptTargetStory(const UIDRef& story)
{
    return story.db ? story.db->Get<Story>(story.uid) : nullptr;
}
} // namespace

bool ScriptTextTarget::IsValid() const
{
    const Story* s = ScriptTargetStory(story);
    // Subtracting instead of adding start and length avoids overflow, and start is checked first
    // so the difference is not negative. In a story of length 10, start 8 allows length 2 but not
    // 3; start 10 with length 0 is valid.
    return s && start >= 0 && length >= 0 && start <= s->Length() && length <= s->Length() - start;
}

ErrorCode ScriptTextTarget::ApplyAttribute(const PlugInAttr& attr) const
{
    if (!IsValid() || !attr.boss) return kFailure;
    return TextCmds::ApplyAttributes(story, start, length, AttributeSet{{attr.boss->GetClass(), attr}});
}

ScriptObject ScriptObject::Document(Database* db)
{
    return {ScriptObjectKind::kDocument, UIDRef(db, db ? db->GetRootUID() : kInvalidUID), {}};
}

// ---- ScriptRequest

void ScriptRequest::SetValue(ScriptID id, ScriptValue value)
{
    // Overwriting in place keeps each ID unique and in its first position.
    for (auto& [key, v] : mValues)
        if (key == id) {
            v = std::move(value);
            return;
        }
    mValues.emplace_back(id, std::move(value));
}

// The pointer leads into mValues and may dangle once SetValue adds another entry.
const ScriptValue* ScriptRequest::Find(ScriptID id) const
{
    for (const auto& [key, v] : mValues)
        if (key == id) return &v;
    return nullptr;
}

namespace {
// The stored type must match exactly, with no conversion between, say, int32 and bool. A missing
// value and one of another type give the same error, and `out` is then left as it was.
template <class T>
ErrorCode ExtractScriptValue(const ScriptRequest& r, ScriptID id, T& out)
{
    const ScriptValue* v = r.Find(id);
    const T* typed = v ? std::get_if<T>(v) : nullptr;
    if (!typed) return kScriptValueMissingError;
    out = *typed;
    return kSuccess;
}
} // namespace

ErrorCode ScriptRequest::ExtractInt32(ScriptID id, int32_t& out) const { return ExtractScriptValue(*this, id, out); }
ErrorCode ScriptRequest::ExtractBool(ScriptID id, bool& out) const { return ExtractScriptValue(*this, id, out); }
ErrorCode ScriptRequest::ExtractString(ScriptID id, std::wstring& out) const
{
    return ExtractScriptValue(*this, id, out);
}
ErrorCode ScriptRequest::ExtractStream(ScriptID id, ScriptStream& out) const
{
    return ExtractScriptValue(*this, id, out);
}
ErrorCode ScriptRequest::ExtractStringList(ScriptID id, ScriptStringList& out) const
{
    return ExtractScriptValue(*this, id, out);
}

ErrorCode ScriptRequest::ReportError(ErrorCode code, std::wstring message)
{
    mError = code;
    mMessage = std::move(message);
    return code;
}

// ---- TextAttrScriptUtility

TextAttrScriptUtility::TextAttrScriptUtility(const ScriptObject& object, ScriptRequest&)
{
    if (const ScriptTextTarget* t = object.QueryTextTarget()) mTarget = *t;
}

ObjRef<HostObject> TextAttrScriptUtility::QueryAttributeReport(ClassID attrClass) const
{
    if (!mTarget || !mTarget->IsValid()) return {};
    const Story* story = ScriptTargetStory(mTarget->story);
    std::optional<AttrValue> value;
    // A range asks for the attribute over its whole length, a caret for the one at its position. A
    // caret at the story's end has no position to ask about, so the result stays empty.
    if (mTarget->length > 0)
        value = story->AttributeOver(mTarget->start, mTarget->length, attrClass);
    else if (mTarget->start < story->Length())
        value = story->AttributeAt(mTarget->start, attrClass);
    const PlugInAttr* attr = value ? std::get_if<PlugInAttr>(&*value) : nullptr;
    if (!attr || !attr->boss) return {};
    // The interface is queried only as a test; the caller receives the object and queries it
    // again.
    InterfacePtr<IAttrReport> report(attr->boss.get());
    if (!report) return {};
    return attr->boss;
}

// ---- Scripting

void Scripting::LoadProviders()
{
    if (mLoaded) return;
    // Set before any provider is created, so a Send made during creation does not load them again.
    // Provider classes registered later are not picked up.
    mLoaded = true;
    // The extra classes come first and so win over registered services for the same property.
    std::vector<ClassID> classes = mExtra;
    if (SessionServices* services = SessionServices::Get()) {
        std::vector<ClassID> registered = services->ProvidersOf(kScriptProviderService);
        classes.insert(classes.end(), registered.begin(), registered.end());
    }
    for (ClassID cls : classes) {
        ObjRef<HostObject> obj = GetObjectModel().CreateObject(cls);
        InterfacePtr<IScriptProvider> provider(obj.get());
        // Objects without the interface are dropped here, which lets Send use the pointer without
        // a test.
        if (provider) mProviders.push_back(obj);
    }
}

ErrorCode Scripting::Send(const ScriptObject& object, ScriptRequest& request)
{
    LoadProviders();
    for (const ObjRef<HostObject>& obj : mProviders) {
        InterfacePtr<IScriptProvider> provider(obj.get());
        for (const auto& [kind, id] : provider->GetProperties()) {
            if (kind != object.kind || id != request.Property()) continue;
            provider->PreAccessProperty(request.Property(), request, object);
            // The first match decides: its error goes back to the caller and no later provider is
            // tried.
            return provider->AccessProperty(request.Property(), request, object);
        }
    }
    return kScriptPropertyNotSupportedError;
}

ErrorCode Scripting::Get(const ScriptObject& object, ScriptID property, ScriptValue& out)
{
    ScriptRequest request(ScriptAccess::kGet, property);
    ErrorCode err = Send(object, request);
    // A provider can succeed without returning data, and `out` then keeps its old value.
    if (err == kSuccess && !request.ReturnData().empty()) out = request.ReturnData().front().second;
    return err;
}

ErrorCode Scripting::Put(const ScriptObject& object, ScriptID property, ScriptValue value)
{
    ScriptRequest request(ScriptAccess::kPut, property);
    // The new value travels under the property's own ID, which is where a provider has to extract
    // it.
    request.SetValue(property, std::move(value));
    return Send(object, request);
}

} // namespace host
