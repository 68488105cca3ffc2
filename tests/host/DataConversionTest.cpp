// Plug-in data formats: documents record each plug-in's format; opening a document of an
// older format drops the data its conversion providers answer "remove" for.
#include "app/Session.h"
#include "core/ConversionProvider.h"
#include "model/DocumentFile.h"

#include "TempHome.h"
#include "plugin/TestData.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>

using namespace host;
using hosttest::ITestData;

namespace dataconversiontest {

// Registers a small plug-in that puts two integer values on the document and page classes, plus a
// conversion provider for its data format. The tests save a document while one format is declared,
// declare another and open the file again, so the host has to work out which conversion steps
// apply and ask the provider about them. The object model is shared by all tests here, so the
// plug-in is registered before each test and removed after it. The last test checks the bytes of
// the stored format table directly.
constexpr PluginID kPlugIn{0xF3100};
constexpr ImplementationID kKeptImpl{0xF3101}, kDroppedImpl{0xF3102}, kProviderImpl{0xF3103};
constexpr InterfaceID IID_KEPT{0xF3111}, IID_DROPPED{0xF3112};
constexpr ClassID kProviderBoss{0xF3120};

class Value : public CPMUnknown<ITestData> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t Get() const override { return mValue; }
    void Set(int32_t v) override
    {
        // Called while the old value is still in place, before the change is made.
        PreDirty();
        mValue = v;
    }
    // Serves saving and loading alike, as XferInt works on the member itself and the stream sets
    // the direction.
    static void ReadWrite(IPMUnknown* p, HostStream& s, ImplementationID)
    {
        s.XferInt(static_cast<Value*>(static_cast<ITestData*>(p))->mValue);
    }
    int32_t mValue = 0;
};

// Converts 1.0 to 1.1 (removing kDroppedImpl on pages only) and 1.1 to 2.0 (removing nothing).
class Provider : public CConversionProvider {
public:
    explicit Provider(HostObject* boss) : CConversionProvider(boss, kPlugIn) {}
    int32_t CountConversions() const override { return 2; }
    void GetConversion(int32_t i, FormatVersion& from, FormatVersion& to) const override
    {
        // The comma joins both assignments under the `if`; any index other than 0 or 1 leaves
        // `from` and `to` as they were.
        if (i == 0) from = {1, 0}, to = {1, 1};
        if (i == 1) from = {1, 1}, to = {2, 0};
    }
    // `i` is the step index from GetConversion. The class is checked too, so the same
    // implementation is removed from pages but kept on the document.
    ConversionStatus ShouldConvertImplementation(ImplementationID impl, ClassID cls, int32_t i) const override
    {
        ++asked;
        if (i == 0 && impl == kDroppedImpl && cls == kPageBoss) return ConversionStatus::kRemove;
        return ConversionStatus::kNoChange;
    }
    // Static because the tests hold no provider instance, only its registered class. It has to be
    // reset before each open that is measured.
    static inline int asked = 0;
};

// The object is handed out as an I* turned into IPMUnknown*, so deletion must cast back through I*
// in the same way to reach the right address.
template <class T, class I>
ImplementationEntry Entry(ImplementationID id, ReadWriteFn rw)
{
    return {id, [](HostObject* b) -> IPMUnknown* { return static_cast<I*>(new T(b)); },
            [](IPMUnknown* p) { delete static_cast<T*>(static_cast<I*>(p)); }, nullptr, rw, PluginID()};
}

void Register(PlugInRegistrar& r)
{
    // Both values share one C++ class and one ReadWrite; only the implementation ID tells them
    // apart, and that is what the provider is asked about.
    r.RegisterImplementation(Entry<Value, ITestData>(kKeptImpl, &Value::ReadWrite));
    r.RegisterImplementation(Entry<Value, ITestData>(kDroppedImpl, &Value::ReadWrite));
    r.RegisterImplementation(Entry<Provider, IConversionProvider>(kProviderImpl, nullptr));
    r.RegisterClass({kProviderBoss, ClassID(), {{IID_ICONVERSIONPROVIDER, kProviderImpl}}});
    r.RegisterAddIn({kDocBoss, {{IID_KEPT, kKeptImpl}, {IID_DROPPED, kDroppedImpl}}});
    r.RegisterAddIn({kPageBoss, {{IID_KEPT, kKeptImpl}, {IID_DROPPED, kDroppedImpl}}});
}

class DataConversionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        PlugInRegistrar r(kPlugIn);
        Register(r);
        ASSERT_TRUE(r.Errors().empty());
    }
    void TearDown() override { GetObjectModel().UnregisterPlugin(kPlugIn); }

    // A document with both values on the document and on its page, saved under `format`.
    std::filesystem::path Saved(Session& session, FormatVersion format)
    {
        // The format must be declared before saving, because the file records what is declared at
        // that moment.
        GetObjectModel().SetFormatVersion(kPlugIn, format);
        UIDRef doc = session.NewDocument();
        UIDRef page(doc.db, GetDocument(doc.db)->Pages()[0]);
        // Both values differ from the initial 0, so a later 0 can only mean that the stored data
        // was dropped.
        for (UIDRef ref : {doc, page}) {
            InterfacePtr<ITestData>(ref, IID_KEPT)->Set(11);
            InterfacePtr<ITestData>(ref, IID_DROPPED)->Set(22);
        }
        std::filesystem::path file = std::filesystem::path(home->Path().string()) / "conv.indd";
        EXPECT_EQ(session.SaveDocumentAs(doc.db, file), kSuccess);
        EXPECT_EQ(session.CloseDocument(doc.db), kSuccess);
        return file;
    }
    // The add-in still supplies the interface when its data was dropped, so the query works and
    // reads the initial 0.
    static int32_t ValueOn(const UIDRef& ref, InterfaceID iid) { return InterfacePtr<ITestData>(ref, iid)->Get(); }

    std::unique_ptr<terntest::TempHome> home;
};

