// The demo store's document 303, the inspector palettes' document: its frames as
// `ternhost --dump` lists them, and the records the palettes read (document, items).
#include "OvPathConv.h"
#include "DeskSession.h"

#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace demodocument303test {

namespace fs = std::filesystem;

// Dump reads this file in place, while the records test opens a copy, so the built store keeps its
// file as it was.
const fs::path kDocument = fs::path(TERN_BINARY_DIR) / "demo" / "files" / "p303.indd";

// Runs the host tool through the shell and returns its stdout and stderr as one string. The single
// quotes let the path hold spaces, but not a single quote. If popen fails the result is empty,
// which the comparison in the test then reports.
std::string Dump(const fs::path& file)
{
    std::string out;
    const std::string command = std::string(TERN_BINARY_DIR) + "/bin/ternhost --dump '" + file.string() + "' 2>&1";
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[512];
        // fread puts no terminator after its bytes, so exactly n are appended; 0 marks the end of
        // the output.
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
            out.append(buf, n);
        // pclose waits for the tool and returns its wait status, 0 only for a normal exit with
        // code 0. The check is not fatal, so the text read so far is still returned.
        EXPECT_EQ(::pclose(pipe), 0) << out;
    }
    return out;
}

// The frame lines without their UIDs, which the host numbers.
std::string WithoutUids(const std::string& dump)
{
    std::string out;
    size_t start = 0;
    // Goes line by line and ends each one with a newline, even a last line that had none: "a\nb"
    // comes out as "a\nb\n".
    while (start < dump.size()) {
        size_t end = dump.find('\n', start);
        if (end == std::string::npos) end = dump.size();
        std::string line = dump.substr(start, end - start);
        // Nesting is shown by indentation, so the keyword is looked for after the leading spaces.
        // A blank line gives npos, on which compare would throw; hence the test ahead of it.
        const size_t word = line.find_first_not_of(' ');
        for (const std::string kind : {"frame ", "story "})
            if (word != std::string::npos && line.compare(word, kind.size(), kind) == 0) {
                const size_t uidEnd = line.find(' ', word + kind.size());
                // In "  frame 12 text", word is 2 and uidEnd 10, so 10 - 2 - 6 + 1 = 3 characters,
                // "12 ", go from position 8 and "  frame text" is left.
                line.erase(word + kind.size(), uidEnd - word - kind.size() + 1);
            }
        out += line + "\n";
        start = end + 1;
    }
    return out;
}

TEST(DemoDocument303, FramesInCreationOrderOnItsOnePage)
{
    // The last two of the four numbers are a width and a height: 310,120,250,120 ends at 560, the
    // right edge of the first frame too.
    EXPECT_EQ(WithoutUids(Dump(kDocument)), "page 1 1 600x800\n"
                                            "  frame text 40,40,520,60 ei 0\n"
                                            "    story \"Alpha\"\n"
                                            "  frame text 40,120,250,120 ei 0\n"
                                            "    story \"Bravo\"\n"
                                            "  frame text 310,120,250,120 ei 0\n"
                                            "    story \"Charlie\"\n"
                                            "  frame graphic 40,320,250,120 link \"photo.jpg\" ei 0\n"
                                            "  frame group 330,320,230,120 ei -\n"
                                            "    frame text 330,320,230,120 ei 0\n"
                                            "      story \"Echo\"\n"
                                            "  frame shape 40,460,250,60 ei 31\n"
                                            "  frame text 350,470,210,60 ei 0\n"
                                            "    story \"Golf\"\n");
}

TEST(DemoDocument303, RecordsAsCheckedOut)
{
    terntest::DeskSession desk;
    const fs::path copy = fs::path(desk.home.Path().string()) / "p303.indd";
    fs::copy_file(kDocument, copy);
    LxDocument document;
    ASSERT_TRUE(document.Open(OvFsPathToWide(copy), true));
    EXPECT_EQ(document.GetDocumentId(), 303);
    EXPECT_EQ(document.GetKind(), 1);
    std::vector<LxPage> pages;
    document.GetPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].GetFolioNumber(), 1);

    struct Frame {
        int autotag;
        bool isTemplate, replaceTags;
        int virtualPath;
        std::wstring registration;
        int ei;
        bool grouped;
    };
    // One row for each top-level frame, A to G, matched to the items by index. Row E holds the
    // values of the text frame inside the group, and only its last field speaks of the group
    // itself.
    const std::vector<Frame> expected{
        {1, false, false, 0, L"", 0, false},    {2, true, false, 0, L"", 0, false},
        {2, false, true, 0, L"", 0, false},     {3, false, false, 1, L"tern", 0, false},
        {2, false, false, 0, L"", 0, true},     {0, false, false, 2, L"rain", 31, false},
        {2, false, false, 0, L"", 0, false}};
    std::vector<LxPageItem> items;
    document.GetPageItems(items, false, false, false, false); // top level: E's group in E's place
    // Fatal, because the loop indexes both lists with the same i.
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE("frame " + std::string(1, static_cast<char>('A' + i)));
        // The group flag is checked on the item itself, the other values on the group's first
        // child; a frame outside a group stands for itself.
        const LxPageItem item = items[i].IsGroup() ? LxPageItem(items[i].GetFirstChild()) : items[i];
        EXPECT_EQ(items[i].IsGroup(), expected[i].grouped);
        EXPECT_EQ(item.GetAutotagId(), expected[i].autotag);
        EXPECT_EQ(item.IsTemplate(), expected[i].isTemplate);
        EXPECT_EQ(item.IsReplaceTags(), expected[i].replaceTags);
        EXPECT_EQ(item.GetVirtualPathId(), expected[i].virtualPath);
        EXPECT_EQ(item.GetTagRegistration(), expected[i].registration);
        EXPECT_EQ(item.GetEiId(), expected[i].ei);
    }
    document.Close();
}

} // namespace demodocument303test
