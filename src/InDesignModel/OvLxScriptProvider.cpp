/*
 * Lets scripts read and write two attributes of text. A read takes two steps: PreAccessProperty
 * builds a utility for the request, then ReadInsPoint or ReadDataTag asks it for the attribute
 * report and releases it after success. A write does without the utility: it takes the value from
 * the request, checks the text target, has ITernTagUtils make the attribute and applies it. The
 * utility and the last parsed tag are members, so calls on one provider object must not overlap.
 */
#include "OvLxScriptProvider.h"

#include "document/IOvLxDataTagTextAttr.h"
#include "document/ITernInsPointDataAttr.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "document/TernQueryTagUtils.h"
#include "TernScriptAccessGuard.h"

#include "core/InterfacePtr.h"
#include "OvUTF8Conv.h"

#include <charconv>
#include <string>

namespace {

constexpr host::ScriptID kTextPropOvav = host::ScriptCode("Ovav");
constexpr host::ScriptID kTextPropOvtg = host::ScriptCode("Ovtg");

// A decimal int32 (optional sign); false for anything else.
bool ParseScriptTagNumber(const std::wstring& text, int32_t& out)
{
    std::string narrow;
    for (wchar_t c : text) {
        // Must come before the cast, which would cut a wide character down to its low byte: U+0131
        // would turn into 0x31, the digit 1.
        if (c > 0x7F) return false;
        narrow.push_back(static_cast<char>(c));
    }
    const char* first = narrow.data();
    const char* last = first + narrow.size();
    // std::from_chars accepts a leading minus but no plus, so one plus is skipped here: "+12"
    // gives 12, while "++12" fails.
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, out);
    // All of the text must be used up, so "12a" fails although 12 has by then been stored in
    // `out`; use `out` only after true. "2147483648" fails through `ec` as out of range, and an
    // empty text or a lone "+" leaves nothing to parse.
    return ec == std::errc() && end == last && first != last;
}

// The text target of a write: kSuccess, or 30614 without one, 30615 when not valid.
host::ErrorCode UsableTextTarget(const host::ScriptObject& object, const host::ScriptTextTarget*& target)
{
    // Set before the checks, so after any code other than kSuccess the caller may hold a null or
    // invalid target and must not use it.
    target = object.QueryTextTarget();
    if (!target) return host::kScriptNoTextTargetError;
    if (!target->IsValid()) return host::kScriptInvalidTextTargetError;
    return host::kSuccess;
}

} // namespace

std::vector<std::pair<host::ScriptObjectKind, host::ScriptID>> OvLxScriptProvider::GetProperties() const
{
    return {{host::ScriptObjectKind::kText, kTextPropOvav}, {host::ScriptObjectKind::kText, kTextPropOvtg}};
}

void OvLxScriptProvider::PreAccessProperty(host::ScriptID, host::ScriptRequest& request,
                                           const host::ScriptObject& object)
{
    try {
        mUtility = std::make_unique<host::TextAttrScriptUtility>(object, request);
    } catch (const std::exception& e) {
        // When the constructor throws, the member still holds the utility of an earlier request;
        // dropping it keeps the following read from answering with that one's text. The hook
        // returns nothing, so the script learns of the failure only through the error of the read.
        mUtility.reset();
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << "OvLxScriptProvider: pre-access failed: " << Utf8ToWide(e.what());
    }
}

host::ErrorCode OvLxScriptProvider::AccessProperty(host::ScriptID property, host::ScriptRequest& request,
                                                   const host::ScriptObject& object)
{
    if (property != kTextPropOvav && property != kTextPropOvtg)
        return CScriptProvider::AccessProperty(property, request, object);
    return TernGuardedScriptAccess("OvLxScriptProvider", [&]() -> host::ErrorCode {
        // With only two ids let through above, "not 'Ovav'" means 'Ovtg'; a third id would need
        // these choices rewritten.
        if (request.IsPropertyGet()) return property == kTextPropOvav ? ReadInsPoint(request) : ReadDataTag(request);
        if (request.IsPropertyPut())
            return property == kTextPropOvav ? WriteInsPoint(request, object) : WriteDataTag(request, object);
        return host::kFailure;
    });
}

