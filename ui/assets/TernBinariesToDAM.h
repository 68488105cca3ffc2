// One placed image of a document that may go into the DAM, and the user's decision on it:
// the file's name, path and URI, the page it shows on, whether it must go into the DAM
// (the document's mandatory-images flag and the frame's EI), the choice (insert, ignore,
// nothing) and the binary file type to import it as. Copies are deep. Main thread only.
#pragma once
#include "document/LxDocument.h"
#include "document/LxPageItem.h"

#include <cstdint>
#include <string>

class TernBinariesToDAM {
public:
    enum Choice : int32_t { kInsert = 1, kIgnore = -1, kNothing = 0 };

    TernBinariesToDAM() = default;

    // Fills the record from the frame's placed image: false, with the record unspecified,
    // unless the frame's first child is a placed image linked to a file (not embedded)
    // with a file name.
    [[nodiscard]] bool Collect(LxDocument& document, LxPageItem& frame);

    const std::wstring& GetExchangeFileName() const { return mExchangeFileName; }
    const std::wstring& GetLocalPath() const { return mLocalPath; }
    const std::wstring& GetPageNumber() const { return mPageNumber; }
    int32_t GetChoice() const { return mChoice; }
    void SetChoice(int32_t choice) { mChoice = choice; }
    const std::wstring& GetLinkUri() const { return mLinkUri; }
    int32_t GetBinaryType() const { return mBinaryType; }
    void SetBinaryType(int32_t type) { mBinaryType = type; }
    bool IsMandatory() const { return mMandatory; }
    const LxPageItem& GetFrame() const { return mFrame; }

private:
    std::wstring mExchangeFileName;
    std::wstring mLocalPath;
    std::wstring mPageNumber;
    int32_t mChoice = kNothing;
    std::wstring mLinkUri;
    int32_t mBinaryType = 0;
    bool mMandatory = false;
    LxPageItem mFrame;
};
