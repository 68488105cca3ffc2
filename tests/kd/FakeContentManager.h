/*
 * Puts two recording objects on the session workspace, so that code under test finds both content
 * interfaces there and a test can look at what they were told. A test first calls the matching
 * Register function, then gets the object through SessionContentManager or SessionEIContentManager
 * and reads its public vectors. The first object also serves contents from a map filled by the
 * test. The second combines the context from SetContext with each UpdateEi call, so the order of
 * those two calls decides what an Update holds.
 */
#pragma once
// Test implementation of TernCore's content manager on the session workspace: records the
// content files and graphic sizes it is told; answers the contents a test puts in `contents`.
#include "ContentManager/LxXMLContent.h"
#include "ITernContentManager.h"
#include "document/ITernEIContentManager.h"
#include "TernIDs.h"
#include "app/Session.h"
#include "core/HostConstants.h"
#include "core/InterfacePtr.h"
#include "core/ObjectModel.h"

#include <xercesc/dom/DOM.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kdtest {

class FakeContentManager : public host::CPMUnknown<ITernContentManager> {
public:
    using CPMUnknown::CPMUnknown;
    static constexpr uint32_t kImplementation = tern::kTernCorePrefix + 0xF40;

    struct GraphicSize {
        int objectType, objectId, tagIndex, documentId;
        double width, height, resolution, scale;
    };

    struct File {
        int objectType, objectId;
        std::wstring text;
    };

    bool SaveContent(int32_t, int32_t) override { return false; }
    // A test that puts a content into the map hands over one reference with it, which is given
    // back here. A test that still needs the content afterwards must hold a reference of its own.
    ~FakeContentManager() override
    {
        for (auto& entry : contents)
            entry.second->Release();
    }
    LxXMLContent* GetContent(int32_t objectType, int32_t objectId, bool, bool) override
    {
        // A lookup with operator[] would insert a null entry for an unknown pair, and the
        // destructor would then call Release through that null pointer.
        auto it = contents.find({objectType, objectId});
        if (it == contents.end())
            return nullptr;
        // This reference is for the caller, who has to release it. The map keeps its own, so the
        // same content can be fetched again.
        it->second->AddRef();
        return it->second;
    }
    bool SaveDocumentContents(int32_t) override { return true; }
    int32_t DocumentClosed(int32_t documentId) override
    {
        // Ids are kept in call order and repeats are not merged, so closing document 5 twice
        // leaves two entries.
        released.push_back(documentId);
        return documentId;
    }
    void MarkAllModified() override {}
    void SetContentFile(int32_t objectType, int32_t objectId, const std::wstring& path) override
    {
        files.push_back({objectType, objectId, path});
    }
    // Goes to the same list as SetContentFile, so the records do not show which of the two was
    // called. Both append, so a second path for an object stands beside the first and does not
    // replace it.
    void SetContentFileByPath(int32_t objectType, int32_t objectId, const std::wstring& path) override
    {
        files.push_back({objectType, objectId, path});
    }
    void PutContent(int32_t, int32_t) override {}
    void UpdateGraphicSize(int32_t objectType, int32_t objectId, int32_t tagIndex, int32_t documentId, double width,
                           double height, double resolution, double scale) override
    {
        sizes.push_back({objectType, objectId, tagIndex, documentId, width, height, resolution, scale});
    }
    bool SaveContext() override { return true; }
    bool WriteCache(OvSerializer&) override { return true; }
    bool LoadContext() override { return true; }
    bool ReadCache(OvSerializer&) override { return true; }
    void FillEiContent(int32_t, SDInfoEI&) override {}
    void MarkDocumentEisModified(const LxDocument&) override {}
    void AddListener(Listener*) override {}
    void RemoveListener(Listener*) override {}
    // Like ClearFiles, this empties the recorded files alone; sizes, released and contents stay as
    // they are.
    void Clear() override { files.clear(); }
    void CopyContent(int32_t, int32_t, int32_t) override {}
    void ClearFiles() override { files.clear(); }
    std::vector<LxXMLContentFile*>& GetContentFiles() override { return noFiles; }
    void NotifyChanged() override {}
    void NotifyNodeChanged(int32_t) override {}
    void RemoveContentFile(int32_t objectType, int32_t objectId, const std::wstring& path) override
    {
        // All three values must match, and each matching entry goes. With (1, 7, a) recorded twice
        // and (1, 7, b) once, removing (1, 7, a) leaves one entry.
        std::erase_if(files, [&](const File& f) { return f.objectType == objectType && f.objectId == objectId && f.text == path; });
    }

    std::vector<File> files;
    // GetContentFiles has to return a reference, so it needs a vector that outlives the call.
    // Nothing in this class fills it; the recorded paths are in files.
    std::vector<LxXMLContentFile*> noFiles;
    std::vector<GraphicSize> sizes;
    std::vector<int> released;
    // (object type, object id) -> content; the fake holds one reference of each.
    std::map<std::pair<int32_t, int32_t>, LxXMLContent*> contents;
};

