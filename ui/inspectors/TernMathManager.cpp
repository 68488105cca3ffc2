/*
 * Carries formulas between the document and the math panel over the event bus. SelectionChanged
 * records the one selected graphic frame in mMathBox and sends its formula out; OnOkClicked
 * filters what comes back and hands it to ApplyFormula, which checks that frame again, stores the
 * MathML, has Download fetch the image and places it. Start must run before events arrive, and
 * Stop undoes its registration. The calling thread blocks in Download until the transfer ends or
 * the deadline passes.
 */
#include "TernMathManager.h"

#include "TernErrorManager.h"
#include "TernFormulaDownload.h"
#include "OvDateUtils.h"
#include "OvTranslate.h"
#include "OvUCSConv.h"
#include "OvUTF8Conv.h"
#include "TernSafeXmlParser.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "document/ILxItemSuite.h"
#include "document/ITernModelUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/TernPlacedFileUri.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "output/Place.h"
#include "ui/EventBus.h"
#include "ui/SelectionManager.h"
#include "OvPathConv.h"

#include <juce_core/juce_core.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <system_error>
#include <thread>

namespace {

using ternlog::Log;

// Gives a null pointer when there is no session, so callers test the result before use.
host::InterfacePtr<host::IEventBus> Bus()
{
    host::Session* session = host::Session::Get();
    return session ? host::QueryAs<host::IEventBus>(session->GetSessionObject()) : host::InterfacePtr<host::IEventBus>();
}

void Message(const wchar_t* text)
{
    TernErrorManager::Instance().ShowNotice(L"Tern", Translate(text));
}

// TernCore's formula flag, set while a formula is placed.
class FormulaFlag {
public:
    // The workspace may not offer the interface; then neither constructor nor destructor does a
    // thing.
    FormulaFlag()
    {
        mUtils = host::InterfacePtr<ITernModelUtils>(host::Session::CurrentWorkspace());
        if (mUtils)
            mUtils->SetMathPlacing(true);
    }
    // Lowering the flag here covers each return path of ApplyFormula, and exceptions as well.
    ~FormulaFlag()
    {
        if (mUtils)
            mUtils->SetMathPlacing(false);
    }
    // A copy would lower the flag while the original still needs it raised.
    FormulaFlag(const FormulaFlag&) = delete;
    FormulaFlag& operator=(const FormulaFlag&) = delete;

private:
    host::InterfacePtr<ITernModelUtils> mUtils;
};

// Uses the error_code overload, so a missing or locked file raises no exception; the failure is
// dropped.
void RemoveFile(const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::remove(file, error);
}

// A formula file this bridge made: "<uuid>.eps" in `folder`.
bool IsFormulaFile(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    // Compares the paths as text, with "." and ".." folded, and without asking the disk. Name and
    // folder alone decide, the content is not read.
    if (file.parent_path().lexically_normal() != folder.lexically_normal())
        return false;
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".eps")
        return false;
    const std::string stem = file.stem().string();
    // A UUID text is 32 hex digits and 4 dashes, grouped 8-4-4-4-12, which puts the dashes at
    // indexes 8, 13, 18 and 23.
    if (stem.size() != 36)
        return false;
    for (size_t i = 0; i < stem.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? stem[i] != '-' : !std::isxdigit(static_cast<unsigned char>(stem[i])))
            return false;
    }
    return true;
}

bool IsWebAddress(const std::string& address)
{
    const juce::String text = juce::String::fromUTF8(address.c_str());
    return text.startsWithIgnoreCase("http://") || text.startsWithIgnoreCase("https://");
}

} // namespace

TernMathManager& TernMathManager::Instance()
{
    static TernMathManager manager;
    return manager;
}

// Defined here because the header only forward-declares TernFormulaDownload, and unique_ptr needs
// the complete type to delete it.
TernMathManager::~TernMathManager() = default;

// The listener goes in before the init event, so a panel that answers at once is already heard. A
// refused listener is logged and the init event is still sent.
void TernMathManager::Start()
{
    auto bus = Bus();
    if (!bus)
        return;
    if (!bus->AddEventListener(kOkClickedType, &TernMathManager::OnOkClicked, this))
        BOOST_LOG_SEV(Log(), ternlog::warning) << L"Math bridge: the bus refused the listener";
    // The panel's own setting: passed on, never logged.
    Dispatch(kInitType, WideToUtf8(TernLoginData::Instance().GetPrefText82()));
}

