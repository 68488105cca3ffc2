// TernDesk's progress functions against the host's bars, through the host's recorder.
#include "OvProgressManager.h"
#include "OvPlugin.h"
#include "app/Session.h"
#include "ui/ProgressRecorder.h"
#include "ui/StringTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Lines = std::vector<std::string>;

// A check-out: the task bar's steps, a range of downloads in one step, the end. Texts
// reach the host untranslated even where the host's tables have them as keys.
TEST(DeskHostProgress, CheckOutSequence)
{
    // This also resets the remembered range value, on which the "(0/2)" in the first range label
    // depends.
    DropAllProgress(); // the state at load, whatever ran before
    host::Session session;
    const host::PluginID owner{0x186200};
    host::RegisterStringTable(owner, host::UILanguage::kEnglish, {{L"Descargando", L"Downloading"}});
    // The recorder has to exist before the first bar is made; it numbers the bars from #1 in order
    // of creation.
    host::ProgressRecorder recorder;
    BeginTaskProgress(L"Retirando p\u00e1ginas", 3);
    AdvanceTaskProgress();
    SetTaskProgressStatus(L"Descargando");
    StartRangeProgress(L"Descargando", 1, 2);
    // Each value first rewrites the label with its new count, then moves the bar, giving two
    // recorded lines per call.
    SetRangeProgressValue(1);
    // Replaces only the text on show, without a count. The label given at the start is kept, so
    // the next value brings back "(2/2) Descargando".
    SetRangeProgressText(L"Ficheros");
    SetRangeProgressValue(2);
    EndRangeProgress();
    AdvanceTaskProgress();
    EndTaskProgress();
    // Removed before the comparison, so the table does not stay registered for later tests.
    host::UnregisterStringTables(owner);
    EXPECT_EQ(recorder.Lines(), (Lines{
                                    "TaskProgressBar#1(\"Retirando p\u00e1ginas\", 3, true, false, null, 1)",
                                    "#1.DoTask(\"\", 1)",
                                    "#1.SetTaskStatus(\"Descargando\")",
                                    "RangeProgressBar#2(\"(0/2) Descargando\", 1, 2, true, false, null, 1)",
                                    "#2.SetTaskText(\"(1/2) Descargando\", 1)",
                                    "#2.SetPosition(1)",
                                    "#2.SetTaskText(\"Ficheros\", 1)",
                                    "#2.SetTaskText(\"(2/2) Descargando\", 1)",
                                    "#2.SetPosition(2)",
                                    "~#2",
                                    "#1.DoTask(\"\", 1)",
                                    "~#1",
                                }));
}

// A new range shows the last value of the previous one until its first value.
TEST(DeskHostProgress, NewRangeLabelKeepsThePreviousValue)
{
    // This first range runs before the recorder exists, so it leaves no lines. Its purpose is to
    // leave 3 behind as the last value.
    StartRangeProgress(L"Ficheros", 0, 5);
    SetRangeProgressValue(3);
    EndRangeProgress();
    host::ProgressRecorder recorder;
    StartRangeProgress(L"Descargando", 1, 5);
    SetRangeProgressValue(1);
    // The old bar is deleted before the new one is built, so "~#1" comes before bar #2. The last
    // value was 1, hence "(1/2)" although the range starts at 0.
    StartRangeProgress(L"Otra", 0, 2); // replaces the range bar
    EndRangeProgress();
    EXPECT_EQ(recorder.Lines(), (Lines{
                                    "RangeProgressBar#1(\"(3/5) Descargando\", 1, 5, true, false, null, 1)",
                                    "#1.SetTaskText(\"(1/5) Descargando\", 1)",
                                    "#1.SetPosition(1)",
                                    "~#1",
                                    "RangeProgressBar#2(\"(1/2) Otra\", 0, 2, true, false, null, 1)",
                                    "~#2",
                                }));
}

TEST(DeskHostProgress, BeginTaskDeletesARangeBarFirstAndCallsWithoutBarsDoNothing)
{
    host::ProgressRecorder recorder;
    AdvanceTaskProgress();
    SetTaskProgressStatus(L"x");
    // There is no bar to move, but the value is still remembered: the next range opens with
    // "(4/4)".
    SetRangeProgressValue(4);
    SetRangeProgressText(L"x");
    EndRangeProgress();
    EndTaskProgress();
    EXPECT_TRUE(recorder.Lines().empty());

    StartRangeProgress(L"Importando", 0, 4);
    BeginTaskProgress(L"Libro", 2, true, false);
    // A second task replaces the first in the same way, deleting bar #2 before bar #3 is made, so
    // the single end call below is enough.
    BeginTaskProgress(L"Otro", 1, true, false);
    EndTaskProgress();
    EXPECT_EQ(recorder.Lines(), (Lines{
                                    "RangeProgressBar#1(\"(4/4) Importando\", 0, 4, true, false, null, 1)",
                                    "~#1",
                                    "TaskProgressBar#2(\"Libro\", 2, true, false, null, 1)",
                                    "~#2",
                                    "TaskProgressBar#3(\"Otro\", 1, true, false, null, 1)",
                                    "~#3",
                                }));
}

TEST(DeskHostProgress, UnloadDeletesLiveBars)
{
    DropAllProgress();
    host::ProgressRecorder recorder;
    BeginTaskProgress(L"Retirando", 2);
    StartRangeProgress(L"Descargando", 0, 3);
    // The bars were started before this object existed: they belong to state shared by the
    // progress functions, and Unload clears it. The range bar goes before the task bar.
    OvPlugin plugin;
    EXPECT_TRUE(plugin.Unload());
    EXPECT_EQ(recorder.Lines(), (Lines{
                                    "TaskProgressBar#1(\"Retirando\", 2, true, false, null, 1)",
                                    "RangeProgressBar#2(\"(0/3) Descargando\", 0, 3, true, false, null, 1)",
                                    "~#2",
                                    "~#1",
                                }));
    // Unloading forgets the last range value, as a fresh load.
    SetRangeProgressValue(2);
    // Without this unload the 2 set just above would show in the next label as "(2/2)".
    EXPECT_TRUE(plugin.Unload());
    StartRangeProgress(L"Otra", 0, 2);
    EndRangeProgress();
    // Index 4 is the first line after the four checked above. Bar numbers run on within one
    // recorder, so the new bar is #3.
    EXPECT_EQ(recorder.Lines().at(4), "RangeProgressBar#3(\"(0/2) Otra\", 0, 2, true, false, null, 1)");
}