host::ErrorCode OvLxScriptProvider::ReadInsPoint(host::ScriptRequest& request)
{
    // Without a utility the report stays an empty reference, and the test of `attr` below is where
    // the read is turned down.
    host::ObjRef<host::HostObject> report =
        mUtility ? mUtility->QueryAttributeReport(tern::kTernInsPointAttrBoss) : host::ObjRef<host::HostObject>();
    host::InterfacePtr<ITernInsPointDataAttr> attr(report.get());
    if (!attr) return host::kScriptNoTextTargetError;
    request.AppendReturnData(kTextPropOvav, attr->GetInsPoint());
    // One utility serves one successful read; the next read needs PreAccessProperty to run again
    // first.
    mUtility.reset();
    return host::kSuccess;
}

host::ErrorCode OvLxScriptProvider::ReadDataTag(host::ScriptRequest& request)
{
    host::ObjRef<host::HostObject> report =
        mUtility ? mUtility->QueryAttributeReport(tern::kOvLxDataTagTextAttrBoss) : host::ObjRef<host::HostObject>();
    host::InterfacePtr<IOvLxDataTagTextAttr> tag(report.get());
    if (!tag) return host::kScriptNoTextTargetError;
    // The numbers go out as decimal text, in the shape ParseTagList takes, so a list that was read
    // can be written back: tag "Title", node 12, type 3 and object 40 give "Title", "12", "3",
    // "40", "0".
    request.AppendReturnData(kTextPropOvtg,
                             host::ScriptStringList{tag->GetTagName(), std::to_wstring(tag->GetNodeId()),
                                                    std::to_wstring(tag->GetObjectType()),
                                                    std::to_wstring(tag->GetObjectId()), L"0"});
    mUtility.reset();
    return host::kSuccess;
}

host::ErrorCode OvLxScriptProvider::WriteInsPoint(host::ScriptRequest& request, const host::ScriptObject& object)
{
    int32_t value = 0;
    if (request.ExtractInt32(kTextPropOvav, value) != host::kSuccess) return host::kFailure;
    const host::ScriptTextTarget* target = nullptr;
    if (host::ErrorCode err = UsableTextTarget(object, target); err != host::kSuccess) return err;
    host::InterfacePtr<ITernTagUtils> utils = TernQueryTagUtils();
    // Missing utils give an empty attribute, so the one test of `boss` covers that case and a
    // creation that yielded nothing.
    host::PlugInAttr attr = utils ? utils->CreateInsPointAttr(value) : host::PlugInAttr();
    if (!attr.boss) return host::kFailure;
    return target->ApplyAttribute(attr);
}

host::ErrorCode OvLxScriptProvider::ParseTagList(host::ScriptRequest& request)
{
    host::ScriptStringList list;
    ParsedTag tag;
    // The size test has to stand before the parsing: the chain stops at the first failure, so a
    // shorter list is never indexed beyond its end.
    if (request.ExtractStringList(kTextPropOvtg, list) != host::kSuccess || list.size() != 5 ||
        !ParseScriptTagNumber(list[1], tag.nodeId) || !ParseScriptTagNumber(list[2], tag.objectType) ||
        !ParseScriptTagNumber(list[3], tag.objectId) || !ParseScriptTagNumber(list[4], tag.fifth))
        return request.ReportError(host::kScriptWrongValueError,
                                   L"Expected a list of five: tag name, node id, object type, object id, 0");
    tag.tagName = list[0];
    // Parsing fills a local tag first, so a list refused halfway leaves the previous mTag whole.
    mTag = tag;
    return host::kSuccess;
}

host::ErrorCode OvLxScriptProvider::WriteDataTag(host::ScriptRequest& request, const host::ScriptObject& object)
{
    // The value is checked before the target, so a bad list is reported even when there is no text
    // to write to, and mTag is already replaced when the target is refused.
    if (host::ErrorCode err = ParseTagList(request); err != host::kSuccess) return err;
    const host::ScriptTextTarget* target = nullptr;
    if (host::ErrorCode err = UsableTextTarget(object, target); err != host::kSuccess) return err;
    host::InterfacePtr<ITernTagUtils> utils = TernQueryTagUtils();
    // The fifth number had to parse, but it is not part of the attribute.
    host::PlugInAttr attr =
        utils ? utils->CreateDataTagAttr(mTag.tagName, mTag.nodeId, mTag.objectType, mTag.objectId) : host::PlugInAttr();
    if (!attr.boss) return host::kFailure;
    return target->ApplyAttribute(attr);
}

TERN_REGISTER_IMPLEMENTATION(OvLxScriptProvider, host::IScriptProvider, tern::kOvLxScriptProviderImpl);
