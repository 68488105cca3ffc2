// The bridge to the math-editor panel, an extension on the host's event bus. Every
// selection change tells the panel the selected formula (the read-only event, with empty
// data, unless exactly one unlocked formula box is selected); a formula the panel
// confirms is stored on the selected graphic frame, rendered by the web service of login
// preference 58 and placed there. One object for the plug-in; main thread only, but for
// the image download, which runs on a thread of its own while the main thread waits.
//
// What the panel sends is outside input: only the ok-clicked event of the panel's own
// extension ID is heard, and only MathML of at most kMaxMathBytes, well-formed, without a
// document type, whose root is "math". The address must be http or https. The download
// ends after the time-out (then it is cancelled); the answer is placed only with status
// 200, when it starts as an EPS file and holds at most kMaxImageBytes. The formula file is
// a new UUID-named ".eps" beside the document; it stays there while the box links it, the
// box's previous formula file of that kind goes, and a failed download or placement
// removes the new one. The MathML stays on the box whatever happens to the image.
#pragma once

#include "core/HostIds.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class ILxItemSuite;
class TernFormulaDownload;

namespace host {
struct ExtensionEvent;
}

class TernMathManager {
public:
    static constexpr const char* kInitType = "com.tern.wiris.init";
    static constexpr const char* kMathSelectedType = "com.tern.wiris.mathselected";
    static constexpr const char* kReadOnlyMathSelectedType = "com.tern.wiris.readonlymathselected";
    static constexpr const char* kOkClickedType = "com.tern.wiris.okclicked";
    static constexpr const char* kExtensionId = "com.tern.ternwiris.panel";

    static constexpr size_t kMaxMathBytes = 64 * 1024;
    static constexpr int64_t kMaxImageBytes = int64_t(16) << 20;
    static constexpr int kDownloadTimeoutMs = 30000;
    static constexpr int kPollMs = 100;

    static TernMathManager& Instance();

    // Listens for the ok-clicked event on the session's bus and sends the init event with
    // login preference 82. Nothing without a bus.
    void Start();
    // Drops the download and stops listening.
    void Stop();
    // The selection observer's call: `items` is the selection's item suite (null when it
    // has none). Sends exactly one event.
    void SelectionChanged(ILxItemSuite* items);
    // Stores `mathML` on the math box and places its rendered image there; nothing without
    // a front document or a math box of it. Failures are shown as messages.
    void ApplyFormula(const std::string& mathML);

    // The box that may receive a formula; the null reference when none.
    const host::UIDRef& GetMathBox() const { return mMathBox; }
    // Bounds each download (tests shorten it).
    void SetDownloadTimeout(int milliseconds) { mTimeoutMs = milliseconds; }

    // MathML that may be taken from the panel (see above; elements nested at most 256 deep).
    static bool IsAcceptableMathML(const std::string& text);
    // `text` as a URL query value: letters, digits, "_-.~()" kept, every other byte of its
    // UTF-8 as "%XX" with upper-case hex.
    static std::string EscapeQueryValue(const std::string& text);
    // The file starts as PostScript ("%!PS") or as a binary EPS file.
    static bool StartsAsEps(const std::filesystem::path& file);

private:
    TernMathManager() = default;
    ~TernMathManager();
    TernMathManager(const TernMathManager&) = delete;
    TernMathManager& operator=(const TernMathManager&) = delete;

    static void OnOkClicked(const host::ExtensionEvent& event, void* self);
    void Dispatch(const char* type, const std::string& data);
    // Downloads `address` into `target` and waits for the end; true when an EPS answer of
    // status 200 was written. Else the target is gone.
    bool Download(const std::string& address, const std::filesystem::path& target);

    host::UIDRef mMathBox;
    std::unique_ptr<TernFormulaDownload> mDownload;
    int mTimeoutMs = kDownloadTimeoutMs;
};
