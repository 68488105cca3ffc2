/*
 * Derives sidecar paths and moves whole files between disk and memory with POSIX calls. Writing
 * fills a temporary file and renames it over the target, so a reader opening the path finds either
 * the old content or the new. Reading fills a local buffer and hands it over only when complete,
 * so a failed read leaves the caller's vector as it was.
 */
#include "OvOverlayFiles.h"

#include "OvUTF8Conv.h"

#include <boost/filesystem.hpp>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OvOverlayFiles {

namespace fs = boost::filesystem;

std::wstring SidecarPath(const std::wstring& documentPath, const std::wstring& extension)
{
    if (documentPath.empty())
        return {};
    fs::path path(documentPath);
    path.replace_extension(fs::path(extension));
    return path.wstring();
}

namespace {

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // write may take fewer bytes than asked: of 100 bytes with 60 taken, the next pass writes
        // the last 40.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool ReplaceFile(const std::wstring& path, const uint8_t* bytes, size_t size)
{
    const fs::path target(path);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    // Placed in the target's own folder, because rename cannot cross file systems; mkstemp fills
    // in the six X.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data()); // O_CREAT | O_EXCL, mode 0600
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH) == 0 && WriteAll(fd, bytes, size);
    // close stands first so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), target.string().c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool ReadFile(const std::wstring& path, std::vector<uint8_t>& bytes)
{
    const std::string name = fs::path(path).string();
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the S_ISREG test then refuses
    // it.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st{};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::vector<uint8_t> data;
    if (ok) {
        data.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (ok && done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            // End of file before st_size bytes counts as failure; an empty file skips the loop and
            // succeeds with no bytes.
            ok = n > 0;
            if (ok)
                done += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    if (ok)
        bytes = std::move(data);
    return ok;
}

} // namespace OvOverlayFiles
