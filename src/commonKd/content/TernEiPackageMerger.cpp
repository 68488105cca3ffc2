/*
 * Merges an EI package into its document. MakeMerge parses the archive's document.xml, ReadEiFiles
 * turns its EIFILE elements into a list of EI and content ids, PresentEntries finds which content
 * entries exist, and each one found is parsed and passed to the session's ITernEIContentManager.
 * The excluded ids, the id map and the merge option are read during MakeMerge, so they must be set
 * before it. An unusable package file or index throws, while trouble with single EIs is gathered
 * in SkipLog objects that log when they go out of scope.
 */
#include "content/TernEiPackageMerger.h"

#include "TernSafeXmlParser.h"

#include "TernCompression.h"

#include "document/ITernEIContentManager.h"
#include "document/LxDocument.h"
#include "OvException.h"
#include "OvTranslate.h"
#include "TernLog/TernLog.h"
#include "XercesArchiveInput.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "OvPathConv.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>

#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

namespace ternpkgmerge {

using namespace xercesc;

const XMLCh kEiFiles[] = {u'E', u'I', u'F', u'I', u'L', u'E', u'S', 0};
const XMLCh kEiFile[] = {u'E', u'I', u'F', u'I', u'L', u'E', 0};
const XMLCh kType[] = {u't', u'y', u'p', u'e', 0};
const XMLCh kIdEi[] = {u'i', u'd', u'e', u'i', 0};
const XMLCh kContentId[] = {u'c', u'o', u'n', u't', u'e', u'n', u't', u'i', u'd', 0};

// The entry's DOM document, owned by the caller; null when the entry is missing or not a
// well-formed XML document (parsed as outside input: TernSafeXmlParser).
DOMDocument* ParseEntry(const std::wstring& packagePath, const std::wstring& entryName)
{
    // Both exceptions become null, so the caller decides what a failure means: fatal for
    // document.xml, one skipped EI for a content entry. OutOfMemoryException needs its own handler
    // because it does not derive from XMLException.
    try {
        XercesArchiveInputSource source(packagePath, entryName);
        return TernSafeXmlParser::Parse(source);
    } catch (const XMLException&) {
    } catch (const OutOfMemoryException&) {
    }
    return nullptr;
}

bool IsXmlSpace(XMLCh c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// A decimal int32 with optional sign and surrounding white space.
bool ParseInteger(const XMLCh* text, int32_t& out)
{
    if (!text)
        return false;
    while (IsXmlSpace(*text))
        ++text;
    bool negative = false;
    // Tests the sign and steps past it at once. A second sign then fails the digit test, so "+-5"
    // is refused.
    if (*text == u'-' || *text == u'+')
        negative = *text++ == u'-';
    if (*text < u'0' || *text > u'9')
        return false;
    int64_t value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        value = value * 10 + (*text - u'0');
        // The limit is one above the int32 maximum so that 2147483648 lasts until the sign is
        // applied: "-2147483648" is accepted and the positive number is refused further down.
        // Stopping here also keeps a long run of digits from overflowing int64.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    while (IsXmlSpace(*text))
        ++text;
    // Anything left over, as in "12a" or "1 2", makes the text invalid. `out` is written only on
    // success.
    if (*text)
        return false;
    value = negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// An optional integer attribute: `fallback` when absent or empty; false when its value is
// not an integer.
bool ReadOptional(const DOMElement* element, const XMLCh* name, int32_t fallback, int32_t& out)
{
    const XMLCh* value = element->getAttribute(name);
    // Only a truly empty value takes the fallback; one made of spaces goes to ParseInteger and
    // fails there for lack of a digit.
    if (!value || !*value) {
        out = fallback;
        return true;
    }
    return ParseInteger(value, out);
}

// Xerces documents are freed with release(), so unique_ptr needs this deleter in place of delete.
struct DocumentRelease {
    void operator()(DOMDocument* document) const { document->release(); }
};

// Skipped items of one kind, logged as one line with their count and the first names:
// a package of many bad entries makes one line, not one each.
class SkipLog {
public:
    // Only the pointer is kept, so the text must outlive the object; string literals do.
    explicit SkipLog(const wchar_t* what) : mWhat(what) {}
    // A copy would log the same items a second time from its destructor.
    SkipLog(const SkipLog&) = delete;
    SkipLog& operator=(const SkipLog&) = delete;
    ~SkipLog()
    {
        if (mCount == 0)
            return;
        std::wstring names;
        for (const std::wstring& name : mNames)
            names += (names.empty() ? L"" : L", ") + name;
        if (mCount > mNames.size())
            names += L", ...";
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << L"EI package merge: " << mWhat << L" (" << mCount << L"): " << names;
    }
    void Add(const std::wstring& name)
    {
        // Names after the fifth are only counted: seven skipped entries log as "(7)", five names
        // and ", ...".
        if (mNames.size() < kNamesShown)
            mNames.push_back(name);
        ++mCount;
    }

private:
    static constexpr size_t kNamesShown = 5;
    const wchar_t* mWhat;
    std::vector<std::wstring> mNames;
    size_t mCount = 0;
};

// The entries of `wanted` the package has, read in one pass over its headers.
std::set<std::wstring> PresentEntries(const std::wstring& packagePath, const std::set<std::wstring>& wanted)
{
    std::set<std::wstring> present;
    TernCompression archive(packagePath);
    // A failed open and a listing that stops early end in the same log line. Names seen before the
    // stop stay in `present`, so their EIs can still be merged.
    const bool listed = archive.OpenForRead() && archive.VisitEntryNames([&](const std::wstring& name) {
        if (wanted.count(name))
            present.insert(name);
    });
    // The entries after a damaged header cannot be found by name either.
    if (!listed)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << L"EI package merge: the entries of \"" << packagePath << L"\" end on damaged data";
    static_cast<void>(archive.Close()); // closing a reader has nothing to report
    return present;
}

} // namespace ternpkgmerge

TernEiPackageMerger::TernEiPackageMerger(LxDocument& document, int32_t relatedDocumentId)
    : mDocument(document), mRelatedDocumentId(relatedDocumentId)
{
}

void TernEiPackageMerger::ReadEiFiles(const xercesc::DOMDocument* document, EiFileList& list) const
{
    using namespace ternpkgmerge;
    const DOMElement* root = document ? document->getDocumentElement() : nullptr;
    if (!root)
        return;
    const DOMNodeList* lists = root->getElementsByTagName(kEiFiles);
    if (!lists || lists->getLength() == 0)
        return;
    const DOMNode* first = lists->item(0);
    if (first->getNodeType() != DOMNode::ELEMENT_NODE || !XMLString::equals(first->getNodeName(), kEiFiles))
        return;
    // Original id -> EI id, read once from the EI table (the lowest EI id storing it).
    std::map<int32_t, int32_t> byOriginal;
    std::set<int32_t> eiIds;
    mDocument.GetEiIds(eiIds);
    // The set runs in ascending order and emplace keeps the first entry for a key, which is what
    // lets the lowest EI id win.
    for (int32_t id : eiIds)
        if (const int32_t original = mDocument.GetEiOriginalId(id); original != 0)
            byOriginal.emplace(original, id);
    SkipLog badNumbers(L"EIFILEs skipped, a number is not an integer");
    const DOMNodeList* files = static_cast<const DOMElement*>(first)->getElementsByTagName(kEiFile);
    const XMLSize_t count = files ? files->getLength() : 0;
    for (XMLSize_t i = 0; i < count; ++i) {
        const auto* file = static_cast<const DOMElement*>(files->item(i));
        const XMLCh* typeText = file->getAttribute(kType);
        if (!typeText || !*typeText)
            continue;
        int32_t type = 0, originalId = 0, contentId = 0;
        if (!ParseInteger(typeText, type) || !ReadOptional(file, kIdEi, 0, originalId) ||
            !ReadOptional(file, kContentId, 0, contentId)) {
            // The number is the element's position counted from 0, including EIFILEs that were
            // passed over.
            badNumbers.Add(L"EIFILE " + std::to_wstring(i));
            continue;
        }
        if (type == 1)
            continue;
        // If EI 12 stores original id 501, an "idei" of 501 gives 12, while 777, stored by no EI,
        // stays 777. An absent "idei" or 0 skips the lookup and gives 0.
        const auto stored = originalId != 0 ? byOriginal.find(originalId) : byOriginal.end();
        const int32_t eiId = stored != byOriginal.end() ? stored->second : originalId;
        // Exclusion is tested on the document's own EI id, hence after the mapping. The first
        // EIFILE for an EI decides its content id.
        if (mExcludedEis.count(eiId) || list.count(eiId))
            continue;
        list[eiId] = {eiId, contentId};
    }
}

void TernEiPackageMerger::MakeMerge(const std::wstring& packagePath)
{
    using namespace ternpkgmerge;
    std::error_code ec;
    // With the error_code overload a failed check answers false instead of throwing, so it ends in
    // the same OvException as a missing file.
    if (!std::filesystem::is_regular_file(OvWideToFsPath(packagePath), ec))
        BOOST_THROW_EXCEPTION(OvException(Translate(L"Invalid file: ") + packagePath));
    std::unique_ptr<DOMDocument, DocumentRelease> index(ParseEntry(packagePath, L"document.xml"));
    if (!index) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << L"EI package merge: no readable document.xml in \"" << packagePath << L"\"";
        BOOST_THROW_EXCEPTION(OvException(Translate(L"Invalid file: ") + packagePath));
    }
    EiFileList list;
    ReadEiFiles(index.get(), list);
    // The ids are already copied into `list`, so the index is freed before the content documents
    // are parsed.
    index.reset();

    const auto entryName = [&](int32_t eiId) {
        // Entries are named by original id although the list is keyed by EI id: EI 12 with
        // original id 501 is read from "EI-501.xml".
        return L"EI-" + std::to_wstring(mDocument.GetEiOriginalId(eiId)) + L".xml";
    };
    // All names are gathered first so that one pass over the archive answers for every listed EI.
    std::set<std::wstring> wanted;
    for (const auto& item : list)
        wanted.insert(entryName(item.first));
    const std::set<std::wstring> present = PresentEntries(packagePath, wanted);
    SkipLog illFormed(L"entries ill-formed, their EIs skipped"); // logged after `missing`
    SkipLog missing(L"entries missing, their EIs skipped");
    for (const auto& [eiId, entry] : list) {
        const std::wstring name = entryName(eiId);
        const auto mapped = mEiIdMap.find(eiId);
        // The map changes only the id given to UpdateEi, not the entry name. With 12 mapped to 40,
        // the entry of EI 12 updates EI 40.
        const int32_t target = mapped != mEiIdMap.end() ? mapped->second : eiId;
        if (!present.count(name)) {
            missing.Add(name);
            continue;
        }
        DOMDocument* content = ParseEntry(packagePath, name);
        if (!content) {
            illFormed.Add(name);
            continue;
        }
        host::InterfacePtr<ITernEIContentManager> manager(host::Session::CurrentWorkspace());
        if (!manager) {
            // `content` is a raw pointer owned here, so this early return has to release it. The
            // skips gathered so far are still logged, as the SkipLog destructors run.
            content->release();
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"EI package merge: no EI content manager";
            return;
        }
        manager->SetContext(mMergeFlag, packagePath, mMergeText);
        // The content manager's result is not looked at: the next EI is merged either way.
        (void)manager->UpdateEi(mDocument.GetDocumentId(), content, 10, target, entry.second);
    }
}
