/*
 * Sends each change of a progress bar two ways: as the text of the call to the ProgressRecorder,
 * if one is installed, and as a full snapshot to ProgressWindow. Both know a bar by the number it
 * gets in the base constructor. A change first updates the fields, then calls Record and then
 * Redraw, and the destructor reports the end to both.
 */
#include "ui/ProgressBars.h"

#include "ui/ProgressRecorder.h"
#include "ui/ProgressWindow.h"
#include "ui/StringTables.h"
#include "core/Utf8.h"

namespace host {

namespace {

// Counts the bars ever made and never goes down, so a number is not used again after its bar is
// gone; the first bar is 1.
int32_t gBars = 0;

// `text` in double quotes, UTF-8, with quotes, backslashes and new lines escaped.
std::string Quoted(const std::wstring& text)
{
    std::string out = "\"";
    for (wchar_t c : text) {
        if (c == L'"' || c == L'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == L'\n') {
            out += "\\n";
        } else {
            AppendUtf8(out, static_cast<char32_t>(c));
        }
    }
    return out + "\"";
}

const char* Bool(bool b) { return b ? "true" : "false"; }

// Builds the constructor's argument list as text. A range from 0 to 10 titled Copy gives ("Copy",
// 0, 10, true, false, null, 0); without `range` the minimum is left out. `data` is only tested for
// null.
std::string Arguments(const std::wstring& title, int32_t a, int32_t b, bool first, bool second,
                      IProgressBarControlData* data, uint32_t value, bool range)
{
    std::string s = "(" + Quoted(title) + ", ";
    if (range) s += std::to_string(a) + ", ";
    s += std::to_string(b) + ", " + Bool(first) + ", " + Bool(second) + ", " + (data ? "data" : "null") + ", " +
         std::to_string(value) + ")";
    return s;
}

} // namespace

BaseProgressBar::BaseProgressBar(const char* kind, const PMString& title, int32_t minimum, int32_t maximum)
    : mKind(kind), mNumber(++gBars), mTitle(ShownText(title)), mMinimum(minimum), mMaximum(maximum),
      mPosition(minimum)
{
}

BaseProgressBar::~BaseProgressBar()
{
    // Recorded with "~" in the place where the constructors put the kind.
    if (ProgressRecorder* r = ProgressRecorder::Installed()) r->Add(mNumber, "~", "");
    ProgressWindow::Drop(mNumber);
}

void BaseProgressBar::Redraw() const
{
    ProgressWindow::Show({mNumber, BarText(), BarStatus(), mMinimum, mMaximum, mPosition});
}

void BaseProgressBar::Record(const std::string& call) const
{
    if (ProgressRecorder* r = ProgressRecorder::Installed()) r->Add(mNumber, "", "." + call);
}

void BaseProgressBar::SetPosition(int32_t position)
{
    mPosition = position;
    Record("SetPosition(" + std::to_string(position) + ")");
    Redraw();
}

TaskProgressBar::TaskProgressBar(const PMString& title, int32_t taskCount, bool first, bool second,
                                 IProgressBarControlData* controlData, uint32_t value)
    : BaseProgressBar("TaskProgressBar", title, 0, taskCount)
{
    if (ProgressRecorder* r = ProgressRecorder::Installed())
        r->Add(mNumber, mKind, Arguments(mTitle, 0, taskCount, first, second, controlData, value, false));
    // Drawn here and not in the base constructor, where the derived part does not exist yet.
    Redraw();
}

void TaskProgressBar::DoTask(const PMString& name, int32_t count)
{
    mTaskName = ShownText(name);
    // The task's count is added when the task is announced: from position 3, a count of 2 gives 5.
    // The record holds the count, not the new position.
    mPosition += count;
    Record("DoTask(" + Quoted(mTaskName) + ", " + std::to_string(count) + ")");
    Redraw();
}

void TaskProgressBar::SetTaskStatus(const PMString& status)
{
    mStatus = ShownText(status);
    Record("SetTaskStatus(" + Quoted(mStatus) + ")");
    Redraw();
}

RangeProgressBar::RangeProgressBar(const PMString& title, int32_t minimum, int32_t maximum, bool first, bool second,
                                   IProgressBarControlData* controlData, uint32_t value)
    : BaseProgressBar("RangeProgressBar", title, minimum, maximum), mText(mTitle)
{
    if (ProgressRecorder* r = ProgressRecorder::Installed())
        r->Add(mNumber, mKind, Arguments(mTitle, minimum, maximum, first, second, controlData, value, true));
    Redraw();
}

void RangeProgressBar::SetTaskText(const PMString& text, int16_t flag)
{
    mText = ShownText(text);
    // `flag` goes into the record only; the drawing does not depend on it.
    Record("SetTaskText(" + Quoted(mText) + ", " + std::to_string(flag) + ")");
    Redraw();
}

} // namespace host
