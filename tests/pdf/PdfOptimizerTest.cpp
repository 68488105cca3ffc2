/*
 * Runs the PDF optimizer on generated documents and checks which images are scaled down and
 * recoded as JPEG 2000 and which keep their streams. Documents are put together with PdfBuilder,
 * optimised from one file to another, and read back with MuPDF or with command-line tools that do
 * not share the optimizer's code. An image's resolution comes from its pixel size and the size it
 * is drawn at, so the tests choose both to land above, at or below the target. The /Name entry
 * given to the images is how they are found again in the output. The last tests check that the
 * thread count does not change the written bytes, and how the encoder reads its quality value.
 */
#include "OvPDFOptimizer.h"

#include "JpegSamples.h"
#include "OvJpeg2000.h"
#include "PdfFixture.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace fs = boost::filesystem;
using terntest::PdfBuilder;

namespace {

std::string N(int n)
{
    return std::to_string(n);
}

// An image XObject; samples are deflated. name goes to /Name to find it again.
int AddImage(PdfBuilder& b, const std::string& name, int w, int h, const std::string& cs, int bpc,
             const std::string& samples, const std::string& extra = "")
{
    // An empty colour space leaves the entry out, as the stencil masks need: an image mask has no
    // colour space. The extra text ends up inside the image dictionary, so it can carry /SMask,
    // /Mask or /DecodeParms.
    return b.AddStream("/Type /XObject /Subtype /Image /Name /" + name + " /Width " + N(w) + " /Height " + N(h) +
                           (cs.empty() ? "" : " /ColorSpace " + cs) + " /BitsPerComponent " + N(bpc) +
                           " /Filter /FlateDecode " + extra,
                       terntest::Deflate(samples));
}

std::string Draw(const std::string& name, double w, double h, double x, double y)
{
    std::ostringstream s;
    // An image fills the unit square, so the matrix gives its size and position in points. The q
    // and Q keep one image's scale from applying to the next. Resolution follows as pixels times
    // 72 over points: 600 pixels over 144 points are 300 dpi.
    s << "q " << w << " 0 0 " << h << " " << x << " " << y << " cm /" << name << " Do Q\n";
    return s.str();
}

// The acceptance document: a 300-dpi RGB image (PNG predictor), a 200-dpi CMYK image,
// an RGB image with a soft mask, a stencil mask, an image with a stencil /Mask, and
// an image that is listed in the resources but never drawn.
std::string MixedPdf()
{
    PdfBuilder b;
    // A row has 600 x 3 = 1800 sample bytes, and the PNG predictor expects a filter byte in front
    // of each. /Colors and /Columns have to agree with the image, or the rows would be decoded at
    // the wrong length.
    const int rgb = AddImage(b, "Rgb", 600, 600, "/DeviceRGB", 8,
                             terntest::WithPngRows(terntest::PhotoSamples(600, 600, 3, 1), 1800),
                             "/DecodeParms << /Predictor 15 /Colors 3 /Columns 600 /BitsPerComponent 8 >>");
    const int cmyk = AddImage(b, "Cmyk", 400, 400, "/DeviceCMYK", 8, terntest::PhotoSamples(400, 400, 4, 2));
    const int soft = AddImage(b, "Soft", 600, 300, "/DeviceGray", 8, terntest::PhotoSamples(600, 300, 1, 3));
    const int withSoft = AddImage(b, "WithSoft", 600, 300, "/DeviceRGB", 8, terntest::PhotoSamples(600, 300, 3, 4),
                                  "/SMask " + N(soft) + " 0 R");
    const int stencil = AddImage(b, "Stencil", 600, 600, "", 1, terntest::StencilSamples(600, 600), "/ImageMask true");
    // Never drawn by name; it reaches the page only as the /Mask of the next image.
    const int hardMask =
        AddImage(b, "HardMask", 300, 300, "", 1, terntest::StencilSamples(300, 300), "/ImageMask true");
    const int masked = AddImage(b, "Masked", 300, 300, "/DeviceRGB", 8, terntest::PhotoSamples(300, 300, 3, 5),
                                "/Mask " + N(hardMask) + " 0 R");
    const int unused = AddImage(b, "Unused", 600, 600, "/DeviceRGB", 8, terntest::PhotoSamples(600, 600, 3, 6));
    const std::string resources = "<< /XObject << /Rgb " + N(rgb) + " 0 R /Cmyk " + N(cmyk) + " 0 R /WithSoft " +
                                  N(withSoft) + " 0 R /Stencil " + N(stencil) + " 0 R /Masked " + N(masked) +
                                  " 0 R /Unused " + N(unused) + " 0 R >> >>";
    const std::string content = Draw("Rgb", 144, 144, 36, 600) + Draw("Cmyk", 144, 144, 200, 600) +
                                Draw("WithSoft", 144, 72, 36, 450) + "0 0 1 rg " + Draw("Stencil", 144, 144, 36, 250) +
                                Draw("Masked", 72, 72, 200, 250);
    // The second page has no images, so a page lost while rewriting would show up in the page
    // count.
    return b.BuildDocument({{content, resources}, {"0 0 1 rg 10 10 100 100 re f\n", "<< >>"}});
}

struct ImageInfo {
    int width = 0, height = 0, bpc = 0;
    std::string filter, colorSpace;
    bool decodeParms = false, imageMask = false;
    size_t streamBytes = 0; // as stored, still encoded
};

// Image dictionaries of a PDF by their /Name.
std::map<std::string, ImageInfo> ImagesByName(const std::string& path)
{
    // The optimizer may renumber objects, so images are identified by name and not by object
    // number. Images without a /Name would share the empty key, the last one winning.
    std::map<std::string, ImageInfo> result;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    pdf_document* doc = pdf_open_document(ctx, path.c_str());
    // Object 0 heads the list of free objects and holds no content.
    for (int n = 1; n < pdf_xref_len(ctx, doc); ++n) {
        pdf_obj* obj = pdf_load_object(ctx, doc, n);
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Subtype)), PDF_NAME(Image))) {
            ImageInfo info;
            info.width = pdf_dict_get_int(ctx, obj, PDF_NAME(Width));
            info.height = pdf_dict_get_int(ctx, obj, PDF_NAME(Height));
            info.bpc = pdf_dict_get_int(ctx, obj, PDF_NAME(BitsPerComponent));
            // A missing entry reads as an empty string, and so does one that is not a plain name,
            // such as an array of filters.
            info.filter = pdf_to_name(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Filter)));
            info.colorSpace = pdf_to_name(ctx, pdf_dict_get(ctx, obj, PDF_NAME(ColorSpace)));
            info.decodeParms = pdf_dict_get(ctx, obj, PDF_NAME(DecodeParms)) != nullptr;
            info.imageMask = pdf_to_bool(ctx, pdf_dict_get(ctx, obj, PDF_NAME(ImageMask)));
            // The raw stream is the one before its filters are undone, so its length is what the
            // image costs in the file.
            fz_buffer* raw = pdf_load_raw_stream_number(ctx, doc, n);
            info.streamBytes = fz_buffer_storage(ctx, raw, nullptr);
            fz_drop_buffer(ctx, raw);
            result[pdf_to_name(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Name)))] = info;
        }
        pdf_drop_obj(ctx, obj);
    }
    pdf_drop_document(ctx, doc);
    fz_drop_context(ctx);
    return result;
}

