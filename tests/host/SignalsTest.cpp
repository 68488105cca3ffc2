// Signals reach the responders registered for their service ID: writing a copy of a
// document, and updating a link.
#include "app/Session.h"
#include "core/HostConstants.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "output/Place.h"

#include "TempHome.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <vector>

using namespace host;
namespace fs = std::filesystem;

namespace {

// Registers a plug-in whose single class both names the services it listens to and answers their
// signals, then checks which signals the session sends. Each answer is stored in a global list
// that the tests clear just before the action of interest and inspect right after it. Saving a
// copy, signalling an arbitrary ID and updating a link are covered, with failing cases for the
// copy and the link. The fixture registers the plug-in before it creates the session and takes
// both down in reverse.
constexpr PluginID kPlugIn{0xF3300};
constexpr ImplementationID kProviderImpl{0xF3301}, kResponderImpl{0xF3302};
constexpr ClassID kResponderBoss{0xF3310};

// Holds the signal's contents by value, so a test can look at them after Respond has returned and
// the signal is over.
struct Heard {
    uint32_t id = 0;
    bool hasDoc = false;
    fs::path target;
    Database* linkDb = nullptr;
    std::vector<UID> links;
};
std::vector<Heard> gHeard;

class Provider : public CPMUnknown<IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    // Only IDs listed here reach the responder on the same class. 3607 is left out on purpose, as
    // a test signals it and expects silence.
    std::vector<ServiceID> GetServiceIDs() const override
    {
        return {kBeforeSaveACopyDocSignal, kAfterSaveACopyDocSignal, ServiceID(3606), ServiceID(90369),
                kAfterUpdateLinkSignal};
    }
};

class Responder : public CPMUnknown<IResponder> {
public:
    using CPMUnknown::CPMUnknown;
    void Respond(SignalMgr* s) override
    {
        gHeard.push_back({s->GetServiceID().value, !s->GetDocument().IsNull(), s->GetTargetFile(),
                          s->GetLinkDatabase(), s->GetLinks()});
    }
};

template <class T, class I>
ImplementationEntry Entry(ImplementationID id)
{
    return {id, [](HostObject* b) -> IPMUnknown* { return static_cast<I*>(new T(b)); },
            [](IPMUnknown* p) { delete static_cast<T*>(static_cast<I*>(p)); }, nullptr, nullptr, PluginID()};
}

class SignalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The static initialiser runs the library's set-up once per process, and the comma
        // expression merely gives it a value to store.
        static bool magick = (Magick::InitializeMagick(nullptr), true);
        (void)magick;
        home = std::make_unique<terntest::TempHome>();
        PlugInRegistrar r(kPlugIn);
        r.RegisterImplementation(Entry<Provider, IK2ServiceProvider>(kProviderImpl));
        r.RegisterImplementation(Entry<Responder, IResponder>(kResponderImpl));
        r.RegisterClass({kResponderBoss, ClassID(), {{IID_IK2SERVICEPROVIDER, kProviderImpl}, {IID_IRESPONDER, kResponderImpl}}});
        ASSERT_TRUE(r.Errors().empty());
        session = std::make_unique<Session>();
        // Services are registered with an existing session, so this follows its creation; the
        // signal tests depend on it.
        session->RegisterServices(kPlugIn);
        doc = session->NewDocument();
        // Drops whatever creating the document may have signalled, so that counts start at zero.
        gHeard.clear();
    }
    void TearDown() override
    {
        // The session goes first, while the plug-in's implementations and the temporary folder
        // still exist for its shut-down.
        session.reset();
        GetObjectModel().UnregisterPlugin(kPlugIn);
        home.reset();
    }
    fs::path Dir() const { return fs::path(home->Path().string()); }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    UIDRef doc;
};

} // namespace

