#include "content/TernEiPackageMerger.h"

#include "TernSafeXmlParser.h"

#include "document/ITernEIContentManager.h"
#include "document/LxDocument.h"
#include "OvException.h"
#include "OvTranslate.h"
#include "TernLog/TernLog.h"
#include "XercesArchiveInput.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>

#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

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
    if (*text == u'-' || *text == u'+')
        negative = *text++ == u'-';
    if (*text < u'0' || *text > u'9')
        return false;
    int64_t value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        value = value * 10 + (*text - u'0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    while (IsXmlSpace(*text))
        ++text;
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
    if (!value || !*value) {
        out = fallback;
        return true;
    }
    return ParseInteger(value, out);
}

struct DocumentRelease {
    void operator()(DOMDocument* document) const { document->release(); }
};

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
    const DOMNodeList* files = static_cast<const DOMElement*>(first)->getElementsByTagName(kEiFile);
    for (XMLSize_t i = 0; files && i < files->getLength(); ++i) {
        const auto* file = static_cast<const DOMElement*>(files->item(i));
        const XMLCh* typeText = file->getAttribute(kType);
        if (!typeText || !*typeText)
            continue;
        int32_t type = 0, originalId = 0, contentId = 0;
        if (!ParseInteger(typeText, type) || !ReadOptional(file, kIdEi, 0, originalId) ||
            !ReadOptional(file, kContentId, 0, contentId)) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
                << L"EI package merge: EIFILE " << i << L" skipped, a number is not an integer";
            continue;
        }
        if (type == 1)
            continue;
        const int32_t eiId = originalId != 0 ? mDocument.GetEiIdFromOriginalId(originalId) : 0;
        if (mExcludedEis.count(eiId) || list.count(eiId))
            continue;
        list[eiId] = {eiId, contentId};
    }
}

void TernEiPackageMerger::MakeMerge(const std::wstring& packagePath)
{
    using namespace ternpkgmerge;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(packagePath), ec))
        BOOST_THROW_EXCEPTION(OvException(Translate(L"Invalid file: ") + packagePath));
    std::unique_ptr<DOMDocument, DocumentRelease> index(ParseEntry(packagePath, L"document.xml"));
    if (!index) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << L"EI package merge: no readable document.xml in \"" << packagePath << L"\"";
        BOOST_THROW_EXCEPTION(OvException(Translate(L"Invalid file: ") + packagePath));
    }
    EiFileList list;
    ReadEiFiles(index.get(), list);
    index.reset();

    for (const auto& [eiId, entry] : list) {
        const std::wstring name = L"EI-" + std::to_wstring(mDocument.GetEiOriginalId(eiId)) + L".xml";
        const auto mapped = mEiIdMap.find(eiId);
        const int32_t target = mapped != mEiIdMap.end() ? mapped->second : eiId;
        DOMDocument* content = ParseEntry(packagePath, name);
        if (!content) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
                << L"EI package merge: entry \"" << name << L"\" missing or ill-formed, EI " << eiId << L" skipped";
            continue;
        }
        host::Session* session = host::Session::Get();
        host::InterfacePtr<ITernEIContentManager> manager(session ? session->GetWorkspace() : nullptr);
        if (!manager) {
            content->release();
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"EI package merge: no EI content manager";
            return;
        }
        manager->SetContext(mMergeFlag, packagePath, mMergeText);
        // The content manager's result is not looked at: the next EI is merged either way.
        (void)manager->UpdateEi(mDocument.GetDocumentId(), content, 10, target, entry.second);
    }
}
