/*
 * Drives script property access through a provider registered in the object model, and checks
 * value extraction from requests, text target validity and the lookup of attribute reports. The
 * fixture registers the test classes once per process, adds the provider class to its own
 * Scripting and makes a story of ten characters. Puts and gets travel from Scripting to
 * EchoProvider, which logs to a global list that must be emptied before each test. The report test
 * applies plug-in attributes to that story and asks for the object behind the attribute's class.
 */
#include "app/Scripting.h"
#include "core/InterfacePtr.h"
#include "model/AttrReport.h"
#include "model/Story.h"
#include "model/TextCmds.h"

#include "SessionWithDocument.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace scripting_test {

using host::ScriptCode;
using host::ScriptObject;
using host::ScriptObjectKind;
using host::ScriptValue;

// Nothing here unregisters these IDs, so they must stay distinct from those of other tests in the
// same process.
constexpr host::ClassID kEchoProvider{0xF0E40}, kReportedAttr{0xF0E41}, kUnreportedAttr{0xF0E42};
constexpr host::ImplementationID kEchoProviderImpl{0xF0E43}, kReportImpl{0xF0E44};
// The provider declares kProp and not kOther, which makes kOther the unsupported case.
constexpr host::ScriptID kProp = ScriptCode("Tsp1");
constexpr host::ScriptID kOther = ScriptCode("Tsp2");

// Global because the object model creates the provider, so a test has no pointer through which to
// read a log kept inside it.
std::vector<std::string> gCalls;

// Stores what a put carries under the property; a get returns it. The hook and the access
// are logged in call order.
class EchoProvider : public host::CScriptProvider {
public:
    using CScriptProvider::CScriptProvider;
    // A property is declared together with an object kind. The same ID on a document is therefore
    // unsupported, as a test below checks.
    std::vector<std::pair<ScriptObjectKind, host::ScriptID>> GetProperties() const override
    {
        return {{ScriptObjectKind::kPageItem, kProp}};
    }
    void PreAccessProperty(host::ScriptID, host::ScriptRequest&, const ScriptObject&) override
    {
        gCalls.push_back("pre");
    }
    host::ErrorCode AccessProperty(host::ScriptID id, host::ScriptRequest& r, const ScriptObject& o) override
    {
        gCalls.push_back("access");
        // IDs other than its own go to the base class, after the access has been logged.
        if (id != kProp) return CScriptProvider::AccessProperty(id, r, o);
        if (r.IsPropertyGet()) {
            // Before any put this returns a default-constructed value.
            r.AppendReturnData(id, mStored);
            return host::kSuccess;
        }
        if (!r.IsPropertyPut()) return host::kFailure;
        const ScriptValue* v = r.Find(id);
        // A put that carries nothing under the property gets its own error and leaves the stored
        // value as it was.
        if (!v) return host::kScriptValueMissingError;
        mStored = *v;
        return host::kSuccess;
    }

private:
    // Lives in the provider object, so a put is read back only if the get reaches the same
    // instance.
    ScriptValue mStored;
};

class AttrReportDouble : public host::CPMUnknown<host::IAttrReport> {
public:
    using CPMUnknown::CPMUnknown;
    void AppendDescription(std::wstring& text) const override { text += L"reported"; }
    void AddAdornments(host::AdornmentList*) const override {}
};

template <class Impl, class I>
host::ImplementationEntry ScriptingEntry(host::ImplementationID id)
{
    return {id, [](host::HostObject* b) -> host::IPMUnknown* { return static_cast<I*>(new Impl(b)); },
            [](host::IPMUnknown* p) { delete static_cast<Impl*>(static_cast<I*>(p)); },
            []() -> int32_t { return sizeof(Impl); }, nullptr, host::PluginID()};
}