TEST_F(SignalsTest, WritingACopySignalsItsTargetAndLeavesTheDocumentAsItWas)
{
    const fs::path file = Dir() / "doc.indd", copy = Dir() / "copy.indd";
    ASSERT_EQ(session->SaveDocumentAs(doc.db, file), kSuccess);
    // An unsaved change made after the save lets the test tell that the copy takes the document's
    // current state and leaves its modified flag set.
    ASSERT_EQ(LayoutCmds::NewLayer(doc.db, L"Extra"), kSuccess);
    ASSERT_TRUE(doc.db->IsModified());
    gHeard.clear();

    ASSERT_EQ(session->SaveDocumentCopy(doc.db, copy), kSuccess);
    ASSERT_EQ(gHeard.size(), 2u);
    EXPECT_EQ(gHeard[0].id, 3604u);
    EXPECT_EQ(gHeard[1].id, 3605u);
    for (const Heard& h : gHeard) {
        EXPECT_TRUE(h.hasDoc);
        EXPECT_EQ(h.target, copy);
    }
    // The document stays tied to its own file and name; switching to the copy would be the
    // behaviour of a save under a new name.
    EXPECT_EQ(doc.db->GetFile(), file);
    EXPECT_EQ(GetDocument(doc.db)->GetName(), L"doc.indd");
    EXPECT_TRUE(doc.db->IsModified()) << "the copy does not save the document";

    UIDRef opened = session->OpenDocument(copy);
    ASSERT_FALSE(opened.IsNull());
    EXPECT_EQ(GetDocument(opened.db)->GetName(), L"copy.indd");
    // Equal layer counts show that the unsaved layer went into the copy.
    EXPECT_EQ(GetDocument(opened.db)->Layers().size(), GetDocument(doc.db)->Layers().size());

    // A copy that cannot be written: the before signal only, and an error.
    gHeard.clear();
    EXPECT_NE(session->SaveDocumentCopy(doc.db, Dir() / "missing" / "copy.indd"), kSuccess);
    ASSERT_EQ(gHeard.size(), 1u);
    EXPECT_EQ(gHeard[0].id, 3604u);
    // The failed write must not create the missing folder as a side effect.
    EXPECT_FALSE(fs::exists(Dir() / "missing"));
}

TEST_F(SignalsTest, AnyServiceIdReachesItsResponders)
{
    session->Signal(ServiceID(3606), doc);
    // A signal may carry no document; the responder is still called and sees a null reference.
    session->Signal(ServiceID(90369), UIDRef::gNull);
    session->Signal(ServiceID(3607), doc); // nobody registered
    ASSERT_EQ(gHeard.size(), 2u);
    EXPECT_EQ(gHeard[0].id, 3606u);
    EXPECT_TRUE(gHeard[0].hasDoc);
    EXPECT_EQ(gHeard[1].id, 90369u);
    EXPECT_FALSE(gHeard[1].hasDoc);
}

TEST_F(SignalsTest, UpdatingALinkSignalsItWithItsDatabase)
{
    const fs::path image = Dir() / "a.png";
    auto writeImage = [&](unsigned width) {
        Magick::Image img(Magick::Geometry(width, 10), Magick::Color("red"));
        img.magick("PNG");
        img.write(image.string());
    };
    writeImage(20);
    Database* db = doc.db;
    const UID spread = GetDocument(db)->Spreads().front();
    UID frame = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread), kSplineItemBoss, {10, 10, 200, 200},
                                      ItemShape::kGraphicFrame, &frame),
              kSuccess);
    UID content = kInvalidUID;
    ASSERT_EQ(Place::PlaceFileInFrame(db, image, frame, &content), kSuccess);
    const UID link = Links::LinksOf(db, content).at(0);
    // Placing the image is preparation, so anything it signalled is discarded here.
    gHeard.clear();

    // Relinking is no update; an update that fails signals nothing.
    ASSERT_EQ(Links::Relink(UIDRef(db, link), LinkUtils::FileToURI(Dir() / "gone.png")), kSuccess);
    // The link now points to a file that was never created, so the update has nothing to read.
    EXPECT_NE(Links::Update(UIDRef(db, link)), kSuccess);
    EXPECT_TRUE(gHeard.empty());

    ASSERT_EQ(Links::Relink(UIDRef(db, link), LinkUtils::FileToURI(image)), kSuccess);
    writeImage(30);
    // Two writes in quick succession can end up with the same time stamp on a coarse file system.
    // Moving it five seconds ahead makes the change visible for certain.
    fs::last_write_time(image, fs::last_write_time(image) + std::chrono::seconds(5));
    // Looks at the file again before the update, so that the link's resource reflects the newer
    // image.
    static_cast<void>(Links::RefreshState(db, Links::GetLink(db, link)->GetResource()));
    ASSERT_EQ(Links::Update(UIDRef(db, link)), kSuccess);
    ASSERT_EQ(gHeard.size(), 1u);
    EXPECT_EQ(gHeard[0].id, 35868u);
    EXPECT_EQ(gHeard[0].linkDb, db);
    EXPECT_EQ(gHeard[0].links, std::vector<UID>{link});
    // A link signal identifies its subject by database and link UIDs and leaves the document
    // empty, so responders must not rely on one.
    EXPECT_FALSE(gHeard[0].hasDoc);
}
