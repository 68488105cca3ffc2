// TernCore's script providers, driven through the host's scripting requests.
#include "CoreUtilityFixture.h"
#include "ITernIDCommandsDataManager.h"
#include "ITernLoginData.h"
#include "document/LxPageItem.h"
#include "document/OvKdItemData.h"
#include "SessionWithDocument.h"
#include "TernDPlaceProcessor.h"
#include "TernIDs.h"
#include "TernScriptAccessGuard.h"

#include "app/Scripting.h"
#include "core/DatabaseTransaction.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace scriptproviderstest {

using host::ScriptCode;
using host::ScriptObject;
using host::ScriptValue;

// Drives the script providers the way the host does: get and put requests go through
// host::Scripting to a page item, a page, a document, a piece of text and the application. Where a
// value also lives in a record, the tests look at that record directly, so a provider that only
// echoed what it was sent would fail. The fixture builds a new session with one document per test,
// adds a rectangle and a text frame with a ten-digit story, and registers the six classes listed
// here before a request is sent. The last test covers the exception guard and needs no session.
const host::ClassID kProviderClasses[] = {tern::kTernAppScriptProviderBoss,    tern::kTernDocScriptProviderBoss,
                                          tern::kTernPageScriptProviderBoss,   tern::kOvLxImgTagScriptProviderBoss,
                                          tern::kTernMathmlScriptProviderBoss, tern::kOvLxScriptProviderBoss};

class ScriptProvidersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        env = std::make_unique<terntest::SessionWithDocument>();
        // A test's requests go through this one Scripting object, so the classes are added before
        // the test body runs.
        for (host::ClassID cls : kProviderClasses)
            scripting.AddProviderClass(cls);
        host::Database* db = env->db;
        host::Document* d = host::GetDocument(db);
        page = host::UIDRef(db, d->Pages()[0]);
        const host::UIDRef spread(db, d->Spreads()[0]);
        host::UID uid = host::kInvalidUID;
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on item
        // and story being set.
        ASSERT_EQ(host::LayoutCmds::NewPageItem(spread, host::kSplineItemBoss, {10, 10, 100, 100},
                                                host::ItemShape::kRectangle, &uid),
                  host::kSuccess);
        item = host::UIDRef(db, uid);
        host::UID frame = host::kInvalidUID;
        ASSERT_EQ(host::LayoutCmds::NewPageItem(spread, host::kTextFrameBoss, {0, 200, 100, 300},
                                                host::ItemShape::kRectangle, &frame),
                  host::kSuccess);
        host::UID storyUid = host::kInvalidUID;
        ASSERT_EQ(host::TextCmds::NewStory(db, &storyUid, frame), host::kSuccess);
        story = host::UIDRef(db, storyUid);
        // Each digit equals its own index, so a target of start 2 and length 4 is the text 2345.
        ASSERT_EQ(host::TextCmds::InsertText(story, 0, L"0123456789"), host::kSuccess);
    }

    // Taking a char array of five admits only four-letter codes plus the terminating null. A
    // caller that expects an error passes it as the third argument and ignores the returned value.
    ScriptValue Read(const ScriptObject& object, const char (&code)[5], host::ErrorCode expected = host::kSuccess)
    {
        ScriptValue out;
        // ASSERT_EQ would not compile here, because a fatal assertion needs a function that
        // returns void.
        EXPECT_EQ(scripting.Get(object, ScriptCode(code), out), expected) << code;
        return out;
    }

    // Declared first and so destroyed last, after the Scripting object and the references into its
    // database.
    std::unique_ptr<terntest::SessionWithDocument> env;
    host::Scripting scripting;
    host::UIDRef page, item, story;
};

// Creates each class directly through the object model, without the Scripting object.
TEST_F(ScriptProvidersTest, ProviderClassesServeScripting)
{
    for (host::ClassID cls : kProviderClasses) {
        host::ObjRef<host::HostObject> obj = host::GetObjectModel().CreateObject(cls);
        host::InterfacePtr<host::IK2ServiceProvider> service(obj.get());
        host::InterfacePtr<host::IScriptProvider> provider(obj.get());
        // Stops before a missing interface is dereferenced below; the class ID is printed in hex
        // to show which class lacks it.
        ASSERT_TRUE(service && provider) << std::hex << cls.Get();
        // Comparing the whole list also fails a class that offers a second service.
        EXPECT_EQ(service->GetServiceIDs(), std::vector<host::ServiceID>{host::kScriptProviderService});
        EXPECT_FALSE(provider->GetProperties().empty());
    }
}

