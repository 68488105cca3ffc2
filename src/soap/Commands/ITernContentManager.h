// TernCore's cache of the contents of editorial items, on the session's workspace,
// as the commands and the document model use it.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

#include <string>
#include <vector>

class SDInfoEI;
// An EI's content XML, reference-counted (src/commonKd/ContentManager).
class LxXMLContent;

// A content file waiting for the next check-in.
struct TernPendingContentFile {
    enum Kind { kFileInTemp = 1, kTextOnly = 2 };
    int objectType = 0;
    int objectId = 0;
    std::wstring text; // kind 1: the file's name in the repository's temporary folder
    int kind = 0;
};

class ITernContentManager : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNCONTENTMANAGER;

    // The content of an object, cached or fetched; the caller releases it.
    virtual LxXMLContent* GetContent(int objectType, int objectId, bool useCache, bool release) = 0;
    virtual void ReleaseDocumentContents(int documentId) = 0;
    virtual void SetContentFile(int objectType, int objectId, const std::wstring& fileName) = 0;
    virtual void UpdateGraphicSize(int objectType, int objectId, int tagIndex, int documentId, double width,
                                   double height, double resolution, double scale) = 0;
    virtual std::vector<TernPendingContentFile> GetPendingContentFiles() const = 0;
    // Stores the cached content XML of EI `eiId` as UTF-8 in field 13 of the record;
    // leaves the record unchanged when none is cached.
    virtual void WriteEiContent(int eiId, SDInfoEI& record) = 0;
    virtual void ClearPendingContentFiles() = 0;
};
