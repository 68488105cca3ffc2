#pragma once
#include <string>
#include <vector>

// Pruning of the local version copies that check-ins leave in the local
// repository: one file per version, the version read out of the file name.
class OvControlVersionUtil {
public:
    // Turns a file stem into a version number.
    class Callback {
    public:
        explicit Callback(int objectId) : mObjectId(objectId) {}
        virtual ~Callback() = default;
        // Always writes the held object id to objectId.
        virtual bool ParseName(const std::wstring& stem, int& version, int& objectId) = 0;
        virtual bool AcceptId(int objectId) { return objectId == mObjectId; }

    protected:
        int mObjectId;
    };

    // The version is the last "-"-separated token of the stem.
    class OneParamCallback : public Callback {
    public:
        using Callback::Callback;
        bool ParseName(const std::wstring& stem, int& version, int& objectId) override;
        bool AcceptId(int) override { return true; }
    };

    // The version is the second-to-last "-"-separated token of the stem.
    class ThreeParamCallback : public Callback {
    public:
        using Callback::Callback;
        bool ParseName(const std::wstring& stem, int& version, int& objectId) override;
        bool AcceptId(int) override { return true; }
    };

    // The page check-in's copies: the version as ThreeParamCallback reads it or, when that
    // token is no number, the last token, so that the "<stem>-<n>" copies of a file whose
    // stem carries no version count by their number n.
    class PageCopyCallback : public ThreeParamCallback {
    public:
        using ThreeParamCallback::ThreeParamCallback;
        bool ParseName(const std::wstring& stem, int& version, int& objectId) override;
    };
};

// Prune the copies of one object in the logged-in user's local repository, by
// the session's kept-versions and kept-days preferences.
void PruneDocStylesVersions(int objectId);
void PrunePageVersions(int objectId);
void PruneLibraryVersions(int objectId);

// Prunes one folder by the session's preferences.
void PruneLocalVersions(const std::wstring& folder, OvControlVersionUtil::Callback& callback,
                        const std::wstring& extension);

// The same with explicit limits (0: no limit of that kind).
void PruneLocalVersions(const std::wstring& folder, OvControlVersionUtil::Callback& callback,
                        const std::wstring& extension, int keptVersions, int keptDays);

// The files of a folder (not recursive) whose extension, from the last dot, is
// exactly the given one (any when it is empty), sorted by path.
void ListFilesWithExtension(const std::wstring& folder, std::vector<std::wstring>& files,
                            const std::wstring& extension);