TEST_F(ScriptProvidersTest, ItemRecordPropertiesAreWrittenAndReadBack)
{
    const ScriptObject obj = ScriptObject::PageItem(item);
    struct Case {
        host::ScriptID id;
        ScriptValue value;
    };
    // The cases run in this order on one item, and the values stay there for the checks after the
    // loop. 'Ovae' and 'Ovaj' are left out because they do not give back what was written; they
    // have tests of their own.
    const std::vector<Case> cases = {{ScriptCode("Ovaa"), std::wstring(L"Titular \u00e1")},
                                     {ScriptCode("Ovab"), int32_t(3)},
                                     {ScriptCode("Ovac"), int32_t(6)},
                                     {ScriptCode("Ovad"), int32_t(21)},
                                     {ScriptCode("Ovaf"), int32_t(77)},
                                     {ScriptCode("Ovag"), int32_t(21)},
                                     {ScriptCode("Ovah"), int32_t(101)},
                                     {ScriptCode("Ovai"), true},
                                     {ScriptCode("Oval"), int32_t(5)},
                                     {ScriptCode("Ovam"), true},
                                     {ScriptCode("Ovan"), int32_t(9)},
                                     {ScriptCode("Ovao"), std::wstring(L"reg/1")},
                                     {ScriptCode("Ovar"), true},
                                     {ScriptCode("Ovas"), std::wstring(L"<math><mi>\u00e9</mi></math>")}};
    for (const Case& c : cases) {
        // Unpacks the ID for the failure message, first letter in the top byte: 0x4F766162 gives
        // "Ovab".
        const std::string code = {char(c.id >> 24), char(c.id >> 16), char(c.id >> 8), char(c.id)};
        SCOPED_TRACE(code);
        ASSERT_EQ(scripting.Put(obj, c.id, c.value), host::kSuccess);
        ScriptValue back;
        ASSERT_EQ(scripting.Get(obj, c.id, back), host::kSuccess);
        EXPECT_EQ(back, c.value);
    }
    // The records were written back to the item.
    const LxPageItem lx(item);
    // The name is read through one record class and the other fields through another, both over
    // the same item.
    const OvKdItemData record(item);
    EXPECT_EQ(record.GetTagName(), L"Titular \u00e1");
    EXPECT_EQ(lx.GetTagIndex(), 3);
    EXPECT_EQ(lx.GetStoredEiId(), 21);
    EXPECT_EQ(lx.GetEiType(), 101);
    EXPECT_TRUE(lx.IsReplaceTags());
    EXPECT_EQ(lx.GetTagRegistration(), L"reg/1");
    EXPECT_TRUE(lx.IsMath());
    // The script value was a wide string, but the record holds UTF-8: U+00E9 comes back as the two
    // bytes C3 A9.
    EXPECT_EQ(lx.GetMathData(), "<math><mi>\xc3\xa9</mi></math>");
    // 'Ovaj' reads the item's UID.
    EXPECT_EQ(Read(obj, "Ovaj"), ScriptValue(static_cast<int32_t>(item.uid)));
    // A mistyped write fails and changes nothing.
    EXPECT_EQ(scripting.Put(obj, ScriptCode("Ovab"), std::wstring(L"4")), host::kScriptValueMissingError);
    // 3 is the value the loop wrote, so a refused write neither stores 4 nor resets the index.
    EXPECT_EQ(lx.GetTagIndex(), 3);
}

TEST_F(ScriptProvidersTest, OvaeReadsZeroAndIgnoresWrites)
{
    const ScriptObject obj = ScriptObject::PageItem(item);
    // A tag index other than 0 is set first, so that a write of 5 landing there, or a reset, would
    // show.
    LxPageItem(item).SetTagIndex(3);
    EXPECT_EQ(scripting.Put(obj, ScriptCode("Ovae"), int32_t(5)), host::kSuccess);
    EXPECT_EQ(Read(obj, "Ovae"), ScriptValue(int32_t(0)));
    EXPECT_EQ(LxPageItem(item).GetTagIndex(), 3);
    EXPECT_EQ(LxPageItem(item).GetStoredEiId(), 0);
}

