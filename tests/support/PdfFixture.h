/*
 * Composes PDF test input in memory. PdfBuilder collects object bodies and joins them into the
 * bytes of a file, while the free functions make sample data and write the result to disk. Samples
 * can go through WithPngRows and then Deflate before AddStream takes them, with dictionary entries
 * that name the filters used. Objects that a page's resources refer to are added before
 * BuildDocument, since their numbers must be known by then.
 */
#pragma once
// Builds small PDF files object by object, with a correct cross-reference table.
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace terntest {

// Object n has its body at mBodies[n - 1], so numbers start at 1 and stay fixed once given out.
class PdfBuilder {
public:
    // Reserves an object number; its body is given later with Set.
    int Reserve()
    {
        mBodies.emplace_back();
        return static_cast<int>(mBodies.size());
    }
    int Add(const std::string& body)
    {
        int n = Reserve();
        Set(n, body);
        return n;
    }
    // Takes a number that Reserve or Add returned, as the index is not checked; a second call
    // replaces the body.
    void Set(int n, const std::string& body) { mBodies[n - 1] = body; }
    // A stream object: dict entries without the brackets; Length is added.
    int AddStream(const std::string& entries, const std::string& data)
    {
        // Length counts the data alone, as passed in (after any compression), without the newline
        // before endstream: "abc" gives 3.
        return Add("<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
                   "\nendstream");
    }

    // Adds catalog and page tree for pages given as (content, resources, media box w, h).
    struct Page {
        std::string content;
        std::string resources = "<< >>";
        double width = 612;
        double height = 792;
    };
    std::string BuildDocument(const std::vector<Page>& pages)
    {
        // Reserved first because the pages name it as their parent, while its list of kids is
        // known only after the loop. On a new builder one page gives: tree 1, contents 2, page 3,
        // catalog 4.
        const int pagesNum = Reserve();
        std::string kids;
        for (const auto& p : pages) {
            const int contents = AddStream("", p.content);
            char box[96];
            std::snprintf(box, sizeof box, "[0 0 %g %g]", p.width, p.height);
            const int page = Add("<< /Type /Page /Parent " + std::to_string(pagesNum) + " 0 R /MediaBox " + box +
                                 " /Resources " + p.resources + " /Contents " + std::to_string(contents) + " 0 R >>");
            kids += std::to_string(page) + " 0 R ";
        }
        Set(pagesNum, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
        const int catalog = Add("<< /Type /Catalog /Pages " + std::to_string(pagesNum) + " 0 R >>");
        return Build(catalog);
    }

    // `root` is the catalog's object number. The builder is left unchanged, so objects may be
    // added and the file built again.
    std::string Build(int root) const
    {
        std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
        std::vector<size_t> offsets;
        for (size_t i = 0; i < mBodies.size(); ++i) {
            // Taken before the object is appended: the header is 15 bytes long, so object 1 starts
            // at offset 15.
            offsets.push_back(out.size());
            out += std::to_string(i + 1) + " 0 obj\n" + mBodies[i] + "\nendobj\n";
        }
        const size_t xref = out.size();
        // The count is one above the number of objects, for entry 0, the head of the free list.
        out += "xref\n0 " + std::to_string(mBodies.size() + 1) + "\n0000000000 65535 f \n";
        for (size_t off : offsets) {
            char line[32];
            // An entry must be exactly 20 bytes, which the space before the newline completes;
            // readers find entries by multiplying.
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
            out += line;
        }
        out += "trailer\n<< /Size " + std::to_string(mBodies.size() + 1) + " /Root " + std::to_string(root) +
               " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return out;
    }

private:
    std::vector<std::string> mBodies;
};

inline std::string Deflate(const std::string& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    // `size` goes in as the room available, the worst case from compressBound, and comes back as
    // the length written, to which the string is then cut.
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), 6);
    out.resize(size);
    return out;
}

// Photo-like 8-bit samples: smooth waves with a little deterministic noise.
inline std::string PhotoSamples(int width, int height, int components, unsigned seed = 1)
{
    std::string s;
    s.reserve(static_cast<size_t>(width) * height * components);
    // Unsigned arithmetic wraps, so equal arguments give equal samples on each run.
    uint32_t state = seed * 2654435761u + 12345u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c) {
                state = state * 1664525u + 1013904223u;
                const double v = 127 + 90 * std::sin((x + 13 * c) * 0.031 + seed) * std::cos((y - 7 * c) * 0.027);
                // The top byte modulo 17, less 8, lies in -8 to 8: a top byte of 200 gives 13 - 8
                // = 5.
                const int noise = static_cast<int>((state >> 24) % 17) - 8;
                int value = static_cast<int>(v) + noise;
                s.push_back(static_cast<char>(value < 0 ? 0 : value > 255 ? 255 : value));
            }
    return s;
}

// Rows prefixed with PNG filter type 0, for /Predictor 15.
inline std::string WithPngRows(const std::string& samples, int rowBytes)
{
    std::string out;
    // `rowBytes` must be above 0 for the loop to advance. Six bytes in rows of 3 become 8.
    for (size_t off = 0; off < samples.size(); off += static_cast<size_t>(rowBytes)) {
        out.push_back('\0');
        out.append(samples, off, static_cast<size_t>(rowBytes));
    }
    return out;
}

// 1-bit rows (padded to whole bytes): a disc.
inline std::string StencilSamples(int width, int height)
{
    // Rounds up: 10 pixels take 2 bytes.
    const int rowBytes = (width + 7) / 8;
    std::string s(static_cast<size_t>(rowBytes) * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = x - width / 2.0, dy = y - height / 2.0;
            // The leftmost pixel is the high bit: x = 10 sets 0x20 in the row's byte 1. The radius
            // is 0.4 of the width, whatever the height.
            if (dx * dx + dy * dy < (width / 2.5) * (width / 2.5))
                s[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<char>(0x80 >> (x % 8));
        }
    return s;
}

// Binary mode keeps newlines as they are, since a translated one would shift the offsets in a
// PDF's table.
inline void WriteFile(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary);
    out << data;
}

} // namespace terntest
