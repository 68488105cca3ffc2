// The EI package merge of the content exchange: for every EI that a package's document.xml
// lists, hands the package's content file of that EI to TernCore's EI content manager,
// which rewrites the EI's items in the document. Package XML is parsed without document
// type declarations, external entities or schema locations, with nesting and attributes
// per element bounded (TernSafeXmlParser). Main thread only.
#pragma once

#include "content/TernEiPackageMerge.h"

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
XERCES_CPP_NAMESPACE_END

class TernEiPackageMerger : public TernEiPackageMerge {
public:
    // EI id -> (EI id, content id), as document.xml lists them.
    using EiFileList = std::map<int32_t, std::pair<int32_t, int32_t>>;

    // `document` must outlive the merger; `relatedDocumentId` is 0 for a merge.
    TernEiPackageMerger(LxDocument& document, int32_t relatedDocumentId);
    ~TernEiPackageMerger() override = default;
    TernEiPackageMerger(const TernEiPackageMerger&) = delete;
    TernEiPackageMerger& operator=(const TernEiPackageMerger&) = delete;

    void SetCheckedOutEiIds(const std::set<int32_t>& eiIds) override { mExcludedEis = eiIds; }
    void SetEiIdMap(const std::map<int32_t, int32_t>& map) override { mEiIdMap = map; }
    void SetMergeOption(bool flag, const std::wstring& text) override
    {
        mMergeFlag = flag;
        mMergeText = text;
    }
    // For each listed EI in ascending id order: the entry "EI-<original id>.xml" goes to
    // the session's EI content manager (document type 10) under the mapped id. Throws
    // OvException "Invalid file: <path>" when the path is not a regular file or its
    // document.xml is missing or ill-formed; a listed EI entry that is missing or
    // ill-formed is logged and skipped.
    void MakeMerge(const std::wstring& packagePath) override;

    // Fills `list` from the EIFILE elements of document.xml: an EIFILE without "type",
    // of type 1 (an image EI), with a field that is not an integer, of an excluded EI or
    // of an EI already listed is skipped. "idei" is an original id, mapped back to the EI
    // id that stores it (the number itself when none does).
    void ReadEiFiles(const XERCES_CPP_NAMESPACE_QUALIFIER DOMDocument* document, EiFileList& list) const;

    int32_t GetRelatedDocumentId() const { return mRelatedDocumentId; }

private:
    LxDocument& mDocument;
    int32_t mRelatedDocumentId = 0;
    std::set<int32_t> mExcludedEis;
    std::map<int32_t, int32_t> mEiIdMap;
    bool mMergeFlag = false;
    std::wstring mMergeText;
};
