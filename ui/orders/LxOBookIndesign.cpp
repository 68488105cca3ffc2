/*
 * Turns the requested documents and pages into a saved host book. Ejecutar wraps Run so that an
 * exception becomes an error result and the signal comes last. Run keeps a fixed order: it settles
 * the name, finds or creates the book, collects one entry per usable document, sorts the entries,
 * adds them and saves. A failure of the book itself sets the result, while a document that cannot
 * be used is left out and the others go on.
 */
#include "LxOBookIndesign.h"
#include "TernProtocol.h"

#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "LxRepositorioLocal.h"
#include "OvProgressManager.h"
#include "OvTranslate.h"
#include "OvUTF8Conv.h"
#include "TernErrorCode.h"
#include "TernLocalName.h"
#include "TernLog/TernLog.h"
#include "TernUserRepositoryPath.h"

#include "output/Book.h"
#include "OvPathConv.h"

#include <boost/format.hpp>

#include <algorithm>
#include <climits>
#include <exception>
#include <filesystem>
#include <locale>

namespace {


// Converts one character at a time under the current global locale, so the length does not change
// and empty text comes back empty.
std::wstring UpperCase(std::wstring text)
{
    const std::locale locale;
    std::use_facet<std::ctype<wchar_t>>(locale).toupper(text.data(), text.data() + text.size());
    return text;
}

struct BookEntry {
    // The starting value for a minimum. A document none of whose requested pages is found keeps it
    // and is sorted to the end of the book instead of being dropped.
    int32_t key = INT_MAX;
    std::wstring file;
};

} // namespace

LxOBookIndesign::LxOBookIndesign(bool remote) : LxOrden(tern::order::kBookDocument, remote) {}

host::Book* LxOBookIndesign::FindOpenBook(const std::wstring& name)
{
    const std::wstring wanted = UpperCase(name);
    for (host::Book* book : host::Books::OpenBooks())
        if (UpperCase(OvFsPathToWide(book->GetFile().stem())) == wanted)
            return book;
    return nullptr;
}

void LxOBookIndesign::Ejecutar()
{
    try {
        Run();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Book: " << Utf8ToWide(e.what());
        // A result that Run set before the exception is more exact than this one, so it is kept.
        if (!HasError())
            SetResult(kInternalError, L"Internal error");
    } catch (...) {
        if (!HasError())
            SetResult(kInternalError, L"Internal error");
    }
    if (IsRemote())
        Signal();
}

void LxOBookIndesign::Run()
{
    BeginTaskProgress(Translate(L"Book Indesign"), static_cast<int32_t>(mDocuments.size()) + 3, true, false);
    // Ends the progress on every way out of Run, the early returns and exceptions included.
    struct ProgressEnder {
        ~ProgressEnder() { EndTaskProgress(); }
    } progressEnder;
    SetTaskProgressStatus(Translate(L"Creating the book"));
    AdvanceTaskProgress();

    std::wstring bare;
    if (!ReduceToBareLocalName(mFileName, bare)) {
        SetResult(kInternalError, Translate(L"The book cannot be created") + L": " + ShownLocalName(mFileName));
        return;
    }
    const LxRepositorioLocal repository(TernUserRepositoryPath());
    const std::filesystem::path path =
        (OvWideToFsPath(repository.GetTempPath()) / OvWideToFsPath(bare)).replace_extension(L"indb");

    std::wstring error;
    host::Book* book = FindOpenBook(bare);
    if (book) {
        SetTaskProgressStatus(Translate(L"Erase content of book"));
        AdvanceTaskProgress();
        // Removal shifts the remaining entries down, so index 0 is removed until none is left. The
        // break matters: an entry that refuses to go would otherwise keep the loop running for
        // ever.
        while (book->Count() > 0)
            if (book->RemoveEntry(0) != host::kSuccess)
                break;
    } else {
        // A book of that file that is open already (its stem differs from the name) is
        // refused by Create and taken as it is by Open.
        if (!host::Books::Create(path, error))
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Book: " << WideToUtf8(error);
        SetTaskProgressStatus(Translate(L"Opening the book"));
        AdvanceTaskProgress();
        // Open runs whether Create worked or not, and its answer alone decides whether the order
        // can go on.
        book = host::Books::Open(path, error);
        if (!book) {
            SetResult(kInternalError, Translate(L"The book cannot be opened") + L": " + error);
            return;
        }
    }

    std::vector<BookEntry> entries;
    for (const auto& [documentId, pageIds] : mDocuments) {
        SetTaskProgressStatus((boost::wformat(Translate(L"Processing the document with Id: %d")) % documentId).str());
        AdvanceTaskProgress();
        const LxDocument document = LxDocument::ByDocumentId(documentId, tern::doc::kPages);
        BookEntry entry;
        if (!document.IsValid() || !document.GetFilePath(entry.file))
            continue;
        std::vector<LxPage> pages;
        document.GetPages(pages);
        // The key becomes the lowest order among the requested pages. With pages 7 and 9 asked
        // for, at orders 12 and 5, the key is 5; other pages of the document do not count.
        for (const LxPage& page : pages)
            if (std::find(pageIds.begin(), pageIds.end(), page.GetPageId()) != pageIds.end())
                entry.key = std::min(entry.key, page.GetOrder());
        entries.push_back(entry);
    }

    SetTaskProgressStatus(Translate(L"Append content to the book"));
    AdvanceTaskProgress();
    // Documents with equal keys keep the order of mDocuments, which is ascending document id.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BookEntry& a, const BookEntry& b) { return a.key < b.key; });
    for (const BookEntry& entry : entries)
        if (book->AddEntries({OvWideToFsPath(entry.file)}) != host::kSuccess)
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Book: no entry for " << WideToUtf8(entry.file);

    // Reached even when some entries were refused, so the book is saved with those that went in.
    if (book->Save() != host::kSuccess)
        SetResult(kInternalError, Translate(L"The book cannot be saved") + L": " + OvFsPathToWide(book->GetFile()));
}
