/*
 * Deletes old version copies from the user's local repository. The object-specific functions
 * choose the folders, the file extension and the callback that reads a version from a file name.
 * PruneLocalVersions then lists the files, drops those that are too old compared with the newest
 * version, and applies the version count to the rest. Files are removed only after both limits
 * have been worked out.
 */
#include "OvControlVersionUtil.h"
#include "LxRepositorioLocal.h"
#include "OvLocaleNumbers.h"
#include "OvPathConv.h"
#include "TernLoginSource.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <ctime>
#include <exception>

namespace fs = boost::filesystem;

namespace {

// Empty tokens are dropped, so "12--5-" gives "12" and "5", and an empty stem gives no tokens.
std::vector<std::wstring> SplitTokens(const std::wstring& stem)
{
    std::vector<std::wstring> tokens;
    std::wstring::size_type start = 0;
    while (start <= stem.size()) {
        // A missing dash is treated as one at the end of the stem. The last token is then cut like
        // the others, and start moves to size + 1, which ends the loop.
        const std::wstring::size_type dash = std::min(stem.find(L'-', start), stem.size());
        if (dash > start)
            tokens.push_back(stem.substr(start, dash - start));
        start = dash + 1;
    }
    return tokens;
}

// Turns the exception for a token that is no number into false; version then keeps its former
// value.
bool ParseVersionToken(const std::wstring& token, int& version)
{
    try {
        version = ParseIntInLocale(token.c_str(), "C");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The file name split at its last dot.
std::wstring::size_type ExtensionStart(const std::wstring& name)
{
    const std::wstring::size_type dot = name.rfind(L'.');
    // Without a dot the size is returned, so the part before this position is the whole name and
    // the extension is empty.
    return dot == std::wstring::npos ? name.size() : dot;
}

} // namespace

bool OvControlVersionUtil::OneParamCallback::ParseName(const std::wstring& stem, int& version, int& objectId)
{
    objectId = mObjectId;
    const std::vector<std::wstring> tokens = SplitTokens(stem);
    // "12-5" gives version 5, and a stem without a dash, such as "7", gives 7.
    return !tokens.empty() && ParseVersionToken(tokens.back(), version);
}

bool OvControlVersionUtil::ThreeParamCallback::ParseName(const std::wstring& stem, int& version, int& objectId)
{
    objectId = mObjectId;
    const std::vector<std::wstring> tokens = SplitTokens(stem);
    // "12-5-3" gives version 5. A stem with a single token has no second-to-last one and is
    // refused.
    return tokens.size() >= 2 && ParseVersionToken(tokens[tokens.size() - 2], version);
}

bool OvControlVersionUtil::PageCopyCallback::ParseName(const std::wstring& stem, int& version, int& objectId)
{
    // The second-to-last token has priority: "12-5-3" gives 5, and "12-2" gives 12. Only when it
    // is no number, as in "portada-2", does the last token count, here 2.
    if (ThreeParamCallback::ParseName(stem, version, objectId))
        return true;
    const std::vector<std::wstring> tokens = SplitTokens(stem);
    return tokens.size() >= 2 && ParseVersionToken(tokens.back(), version);
}

void ListFilesWithExtension(const std::wstring& folder, std::vector<std::wstring>& files,
                            const std::wstring& extension)
{
    files.clear();
    const fs::path dir = OvWideToPath(folder);
    boost::system::error_code ec;
    // With the error code a missing folder gives an empty list instead of an exception, so pruning
    // an object that has no copies does nothing.
    if (!fs::is_directory(dir, ec))
        return;
    for (fs::directory_iterator it(dir), end; it != end; ++it) {
        // Only files are version copies; a folder is never listed.
        if (fs::is_directory(it->status()))
            continue;
        const std::wstring name = OvPathToWide(it->path().filename());
        // The comparison includes the dot and is case-sensitive: ".INDD" does not match ".indd".
        if (extension.empty() || name.substr(ExtensionStart(name)) == extension)
            files.push_back(OvPathToWide(it->path()));
    }
    // Directory iteration has no guaranteed order; sorting makes the choice between files of equal
    // version repeatable.
    std::sort(files.begin(), files.end());
}

void PruneLocalVersions(const std::wstring& folder, OvControlVersionUtil::Callback& callback,
                        const std::wstring& extension, int keptVersions, int keptDays)
{
    if (keptVersions == 0 && keptDays == 0)
        return;
    // A negative age limit would delete even the newest copy: no limit instead.
    if (keptDays < 0)
        keptDays = 0;

    std::vector<std::wstring> files;
    ListFilesWithExtension(folder, files, extension);

    struct Candidate {
        int version;
        std::wstring path;
    };
    std::vector<Candidate> candidates;
    bool haveNewest = false;
    int highest = 0;
    std::time_t reference = 0;
    for (const std::wstring& file : files) {
        const std::wstring name = OvPathToWide(OvWideToPath(file).filename());
        const std::wstring stem = name.substr(0, ExtensionStart(name));
        int version = 0;
        int objectId = 0;
        // A file whose name gives no version, or whose id is refused, never becomes a candidate
        // and so is never deleted.
        if (!callback.ParseName(stem, version, objectId) || !callback.AcceptId(objectId))
            continue;
        candidates.push_back({version, file});
        // Age is measured from the write time of the highest version, not from today, so an object
        // left untouched for a year does not lose its copies. With equal versions the last path in
        // sort order sets the reference. The flag is needed because a version may be 0 or less.
        if (!haveNewest || version >= highest) {
            haveNewest = true;
            highest = version;
            boost::system::error_code ec;
            reference = fs::last_write_time(OvWideToPath(file), ec);
        }
    }

    std::vector<std::wstring> marked;
    auto mark = [&marked](const std::wstring& path) {
        if (std::find(marked.begin(), marked.end(), path) == marked.end())
            marked.push_back(path);
    };

    std::vector<int> versions;
    std::vector<std::vector<std::wstring>> pathsOfVersion;
    for (const Candidate& c : candidates) {
        if (keptDays != 0) {
            int age = 0;
            boost::system::error_code ec;
            const fs::path path = OvWideToPath(c.path);
            if (fs::exists(path, ec)) {
                const std::time_t written = fs::last_write_time(path, ec);
                // Whole days, truncated: 10.9 days count as 10 and survive a limit of 10. A copy
                // written after the reference gets no positive age, and one whose time cannot be
                // read keeps age 0, so both stay.
                if (!ec)
                    age = static_cast<int>(static_cast<double>(reference - written) / 86400.0);
            }
            if (age > keptDays) {
                mark(c.path);
                // Copies that are too old are left out of the version list, so they do not use up
                // places in the version count below.
                continue;
            }
        }
        // versions and pathsOfVersion run in parallel: the same index holds a version and all its
        // files, so files sharing a version count once and are kept or dropped together.
        auto it = std::find(versions.begin(), versions.end(), c.version);
        if (it == versions.end()) {
            versions.push_back(c.version);
            pathsOfVersion.emplace_back();
            it = versions.end() - 1;
        }
        pathsOfVersion[static_cast<size_t>(it - versions.begin())].push_back(c.path);
    }

    if (keptVersions > 0 && versions.size() > static_cast<size_t>(keptVersions)) {
        std::vector<int> sorted = versions;
        std::sort(sorted.begin(), sorted.end());
        // With versions 3, 5 and 4 and two to keep, drop is 1 and all files of version 3 are
        // marked. The size test above keeps this subtraction from wrapping round.
        const size_t drop = sorted.size() - static_cast<size_t>(keptVersions);
        for (size_t i = 0; i < drop; ++i) {
            const size_t index = static_cast<size_t>(
                std::find(versions.begin(), versions.end(), sorted[i]) - versions.begin());
            for (const std::wstring& path : pathsOfVersion[index])
                mark(path);
        }
    }

    for (const std::wstring& path : marked) {
        // Errors are ignored per file, so a copy that cannot be removed stays and the others are
        // still processed.
        boost::system::error_code ec;
        const fs::path p = OvWideToPath(path);
        if (fs::exists(p, ec))
            fs::remove(p, ec);
    }
}

void PruneLocalVersions(const std::wstring& folder, OvControlVersionUtil::Callback& callback,
                        const std::wstring& extension)
{
    const TernLoginSource& login = GetTernLoginSource();
    PruneLocalVersions(folder, callback, extension, login.GetPrefInt38(), login.GetPrefInt42());
}

namespace {

LxRepositorioLocal UserRepository()
{
    return LxRepositorioLocal(GetLocalDataPath(GetTernLoginSource().GetUserName()));
}

} // namespace

void PruneDocStylesVersions(int objectId)
{
    // The working folder and the copy folder are pruned by separate calls, each with its own
    // newest version and its own count.
    const LxRepositorioLocal repository = UserRepository();
    OvControlVersionUtil::OneParamCallback callback(objectId);
    PruneLocalVersions(repository.GetDocStylesPath(objectId), callback, L".indd");
    PruneLocalVersions(repository.GetDocStylesCopyPath(objectId), callback, L".indd");
}

void PrunePageVersions(int objectId)
{
    const LxRepositorioLocal repository = UserRepository();
    OvControlVersionUtil::PageCopyCallback callback(objectId);
    // Only the copy folder is pruned; the files under GetPagesPath are not touched.
    PruneLocalVersions(repository.GetPagesCopyPath(objectId), callback, L".indd");
}

void PruneLibraryVersions(int objectId)
{
    const LxRepositorioLocal repository = UserRepository();
    OvControlVersionUtil::OneParamCallback callback(objectId);
    PruneLocalVersions(repository.GetLibrariesPath(objectId), callback, L".indl");
    PruneLocalVersions(repository.GetLibrariesCopyPath(objectId), callback, L".indl");
}
