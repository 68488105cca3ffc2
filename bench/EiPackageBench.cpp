// The EI package, side by side in one run:
// - WriteEiPackage of a document with 200 EIs and 400 pictures (400 previews) against
//   `tar czf` of the same entries unpacked (time and size; ratios write/tar);
// - an EI content tree of about 1 MB built and re-emitted against a plain parse and
//   serialisation of the same bytes (ratio tree/plain).
#include "ContentManager/LxXMLContent.h"
#include "FakeByteBlocks.h"
#include "FakeContentManager.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "content/TernContentManagerUtil.h"

#include "app/Session.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "output/Place.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace eipackagebench {

using namespace host;
namespace fs = std::filesystem;

// At two pictures per EI this gives 400 frames, numbered 0 to 399 in BuildPackageDocument.
constexpr int32_t kPackageEis = 200;

// A fresh HOME for the run (the package goes to the user's temporary folder under it),
// removed with the previous HOME restored at the end.
class EiBenchHome {
public:
    // If mkdtemp fails, mPath stays empty and HOME is left as it was, so a caller that needs the
    // folder tests Path().empty() first.
    EiBenchHome()
    {
        const char* old = std::getenv("HOME");
        mSaved = old ? old : "";
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/tern-eibench-XXXXXX";
        if (mkdtemp(pattern)) {
            mPath = pattern;
            setenv("HOME", pattern, 1);
        }
    }
    ~EiBenchHome()
    {
        setenv("HOME", mSaved.c_str(), 1);
        std::error_code ec;
        // The empty test skips the removal when no folder was made, and the error_code overload
        // reports file system errors through ec instead of throwing out of a destructor.
        if (!mPath.empty())
            fs::remove_all(mPath, ec);
    }
    // A copy would remove the same folder and put HOME back while the first object still relies on
    // both.
    EiBenchHome(const EiBenchHome&) = delete;
    EiBenchHome& operator=(const EiBenchHome&) = delete;
    const fs::path& Path() const { return mPath; }

private:
    std::string mSaved;
    fs::path mPath;
};

// steady_clock never runs backwards, so a change of the system time during a run cannot distort
// the result.
double MicrosSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// A document of ten pages holding 200 EIs, each with two pictures tagged to its image node.
UIDRef BuildPackageDocument(Session& session, const fs::path& image)
{
    DocumentSetup setup;
    setup.pages = 10;
    setup.pageWidth = 2000;
    setup.pageHeight = 2000;
    const UIDRef ref = session.NewDocument(setup);
    if (ref.IsNull())
        return {};
    Database* db = ref.db;
    LxDocument document(ref);
    auto* contents = kdtest::SessionContentManager(session);
    // The image node has nodeid 3, the value that SetTagIndex(3) below gives each frame to tie it
    // to this node.
    const std::string xml = "<E lastid=\"3\" nodeid=\"1\" nodeType=\"structure\"><T nodeid=\"2\" "
                            "nodeType=\"external\">caption</T><P nodeid=\"3\" nodeType=\"image\"/></E>";
    const std::vector<UID> pages = GetDocument(db)->Pages();
    for (int32_t ei = 1; ei <= kPackageEis; ++ei) {
        document.SetEiInfo(ei, ei, 0, false, false);
        auto* content = new LxXMLContent(6, ei, 0);
        if (!content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size())) {
            // Only the failure path gives up the reference; on success it stays with the entry
            // stored in the contents map under {6, ei}.
            content->Release();
            return {};
        }
        contents->contents[{6, ei}] = content;
        for (int32_t k = 0; k < 2; ++k) {
            // Picture i goes to page i % 10 in slot i / 10. For example, EI 19 with k = 1 gives i
            // = 37, so page index 7 and x = 60. The slots reach 39 (x = 780), so all the frames
            // sit in the row y = 0; a second row would start only at i = 900.
            const int32_t i = (ei - 1) * 2 + k;
            const Page* page = db->Get<Page>(pages[i % pages.size()]);
            const double x = 20.0 * (i / 10 % 90), y = 20.0 * (i / 900);
            UID frame = kInvalidUID;
            // The rectangle is laid out in page coordinates and converted with InnerToParent,
            // because the frame is created on the page's spread. Frames 16 wide at steps of 20 do
            // not overlap. The || runs PlaceFileInFrame only once NewPageItem has succeeded and
            // filled in frame.
            if (LayoutCmds::NewPageItem(UIDRef(db, page->GetSpread()), kSplineItemBoss,
                                        page->InnerToParent().Transform(PMRect{x, y, x + 16, y + 16}),
                                        ItemShape::kGraphicFrame, &frame) != kSuccess ||
                Place::PlaceFileInFrame(db, image, frame) != kSuccess)
                return {};
            LxPageItem item(UIDRef(db, frame));
            item.SetEiId(ei);
            item.SetTagIndex(3);
        }
    }
    return ref;
}

