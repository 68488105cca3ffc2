// The host's progress bars: a task bar (a count of tasks) and a range bar (a position
// between a minimum and a maximum). A bar is shown from its construction to its
// deletion; every construction, call and deletion is recorded (ui/ProgressRecorder.h),
// and with --ui drawn in the progress window (ui/ProgressWindow.h).
// Texts are plain or string keys (PMString). Main thread only.
#pragma once

#include "ui/PMString.h"

#include <cstdint>
#include <string>

namespace host {

// A bar's control data; bars made by plug-ins pass none.
class IProgressBarControlData;

class BaseProgressBar {
public:
    virtual ~BaseProgressBar();
    BaseProgressBar(const BaseProgressBar&) = delete;
    BaseProgressBar& operator=(const BaseProgressBar&) = delete;

    // Moves the bar to `position`.
    void SetPosition(int32_t position);

    int32_t Number() const { return mNumber; } // 1 for the first bar of the process, and up
    const std::wstring& Title() const { return mTitle; }
    int32_t Minimum() const { return mMinimum; }
    int32_t Maximum() const { return mMaximum; }
    int32_t Position() const { return mPosition; }

protected:
    BaseProgressBar(const char* kind, const PMString& title, int32_t minimum, int32_t maximum);
    void Record(const std::string& call) const;
    // Shows the bar as it is now in the progress window (nothing headless).
    void Redraw() const;
    // The bar's text and the status line under it, as drawn.
    virtual std::wstring BarText() const { return mTitle; }
    virtual std::wstring BarStatus() const { return {}; }

    std::string mKind;
    int32_t mNumber;
    std::wstring mTitle;
    int32_t mMinimum, mMaximum, mPosition;
};

// A bar of `taskCount` tasks; each DoTask advances it.
class TaskProgressBar : public BaseProgressBar {
public:
    TaskProgressBar(const PMString& title, int32_t taskCount, bool first = true, bool second = false,
                    IProgressBarControlData* controlData = nullptr, uint32_t value = 1);
    ~TaskProgressBar() override = default;

    // Starts the next `count` tasks, named `name` (may be empty).
    void DoTask(const PMString& name, int32_t count = 1);
    // The status line under the bar.
    void SetTaskStatus(const PMString& status);

    int32_t TaskCount() const { return Maximum(); }
    int32_t TasksDone() const { return Position(); }
    const std::wstring& TaskName() const { return mTaskName; }
    const std::wstring& Status() const { return mStatus; }

protected:
    std::wstring BarStatus() const override { return mStatus.empty() ? mTaskName : mStatus; }

private:
    std::wstring mTaskName, mStatus;
};

// A bar between `minimum` and `maximum`, at `minimum` at first.
class RangeProgressBar : public BaseProgressBar {
public:
    RangeProgressBar(const PMString& title, int32_t minimum, int32_t maximum, bool first = true,
                     bool second = false, IProgressBarControlData* controlData = nullptr, uint32_t value = 1);
    ~RangeProgressBar() override = default;

    // The text shown on the bar; `flag` is recorded only.
    void SetTaskText(const PMString& text, int16_t flag = 1);

    const std::wstring& TaskText() const { return mText; }

protected:
    std::wstring BarText() const override { return mText; }

private:
    std::wstring mText;
};

} // namespace host
