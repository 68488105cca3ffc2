#include "app/Session.h"
#include "ui/ProgressBars.h"
#include "ui/ProgressRecorder.h"
#include "ui/StringTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace host;

namespace {
PMString Plain(const wchar_t* text)
{
    PMString s(text);
    s.SetTranslatable(false);
    return s;
}
} // namespace

// Every construction, call and deletion is recorded in order, bars numbered as the
// recorder first sees them; the bars keep their state.
TEST(HostProgress, BarsRecordConstructionCallsAndDeletion)
{
    ProgressRecorder recorder;
    auto task = std::make_unique<TaskProgressBar>(Plain(L"Check \"out\""), 3, true, false, nullptr, 1);
    task->DoTask(Plain(L""), 1);
    task->SetTaskStatus(Plain(L"P\u00e1gina 2"));
    auto range = std::make_unique<RangeProgressBar>(Plain(L"(3/5) Descargando"), 1, 5, true, false, nullptr, 1);
    EXPECT_EQ(range->Position(), 1);
    range->SetTaskText(Plain(L"(1/5) Descargando"), 1);
    range->SetPosition(1);
    task->DoTask(Plain(L"next"), 2);
    EXPECT_EQ(task->TasksDone(), 3);
    EXPECT_EQ(task->TaskCount(), 3);
    EXPECT_EQ(task->Status(), L"P\u00e1gina 2");
    EXPECT_EQ(range->TaskText(), L"(1/5) Descargando");
    range.reset();
    task.reset();

    const std::vector<std::string> want = {
        "TaskProgressBar#1(\"Check \\\"out\\\"\", 3, true, false, null, 1)",
        "#1.DoTask(\"\", 1)",
        "#1.SetTaskStatus(\"P\xc3\xa1gina 2\")",
        "RangeProgressBar#2(\"(3/5) Descargando\", 1, 5, true, false, null, 1)",
        "#2.SetTaskText(\"(1/5) Descargando\", 1)",
        "#2.SetPosition(1)",
        "#1.DoTask(\"next\", 2)",
        "~#2",
        "~#1",
    };
    EXPECT_EQ(recorder.Lines(), want);
}

// Recorders nest: the one installed last records, the one before takes over again when it
// goes; a bar made before a recorder is numbered by it when first seen.
TEST(HostProgress, RecordersNestAndNumberTheBarsTheySee)
{
    ProgressRecorder outer;
    RangeProgressBar early(Plain(L"a"), 0, 2);
    {
        ProgressRecorder inner;
        EXPECT_EQ(ProgressRecorder::Installed(), &inner);
        early.SetPosition(2);
        EXPECT_EQ(inner.Lines(), std::vector<std::string>{"#1.SetPosition(2)"});
    }
    EXPECT_EQ(ProgressRecorder::Installed(), &outer);
    early.SetPosition(1);
    EXPECT_EQ(outer.Lines(),
              (std::vector<std::string>{"RangeProgressBar#1(\"a\", 0, 2, true, false, null, 1)", "#1.SetPosition(1)"}));
}

// Translatable texts are shown (and recorded) through the string tables; a missing key
// as the key.
TEST(HostProgress, TranslatableTextsAreKeys)
{
    Session session;
    const PluginID owner{0x186200};
    RegisterStringTable(owner, UILanguage::kEnglish, {{L"kCheckOutKey", L"Checking out"}});
    ProgressRecorder recorder;
    {
        TaskProgressBar bar(PMString(L"kCheckOutKey"), 2);
        bar.SetTaskStatus(PMString(L"kMissingKey"));
        EXPECT_EQ(bar.Title(), L"Checking out");
    }
    UnregisterStringTables(owner);
    EXPECT_EQ(recorder.Lines(),
              (std::vector<std::string>{"TaskProgressBar#1(\"Checking out\", 2, true, false, null, 1)",
                                        "#1.SetTaskStatus(\"kMissingKey\")", "~#1"}));
}