// Registers the fake on the session workspace, once per process.
inline void RegisterFakeContentManager()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace host;
    const ImplementationID impl(FakeContentManager::kImplementation);
    auto& om = GetObjectModel();
    (void)om.RegisterImplementation(
        {impl, [](HostObject* b) -> IPMUnknown* { return static_cast<ITernContentManager*>(new FakeContentManager(b)); },
         [](IPMUnknown* p) { delete static_cast<FakeContentManager*>(static_cast<ITernContentManager*>(p)); }, nullptr,
         nullptr, PluginID()});
    (void)om.RegisterAddIn({kWorkspaceBoss, {{tern::IID_ITERNCONTENTMANAGER, impl}}});
}

// The fake behind the session's workspace (no reference kept).
inline FakeContentManager* SessionContentManager(host::Session& session)
{
    host::InterfacePtr<ITernContentManager> ptr(session.GetWorkspace());
    // The cast is not checked at run time, so the workspace must carry this fake and no other
    // implementation of the interface. A null lookup result stays null.
    return static_cast<FakeContentManager*>(ptr.get());
}

// Test implementation of TernCore's EI content manager on the session workspace: records
// the contexts and the contents it is handed (each content's root text) and releases them.
class FakeEIContentManager : public host::CPMUnknown<ITernEIContentManager> {
public:
    using CPMUnknown::CPMUnknown;
    static constexpr uint32_t kImplementation = tern::kTernCorePrefix + 0xF4E;

    struct Update {
        int32_t documentId, documentType, eiId, eiRecordValue;
        bool fromPackage;
        std::wstring packagePath, previewFolder;
        std::u16string rootText; // the text content of the handed document's root
    };

    // Takes over the document it is handed: content is released here and the caller must not touch
    // it afterwards.
    bool UpdateEi(int32_t documentId, XERCES_CPP_NAMESPACE_QUALIFIER DOMDocument* content, int32_t documentType,
                  int32_t eiId, int32_t eiRecordValue) override
    {
        // Copies the context as it is now, so a later SetContext does not alter earlier records.
        // Before the first SetContext the values are false and two empty paths.
        Update update{documentId, documentType, eiId, eiRecordValue, fromPackage, packagePath, previewFolder, {}};
        // The text has to be copied before release, which frees the nodes and their strings. A
        // null document, or one without a root element, leaves rootText empty but is still
        // recorded and answered with true.
        if (content && content->getDocumentElement())
            update.rootText = content->getDocumentElement()->getTextContent();
        if (content)
            content->release();
        updates.push_back(update);
        return true;
    }
    bool PlaceEis(int32_t, int32_t, int32_t, int32_t) override { return false; }
    void GetBoxOverflowInfo(int32_t, int32_t, std::vector<overflow>&) override {}
    void VisitBoxOverflows(int32_t, const std::vector<int32_t>&, const OverflowVisitor&) override {}
    void CopyEiContent(int32_t, int32_t, const host::UIDList&, std::set<int32_t>&) override {}
    void FilterNodes(int32_t, const std::set<int32_t>&) override {}
    LxXMLContent* GetEiContent(int32_t) override { return nullptr; }
    // The context stays in force until the next call, so two updates after one SetContext carry
    // the same values.
    void SetContext(bool fromPackageValue, const std::wstring& path, const std::wstring& folder) override
    {
        fromPackage = fromPackageValue;
        packagePath = path;
        previewFolder = folder;
    }

    bool fromPackage = false;
    std::wstring packagePath, previewFolder;
    std::vector<Update> updates;
};

// Registers the fake EI content manager on the session workspace, once per process.
inline void RegisterFakeEIContentManager()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace host;
    const ImplementationID impl(FakeEIContentManager::kImplementation);
    auto& om = GetObjectModel();
    (void)om.RegisterImplementation(
        {impl,
         [](HostObject* b) -> IPMUnknown* { return static_cast<ITernEIContentManager*>(new FakeEIContentManager(b)); },
         [](IPMUnknown* p) { delete static_cast<FakeEIContentManager*>(static_cast<ITernEIContentManager*>(p)); },
         nullptr, nullptr, PluginID()});
    (void)om.RegisterAddIn({kWorkspaceBoss, {{tern::IID_ITERNEICONTENTMANAGER, impl}}});
}

// The fake EI content manager behind the session's workspace (no reference kept).
inline FakeEIContentManager* SessionEIContentManager(host::Session& session)
{
    host::InterfacePtr<ITernEIContentManager> ptr(session.GetWorkspace());
    return static_cast<FakeEIContentManager*>(ptr.get());
}

} // namespace kdtest