// Resetting the download joins its thread, and with a null box a late ok-click changes nothing.
// The removal names the same type, function and object as the registration in Start.
void TernMathManager::Stop()
{
    mDownload.reset();
    mMathBox = host::UIDRef();
    if (auto bus = Bus())
        bus->RemoveEventListener(kOkClickedType, &TernMathManager::OnOkClicked, this);
}

void TernMathManager::Dispatch(const char* type, const std::string& data)
{
    auto bus = Bus();
    if (!bus)
        return;
    host::ExtensionEvent event;
    event.type = type;
    event.extensionId = kExtensionId;
    event.data = data;
    if (!bus->DispatchEvent(event))
        BOOST_LOG_SEV(Log(), ternlog::warning) << L"Math bridge: the bus did not take " << Utf8ToWide(type);
}

void TernMathManager::SelectionChanged(ILxItemSuite* items)
{
    mMathBox = host::UIDRef();
    if (items && !items->IsSelectionEmpty()) {
        host::UIDList selected;
        items->GetSelectedItems(selected);
        if (selected.size() == 1 && KdPageItem(selected.GetRef(0)).IsGraphicFrame())
            mMathBox = selected.GetRef(0);
    }
    // The defaults, read-only and empty, go out when no frame or a frame without a formula is
    // selected. A locked formula box sends its MathML with the read-only event, an unlocked one
    // with the editable event.
    std::string data;
    bool readOnly = true;
    if (!mMathBox.IsNull()) {
        const LxPageItem box(mMathBox);
        if (box.IsMath()) {
            data = box.GetMathData();
            readOnly = box.IsContentLocked();
        }
    }
    Dispatch(readOnly ? kReadOnlyMathSelectedType : kMathSelectedType, data);
}

// Static because the bus takes a plain function; `self` is the manager passed in Start. The
// formula is checked before the document is touched, and the log gets its size, not its text.
void TernMathManager::OnOkClicked(const host::ExtensionEvent& event, void* self)
{
    if (event.extensionId != kExtensionId || event.type != kOkClickedType)
        return;
    if (!IsAcceptableMathML(event.data)) {
        BOOST_LOG_SEV(Log(), ternlog::warning)
            << L"Math bridge: ignored a formula that is not acceptable MathML (" << event.data.size() << L" bytes)";
        return;
    }
    static_cast<TernMathManager*>(self)->ApplyFormula(event.data);
}

void TernMathManager::ApplyFormula(const std::string& mathML)
{
    host::SelectionManager* selection = host::SelectionManager::Get();
    const host::UIDRef front = selection ? selection->GetContextDocument() : host::UIDRef();
    // The box must still be a graphic frame of the front document.
    if (front.IsNull() || mMathBox.IsNull() || mMathBox.db != front.db || !KdPageItem(mMathBox).IsGraphicFrame())
        return;

    FormulaFlag flag;
    LxPageItem box(mMathBox);
    box.SetMathData(mathML);
    box.SetIsMath(true);
    mDownload.reset();

    const LxDocument document(front);
    std::wstring documentPath;
    std::filesystem::path folder;
    // A document without a file path leaves `folder` empty, which is refused below, as the image
    // needs a place beside the document.
    if (document.GetFilePath(documentPath) && !documentPath.empty())
        folder = OvWideToFsPath(documentPath).parent_path();
    const std::string prefix = WideToUtf8(TernLoginData::Instance().GetPrefText58());
    if (folder.empty() || !IsWebAddress(prefix)) {
        BOOST_LOG_SEV(Log(), ternlog::error) << (folder.empty() ? L"Math bridge: the document has no folder"
                                                                : L"Math bridge: the formula address is not http or https");
        Message(L"Error downloading image.");
        return;
    }

    // The fresh name keeps the linked image intact until the new one has been placed.
    std::filesystem::path target = folder / OvWideToFsPath(NewUuidString() + L".eps");
    if (!Download(prefix + EscapeQueryValue(mathML), target)) {
        Message(L"Error downloading image.");
        return;
    }

    // Read before PlaceFile, which gives the box a new link.
    std::filesystem::path previous;
    if (const std::wstring uri = TernGetPlacedFileUri(box); !uri.empty())
        previous = host::LinkUtils::URIToFile(uri);
    if (!box.PlaceFile(OvFsPathToWide(target), false, true)) {
        BOOST_LOG_SEV(Log(), ternlog::error) << L"Math bridge: placing failed: " << box.GetLastError(true);
        RemoveFile(target);
        Message(L"Error placing image.");
        return;
    }
    // The old file goes only after a successful placement, and only if it has the name and folder
    // of a formula file, so a picture placed from elsewhere stays on disk.
    if (!previous.empty() && previous != target && IsFormulaFile(previous, folder))
        RemoveFile(previous);
}

