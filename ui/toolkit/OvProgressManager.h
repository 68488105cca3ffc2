// The host's progress bars, driven from long operations on the main thread: at most one
// task bar (the steps of an operation) and one range bar (the items of one step) at a
// time. The range functions work without a task bar too. Every text reaches the host
// as it is (not translatable): callers pass translated texts or data. Functions that
// need a bar do nothing without one. Main thread only.
#pragma once

#include <cstdint>
#include <string>

// Deletes both bars, then shows a new task bar of `taskCount` tasks titled `title`.
// The flags reach the bar's constructor as (true, second, none, first).
void BeginTaskProgress(const std::wstring& title, int32_t taskCount, bool first = true, bool second = false);
// Starts the task bar's next task.
void AdvanceTaskProgress();
// The status line of the task bar.
void SetTaskProgressStatus(const std::wstring& text);
// Deletes the range bar and the task bar.
void EndTaskProgress();

// Replaces the range bar by a new one from `minimum` to `maximum`, labelled
// "(<value>/<maximum>) <text>" with the value last given to SetRangeProgressValue
// (0 at first) until the next SetRangeProgressValue.
void StartRangeProgress(const std::wstring& text, int32_t minimum, int32_t maximum);
// Moves the range bar to `value` and labels it "(<value>/<maximum>) <text>".
void SetRangeProgressValue(int32_t value);
// Labels the range bar with `text` alone; the text of the next label stays.
void SetRangeProgressText(const std::wstring& text);
// Deletes the range bar.
void EndRangeProgress();

// The plug-in's unload: deletes every bar still shown.
void DropAllProgress();