void RegisterScriptingDoubles()
{
    // The static initialiser runs once per process, so the fixture can call this before every test
    // without registering an ID twice.
    static const bool done = [] {
        host::ObjectModel& om = host::GetObjectModel();
        EXPECT_EQ(om.RegisterImplementation(ScriptingEntry<EchoProvider, host::IScriptProvider>(kEchoProviderImpl)), "");
        EXPECT_EQ(om.RegisterImplementation(ScriptingEntry<AttrReportDouble, host::IAttrReport>(kReportImpl)), "");
        EXPECT_EQ(om.RegisterClass({kEchoProvider, host::ClassID(), {{host::IID_ISCRIPTPROVIDER, kEchoProviderImpl}}}), "");
        EXPECT_EQ(om.RegisterClass({kReportedAttr, host::ClassID(), {{host::IID_IATTRREPORT, kReportImpl}}}), "");
        // A known class without interfaces: its attribute can be applied, but there is no report
        // to find on it.
        EXPECT_EQ(om.RegisterClass({kUnreportedAttr, host::ClassID(), {}}), "");
        return true;
    }();
    (void)done;
}

class HostScriptingTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running without a story.
    void SetUp() override
    {
        RegisterScriptingDoubles();
        gCalls.clear();
        scripting.AddProviderClass(kEchoProvider);
        ASSERT_EQ(host::TextCmds::NewStory(env.db, &storyUid), host::kSuccess);
        story = host::UIDRef(env.db, storyUid);
        ASSERT_EQ(host::TextCmds::InsertText(story, 0, L"0123456789"), host::kSuccess);
    }

    // Declared first, so the session and its document exist before the other members and are
    // destroyed after them.
    terntest::SessionWithDocument env;
    host::Scripting scripting;
    host::UID storyUid = host::kInvalidUID;
    host::UIDRef story;
};

TEST_F(HostScriptingTest, EveryValueTypeIsPutAndReadBackThroughTheProvider)
{
    // EchoProvider ignores which object it is given; the kind, page item, is what matters here.
    const ScriptObject item = ScriptObject::PageItem(host::UIDRef(env.db, 5));
    // One value of each type, with awkward contents: a non-ASCII letter, a negative number, a zero
    // byte and an empty string between two others.
    const std::vector<ScriptValue> values = {ScriptValue(std::wstring(L"t\u00e9xt")), ScriptValue(int32_t(-7)),
                                             ScriptValue(true), ScriptValue(host::ScriptStream{0, 1, 255}),
                                             ScriptValue(host::ScriptStringList{L"a", L"", L"c"})};
    for (const ScriptValue& v : values) {
        SCOPED_TRACE(v.index());
        ASSERT_EQ(scripting.Put(item, kProp, v), host::kSuccess);
        ScriptValue back;
        ASSERT_EQ(scripting.Get(item, kProp, back), host::kSuccess);
        EXPECT_EQ(back, v);
    }
    // The hook runs before every access.
    ASSERT_EQ(gCalls.size(), 4 * values.size());
    // Each of the five values is put once and got once, and both log "pre" then "access", giving 4
    // * 5 = 20 entries. Even indexes hold the hook, odd ones the access.
    for (size_t i = 0; i < gCalls.size(); i += 2) {
        EXPECT_EQ(gCalls[i], "pre");
        EXPECT_EQ(gCalls[i + 1], "access");
    }
}