TEST_F(ScriptProvidersTest, OvajRunsTheLibraryCommandOnceWhileTheEiIsPending)
{
    const ScriptObject obj = ScriptObject::PageItem(item);
    host::InterfacePtr<ITernIDCommandsDataManager> store(env->doc);
    ASSERT_TRUE(store);
    // Counts the stored commands by asking for entries 1, 2, 3 and so on until one is missing;
    // with one entry, Get(1) succeeds, Get(2) does not, and the result is 1.
    auto commandsRun = [&] {
        int32_t n = 0;
        while (store->Get(n + 1)) ++n;
        return n;
    };
    // Stores the ID and type on the item first, then sends 'Ovaj' with the same two values beside
    // it. A failed ASSERT leaves only this lambda, not the test.
    auto place = [&](int32_t eiId, int32_t eiType) {
        ASSERT_EQ(scripting.Put(obj, ScriptCode("Ovag"), eiId), host::kSuccess);
        ASSERT_EQ(scripting.Put(obj, ScriptCode("Ovah"), eiType), host::kSuccess);
        // Put carries a single value, so a request with three has to be built by hand.
        host::ScriptRequest r(host::ScriptAccess::kPut, ScriptCode("Ovaj"));
        r.SetValue(ScriptCode("Ovaj"), int32_t(1));
        r.SetValue(ScriptCode("Ovag"), eiId);
        r.SetValue(ScriptCode("Ovah"), eiType);
        EXPECT_EQ(scripting.Send(obj, r), host::kSuccess);
    };
    const int32_t kEi = 7301; // the processor is process-wide: an EI no other test uses
    // Neither call may run a command: the first has the right type but ID 0, the second a real ID
    // but type 100 instead of 101.
    place(0, 101);
    place(kEi, 100);
    EXPECT_EQ(commandsRun(), 0);
    place(kEi, 101);
    EXPECT_EQ(commandsRun(), 1);
    // The same EI again while it is still pending: the count stays at 1.
    place(kEi, 101);
    EXPECT_EQ(commandsRun(), 1);
    // Without a value for 'Ovaj' the write fails and nothing runs.
    host::ScriptRequest noValue(host::ScriptAccess::kPut, ScriptCode("Ovaj"));
    // A new ID with type 101 would qualify, so the missing 'Ovaj' value is the only reason nothing
    // runs.
    noValue.SetValue(ScriptCode("Ovag"), int32_t(kEi + 1));
    noValue.SetValue(ScriptCode("Ovah"), int32_t(101));
    EXPECT_EQ(scripting.Send(obj, noValue), host::kScriptValueMissingError);
    EXPECT_EQ(commandsRun(), 1);
    // Confirms that the EI was queued once, and empties the shared processor so that a later run
    // in the same process starts without it.
    EXPECT_EQ(TernDPlaceProcessor::Instance().RemovePending(kEi), 1);
    EXPECT_EQ(TernDPlaceProcessor::Instance().RemovePending(kEi + 1), 0);
}

TEST_F(ScriptProvidersTest, ApplicationStringsAreReadOnly)
{
    host::InterfacePtr<ITernLoginData> login(env->session.GetWorkspace());
    ASSERT_TRUE(login);
    login->SetPref26(L"script path");
    login->SetPref37(L"math editor");
    const ScriptObject app = ScriptObject::Application();
    EXPECT_EQ(Read(app, "Ovap"), ScriptValue(std::wstring(L"script path")));
    EXPECT_EQ(Read(app, "Ovaq"), ScriptValue(std::wstring(L"math editor")));
    // The value has the right type, so the failure comes from the property being read-only.
    EXPECT_EQ(scripting.Put(app, ScriptCode("Ovap"), std::wstring(L"x")), host::kFailure);
    EXPECT_EQ(login->GetPref26(), L"script path");
}

TEST_F(ScriptProvidersTest, DocumentAndPageRecordsRoundTripAsStreams)
{
    const ScriptObject doc = ScriptObject::Document(env->db);
    host::Document* d = host::GetDocument(env->db);
    // A document without record: an empty stream; writing it back leaves an empty entry.
    ASSERT_FALSE(d->HasBlackBox(tern::kOvKdDocDataBlackBoxKey));
    const ScriptValue empty = Read(doc, "Ovat");
    ASSERT_EQ(empty, ScriptValue(host::ScriptStream()));
    EXPECT_EQ(scripting.Put(doc, ScriptCode("Ovat"), empty), host::kSuccess);
    EXPECT_TRUE(d->HasBlackBox(tern::kOvKdDocDataBlackBoxKey));
    // An absent entry and an empty one both read as an empty stream; only the document's black box
    // tells them apart.
    EXPECT_EQ(d->BlackBoxLength(tern::kOvKdDocDataBlackBoxKey), 0);
    EXPECT_EQ(Read(doc, "Ovat"), empty);

    // Whole blocks (header: marker, payload length) go in and come back unchanged.
    const host::ScriptStream block = {7, 0, 0, 0, 2, 0, 0, 0, 'x', 'y'};
    // The block is ten bytes: 7 and 2 as four-byte little-endian numbers, then a payload of two
    // bytes, which matches the length 2.
    for (const ScriptObject& obj : {doc, ScriptObject::Page(page)}) {
        const char* code = obj.kind == host::ScriptObjectKind::kDocument ? "Ovat" : "Ovau";
        SCOPED_TRACE(code);
        const host::ScriptID id = obj.kind == host::ScriptObjectKind::kDocument ? ScriptCode("Ovat") : ScriptCode("Ovau");
        ASSERT_EQ(scripting.Put(obj, id, block), host::kSuccess);
        ScriptValue back;
        ASSERT_EQ(scripting.Get(obj, id, back), host::kSuccess);
        EXPECT_EQ(back, ScriptValue(block));
        // A write without a stream fails and changes nothing.
        EXPECT_EQ(scripting.Put(obj, id, int32_t(0)), host::kScriptValueMissingError);
        ASSERT_EQ(scripting.Get(obj, id, back), host::kSuccess);
        EXPECT_EQ(back, ScriptValue(block));
    }
}

