// Shared set-up of the kind displays' and menu actions' headless tests: the demo desk session with a
// recording TernOrderCalls installed, privileges granted by table, items made from
// records, and the entries of a filled popup menu.
#pragma once
#include "DemoDeskSession.h"
#include "PrivilegesAnswer.h"
#include "SoapData.h"
#include "TernCEManager.h"
#include "TernGlobalData.h"
#include "TernItem.h"
#include "TernPrivileges.h"
#include "TernOrderCalls.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace displaystest {

// Records every call; CheckOutPages answers `pagesResult`.
struct RecordingShellOrders : TernOrderCalls {
    struct PagesCall {
        std::vector<int32_t> pages;
        bool readOnly = false;
    };
    struct LibrariesCall {
        std::set<int32_t> ids;
        bool readOnly = false;
        bool showErrors = false;
    };
    std::vector<PagesCall> pageCalls;
    std::vector<LibrariesCall> libraryCalls;
    std::vector<std::pair<int32_t, std::wstring>> errors;
    Result pagesResult;

    RecordingShellOrders() : mPrevious(Install(this)) {}
    ~RecordingShellOrders() override { Install(mPrevious); }
    RecordingShellOrders(const RecordingShellOrders&) = delete;
    RecordingShellOrders& operator=(const RecordingShellOrders&) = delete;

    Result CheckOutPages(const std::vector<int32_t>& pages, bool readOnly) override
    {
        pageCalls.push_back({pages, readOnly});
        return pagesResult;
    }
    void CheckOutLibraries(const std::set<int32_t>& ids, bool readOnly, bool showErrors) override
    {
        libraryCalls.push_back({ids, readOnly, showErrors});
    }
    void ShowServerErrorText(int32_t code, const std::wstring& text) override { errors.emplace_back(code, text); }

private:
    TernOrderCalls* mPrevious;
};

// The demo desk, the recording shell and the privileges the test grants (in the groups of
// checks about no object, 0, and of the demo's configuration, 1).
struct BrowserDesk {
    terntest::DemoDeskSession demo;
    terntest::DeskSession& desk = demo.desk;
    RecordingShellOrders orders;

    // The master data of another test's store is not kept.
    BrowserDesk()
    {
        TernCEManager::ResetForTesting();
        TernGlobalData::ResetForTesting();
    }
    ~BrowserDesk()
    {
        TernPrivileges::Instance().Close();
        TernCEManager::ResetForTesting();
        TernGlobalData::ResetForTesting();
    }

    void Grant(const std::vector<int>& privileges)
    {
        std::vector<std::pair<int, int>> grants;
        for (int privilege : privileges)
            for (int group : {0, 1})
                grants.emplace_back(privilege, group);
        if (grants.empty())
            grants.emplace_back(0, 0);
        terntest::DeskServer().Queue(44, terntest::PrivilegesAnswer(grants));
        TernPrivileges::Instance().Open();
        TernPrivileges::Instance().Load();
        static_cast<void>(terntest::DeskCommandsReceived());
    }
};

// The cached item of a record of `kind` with `id`, the other fields set by `fill`.
inline TernItemRef MakeItem(int kind, int id, const std::function<void(SOBase&)>& fill = {})
{
    SOBase record(kind, nullptr, 46);
    record.SetInt(1, id);
    if (fill)
        fill(record);
    return TernItemRef(record.GetItem());
}

inline std::vector<TernItem*> Raw(const std::vector<const TernItemRef*>& refs)
{
    std::vector<TernItem*> out;
    for (const TernItemRef* ref : refs)
        out.push_back(ref->Get());
    return out;
}

// One popup-menu entry: id (0 a separator), text and enabled state.
using Entry = std::tuple<int, std::string, bool>;

inline std::vector<Entry> Entries(const juce::PopupMenu& menu)
{
    std::vector<Entry> out;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        out.emplace_back(item.isSeparator ? 0 : item.itemID, item.text.toStdString(), item.isEnabled);
    }
    return out;
}

} // namespace displaystest
