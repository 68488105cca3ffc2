/*
 * Loads and stores wide property trees as UTF-8 INI text through POSIX file descriptors. Reading
 * collects the whole file in memory, converts it to wide text and only then parses it. Writing
 * goes the other way and puts a finished temporary file in place by rename. Failures of either
 * direction leave as ini_parser_error carrying the file's path.
 */
#include "OvIniFile.h"

#include "OvUTF8Conv.h"

#include <boost/property_tree/ini_parser.hpp>

#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace pt = boost::property_tree;

namespace {

[[noreturn]] void CannotOpen(const boost::filesystem::path& file)
{
    throw pt::ini_parser_error("cannot open file", file.string(), 0);
}

bool WriteAll(int fd, const std::string& data)
{
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as failure too, since retrying it could loop forever.
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

void OvReadIniFile(const boost::filesystem::path& file, pt::wptree& tree)
{
    // Plain reads: a folder or an unreadable file is the same error as a missing one.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        CannotOpen(file);
    // Opening a folder read-only succeeds, so the type has to be checked on the open descriptor.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        CannotOpen(file);
    }
    std::string bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            CannotOpen(file);
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    std::wistringstream text(Utf8ToWide(bytes));
    // The parser sees only a stream and knows no file name; rethrowing adds the path and keeps the
    // line.
    try {
        pt::read_ini(text, tree);
    } catch (const pt::ini_parser_error& e) {
        throw pt::ini_parser_error(e.message(), file.string(), e.line());
    }
}

void OvWriteIniFile(const boost::filesystem::path& file, const pt::wptree& tree)
{
    // Formatted in memory first, so a tree that cannot be written as INI throws before the disk is
    // touched.
    std::wostringstream text;
    pt::write_ini(text, tree);
    const std::string bytes = WideToUtf8(text.str());

    const boost::filesystem::path folder = file.parent_path();
    // The temporary file must share the target's folder, because rename cannot cross file systems.
    // For "a.ini" the template is "./.a.ini.XXXXXX", and mkstemp overwrites the X's in place, so
    // tmpl then holds the real name.
    std::string tmpl = (folder.empty() ? boost::filesystem::path(".") : folder).string() + "/."
        + file.filename().string() + ".XXXXXX";
    int fd = ::mkstemp(tmpl.data()); // created with mode 0600
    if (fd < 0)
        CannotOpen(file);
    // The data is synced before the rename, so that the new name does not come to point at
    // unwritten content after a crash.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close stands first so that it runs even when an earlier step failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tmpl.c_str(), file.c_str()) != 0) {
        ::unlink(tmpl.c_str());
        CannotOpen(file);
    }
}