bool TernMathManager::Download(const std::string& address, const std::filesystem::path& target)
{
    mDownload = std::make_unique<TernFormulaDownload>(address, target, kMaxImageBytes, mTimeoutMs);
    // The downloader's own time-out bounds each wait, so data arriving in a slow trickle could
    // outlast it; this deadline bounds the whole transfer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(mTimeoutMs);
    while (!mDownload->IsDone()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            mDownload->Cancel();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    const bool done = mDownload->IsDone();
    // The result is copied out before the reset destroys the object holding it.
    const TernFormulaDownload::Result result = mDownload->GetResult();
    mDownload.reset();

    // The tests run from cheap to costly: the file is opened only after a complete answer of
    // status 200.
    const char* refused = nullptr;
    if (!done || result.error)
        refused = "no complete answer";
    else if (result.statusCode != 200)
        refused = "status other than 200";
    else if (!StartsAsEps(target))
        refused = "an answer that is not EPS";
    if (!refused)
        return true;
    BOOST_LOG_SEV(Log(), ternlog::error) << L"Math bridge: formula image refused: " << refused << L" (status "
                                         << result.statusCode << L")";
    RemoveFile(target);
    return false;
}

bool TernMathManager::IsAcceptableMathML(const std::string& text)
{
    // The size test comes before the cast to int, so the length passed on is at most 65536.
    if (text.empty() || text.size() > kMaxMathBytes || !juce::CharPointer_UTF8::isValidString(text.data(), int(text.size())))
        return false;
    // The bounded parser counts depth in its own callbacks (no comment, section or quoted
    // value fools it) and refuses a document type, whose entities could expand or reach out.
    const std::unique_ptr<xercesc::DOMDocument, void (*)(xercesc::DOMDocument*)> document(
        TernSafeXmlParser::Parse(std::string_view(text)), [](xercesc::DOMDocument* d) { d->release(); });
    if (!document)
        return false;
    // A namespace prefix is cut off: "m:math" has its colon at 1 and leaves "math". The comparison
    // is case-sensitive, so "Math" is refused.
    const std::wstring name = OvUCSConv(document->getDocumentElement()->getTagName()).GetWChar();
    const size_t colon = name.find(L':');
    return (colon == std::wstring::npos ? name : name.substr(colon + 1)) == L"math";
}

// Works byte by byte: "<math>" becomes "%3Cmath%3E", where '<' is 0x3C, with high half 3 and low
// half 12, the digit C. A two-byte character such as C3 A9 becomes "%C3%A9".
std::string TernMathManager::EscapeQueryValue(const std::string& text)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    // A byte grows to three characters at most, so the string need not grow again.
    out.reserve(text.size() * 3);
    for (const char c : text) {
        // Unsigned, because isalnum is undefined for negative values and the shift below needs an
        // index from 0 to 15.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) && byte < 0x80) {
            out += c;
        } else if (c != '\0' && std::strchr("_-.~()", c)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

bool TernMathManager::StartsAsEps(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char head[4] = {};
    // A missing file or one shorter than four bytes fails here and counts as not EPS.
    if (!in.read(head, sizeof head))
        return false;
    static const unsigned char kBinaryEps[4] = {0xC5, 0xD0, 0xD3, 0xC6};
    return std::memcmp(head, "%!PS", 4) == 0 || std::memcmp(head, kBinaryEps, 4) == 0;
}
