// Books: files that list document files in order. The open books belong to the session.
#pragma once

#include "core/ObjectModel.h"

#include <filesystem>
#include <string>
#include <vector>

namespace host {

class Book {
public:
    // The usual extension of book files.
    static constexpr const wchar_t* kExtension = L".indb";
    // The format version this host writes; files of a newer one are refused.
    static constexpr uint32_t kFormatVersion = 1;

    // The book's file (absolute).
    const std::filesystem::path& GetFile() const { return mFile; }
    // The document files of the content list, in order.
    const std::vector<std::filesystem::path>& Entries() const { return mEntries; }
    int32_t Count() const { return static_cast<int32_t>(mEntries.size()); }
    // Changed since it was opened or saved.
    bool IsModified() const { return mModified; }

    // Appends entries for the document files (made absolute), in order. Nothing is added
    // (kFileNotFoundError) when one of them is not an existing file.
    [[nodiscard]] ErrorCode AddEntries(const std::vector<std::filesystem::path>& documents);
    // Removes the entry at `index`; kFailure when there is none.
    [[nodiscard]] ErrorCode RemoveEntry(int32_t index);
    // Writes the book through a temporary file renamed over it.
    [[nodiscard]] ErrorCode Save();

    // The bytes of a book file with these entries.
    static std::vector<uint8_t> Serialize(const std::vector<std::filesystem::path>& entries);
    // The entries of a book file's bytes; false with the reason when the bytes are no book
    // of this host's format or of a newer version.
    [[nodiscard]] static bool Deserialize(const std::vector<uint8_t>& bytes,
                                          std::vector<std::filesystem::path>& entries, std::wstring& error);

private:
    friend struct BookAccess;
    std::filesystem::path mFile;
    std::vector<std::filesystem::path> mEntries;
    bool mModified = false;
};

namespace Books {
// Writes a new empty book file at `file` (replacing a closed one there) and opens it.
// Null with the reason when a book of that file is open or the file cannot be written.
Book* Create(const std::filesystem::path& file, std::wstring& error);
// Opens a book file; a book already open is returned as it is. Null with the reason when
// the file is missing, damaged or of a newer format.
Book* Open(const std::filesystem::path& file, std::wstring& error);
// The open books in the order they were opened.
std::vector<Book*> OpenBooks();
// Closes a book without saving; kFailure when it is not open.
[[nodiscard]] ErrorCode Close(Book* book);
void CloseAll();
} // namespace Books

void RegisterBookClasses(ObjectModel& om);

} // namespace host