TEST_F(ScriptProvidersTest, DataTagsAndInsertionPointsOfText)
{
    const ScriptObject text = ScriptObject::Text(story, 2, 4);
    // Without a tag the read fails with 30614.
    Read(text, "Ovtg", host::kScriptNoTextTargetError);
    Read(ScriptObject::Text(story, 3, 0), "Ovav", host::kScriptNoTextTargetError);

    // Lists of the wrong shape are refused with 30477 and apply nothing.
    const std::vector<host::ScriptStringList> wrong = {
        {L"Titular", L"12", L"6", L"21"}, {L"Titular", L"12", L"6", L"21", L"0", L"0"}, {L"Titular", L"x", L"6", L"21", L"0"}};
    // The lists have four elements, six elements, and five with a letter where a number belongs.
    for (const host::ScriptStringList& list : wrong) {
        // Built by hand rather than with Put, because the error reported on the request is read
        // after sending.
        host::ScriptRequest r(host::ScriptAccess::kPut, ScriptCode("Ovtg"));
        r.SetValue(ScriptCode("Ovtg"), list);
        EXPECT_EQ(scripting.Send(text, r), host::kScriptWrongValueError);
        EXPECT_EQ(r.ReportedError(), host::kScriptWrongValueError);
    }
    // A mistyped value gives the wrong-value error here, unlike the item properties, which answer
    // with the missing-value error.
    EXPECT_EQ(scripting.Put(text, ScriptCode("Ovtg"), int32_t(3)), host::kScriptWrongValueError);
    // The target still has no tag, so none of the refused writes was applied in part.
    Read(text, "Ovtg", host::kScriptNoTextTargetError);

    // Five elements: applied, the fifth ignored; read back with "0".
    EXPECT_EQ(scripting.Put(text, ScriptCode("Ovtg"), host::ScriptStringList{L"Titular", L"12", L"6", L"21", L"9"}),
              host::kSuccess);
    EXPECT_EQ(Read(text, "Ovtg"), ScriptValue(host::ScriptStringList{L"Titular", L"12", L"6", L"21", L"0"}));
    // A target outside the story.
    EXPECT_EQ(scripting.Put(ScriptObject::Text(story, 8, 40), ScriptCode("Ovtg"),
                            host::ScriptStringList{L"T", L"1", L"6", L"2", L"0"}),
              host::kScriptInvalidTextTargetError);
    // The start, 8, lies inside the story; it is the end, 8 + 40 = 48, that runs past its ten
    // digits.
    EXPECT_EQ(scripting.Put(ScriptObject::Text(story, 8, 40), ScriptCode("Ovav"), int32_t(4)),
              host::kScriptInvalidTextTargetError);

    // An insertion-point value written at a character is read back there.
    const ScriptObject marker = ScriptObject::Text(story, 7, 1);
    EXPECT_EQ(scripting.Put(marker, ScriptCode("Ovav"), int32_t(4)), host::kSuccess);
    EXPECT_EQ(Read(marker, "Ovav"), ScriptValue(int32_t(4)));
    // A string for this property gives the plain failure code, not the wrong-value error that
    // 'Ovtg' returns.
    EXPECT_EQ(scripting.Put(marker, ScriptCode("Ovav"), std::wstring(L"4")), host::kFailure);
}

TEST(ScriptAccessGuardTest, AnExceptionBecomesAFailure)
{
    // The return type is spelled out because a lambda that only throws would be deduced as
    // returning void.
    EXPECT_EQ(TernGuardedScriptAccess("test", []() -> host::ErrorCode { throw std::runtime_error("boom"); }),
              host::kFailure);
    // An int is not a std::exception, so the guard has to catch other thrown types as well.
    EXPECT_EQ(TernGuardedScriptAccess("test", []() -> host::ErrorCode { throw 3; }), host::kFailure);
    // Without an exception the callback's own error code passes through unchanged.
    EXPECT_EQ(TernGuardedScriptAccess("test", [] { return host::kScriptWrongValueError; }), host::kScriptWrongValueError);
}

} // namespace scriptproviderstest