TEST_F(DataConversionTest, OlderFormatDropsTheDataAnsweredRemove)
{
    struct Case {
        FormatVersion saved, loaded;
        bool dropped;
    } cases[] = {{{1, 0}, {1, 1}, true},   // one step
                 {{1, 0}, {2, 0}, true},   // a chain of steps
                 {{1, 1}, {2, 0}, false},  // the removing step lies before the stored format
                 {{1, 1}, {1, 1}, false},  // same format: nobody is asked
                 {{0, 0}, {1, 1}, false}}; // saved without a declared format: not recorded
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved.major << "." << c.saved.minor << " -> " << c.loaded.major << "."
                                        << c.loaded.minor);
        Session session;
        std::filesystem::path file = Saved(session, c.saved);
        // Stands for a newer plug-in being loaded. From 1.0 to 2.0, step 0 and then step 1 apply,
        // and step 0 removes the page value; from 1.1 only step 1 is left, which removes nothing.
        GetObjectModel().SetFormatVersion(kPlugIn, c.loaded);
        Provider::asked = 0;
        UIDRef doc = session.OpenDocument(file);
        ASSERT_FALSE(doc.IsNull());
        UIDRef page(doc.db, GetDocument(doc.db)->Pages()[0]);
        EXPECT_EQ(ValueOn(doc, IID_KEPT), 11);
        // Kept in every case, since the provider answers "remove" for the page class only.
        EXPECT_EQ(ValueOn(doc, IID_DROPPED), 22);
        EXPECT_EQ(ValueOn(page, IID_KEPT), 11);
        EXPECT_EQ(ValueOn(page, IID_DROPPED), c.dropped ? 0 : 22);
        if (c.saved == c.loaded || c.saved == FormatVersion()) {
            EXPECT_EQ(Provider::asked, 0);
        }
        // Saved again, the document records the loaded format: nothing more is dropped.
        ASSERT_EQ(session.SaveDocument(doc.db), kSuccess);
        ASSERT_EQ(session.CloseDocument(doc.db), kSuccess);
        UIDRef again = session.OpenDocument(file);
        ASSERT_FALSE(again.IsNull());
        EXPECT_EQ(ValueOn(again, IID_DROPPED), 22);
    }
}

TEST_F(DataConversionTest, FormatTableIsRecordedAndDamageIsRefused)
{
    Session session;
    GetObjectModel().SetFormatVersion(kPlugIn, {3, 4});
    UIDRef doc = session.NewDocument();
    std::vector<uint8_t> bytes = DocumentFile::Serialize(doc.db);
    // The table ends the payload: count, then plug-in, major, minor of each entry.
    std::vector<uint8_t> tail(bytes.end() - 12, bytes.end());
    // Numbers are stored lowest byte first: 00 31 0F 00 is plug-in 0xF3100, followed by major 3
    // and minor 4.
    EXPECT_EQ(tail, (std::vector<uint8_t>{0x00, 0x31, 0x0F, 0x00, 3, 0, 0, 0, 4, 0, 0, 0}));
    std::wstring error;
    ErrorCode code = kSuccess;
    // The unchanged bytes load, so the refusal further down comes from the altered count.
    EXPECT_TRUE(DocumentFile::Deserialize(bytes, error, code));
    // Without declared formats the file has no table.
    GetObjectModel().SetFormatVersion(kPlugIn, {});
    // The table took 16 bytes: 4 for the count and 12 for its single entry.
    EXPECT_EQ(DocumentFile::Serialize(doc.db).size(), bytes.size() - 16);
    // A table count larger than the data is damage, not an allocation.
    std::vector<uint8_t> payload(bytes.begin() + 24, bytes.end());
    size_t countAt = payload.size() - 16;
    // Sets the highest byte of the count, turning 1 into 0x7F000001, over two thousand million
    // entries.
    payload[countAt + 3] = 0x7F;
    std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + 24);
    uint32_t crc = static_cast<uint32_t>(crc32(0, payload.data(), static_cast<uInt>(payload.size())));
    // The CRC is worked out again for the altered payload; otherwise a checksum mismatch could
    // cause the refusal before the count is looked at.
    for (int i = 0; i < 4; ++i) damaged[20 + i] = static_cast<uint8_t>(crc >> (8 * i));
    damaged.insert(damaged.end(), payload.begin(), payload.end());
    EXPECT_FALSE(DocumentFile::Deserialize(damaged, error, code));
    EXPECT_EQ(code, kCorruptDocumentError);
}

} // namespace dataconversiontest