struct OptimizerFixture : ::testing::Test {
    terntest::TempHome home;

    std::string Path(const std::string& name) const { return (home.Path() / name).string(); }
    std::wstring WPath(const std::string& name) const { return (home.Path() / name).wstring(); }
    std::string Write(const std::string& name, const std::string& data)
    {
        terntest::WriteFile(Path(name), data);
        return Path(name);
    }
    // Uses a fresh optimizer for each call and stops at a failed Open. The default quality of 0
    // selects lossless coding.
    bool Optimize(const std::string& in, const std::string& out, int dpi, int quality = 0)
    {
        OvPDFOptimizer optimizer(dpi, quality);
        return optimizer.Open(WPath(in)) && optimizer.Optimize(WPath(out));
    }
};

} // namespace

TEST_F(OptimizerFixture, MixedDocumentThroughIndependentTools)
{
    Write("in.pdf", MixedPdf());
    ASSERT_TRUE(Optimize("in.pdf", "out.pdf", 150));

    int status = 0;
    const std::string list = terntest::RunCapture("pdfimages -list '" + Path("out.pdf") + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << list;
    // type, width, height, colour, bits, encoding of every image the pages draw
    std::vector<std::string> rows;
    std::istringstream lines(list);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string page, num, type, w, h, color, comp, bpc, enc;
        // The heading is dropped because its first word is not a digit, and the dashed line below
        // it because it has too few fields.
        if (f >> page >> num >> type >> w >> h >> color >> comp >> bpc >> enc && std::isdigit(page[0]))
            rows.push_back(type + " " + w + "x" + h + " " + color + " " + bpc + " " + enc);
    }
    // The rows follow drawing order. At a target of 150 dpi, 600 pixels at 300 dpi become 600 x
    // 150 / 300 = 300, and the CMYK image's 400 pixels at 200 dpi become 400 x 150 / 200 = 300 as
    // well. Stencils keep their size, though the one under the masked image belongs to an image
    // that is halved.
    const std::vector<std::string> expected = {
        "image 300x300 rgb 8 jpx",  // 300 dpi RGB
        "image 300x300 rgb 8 jpx",  // 200 dpi CMYK, now RGB
        "image 300x150 rgb 8 jpx",  // image with a soft mask
        "smask 300x150 gray 8 jpx", // and its mask
        "stencil 600x600 - 1 image",
        "image 150x150 rgb 8 jpx",
        "mask 300x300 - 1 image",
    };
    EXPECT_EQ(rows, expected) << list;

    const std::string check = terntest::RunCapture("qpdf --check '" + Path("out.pdf") + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << check;
    const std::string render =
        terntest::RunCapture("mutool draw -q -o /dev/null '" + Path("out.pdf") + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    // The exit status alone is not relied on; messages in the output are searched too.
    EXPECT_EQ(render.find("error"), std::string::npos) << render;
    const auto pages = [&](const std::string& file) {
        return terntest::RunCapture("pdfinfo '" + Path(file) + "' | grep '^Pages:'");
    };
    EXPECT_EQ(pages("out.pdf"), pages("in.pdf"));
    EXPECT_LT(fs::file_size(Path("out.pdf")), fs::file_size(Path("in.pdf")) / 2);

    auto images = ImagesByName(Path("out.pdf"));
    EXPECT_EQ(images["Rgb"].filter, "JPXDecode");
    // The predictor settings describe the deflated rows, so they have to go together with the old
    // filter.
    EXPECT_FALSE(images["Rgb"].decodeParms);
    // The colour space entry has to follow the samples: three channels labelled as CMYK would be
    // read wrongly.
    EXPECT_EQ(images["Cmyk"].colorSpace, "DeviceRGB");
    EXPECT_EQ(images["Soft"].colorSpace, "DeviceGray");
    // Stencil masks keep their 1-bit streams, also when used as another image's /Mask.
    for (const char* name : {"Stencil", "HardMask"}) {
        EXPECT_TRUE(images[name].imageMask) << name;
        EXPECT_EQ(images[name].bpc, 1) << name;
        EXPECT_EQ(images[name].filter, "FlateDecode") << name;
        // Image masks have no colour space, and rewriting must not add one.
        EXPECT_EQ(images[name].colorSpace, "") << name;
    }
    // Listed in the resources but never drawn: unchanged.
    EXPECT_EQ(images["Unused"].filter, "FlateDecode");
    EXPECT_EQ(images["Unused"].width, 600);
}

namespace {

// One row of the scaling table: an image, where it is drawn, the target, and what its dictionary
// should say afterwards. The components have to match the colour space, since they set how many
// samples per pixel are generated.
struct PlacementCase {
    const char* name;
    int width, height;
    const char* colorSpace;
    int components;
    std::vector<std::pair<double, double>> placements; // one page each, in points
    int targetDpi;
    int expectWidth, expectHeight;
    const char* expectFilter;
    const char* expectColorSpace;
};

} // namespace

// The resolution that counts is the lowest over both axes and over all placements, so no use of
// the image falls below the target. An image drawn at 72 and at 144 points wide with 300 pixels
// has 300 and 150 dpi; 150 counts, and a target of 100 gives 300 x 100 / 150 = 200. With 300 x 600
// pixels on 144 x 72 points the axes have 150 and 600 dpi, and both sides shrink by the same 100 /
// 150, to 200 x 400. An image exactly at the target is left alone, as is everything when the
// target is 0.
TEST_F(OptimizerFixture, ResolutionDecidesWhatIsScaled)
{
    const std::vector<PlacementCase> cases = {
        {"300x200 at 72x48", 300, 200, "DeviceRGB", 3, {{72, 48}}, 150, 150, 100, "JPXDecode", "DeviceRGB"},
        {"at the target", 300, 300, "DeviceRGB", 3, {{144, 144}}, 150, 300, 300, "FlateDecode", "DeviceRGB"},
        {"one above", 151, 151, "DeviceRGB", 3, {{72, 72}}, 150, 150, 150, "JPXDecode", "DeviceRGB"},
        {"target 0", 300, 300, "DeviceRGB", 3, {{72, 72}}, 0, 300, 300, "FlateDecode", "DeviceRGB"},
        {"lower placement last", 300, 300, "DeviceRGB", 3, {{72, 72}, {144, 72}}, 100, 200, 200, "JPXDecode",
         "DeviceRGB"},
        {"lower placement first", 300, 300, "DeviceRGB", 3, {{144, 72}, {72, 72}}, 100, 200, 200, "JPXDecode",
         "DeviceRGB"},
        {"smaller axis rules", 300, 600, "DeviceRGB", 3, {{144, 72}}, 100, 200, 400, "JPXDecode", "DeviceRGB"},
        {"cmyk", 300, 300, "DeviceCMYK", 4, {{72, 72}}, 150, 150, 150, "JPXDecode", "DeviceRGB"},
        {"gray", 300, 300, "DeviceGray", 1, {{72, 72}}, 150, 150, 150, "JPXDecode", "DeviceGray"},
        // Scaled to 1 x 20, but no JPEG 2000 stream is as small as 40 deflated bytes.
        {"tiny placement", 1, 40, "DeviceGray", 1, {{0.05, 10}}, 150, 1, 40, "FlateDecode", "DeviceGray"},
    };
    for (const auto& c : cases) {
        PdfBuilder b;
        // One image object is shared by all pages of the case, which is what makes several
        // placements compete for a single size.
        const int image = AddImage(b, "Img", c.width, c.height, std::string("/") + c.colorSpace, 8,
                                   terntest::PhotoSamples(c.width, c.height, c.components));
        std::vector<PdfBuilder::Page> pages;
        for (const auto& [w, h] : c.placements)
            pages.push_back({Draw("Img", w, h, 10, 10), "<< /XObject << /Img " + N(image) + " 0 R >> >>"});
        Write("case.pdf", b.BuildDocument(pages));
        // A file left by the previous case could otherwise satisfy the checks below.
        fs::remove(Path("out.pdf"));
        ASSERT_TRUE(Optimize("case.pdf", "out.pdf", c.targetDpi)) << c.name;
        const ImageInfo info = ImagesByName(Path("out.pdf"))["Img"];
        EXPECT_EQ(info.width, c.expectWidth) << c.name;
        EXPECT_EQ(info.height, c.expectHeight) << c.name;
        EXPECT_EQ(info.filter, c.expectFilter) << c.name;
        EXPECT_EQ(info.colorSpace, c.expectColorSpace) << c.name;
        // Eight bits per component hold for scaled and untouched images alike.
        EXPECT_EQ(info.bpc, 8) << c.name;
    }
}

// A JPEG photo and a deflated one, both at 300 dpi, the second with a soft mask.
// Losslessly (quality 0, and 150 as the page check-in passes its 150-dpi preference)
// the JPEG would grow and stays as it is; a lossy quality shrinks it too.
TEST_F(OptimizerFixture, NoImageStreamGrows)
{
    const std::string photo = terntest::PhotoSamples(600, 600, 3, 7);
    PdfBuilder b;
    // The JPEG data is the stream itself, with no deflate around it, so its stored size is that of
    // the JPEG file.
    const int jpeg = b.AddStream("/Type /XObject /Subtype /Image /Name /Jpeg /Width 600 /Height 600 /ColorSpace "
                                 "/DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                                 terntest::EncodeJpeg(photo, 600, 600, 3, 90));
    const int soft = AddImage(b, "Soft", 600, 600, "/DeviceGray", 8, terntest::PhotoSamples(600, 600, 1, 8));
    const int flate = AddImage(b, "Flate", 600, 600, "/DeviceRGB", 8, terntest::PhotoSamples(600, 600, 3, 9),
                               "/SMask " + N(soft) + " 0 R");
    Write("in.pdf", b.BuildDocument({{Draw("Jpeg", 144, 144, 36, 500) + Draw("Flate", 144, 144, 250, 500),
                                      "<< /XObject << /Jpeg " + N(jpeg) + " 0 R /Flate " + N(flate) + " 0 R >> >>"}}));
    // Taken from the input before the loop, as the yardstick for each quality.
    const auto before = ImagesByName(Path("in.pdf"));

    const struct {
        int quality;
        const char* jpegFilter;
        // Filter and width change together: an image that keeps its stream has to keep its 600
        // pixels, because the dictionary describes the stored data.
        int jpegWidth;
    } cases[] = {{0, "DCTDecode", 600},
                 {150, "DCTDecode", 600}, // a dpi as the quality: lossless, the photo stays whole
                 {kOvReducedCopyQuality, "JPXDecode", 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        fs::remove(Path("out.pdf"));
        OvPDFOptimizer optimizer(150, 0);
        // Replaces the quality given to the constructor, so this setter is what the cases
        // exercise.
        optimizer.SetQuality(c.quality);
        ASSERT_TRUE(optimizer.Open(WPath("in.pdf")) && optimizer.Optimize(WPath("out.pdf")));

        const auto after = ImagesByName(Path("out.pdf"));
        // Stops here if an image was lost, before the loop compares the two maps by name.
        ASSERT_EQ(after.size(), before.size());
        // The rule holds for each stream by itself, the soft mask included; a saving on one image
        // does not make up for growth in another.
        for (const auto& [name, info] : after)
            EXPECT_LE(info.streamBytes, before.at(name).streamBytes) << name;
        EXPECT_EQ(after.at("Jpeg").filter, c.jpegFilter);
        EXPECT_EQ(after.at("Jpeg").width, c.jpegWidth);
        // The deflated photo and its mask gain even from lossless coding, because halving each
        // side leaves a quarter of the samples.
        EXPECT_EQ(after.at("Flate").filter, "JPXDecode");
        EXPECT_EQ(after.at("Soft").filter, "JPXDecode");

        int status = 0;
        const std::string check = terntest::RunCapture("qpdf --check '" + Path("out.pdf") + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << check;
        const std::string list = terntest::RunCapture("pdfimages -list '" + Path("out.pdf") + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << list;
        // Leaving out the first letter matches the word with either a capital or a small e.
        EXPECT_EQ(list.find("rror"), std::string::npos) << list;
    }
}

TEST_F(OptimizerFixture, SixteenBitImageKeepsItsStreamButNotItsMask)
{
    PdfBuilder b;
    const int soft = AddImage(b, "Soft", 300, 300, "/DeviceGray", 8, terntest::PhotoSamples(300, 300, 1));
    // Six 8-bit components per pixel supply the bytes for three 16-bit ones, so a row has 300 x 6
    // = 1800 bytes either way.
    const int image = AddImage(b, "Deep", 300, 300, "/DeviceRGB", 16, terntest::PhotoSamples(300, 300, 6),
                               "/SMask " + N(soft) + " 0 R");
    Write("in.pdf", b.BuildDocument({{Draw("Deep", 72, 72, 10, 10), "<< /XObject << /Deep " + N(image) +
                                                                        " 0 R >> >>"}}));
    // The image is at 300 dpi, twice the target, so it is its bit depth and not its resolution
    // that keeps it as it is.
    ASSERT_TRUE(Optimize("in.pdf", "out.pdf", 150));
    auto images = ImagesByName(Path("out.pdf"));
    EXPECT_EQ(images["Deep"].bpc, 16);
    EXPECT_EQ(images["Deep"].filter, "FlateDecode");
    EXPECT_EQ(images["Soft"].filter, "JPXDecode");
    EXPECT_EQ(images["Soft"].colorSpace, "DeviceGray");
    // The mask is scaled on its own, from 300 to 150, while its image stays at 300. PDF allows
    // this, as both are stretched over the same unit square.
    EXPECT_EQ(images["Soft"].width, 150);
}

TEST_F(OptimizerFixture, FailuresWriteNothing)
{
    // The same optimizer goes through all the failures in turn, which also shows that a failed
    // Open does not stop a later one from succeeding.
    OvPDFOptimizer optimizer(150, 0);
    EXPECT_FALSE(optimizer.Optimize(WPath("never.pdf"))); // nothing open
    EXPECT_FALSE(optimizer.Open(WPath("missing.pdf")));
    Write("junk.pdf", "not a pdf at all");
    EXPECT_FALSE(optimizer.Open(WPath("junk.pdf")));

    // An image object with a zero width cannot be loaded.
    PdfBuilder b;
    const int bad = b.AddStream("/Type /XObject /Subtype /Image /Width 0 /Height 10 /ColorSpace /DeviceGray "
                                "/BitsPerComponent 8",
                                std::string(10, 'x'));
    Write("bad.pdf", b.BuildDocument({{Draw("Bad", 72, 72, 0, 0), "<< /XObject << /Bad " + N(bad) + " 0 R >> >>"}}));
    // The file is a well-formed PDF, so Open accepts it; the image is not loaded until Optimize
    // runs.
    ASSERT_TRUE(optimizer.Open(WPath("bad.pdf")));
    EXPECT_FALSE(optimizer.Optimize(WPath("bad-out.pdf")));
    // A failure part way through must not leave an output file that could be taken for a finished
    // copy.
    EXPECT_FALSE(fs::exists(Path("bad-out.pdf")));
    EXPECT_FALSE(fs::exists(Path("never.pdf")));
}

TEST_F(OptimizerFixture, FreeObjectsArePassedOver)
{
    PdfBuilder b;
    const int image = AddImage(b, "Img", 300, 300, "/DeviceRGB", 8, terntest::PhotoSamples(300, 300, 3));
    // No other object refers to this one, so marking it free leaves the page intact.
    const int spare = b.Add("<< /Unused true >>");
    std::string pdf = b.BuildDocument({{Draw("Img", 72, 72, 10, 10), "<< /XObject << /Img " + N(image) + " 0 R >> >>"}});
    // Mark the spare object free in the cross-reference table (20-byte entries).
    const size_t entry = pdf.find("0000000000 65535 f \n") + 20 * static_cast<size_t>(spare);
    // The table begins with the entry for object 0, so object n is 20 x n bytes further on; object
    // 3, for example, would be at 60. The new entry has the same 20 bytes, which keeps the entries
    // after it and the recorded table offset valid.
    pdf.replace(entry, 20, "0000000000 00001 f \n");
    Write("in.pdf", pdf);
    ASSERT_TRUE(Optimize("in.pdf", "out.pdf", 150));
    EXPECT_EQ(ImagesByName(Path("out.pdf"))["Img"].width, 150);
}

// Encoding on several threads writes the same file as encoding each image in turn:
// more images than the workers hold at once, two images sharing one soft mask, a
// JPEG that keeps its stream at quality 0, colour spaces that are converted, a
// damaged JPEG; the mixed document; a large image alone.
TEST_F(OptimizerFixture, ThreadCountDoesNotChangeTheResult)
{
    PdfBuilder b;
    // Used by Im0 and Im8, which are drawn at different sizes: its 400 pixels have 400 dpi over 72
    // points but about 277 over 104.
    const int shared = AddImage(b, "Shared", 400, 400, "/DeviceGray", 8, terntest::PhotoSamples(400, 400, 1, 20));
    std::string xobjects;
    std::vector<PdfBuilder::Page> pages;
    for (int i = 0; i < 14; ++i) {
        const std::string name = "Im" + N(i);
        // Sizes run through 200, 250, 300, 350 and 400, so images take different times to code and
        // may finish out of order.
        const int size = 200 + 50 * (i % 5);
        int object = 0;
        // Has to come before the test on i % 4, because 13 % 4 is 1 and the image would otherwise
        // get a sound JPEG.
        if (i == 13) { // loads, but its data is damaged
            object = b.AddStream("/Type /XObject /Subtype /Image /Name /" + name + " /Width " + N(size) + " /Height " +
                                     N(size) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                                 std::string("\xff\xd8\xff\xdb") + std::string(400, '\x17'));
        } else if (i % 4 == 1) {
            object = b.AddStream("/Type /XObject /Subtype /Image /Name /" + name + " /Width " + N(size) + " /Height " +
                                     N(size) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                                 terntest::EncodeJpeg(terntest::PhotoSamples(size, size, 3, 30 + i), size, size, 3,
                                                      90));
        } else {
            // With the remainder 1 handled above, 0 gives RGB, 2 gives CMYK and 3 gives gray. The
            // component count below repeats the same choice and has to stay in step with it.
            const char* cs = i % 4 == 0 ? "/DeviceRGB" : i % 4 == 2 ? "/DeviceCMYK" : "/DeviceGray";
            const int components = i % 4 == 0 ? 3 : i % 4 == 2 ? 4 : 1;
            // The seed grows with i, so the images differ, and one written in another's place
            // would change the file.
            object = AddImage(b, name, size, size, cs, 8, terntest::PhotoSamples(size, size, components, 30 + i),
                              i == 0 || i == 8 ? "/SMask " + N(shared) + " 0 R" : "");
        }
        xobjects = "/" + name + " " + N(object) + " 0 R";
        // The drawn size grows by 4 points a page, which spreads the resolutions around the 150
        // dpi target: Im0 has 200 pixels over 72 points, or 200 dpi, while Im10 has 200 over 112,
        // about 129, and is below it.
        pages.push_back({Draw(name, 72 + 4 * i, 72 + 4 * i, 36, 500), "<< /XObject << " + xobjects + " >> >>"});
    }
    Write("many.pdf", b.BuildDocument(pages));
    Write("mixed.pdf", MixedPdf());
    // One large image alone is coded on the threads of the idle workers.
    PdfBuilder one;
    // Drawn at 264 points, the 1100 pixels have 300 dpi, so the image is above the target and does
    // get coded.
    const int large = AddImage(one, "Large", 1100, 1100, "/DeviceGray", 8, terntest::PhotoSamples(1100, 1100, 1, 50));
    Write("large.pdf", one.BuildDocument({{Draw("Large", 264, 264, 36, 300),
                                            "<< /XObject << /Large " + N(large) + " 0 R >> >>"}}));

    const auto run = [&](const std::string& in, int quality, int threads) {
        OvPDFOptimizer optimizer(150, quality);
        optimizer.SetThreads(threads);
        // The name carries the thread count, so runs with other counts do not overwrite the
        // sequential output, which is read again below.
        const std::string out = "out-" + N(threads) + ".pdf";
        fs::remove(Path(out));
        EXPECT_TRUE(optimizer.Open(WPath(in)) && optimizer.Optimize(WPath(out)));
        std::ifstream file(Path(out), std::ios::binary);
        // The whole file is returned as bytes, so object order and offsets are compared too, not
        // just the images.
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    for (const char* in : {"many.pdf", "mixed.pdf", "large.pdf"}) {
        for (int quality : {0, 50}) {
            SCOPED_TRACE(std::string(in) + " quality " + N(quality));
            const std::string sequential = run(in, quality, 1);
            // Without this, two runs that both wrote nothing would compare as equal.
            ASSERT_FALSE(sequential.empty());
            for (int threads : {2, 5})
                EXPECT_TRUE(run(in, quality, threads) == sequential) << threads << " threads";
            if (std::string(in) == "many.pdf" && quality == 50) {
                // out-1.pdf still holds the sequential result for this input and quality, since
                // the runs after it wrote to other names.
                const auto images = ImagesByName(Path("out-1.pdf"));
                EXPECT_EQ(images.at("Shared").filter, "JPXDecode");
                EXPECT_EQ(images.at("Im9").filter, "JPXDecode"); // the JPEG shrinks too
            }
        }
    }

    // One optimizer for several files in turn, as a check-in optimises every page's
    // PDF: its workers, kept from one file to the next, write what a new one writes,
    // also after a file it could not open.
    OvPDFOptimizer kept(150, 50);
    kept.SetThreads(5);
    // The list ends with the file it began with, so state left over from the files between would
    // show as a difference. The missing file sits in the middle to put a failed Open between two
    // good ones.
    for (const char* in : {"many.pdf", "large.pdf", "missing.pdf", "mixed.pdf", "many.pdf"}) {
        SCOPED_TRACE(in);
        const bool exists = fs::exists(Path(in));
        // Open has to succeed for the files that exist and fail for the one that does not; after
        // the failure there is nothing to optimise.
        ASSERT_EQ(kept.Open(WPath(in)), exists);
        if (!exists)
            continue;
        fs::remove(Path("kept.pdf"));
        ASSERT_TRUE(kept.Optimize(WPath("kept.pdf")));
        std::ifstream file(Path("kept.pdf"), std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(file), {});
        // The reference comes from a new optimizer with the same target, quality and thread count,
        // so reuse is the one thing that differs.
        EXPECT_TRUE(bytes == run(in, 50, 5));
    }
}

TEST(Jpeg2000, QualityOutsideTwoToNinetyNineIsLossless)
{
    const std::string samples = terntest::PhotoSamples(64, 48, 3);
    const auto encode = [&](int quality) {
        // The encoder fills the blob, and the caller has to release it with OvFreeJp2Blob; the
        // bytes are therefore copied into a string first.
        OvJp2Blob blob;
        std::string error;
        EXPECT_TRUE(OvEncodeJp2(reinterpret_cast<const unsigned char*>(samples.data()), 64, 48, 3, false, quality, 1,
                                &blob, &error))
            << error;
        std::string bytes(reinterpret_cast<const char*>(blob.data), blob.size);
        OvFreeJp2Blob(&blob);
        return bytes;
    };
    const std::string lossless = encode(0);
    // 1 and 100 are the values just outside the lossy range, and -5 and 101 lie further out.
    // Comparing the bytes shows that they take the same path as 0. A dpi such as 150 passed as a
    // quality falls in this group as well.
    for (int q : {1, 100, 101, -5})
        EXPECT_EQ(encode(q), lossless) << q;
    // Size grows with quality inside the range, so 2 means the strongest compression and not
    // nearly lossless.
    EXPECT_LT(encode(2).size(), encode(75).size());
    EXPECT_LT(encode(75).size(), lossless.size());
    // The first four bytes hold the length of the box, so its type and content start at offset 4.
    // The explicit length of 8 covers four bytes of type and four of content.
    EXPECT_EQ(lossless.substr(4, 8), std::string("jP  \r\n\x87\n", 8)); // JP2 signature box
}
