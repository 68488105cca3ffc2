/*
 * Owns the host's task bar and range bar in one global state that the free functions create,
 * update and delete. The range bar's label is rebuilt from the stored text, value and maximum, so
 * these outlive the bar itself. Where both bars go, the range bar is deleted before the task bar.
 */
#include "OvProgressManager.h"

#include "ui/ProgressBars.h"

#include <cwchar>
#include <memory>

namespace {

// Constant-initialised so that it is usable before any other static is made; emptied by
// the plug-in's unload, so its destructor at exit finds no bar to delete.
struct OvProgressManager {
    std::unique_ptr<host::TaskProgressBar> task;
    std::unique_ptr<host::RangeProgressBar> range;
    std::wstring rangeText;
    int32_t rangeMaximum = 0;
    int32_t rangeValue = 0;

    // Value 3, maximum 12 and text "Pages" give "(3/12) Pages".
    std::wstring RangeLabel() const
    {
        // Two 11-character numbers such as -2147483648 make 26 characters with the punctuation, so
        // the terminator fits too.
        wchar_t counts[32];
        std::swprintf(counts, 32, L"(%d/%d) ", rangeValue, rangeMaximum);
        return counts + rangeText;
    }
};

constinit OvProgressManager gProgress;

host::PMString HostText(const std::wstring& text)
{
    host::PMString s(text);
    s.SetTranslatable(false);
    return s;
}

} // namespace

void BeginTaskProgress(const std::wstring& title, int32_t taskCount, bool first, bool second)
{
    gProgress.range.reset();
    // Reset before make_unique, since assigning alone would build the new bar while the old one
    // still exists.
    gProgress.task.reset();
    gProgress.task = std::make_unique<host::TaskProgressBar>(HostText(title), taskCount, true, second, nullptr,
                                                             first ? 1u : 0u);
}

void AdvanceTaskProgress()
{
    if (gProgress.task) gProgress.task->DoTask(HostText(L""), 1);
}

void SetTaskProgressStatus(const std::wstring& text)
{
    if (gProgress.task) gProgress.task->SetTaskStatus(HostText(text));
}

void EndTaskProgress()
{
    gProgress.range.reset();
    gProgress.task.reset();
}

void StartRangeProgress(const std::wstring& text, int32_t minimum, int32_t maximum)
{
    gProgress.range.reset();
    // The text and maximum must be stored before the bar is made, because RangeLabel reads them
    // for its first label.
    gProgress.rangeText = text;
    gProgress.rangeMaximum = maximum;
    gProgress.range = std::make_unique<host::RangeProgressBar>(HostText(gProgress.RangeLabel()), minimum, maximum,
                                                               true, false, nullptr, 1u);
}

void SetRangeProgressValue(int32_t value)
{
    // Stored even without a bar, so the next StartRangeProgress shows this value in its label.
    gProgress.rangeValue = value;
    if (!gProgress.range) return;
    gProgress.range->SetTaskText(HostText(gProgress.RangeLabel()), 1);
    gProgress.range->SetPosition(value);
}

void SetRangeProgressText(const std::wstring& text)
{
    if (gProgress.range) gProgress.range->SetTaskText(HostText(text), 1);
}

void EndRangeProgress()
{
    gProgress.range.reset();
}

void DropAllProgress()
{
    // Back to the state at load: no bars, range value 0.
    EndTaskProgress();
    // Deleting the bars leaves the label's parts behind; without this the next range bar would
    // start with the old value.
    gProgress.rangeText.clear();
    gProgress.rangeMaximum = 0;
    gProgress.rangeValue = 0;
}
