// Shared set-up of the digital assets' headless tests: the demo desk (user 5, binaries
// 900 photo.jpg nobody holds, 901 map.tif held by user 5, 902 logo.eps held by user 13),
// privileges granted by table, binary items, local image files, the requests of a command,
// a recording spawn and a scripted file chooser.
#pragma once
#include "DemoDeskSession.h"
#include "JpegSamples.h"
#include "PrivilegesAnswer.h"
#include "SoapData.h"
#include "TernBinaryFileChooser.h"
#include "TernBinaryServerActions.h"
#include "TernCEManager.h"
#include "TernGlobalData.h"
#include "TernItem.h"
#include "TernPrivileges.h"
#include "TernUrlOpener.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace assetstest {

namespace fs = boost::filesystem;

constexpr int kDemoUser = 5;
// Every binary privilege of the demo store.
inline const std::vector<int> kAllPrivileges = {1050, 1051, 1052, 1055, 1114, 1129};

struct AssetsDesk {
    terntest::DemoDeskSession demo;
    terntest::DeskSession& desk = demo.desk;

    explicit AssetsDesk(const std::vector<int>& privileges = kAllPrivileges)
    {
        TernCEManager::ResetForTesting();
        TernGlobalData::ResetForTesting();
        Grant(privileges);
    }
    ~AssetsDesk()
    {
        TernPrivileges::Instance().Close();
        TernCEManager::ResetForTesting();
        TernGlobalData::ResetForTesting();
    }
    AssetsDesk(const AssetsDesk&) = delete;
    AssetsDesk& operator=(const AssetsDesk&) = delete;

    void Grant(const std::vector<int>& privileges)
    {
        std::vector<std::pair<int, int>> grants;
        for (int privilege : privileges)
            grants.emplace_back(privilege, 0);
        if (grants.empty())
            grants.emplace_back(0, 0);
        terntest::DeskServer().Queue(44, terntest::PrivilegesAnswer(grants));
        TernPrivileges::Instance().Open();
        TernPrivileges::Instance().Load();
        static_cast<void>(terntest::DeskServer().Requests());
    }
    ternpeers::DemoStore& Store() { return *terntest::DeskServer().Demo(); }
    // The logged-in user's Binaries folder (the demo user's, not the desk's default user).
    fs::path Binaries() const { return fs::path(DAMBinariesFolder()); }
    fs::path Scratch() const { return desk.home.Path() / "scratch"; }

    // The messages shown since the test began: title, then ": " and the text when there is one.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (const auto& call : desk.dialogs.calls)
            if (call.function != "RunModalDialog")
                out.push_back(call.title.toStdString() +
                              (call.message.isEmpty() ? std::string() : ": " + call.message.toStdString()));
        return out;
    }
};

// A binary item as the stored queries give it.
inline TernItemRef Binary(int id, const std::wstring& fileName, int fileTypeId = 3)
{
    SOBase record(16, nullptr, 46);
    record.SetInt(1, id);
    record.SetString(3, L"Binary " + std::to_wstring(id));
    record.SetString(5, fileName);
    record.SetInt(15, fileTypeId);
    return TernItemRef(record.GetItem());
}

// A JPEG of `width` x `height` at `file` (folders made).
inline fs::path WriteJpeg(const fs::path& file, int width, int height)
{
    fs::create_directories(file.parent_path());
    std::string samples(static_cast<size_t>(width) * height * 3, '\0');
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<char>((i * 7) % 251);
    std::ofstream(file.string(), std::ios::binary) << terntest::EncodeJpeg(samples, width, height, 3, 80);
    return file;
}

// `gm identify`'s width and height of an image; (0, 0) when it cannot be read.
inline std::pair<int, int> ImageSize(const fs::path& file)
{
    const std::string command = "gm identify -format '%w %h' '" + file.string() + "' 2>/dev/null";
    std::pair<int, int> size{0, 0};
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%d %d", &size.first, &size.second) != 2)
            size = {0, 0};
        ::pclose(pipe);
    }
    return size;
}

// The requests of `command` among those received since the last call.
inline std::vector<ternpeers::StandinRequest> RequestsOf(int command)
{
    std::vector<ternpeers::StandinRequest> out;
    for (auto& request : terntest::DeskServer().Requests())
        if (request.request && request.request->mCommandType == command)
            out.push_back(std::move(request));
    return out;
}

// The first record of the list in slot 0 of a request.
inline const ovs__array* FirstRecord(const ternpeers::StandinRequest& request)
{
    const ovs__array* params = request.request ? request.request->mParams : nullptr;
    const ovs__array* list = params ? params->GetArrayAt(0) : nullptr;
    return list && list->__size > 0 ? list->GetArrayAt(0) : nullptr;
}

// The fields of a record that hold a value (not empty).
inline std::vector<int> SetFields(const ovs__array* record)
{
    std::vector<int> out;
    for (int i = 0; record && i < record->__size; ++i) {
        const xsd__anyType* value = record->GetAt(static_cast<size_t>(i));
        if (value && !dynamic_cast<const ovs__empty*>(value))
            out.push_back(i);
    }
    return out;
}

// The spawn of the toolkit replaced for its lifetime: every argv kept, answering `started`.
struct RecordingSpawn {
    std::vector<std::vector<std::string>> calls;
    bool started = true;
    TernUrlOpener::SpawnFunction previous = TernUrlOpener::SetSpawnFunction([this](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        return started;
    });
    RecordingSpawn() = default;
    ~RecordingSpawn() { TernUrlOpener::SetSpawnFunction(std::move(previous)); }
    RecordingSpawn(const RecordingSpawn&) = delete;
    RecordingSpawn& operator=(const RecordingSpawn&) = delete;
};

// The file chooser replaced for its lifetime: answers the queued paths (empty: cancelled)
// and keeps what it was asked.
struct ScriptedChooser {
    struct Ask {
        std::wstring title, folder, patterns;
    };
    std::deque<std::wstring> answers;
    std::vector<Ask> asked;
    TernBinaryFileChooser::ChooseFunction previous = TernBinaryFileChooser::SetChooseFunction(
        [this](const std::wstring& title, const std::wstring& folder, const std::wstring& patterns) {
            asked.push_back({title, folder, patterns});
            if (answers.empty())
                return std::wstring();
            std::wstring next = answers.front();
            answers.pop_front();
            return next;
        });
    ScriptedChooser() = default;
    ~ScriptedChooser() { TernBinaryFileChooser::SetChooseFunction(std::move(previous)); }
    ScriptedChooser(const ScriptedChooser&) = delete;
    ScriptedChooser& operator=(const ScriptedChooser&) = delete;
};

} // namespace assetstest