TEST_F(HostScriptingTest, RequestsNoProviderDeclaresAreNotSupported)
{
    ScriptValue out;
    // Another property, and the provider's property on another kind of object.
    EXPECT_EQ(scripting.Get(ScriptObject::PageItem(host::UIDRef(env.db, 5)), kOther, out),
              host::kScriptPropertyNotSupportedError);
    EXPECT_EQ(scripting.Get(ScriptObject::Document(env.db), kProp, out), host::kScriptPropertyNotSupportedError);
    // Both requests were turned down before a provider was called; not even the hook ran.
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(HostScriptingTest, ExtractionChecksPresenceAndType)
{
    // Built by hand, without Scripting. One request can carry values under several IDs, not just
    // the property it is for.
    host::ScriptRequest r(host::ScriptAccess::kPut, kProp);
    r.SetValue(kProp, int32_t(4));
    r.SetValue(kOther, std::wstring(L"x"));
    int32_t i = 0;
    std::wstring s;
    bool b = false;
    host::ScriptStream stream;
    host::ScriptStringList list;
    EXPECT_EQ(r.ExtractInt32(kProp, i), host::kSuccess);
    EXPECT_EQ(i, 4);
    EXPECT_EQ(r.ExtractString(kOther, s), host::kSuccess);
    EXPECT_EQ(s, L"x");
    // A value of another type counts as missing: kProp is there, but as an integer.
    EXPECT_EQ(r.ExtractString(kProp, s), host::kScriptValueMissingError);
    EXPECT_EQ(r.ExtractBool(kProp, b), host::kScriptValueMissingError);
    EXPECT_EQ(r.ExtractStream(kOther, stream), host::kScriptValueMissingError);
    EXPECT_EQ(r.ExtractStringList(kOther, list), host::kScriptValueMissingError);
    EXPECT_EQ(r.ExtractInt32(ScriptCode("None"), i), host::kScriptValueMissingError);
    // ReportError hands back the code it records, so a caller can report and return in one
    // statement.
    EXPECT_EQ(r.ReportError(host::kScriptWrongValueError, L"bad"), host::kScriptWrongValueError);
    EXPECT_EQ(r.ReportedError(), host::kScriptWrongValueError);
}

TEST_F(HostScriptingTest, TextTargetValidity)
{
    struct Case {
        int32_t start, length;
        // The limit is 11, one more than the ten characters inserted. So 0+11 and the empty range
        // at 11 are valid, while 12+0 and 5+7=12 go one too far.
        bool valid;
    } cases[] = {{0, 0, true}, {2, 3, true}, {0, 11, true}, {11, 0, true}, {-1, 1, false}, {3, -1, false},
                 {12, 0, false}, {5, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.length));
        const ScriptObject text = ScriptObject::Text(story, c.start, c.length);
        EXPECT_EQ(text.QueryTextTarget()->IsValid(), c.valid);
    }
    const host::ScriptTextTarget missing{host::UIDRef(env.db, 9999), 0, 0};
    EXPECT_FALSE(missing.IsValid());
    // An object that is not text gives a null pointer, not an invalid target.
    EXPECT_EQ(ScriptObject::Document(env.db).QueryTextTarget(), nullptr);
}

TEST_F(HostScriptingTest, AttributeReportAtTheTextOfAnAppliedAttribute)
{
    const ScriptObject text = ScriptObject::Text(story, 2, 3);
    const host::ScriptTextTarget* target = text.QueryTextTarget();
    // Covers characters 2 to 4. The unreported attribute goes on character 6, clear of this range.
    ASSERT_EQ(target->ApplyAttribute(host::MakePlugInAttr(kReportedAttr)), host::kSuccess);
    ASSERT_EQ(host::TextCmds::ApplyAttributes(story, 6, 1, {{kUnreportedAttr, host::MakePlugInAttr(kUnreportedAttr)}}),
              host::kSuccess);
    host::ScriptRequest r(host::ScriptAccess::kGet, kProp);
    auto reportAt = [&](int32_t start, int32_t length, host::ClassID cls) {
        return host::TextAttrScriptUtility(ScriptObject::Text(story, start, length), r).QueryAttributeReport(cls);
    };
    host::ObjRef<host::HostObject> report = reportAt(2, 3, kReportedAttr);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetClass(), kReportedAttr);
    EXPECT_TRUE(reportAt(3, 0, kReportedAttr));        // an empty range: the character there
    // Characters 1 to 3: the first of them lacks the attribute, and partial cover is not enough.
    EXPECT_FALSE(reportAt(1, 3, kReportedAttr));       // not over the whole range
    EXPECT_FALSE(reportAt(6, 1, kUnreportedAttr));     // the class has no report
    EXPECT_FALSE(reportAt(2, 30, kReportedAttr));      // invalid target
    const host::TextAttrScriptUtility noText(ScriptObject::Document(env.db), r);
    EXPECT_FALSE(noText.QueryAttributeReport(kReportedAttr));
    // An invalid target applies nothing.
    const host::ScriptTextTarget outside{story, 20, 1};
    EXPECT_NE(outside.ApplyAttribute(host::MakePlugInAttr(kReportedAttr)), host::kSuccess);
}

} // namespace scripting_test
