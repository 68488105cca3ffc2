// Texts that leave the machine keep their words and lose the folders of local paths.
#include "TernPeerText.h"

#include <gtest/gtest.h>

TEST(PeerText, AbsolutePathsAreReducedToTheirLastComponent)
{
    // White space ends a path: in "/tmp/a b/c.pdf" only "/tmp/a" is cut to "a", and " b/c.pdf"
    // stays as it is. A slash inside a word, as in 1/2, starts no path, and neither do the slashes
    // of a URL.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/home/ana/Tern/Paginas/301/p301.indd", "p301.indd"},
        {"open /home/ana/a.indd: failed", "open a.indd: failed"},
        {"Source: /build/src/x/Job.cpp (60)\nMethod: void Job::Run()", "Source: Job.cpp (60)\nMethod: void Job::Run()"},
        {"copy_file: No such file: \"/tmp/a b/c.pdf\", \"/tmp/d.pdf\"", "copy_file: No such file: \"a b/c.pdf\", \"d.pdf\""},
        {"(/a/b) [=/c/d] x=/e/f", "(b) [=d] x=f"},
        {"Page not found: 999 of 1/2", "Page not found: 999 of 1/2"}, // no path: unchanged
        {"see http://127.0.0.1:8080/x", "see http://127.0.0.1:8080/x"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TernTextForPeer(std::string(c.in)), c.out) << c.in;
        const std::string in(c.in), out(c.out);
        std::wstring wideIn, wideOut;
        // Widening one char at a time is correct only for ASCII, which all the cases are; a text
        // with UTF-8 bytes would need a real conversion.
        for (char ch : in) wideIn += static_cast<wchar_t>(ch);
        for (char ch : out) wideOut += static_cast<wchar_t>(ch);
        EXPECT_EQ(TernTextForPeer(wideIn), wideOut) << c.in;
    }
}