// Only WriteEiPackage and the `tar czf` call lie between the clock readings behind the counters.
// The time that the benchmark library itself reports also covers building the document, unpacking
// and counting previews.
void BM_EiPackageWriteVsTar(benchmark::State& state)
{
    kdtest::RegisterFakeModelUtils();
    kdtest::RegisterFakeByteBlocks();
    kdtest::RegisterFakeContentManager();
    kdtest::RegisterFakeTagUtils();
    xercesc::XMLPlatformUtils::Initialize();
    Magick::InitializeMagick(nullptr);
    // A process that registered TernCore's own content manager keeps it: the fake's
    // registration is refused, and the document would be built on the real one.
    if (host::GetObjectModel().ImplementationOf(kWorkspaceBoss, tern::IID_ITERNCONTENTMANAGER) !=
        host::ImplementationID(kdtest::FakeContentManager::kImplementation)) {
        state.SkipWithError("TernCore's content manager is registered in this process; run this family alone");
        return;
    }
    // Declared before the loop so that the temporary HOME is in place before the first Session is
    // created and outlasts each of them.
    EiBenchHome home;
    if (home.Path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path dir = home.Path();
    const fs::path image = dir / "picture.png";
    Magick::Image(Magick::Geometry(64, 48), Magick::Color("orange")).write(image.string());

    double usWrite = 0, usTar = 0;
    uintmax_t packageBytes = 0, tarBytes = 0;
    int previews = 0;
    for (auto _ : state) {
        Session session;
        const UIDRef ref = BuildPackageDocument(session, image);
        if (ref.IsNull()) {
            state.SkipWithError("the document could not be built");
            return;
        }
        LxDocument document(ref);
        TernContentManagerUtil util(&document, 1);
        const auto t0 = std::chrono::steady_clock::now();
        const bool written = util.WriteEiPackage();
        usWrite = MicrosSince(t0);
        if (!written) {
            state.SkipWithError("the package was not written");
            return;
        }
        const fs::path package = fs::path(util.GetPackagePath());
        packageBytes = fs::file_size(package);
        const fs::path unpacked = dir / "unpacked";
        // A folder left from an earlier iteration would add stale entries to the preview count and
        // to the tar being compared.
        fs::remove_all(unpacked);
        fs::create_directories(unpacked);
        const std::string quoted = "'" + unpacked.string() + "'";
        if (std::system(("tar -xzf '" + package.string() + "' -C " + quoted).c_str()) != 0) {
            state.SkipWithError("tar -x failed");
            return;
        }
        previews = 0;
        // The backslash is an ordinary character in a file name here, so previews appear as files
        // directly in the unpacked folder and no recursion is needed. rfind with position 0 is a
        // prefix test, and each match adds 1.
        for (const auto& entry : fs::directory_iterator(unpacked))
            previews += entry.path().filename().string().rfind("previews\\", 0) == 0;
        const fs::path plain = dir / "plain.tar.gz";
        // This span includes starting a shell and the tar process, whereas WriteEiPackage is
        // called inside this process.
        const auto t1 = std::chrono::steady_clock::now();
        const int tarStatus = std::system(("tar czf '" + plain.string() + "' -C " + quoted + " .").c_str());
        usTar = MicrosSince(t1);
        if (tarStatus != 0) {
            state.SkipWithError("tar czf failed");
            return;
        }
        tarBytes = fs::file_size(plain);
        fs::remove(package);
        fs::remove(plain);
    }
    state.counters["previews"] = previews;
    state.counters["us_write"] = usWrite;
    state.counters["us_tar_czf"] = usTar;
    // The lower bound keeps the division defined if the tar time is still 0.
    state.counters["time_ratio"] = usWrite / std::max(usTar, 1e-9);
    state.counters["bytes_package"] = static_cast<double>(packageBytes);
    state.counters["bytes_tar_czf"] = static_cast<double>(tarBytes);
    state.counters["size_ratio"] = static_cast<double>(packageBytes) / std::max<double>(tarBytes, 1);
}
// The timings and sizes are overwritten on each pass, not summed, so with one iteration the
// counters describe exactly that pass.
BENCHMARK(BM_EiPackageWriteVsTar)->Unit(benchmark::kMillisecond)->Iterations(1);

// About 1 MB of EI content: sections of structure nodes with external and manual text.
std::string EiContentMegabyte()
{
    // The root takes nodeid 1 and each section the next six: the first uses 2 for SEC, 3 to 6 for
    // the P nodes and 7 for M. A section is roughly 500 bytes, so about 2000 of them use some
    // 12000 ids, well below the lastid of 999999.
    std::string xml = "<NEWS lastid=\"999999\" nodeid=\"1\" nodeType=\"structure\">";
    int32_t id = 2;
    // The size is tested only between sections, so the text passes 1048576 bytes by less than one
    // section plus the closing root tag.
    while (xml.size() < (1u << 20)) {
        xml += "<SEC nodeid=\"" + std::to_string(id++) + "\" nodeType=\"structure\" class=\"s\">";
        for (int k = 0; k < 4; ++k)
            xml += "<P nodeid=\"" + std::to_string(id++) + "\" nodeType=\"external\" lang=\"en\">" +
                   "Some paragraph text of an editorial item\twith a tab.</P>";
        xml += "<M nodeid=\"" + std::to_string(id++) + "\" nodeType=\"manual\">note</M></SEC>";
    }
    return xml + "</NEWS>";
}

// Xerces DOM objects are freed through release() and not delete, so unique_ptr needs this deleter.
template <class T>
struct ReleaseDom {
    void operator()(T* p) const { p->release(); }
};

// Returns only the length of the UTF-8 output; the buffer goes away with target, and the document
// still belongs to the caller.
size_t SerializeBytes(xercesc::DOMDocument* document)
{
    using namespace xercesc;
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"LS");
    MemBufFormatTarget target;
    std::unique_ptr<DOMLSOutput, ReleaseDom<DOMLSOutput>> output(impl->createLSOutput());
    std::unique_ptr<DOMLSSerializer, ReleaseDom<DOMLSSerializer>> serializer(impl->createLSSerializer());
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    serializer->write(document, output.get());
    return target.getLen();
}

