// Files up and back down through the server call and the editorial-server stand-in:
// the bytes arrive unchanged at sizes around the buffers the transfer passes
// through, and the request is still a deflate-encoded HTTP body.
#include "CommandsTestEnv.h"
#include "OvFile.h"
#include "SoapUserContext.h"
#include "TernServerCall.h"
#include "ReadAll.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = boost::filesystem;
using namespace commandstest;

namespace {

class FileCommand : public SoapCommand {
public:
    FileCommand(int id, int slots) : SoapCommand(id) { InitParams(slots); }
};

// Bytes with no period that lines up with a buffer.
std::string Bytes(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t x = 2463534242u;
    for (auto& c : bytes) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>(x);
    }
    return bytes;
}

using terntest::ReadAll;

uint64_t Fnv1a(const std::string& bytes)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// The stand-in sends `files` back in one answer to command 83, received into `folder`;
// the bytes received, or -1 when the call failed.
int64_t Download(Env& env, const std::vector<std::string>& files, const fs::path& folder)
{
    ternpeers::StandinAnswer answer;
    answer.files = files;
    env.standin->Queue(83, answer);
    FileCommand down(83, 0);
    SoapUserContext context;
    context.SetFolder(folder.wstring());
    bool ok;
    {
        TernServerCall call;
        ok = call.Execute(down, &context, ShowErrors::No);
    }
    env.standin->Requests();
    return ok ? context.GetTransferred() : -1;
}

} // namespace

TEST(AttachmentRoundTrip, BytesEqualAroundBufferSizes)
{
    Env& env = GetEnv();
    env.standin->Requests();
    // 1 KiB and 2 KiB: the runtime's attachment buffers; 64 KiB: its socket buffer and
    // the largest stored deflate block; 65532: the sender's stored blocks, with the
    // DIME padding (up to 3 bytes) in the last one; the last size spans many of each.
    const size_t sizes[] = {0,     1,     1023,  1024,  1025,          2048,          2049,           65531,
                            65532, 65533, 65535, 65536, 65537, 2 * 65532 + 1, 2 * 65532 + 3, 3 * 1048576 + 7};
    for (const size_t size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        terntest::TempFolder source, target;
        const std::string bytes = Bytes(size);
        const fs::path upPath = source.path / "payload.bin";
        std::ofstream(upPath.string(), std::ios::binary) << bytes;

        FileCommand up(277, 1);
        up.GetParams()->SetAttachedFileAt(0, new OvFile(upPath.wstring(), std::ios_base::in | std::ios_base::binary, false),
                                          "File", L"payload.bin");
        {
            TernServerCall call;
            ASSERT_TRUE(call.Execute(up, nullptr, ShowErrors::No));
        }
        std::vector<ternpeers::StandinRequest> requests = env.standin->Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].httpHeaders["content-encoding"], "deflate");
        ASSERT_EQ(requests[0].savedFiles.size(), 1u);
        const std::string uploaded = ReadAll(requests[0].savedFiles[0]);
        EXPECT_EQ(uploaded.size(), size);
        EXPECT_EQ(Fnv1a(uploaded), Fnv1a(bytes));

        ASSERT_EQ(Download(env, {requests[0].savedFiles[0]}, target.path), static_cast<int64_t>(size));
        const std::string downloaded = ReadAll(target.path / "payload.bin");
        EXPECT_EQ(downloaded.size(), size);
        EXPECT_EQ(Fnv1a(downloaded), Fnv1a(bytes));
        boost::system::error_code ec;
        fs::remove(requests[0].savedFiles[0], ec);
    }
}

// Several files in one request and in one answer, with text between them: the
// sender hands the stream back to the runtime's deflate after each file.
TEST(AttachmentRoundTrip, SeveralFilesInOneMessage)
{
    Env& env = GetEnv();
    env.standin->Requests();
    terntest::TempFolder source, target;
    const size_t sizes[] = {65533, 0, 5, 200001};
    FileCommand up(277, 2 * std::size(sizes));
    std::vector<std::string> contents;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        contents.push_back(Bytes(sizes[i] + i)); // no two files alike
        contents.back().resize(sizes[i]);
        const std::string name = "part" + std::to_string(i) + ".bin";
        std::ofstream((source.path / name).string(), std::ios::binary) << contents.back();
        up.GetParams()->SetAttachedFileAt(
            2 * i, new OvFile((source.path / name).wstring(), std::ios_base::in | std::ios_base::binary, false),
            "File", fs::path(name).wstring());
        up.GetParams()->SetStringAt(2 * i + 1, L"text after file " + std::to_wstring(i));
    }
    {
        TernServerCall call;
        ASSERT_TRUE(call.Execute(up, nullptr, ShowErrors::No));
    }
    std::vector<ternpeers::StandinRequest> requests = env.standin->Requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].savedFiles.size(), std::size(sizes));
    for (size_t i = 0; i < std::size(sizes); ++i) {
        EXPECT_EQ(Fnv1a(ReadAll(requests[0].savedFiles[i])), Fnv1a(contents[i])) << "file " << i;
        ASSERT_TRUE(requests[0].request && requests[0].request->mParams);
        EXPECT_EQ(requests[0].request->mParams->GetStringAt(2 * i + 1), L"text after file " + std::to_wstring(i));
    }

    ASSERT_EQ(Download(env, requests[0].savedFiles, target.path), 65533 + 0 + 5 + 200001);
    for (size_t i = 0; i < std::size(sizes); ++i)
        EXPECT_EQ(Fnv1a(ReadAll(target.path / ("part" + std::to_string(i) + ".bin"))), Fnv1a(contents[i]))
            << "file " << i;
    boost::system::error_code ec;
    for (const auto& saved : requests[0].savedFiles)
        fs::remove(saved, ec);
}
