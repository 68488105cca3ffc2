#pragma once
#include <cstdint>
#include <memory>
#include <string>

class OvFile;
class TernClientConfig;

// The local data folder joined with the sub-path (usually the logged-in user's
// name), created with its parents when missing. The root is DOWNLOAD.localpath of
// the client configuration, else "Tern-LOCAL" in the profile folder. A '\' in the
// sub-path separates folders; a sub-path that is absolute or climbs out of the
// root ("..") is refused. Throws boost::filesystem::filesystem_error.
std::wstring GetLocalDataPath(const std::wstring& subPath);
std::wstring GetLocalDataPath(const TernClientConfig& config, const std::wstring& subPath);

// The fixed layout of a user's local repository. Every getter creates its folder
// (with parents) when missing and returns its path; ids are written in decimal.
class LxRepositorioLocal {
public:
    explicit LxRepositorioLocal(const std::wstring& root);
    virtual ~LxRepositorioLocal();

    std::wstring GetDocStylesCopyPath(std::int32_t id) const;  // Copias/DocStyles/<id>
    std::wstring GetLibrariesCopyPath(std::int32_t id) const;  // Copias/Libraries/<id>
    std::wstring GetPagesCopyPath(std::int32_t id) const;      // Copias/Paginas/<id>
    std::wstring GetBinariesPath(bool thumbnails) const;       // Binaries[/Thumbnails]
    std::wstring GetDocStylesPath(std::int32_t id) const;      // DocStyles/<id>
    std::wstring GetDocumentsPath(std::int32_t id) const;      // Documentos/<id>
    std::wstring GetLibrariesPath(std::int32_t id) const;      // Libraries/<id>
    std::wstring GetPdfPath() const;                           // PDF
    std::wstring GetPagesPath(std::int32_t id) const;          // Paginas/<id>
    std::wstring GetReadOnlyPath() const;                      // SoloLectura
    std::wstring GetReadOnlyPath(std::int32_t id) const;       // SoloLectura/<id>
    std::wstring GetPreviewPath() const;                       // Preview
    std::wstring GetTempPath() const;                          // Temp
    std::wstring GetVersionControlPath(std::int32_t id) const; // VersionControl/<id>

    // A read-mode file on the path, not opened yet; null (and nothing created) when the path does not exist.
    std::unique_ptr<OvFile> OpenFile(const std::wstring& path) const;

private:
    std::wstring Folder(const std::wstring& relative) const;

    std::wstring mRoot;
};
