/*
 * Routes each request for a file through one replaceable function, falling back to JUCE's chooser
 * while none is set, and offers the path helpers that go with it. The replacement lives in a
 * single static that Choose reads and SetChooseFunction swaps.
 */
#include "TernBinaryFileChooser.h"

#include "OvPathConv.h"
#include "OvUTF8Conv.h"

#include <boost/filesystem.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

namespace {

std::wstring ChooseWithJuce(const std::wstring& title, const std::wstring& folder, const std::wstring& patterns)
{
    const juce::String start(folder.c_str());
    // juce::File expects an absolute path, so an empty or relative folder becomes an empty File
    // and the chooser picks its own start.
    const juce::File startFile = juce::File::isAbsolutePath(start) ? juce::File(start) : juce::File();
    juce::FileChooser chooser(juce::String(title.c_str()), startFile, juce::String(patterns.c_str()), true);
    if (!chooser.browseForFileToOpen())
        return {};
    return Utf8ToWide(chooser.getResult().getFullPathName().toStdString());
}

TernBinaryFileChooser::ChooseFunction& Current()
{
    // A function-local static is built on first use, so setting a chooser does not depend on
    // static initialisation order.
    static TernBinaryFileChooser::ChooseFunction choose;
    return choose;
}

} // namespace

std::wstring TernBinaryFileChooser::Choose(const std::wstring& title, const std::wstring& folder,
                                           const std::wstring& patterns)
{
    const ChooseFunction& choose = Current();
    return choose ? choose(title, folder, patterns) : ChooseWithJuce(title, folder, patterns);
}

TernBinaryFileChooser::ChooseFunction TernBinaryFileChooser::SetChooseFunction(ChooseFunction choose)
{
    // The old function is moved out before the new one overwrites it, so a caller can pass the
    // result back later to restore it.
    ChooseFunction previous = std::move(Current());
    Current() = std::move(choose);
    return previous;
}

std::wstring TernBinaryFileChooser::FolderOf(const std::wstring& path)
{
    return OvPathToWide(OvWideToPath(path).parent_path());
}

std::wstring TernBinaryFileChooser::NameOf(const std::wstring& path)
{
    return OvPathToWide(OvWideToPath(path).filename());
}

std::wstring TernBinaryFileChooser::StemOf(const std::wstring& path)
{
    const std::wstring name = NameOf(path);
    // Only the last dot counts: "logo.final.psd" gives "logo.final", and ".psd" gives an empty
    // stem.
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

bool TernBinaryFileChooser::IsExistingFile(const std::wstring& path)
{
    boost::system::error_code error;
    return !path.empty() && boost::filesystem::is_regular_file(OvWideToPath(path), error);
}
