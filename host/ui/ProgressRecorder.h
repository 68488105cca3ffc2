// Records what the progress bars do, installed for its lifetime (the one installed last
// records). One line per construction, call and deletion, UTF-8, in the form
//   TaskProgressBar#1("Checking out", 3, true, false, null, 1)
//   #1.DoTask("", 1)            #1.SetTaskStatus("Page 2")
//   RangeProgressBar#2("(0/5) Files", 1, 5, true, false, null, 1)
//   #2.SetTaskText("(1/5) Files", 1)   #2.SetPosition(1)   ~#2
// with the texts as shown (translated where translatable) and the bars numbered from 1
// in the order this recorder first sees them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace host {

class ProgressRecorder {
public:
    ProgressRecorder();
    ~ProgressRecorder();
    ProgressRecorder(const ProgressRecorder&) = delete;
    ProgressRecorder& operator=(const ProgressRecorder&) = delete;

    const std::vector<std::string>& Lines() const { return mLines; }
    void Clear() { mLines.clear(); }

    // The recorder installed, or null; bars record through it.
    static ProgressRecorder* Installed();
    // Records `before` + "#<number of bar `bar`>" + `after`.
    void Add(int32_t bar, const std::string& before, const std::string& after);

private:
    ProgressRecorder* mPrevious;
    std::vector<std::string> mLines;
    std::map<int32_t, int32_t> mNumbers; // bar number -> number here
};

} // namespace host
