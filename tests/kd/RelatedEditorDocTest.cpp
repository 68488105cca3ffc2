// The related editor document against the scripted server stand-in: creation (283), package
// written under the returned id, upload (284) with the package attached, file deleted.
#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"
#include "DemoStore.h"
#include "content/TernContentManagerUtil.h"
#include "KdServerEnv.h"
#include "document/LxDocument.h"
#include "ReadAll.h"
#include "SessionWithDocument.h"
#include "document/TernRelatedEditorDocument.h"

#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace relatededitortest {

namespace fs = std::filesystem;

constexpr int kCreate = 283;
constexpr int kUpload = 284;

ternpeers::StandinAnswer Created(int editorDocumentId, int second)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [=](ovs__CResponseData& data) {
        data.mData = soap_new_ovs__array(data.soap, -1);
        data.mData->Resize(2);
        data.mData->SetIntAt(0, editorDocumentId);
        data.mData->SetIntAt(1, second);
    };
    return answer;
}

ternpeers::StandinAnswer Failed()
{
    ternpeers::StandinAnswer answer;
    answer.errorCode = 36;
    answer.errorText = L"refused";
    return answer;
}

float FloatAt(const ovs__array* params, size_t index)
{
    const auto* value = params ? dynamic_cast<const xsd__float_*>(params->GetAt(index)) : nullptr;
    return value ? value->__item : -1.0f;
}

class RelatedEditorDocTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
    }
    void TearDown() override
    {
        if (standin)
            standin->ResetScript();
        document = LxDocument(); // its record goes before the document
        env.reset();
    }
    void Start(int pages)
    {
        host::DocumentSetup setup;
        setup.pages = pages;
        setup.pageWidth = 595.5;
        setup.pageHeight = 842;
        env = std::make_unique<terntest::SessionWithDocument>(setup);
        document = LxDocument(env->doc);
        ASSERT_TRUE(document.SetDocumentId(301));
        standin = &kdtest::UseServerStandin();
    }
    fs::path Dir() const { return fs::path(env->home.Path().string()); }
    // A writer that records the id it is asked for and writes a small package file.
    TernRelatedEditorDocument::PackageWriter Writer(bool succeed = true)
    {
        return [this, succeed](int32_t id, std::wstring& path) {
            writtenFor.push_back(id);
            path = (Dir() / "pkg.terne").wstring();
            std::ofstream(fs::path(path), std::ios::binary) << "package of " << id;
            return succeed;
        };
    }

    std::unique_ptr<terntest::SessionWithDocument> env;
    LxDocument document;
    ternpeers::EditorialStandin* standin = nullptr;
    std::vector<int32_t> writtenFor;
};

TEST_F(RelatedEditorDocTest, CreatesWritesUploadsAndDeletes)
{
    Start(2);
    standin->Queue(kCreate, Created(77, 3));
    standin->Queue(kUpload, {});
    TernRelatedEditorDocument related(document);
    EXPECT_TRUE(related.Create(Writer()));
    EXPECT_EQ(related.GetRelatedDocumentId(), 77);
    EXPECT_EQ(writtenFor, std::vector<int32_t>{77}); // the package's "docid"
    EXPECT_FALSE(fs::exists(related.GetPackagePath()));

    std::vector<ternpeers::StandinRequest> requests = standin->Requests();
    ASSERT_EQ(requests.size(), 2u);
    const ovs__array* create = requests[0].request->mParams;
    EXPECT_EQ(requests[0].request->mCommandType, kCreate);
    EXPECT_EQ(create->GetIntAt(0), 301);
    EXPECT_FLOAT_EQ(FloatAt(create, 1), 595.5f);
    EXPECT_FLOAT_EQ(FloatAt(create, 2), 842.0f);
    const ovs__array* upload = requests[1].request->mParams;
    EXPECT_EQ(requests[1].request->mCommandType, kUpload);
    EXPECT_EQ(upload->GetIntAt(0), 77);
    EXPECT_EQ(upload->GetIntAt(1), 3);
    const ovs__attachedDataFile* file = upload->GetAttachedFileAt(2);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(requests[1].savedFiles.size(), 1u);
    EXPECT_EQ(terntest::ReadAll(requests[1].savedFiles[0]), "package of 77");
}

// A refused upload is false, with the package deleted. (The host keeps at least one page
// in a document, so the 0-by-0 size of a document without pages cannot be made here.)
TEST_F(RelatedEditorDocTest, FailedUploadStillDeletesThePackage)
{
    Start(1);
    standin->Queue(kCreate, Created(78, 0));
    standin->Queue(kUpload, Failed());
    TernRelatedEditorDocument related(document);
    EXPECT_FALSE(related.Create(Writer()));
    EXPECT_EQ(writtenFor, std::vector<int32_t>{78});
    EXPECT_FALSE(fs::exists(related.GetPackagePath()));
    EXPECT_EQ(standin->Requests().size(), 2u);
}

// A refused creation writes no package; a package not written is not uploaded.
TEST_F(RelatedEditorDocTest, NothingWrittenOrUploadedAfterAFailure)
{
    Start(1);
    standin->Queue(kCreate, Failed());
    TernRelatedEditorDocument refused(document);
    EXPECT_FALSE(refused.Create(Writer()));
    EXPECT_TRUE(writtenFor.empty());
    EXPECT_EQ(refused.GetRelatedDocumentId(), 0);
    EXPECT_EQ(standin->Requests().size(), 1u);

    standin->Queue(kCreate, Created(79, 1));
    TernRelatedEditorDocument unwritten(document);
    EXPECT_FALSE(unwritten.Create(Writer(false)));
    EXPECT_EQ(writtenFor, std::vector<int32_t>{79});
    std::vector<ternpeers::StandinRequest> requests = standin->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].request->mCommandType, kCreate);
}

// Against the demo store, the content manager utility writes the real EI package under the
// new id; the store keeps the package it received.
TEST_F(RelatedEditorDocTest, DemoStoreKeepsTheUploadedPackage)
{
    Start(1);
    std::string error;
    ASSERT_TRUE(kdtest::LogInToDemo(env->session, error)) << error;
    TernContentManagerUtil util(&document, 0);
    EXPECT_TRUE(util.CreateRelatedEditorDocument());
    const int32_t id = util.GetRelatedDocumentId();
    EXPECT_NE(id, 0);
    EXPECT_FALSE(fs::exists(fs::path(util.GetPackagePath())));
    ternpeers::DemoStore* demo = standin->Demo();
    ASSERT_NE(demo, nullptr);
    int status = 0;
    const std::string xml = terntest::RunCapture(
        "tar -xzOf '" + fs::path(demo->EditorDocumentFile(id)).string() + "' document.xml", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(xml.find("docid=\"" + std::to_string(id) + "\""), std::string::npos) << xml;
    kdtest::LogOutOfDemo();
}

} // namespace relatededitortest
