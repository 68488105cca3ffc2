// The file choosers of the binary dialogs: one replaceable function (JUCE's FileChooser by
// default, one existing file) that tests set. Main thread only.
#pragma once
#include <functional>
#include <string>

class TernBinaryFileChooser {
public:
    // Asks for one existing file: the chooser's title, the folder it starts in and the
    // file patterns ("" for every file). Answers the file's full path, empty when cancelled.
    using ChooseFunction =
        std::function<std::wstring(const std::wstring& title, const std::wstring& folder, const std::wstring& patterns)>;

    static std::wstring Choose(const std::wstring& title, const std::wstring& folder, const std::wstring& patterns);

    // Replaces the chooser; an empty function restores JUCE's. Returns the previous one.
    static ChooseFunction SetChooseFunction(ChooseFunction choose);

    // The folder of a chosen file: its parent folder; empty for a path without a folder.
    static std::wstring FolderOf(const std::wstring& path);
    // The file name of a path, with and without its extension (from the last dot on).
    static std::wstring NameOf(const std::wstring& path);
    static std::wstring StemOf(const std::wstring& path);
    // True when the path names an existing file (a folder does not count).
    static bool IsExistingFile(const std::wstring& path);
};