// The parser owns the DOM it built, so a caller must keep the returned parser alive for as long as
// it uses getDocument().
std::unique_ptr<xercesc::XercesDOMParser> Parse(const std::string& xml)
{
    auto parser = std::make_unique<xercesc::XercesDOMParser>();
    // With validation and external DTD loading off, the measured time is plain parsing with no
    // outside file access.
    parser->setValidationScheme(xercesc::XercesDOMParser::Val_Never);
    parser->setLoadExternalDTD(false);
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "ei");
    parser->parse(source);
    return parser;
}

// Both sides start with Parse and end with SerializeBytes, so the ratio shows what building the
// tree and writing it into a second document add.
void BM_EiTreeVsPlainXml(benchmark::State& state)
{
    kdtest::RegisterFakeModelUtils();
    kdtest::RegisterFakeByteBlocks();
    kdtest::RegisterFakeContentManager();
    kdtest::RegisterFakeTagUtils();
    xercesc::XMLPlatformUtils::Initialize();
    EiBenchHome home;
    Session session;
    LxDocument document(session.NewDocument(DocumentSetup{}));
    const std::string xml = EiContentMegabyte();
    double usTree = 0, usPlain = 0;
    size_t treeBytes = 0, plainBytes = 0;
    for (auto _ : state) {
        // The inner braces destroy the parser, tree and output document before MicrosSince runs,
        // so teardown counts here just as it does on the plain side.
        const auto t0 = std::chrono::steady_clock::now();
        {
            auto parser = Parse(xml);
            TernContentManagerUtil util(&document, 1);
            TernContentManagerUtil::EITree tree;
            TernContentManagerUtil::EITree::Build(tree, parser->getDocument());
            xercesc::DOMImplementation* impl = xercesc::DOMImplementationRegistry::getDOMImplementation(u"Core");
            std::unique_ptr<xercesc::DOMDocument, ReleaseDom<xercesc::DOMDocument>> out(
                impl->createDocument(nullptr, u"CONTENT", nullptr));
            // Without a root nothing is written, and the output is just the CONTENT element
            // created above.
            if (tree.root)
                util.WriteEiContent(tree, out->getDocumentElement(), *tree.root);
            treeBytes = SerializeBytes(out.get());
        }
        usTree = MicrosSince(t0);
        const auto t1 = std::chrono::steady_clock::now();
        {
            auto parser = Parse(xml);
            plainBytes = SerializeBytes(parser->getDocument());
        }
        usPlain = MicrosSince(t1);
    }
    state.counters["bytes_in"] = static_cast<double>(xml.size());
    state.counters["bytes_tree"] = static_cast<double>(treeBytes);
    state.counters["bytes_plain"] = static_cast<double>(plainBytes);
    state.counters["us_tree"] = usTree;
    state.counters["us_plain"] = usPlain;
    state.counters["tree_ratio"] = usTree / std::max(usPlain, 1e-9);
}
// usTree and usPlain are assigned on each pass, so the counters show the last of the three
// iterations and not an average.
BENCHMARK(BM_EiTreeVsPlainXml)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace eipackagebench
