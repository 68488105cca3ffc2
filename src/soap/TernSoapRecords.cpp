// Hand-written operations of the command records and the server messages.
#include "soapH.h"

#include <cstdlib>

namespace {

// Takes the pointer by reference so the caller's member is nulled too. An assignment that releases
// its arrays and then fails while cloning leaves null members, which the destructor can delete
// again without harm.
template <typename T>
void DeleteOwned(T *&p)
{
    delete p;
    p = nullptr;
}

// Null stays null. A null `ctx` asks for a copy the message must delete itself, and the callers
// pass it when the target is unmanaged.
ovs__array *CloneArray(const ovs__array *source, struct soap *ctx)
{
    return source ? static_cast<ovs__array *>(source->Clone(ctx)) : nullptr;
}

// The -1 asks the runtime for one object, not an array of them. The context branch can yield null
// when memory runs out, while plain `new` throws, so callers still test the result.
ovs__array *NewArray(struct soap *ctx) { return ctx ? soap_new_ovs__array(ctx, -1) : new ovs__array(); }

} // namespace

// ---------------------------------------------------------------- ovs__CRequest

ovs__CRequest::ovs__CRequest()
    : mIdSesion(0), mIdUsuario(0), mCommandType(0), mTransaction(0), mTransactionId(0), mParams(nullptr),
      mExtraData(nullptr), mSessionNeeded(true), mIsQueued(false), mQueuedCommandId(0), mNonOwnedTransaction(false),
      mClientVersion(nullptr), soap(nullptr)
{
}

// Delegating first sets every pointer and `soap` to null, so the assignment finds nothing to
// release. The copy is unmanaged even when `other` belongs to a context.
ovs__CRequest::ovs__CRequest(const ovs__CRequest &other) : ovs__CRequest() { *this = other; }

ovs__CRequest::~ovs__CRequest()
{
    // A set `soap` means the context owns the arrays and releases them itself; deleting them here
    // would free them twice.
    if (soap)
        return;
    delete mParams;
    delete mExtraData;
    delete mClientVersion;
}

ovs__CRequest &ovs__CRequest::operator=(const ovs__CRequest &other)
{
    // Without this test, self-assignment would release the arrays it is about to clone.
    if (&other == this)
        return *this;
    // An unmanaged target owns its arrays: release them before taking copies.
    if (!soap) {
        DeleteOwned(mParams);
        DeleteOwned(mExtraData);
        DeleteOwned(mClientVersion);
    }
    // From here the target is unmanaged, even if it had a context: the clones below are made with
    // a null context and the destructor must delete them. This has to follow the release above,
    // which depends on the old value.
    soap = nullptr;
    mIdSesion = other.mIdSesion;
    mIdUsuario = other.mIdUsuario;
    mCommandType = other.mCommandType;
    mTransaction = other.mTransaction;
    mTransactionId = other.mTransactionId;
    mSessionNeeded = other.mSessionNeeded;
    mIsQueued = other.mIsQueued;
    mQueuedCommandId = other.mQueuedCommandId;
    mNonOwnedTransaction = other.mNonOwnedTransaction;
    mParams = CloneArray(other.mParams, nullptr);
    mExtraData = CloneArray(other.mExtraData, nullptr);
    mClientVersion = other.mClientVersion ? static_cast<xsd__string_ *>(other.mClientVersion->Clone(nullptr)) : nullptr;
    return *this;
}

// Creates the string on first use, from the same owner as the message, and reuses it on later
// calls. If the context cannot supply one, the version is silently left unset.
void ovs__CRequest::SetClientVersion(const std::string &version)
{
    if (!mClientVersion)
        mClientVersion = soap ? soap_new_xsd__string_(soap, -1) : new xsd__string_();
    if (mClientVersion)
        mClientVersion->SetFromUtf8(version);
}

// ---------------------------------------------------------------- ovs__CResponseData

ovs__CResponseData::ovs__CResponseData()
    : mCommandType(0), mCommandId(0), mRunStatus(0), mTransactionId(0), mData(nullptr), mUpdateGroup(nullptr),
      mError(nullptr), mWarnings(nullptr), mInfo(nullptr), mStatus(nullptr), mHasQueuedCommands(false), soap(nullptr)
{
}

ovs__CResponseData::ovs__CResponseData(const ovs__CResponseData &other) : ovs__CResponseData() { *this = other; }

ovs__CResponseData::~ovs__CResponseData()
{
    if (soap)
        return;
    delete mData;
    delete mUpdateGroup;
    delete mError;
    delete mWarnings;
    delete mInfo;
    delete mStatus;
}

ovs__CResponseData &ovs__CResponseData::operator=(const ovs__CResponseData &other)
{
    if (&other == this)
        return *this;
    // Only an unmanaged target deletes its old arrays; those of a managed one stay with the
    // context until it cleans up.
    if (!soap) {
        DeleteOwned(mData);
        DeleteOwned(mError);
        DeleteOwned(mWarnings);
        DeleteOwned(mInfo);
        DeleteOwned(mUpdateGroup);
    }
    // Unlike a request, a response keeps its own `soap` when assigned to, so the clones come from
    // the target's context, or from the heap when it has none. The source's context plays no part.
    mData = CloneArray(other.mData, soap);
    mUpdateGroup = CloneArray(other.mUpdateGroup, soap);
    mError = CloneArray(other.mError, soap);
    mWarnings = CloneArray(other.mWarnings, soap);
    mInfo = CloneArray(other.mInfo, soap);
    mCommandType = other.mCommandType;
    mCommandId = other.mCommandId;
    mRunStatus = other.mRunStatus;
    mTransactionId = other.mTransactionId;
    mHasQueuedCommands = other.mHasQueuedCommands;
    return *this;
}

// Appends one message as two neighbouring slots, code then text, so readers must step through the
// array in pairs. With 4 slots filled, the code goes to slot 4, the text to slot 5 and the size
// becomes 6.
void ovs__CResponseData::AddInfo(int code, const std::wstring &text)
{
    if (!mInfo)
        mInfo = NewArray(soap);
    if (!mInfo)
        return;
    int n = mInfo->__size;
    mInfo->Resize(n + 2);
    // The size shows whether the resize took effect; writing without this check could go past the
    // end.
    if (mInfo->__size != n + 2)
        return;
    mInfo->SetIntAt(n, code);
    mInfo->SetStringAt(n + 1, text);
}

// Holds one error at most: a later call replaces the earlier code and text, where AddInfo
// accumulates.
void ovs__CResponseData::SetError(int code, const std::wstring &text)
{
    if (!mError)
        mError = NewArray(soap);
    if (!mError)
        return;
    // Reaching two slots before clearing means that a failure to grow returns before the earlier
    // content is dropped.
    mError->Resize(2);
    if (mError->__size != 2)
        return;
    // Fresh values, not the ones that slot 0 and 1 held before.
    mError->Resize(0);
    mError->Resize(2);
    if (mError->__size != 2)
        return;
    mError->SetIntAt(0, code);
    mError->SetStringAt(1, text);
}

// ---------------------------------------------------------------- addressing records

ovs__CResponseRequest::ovs__CResponseRequest() : mIdSesion(0), mIdUsuario(0), mCommandId(0), soap(nullptr) {}
ovs__CResponseRequest::~ovs__CResponseRequest() = default;

ovs__CStatusRequest::ovs__CStatusRequest() : mIdSesion(0), mIdUsuario(0), mCommandToken(0), mTimeout(0), soap(nullptr) {}
ovs__CStatusRequest::~ovs__CStatusRequest() = default;

// ---------------------------------------------------------------- nslx records

nslx__Info::nslx__Info() : m_Codigo(0), soap(nullptr) {}
nslx__Info::~nslx__Info() = default;

nslx__Command_Request::nslx__Command_Request() : m_nIDSesion(0), m_nIDUsuario(0), soap(nullptr) {}
nslx__Command_Request::~nslx__Command_Request() = default;
void *nslx__Command_Request::Execute() { return nullptr; }

nslx__Command_Response::nslx__Command_Response()
    : m_Error(nullptr), __sizem_Warnings(0), m_Warnings(nullptr), __sizem_Informacion(0), m_Informacion(nullptr),
      m_UpdateGroup(nullptr), soap(nullptr)
{
}

nslx__Command_Response::~nslx__Command_Response()
{
    if (soap)
        return;
    // A count of zero deletes each record and then frees the pointer array, which came from malloc
    // and so must not be deleted.
    ResizeWarnings(0);
    ResizeInformacion(0);
    delete m_Error;
    delete m_UpdateGroup;
}

void nslx__Command_Response::Hook() {}

namespace {

// Resizes a counted array of record pointers owned by a message.
template <typename R, typename New>
void ResizeRecords(struct soap *ctx, int &count, R **&items, int n, New create)
{
    // A negative count is treated as zero and empties the array.
    if (n < 0)
        n = 0;
    if (n == count)
        return;
    R **block = nullptr;
    // The new block is obtained before anything is released, so on failure the old array and count
    // stand unchanged. The caller learns of it only by comparing the count.
    if (n > 0) {
        block = static_cast<R **>(ctx ? soap_malloc(ctx, sizeof(R *) * n) : std::malloc(sizeof(R *) * n));
        if (!block)
            return;
    }
    // Surviving records move by pointer and keep their address and content. Going from 3 to 2
    // keeps records 0 and 1 and releases record 2; with `n` zero, the null `block` is never
    // touched.
    for (int i = 0; i < count; ++i) {
        if (i < n) {
            block[i] = items[i];
        } else if (items[i]) {
            if (ctx)
                soap_dealloc(ctx, items[i]);
            else
                delete items[i];
        }
    }
    if (items) {
        if (ctx)
            soap_dealloc(ctx, items);
        else
            std::free(items);
    }
    // Growing fills the added slots with new records: from 3 to 5, slots 3 and 4. When shrinking,
    // this loop does not run.
    for (int i = count; i < n; ++i)
        block[i] = create(ctx);
    items = block;
    count = n;
}

} // namespace

void nslx__Command_Response::ResizeWarnings(int count)
{
    // The lambda chooses its allocator by the same context test as ResizeRecords, so unmanaged
    // records come from `new` and match its `delete`.
    ResizeRecords(soap, __sizem_Warnings, m_Warnings, count,
                  [](struct soap *c) { return c ? soap_new_nslx__Info(c, -1) : new nslx__Info(); });
}

void nslx__Command_Response::ResizeInformacion(int count)
{
    ResizeRecords(soap, __sizem_Informacion, m_Informacion, count,
                  [](struct soap *c) { return c ? soap_new_nslx__Info(c, -1) : new nslx__Info(); });
}

nslx__DownloadUpdateRes::nslx__DownloadUpdateRes()
    : mApplication(nullptr), mPlugins(nullptr), mHelpExtension(nullptr), mInDesignVersion(0)
{
}
nslx__DownloadUpdateRes::~nslx__DownloadUpdateRes() = default;

// ---------------------------------------------------------------- clx

clx__DatosSesion_Response::clx__DatosSesion_Response() : m_nSesionID(0), m_nIDUsuario(0), m_nActionCheckin(0) {}
clx__DatosSesion_Response::~clx__DatosSesion_Response() = default;

// ResizeRecords is shared with the local service messages.
void TernSoapResizeMlxInfo(struct soap *ctx, int &count, mlx__Info **&items, int n)
{
    // `ctx` must be the context the existing items were made with, or null if they came from the
    // heap, since it decides how they are released.
    ResizeRecords(ctx, count, items, n, [](struct soap *c) { return c ? soap_new_mlx__Info(c, -1) : new mlx__Info(); });
}
void TernSoapResizeInfoImportDoc(struct soap *ctx, int &count, mlx__InfoImportDoc **&items, int n)
{
    ResizeRecords(ctx, count, items, n,
                  [](struct soap *c) { return c ? soap_new_mlx__InfoImportDoc(c, -1) : new mlx__InfoImportDoc(); });
}
void TernSoapResizeInfoShowVersionDoc(struct soap *ctx, int &count, mlx__InfoShowVersionDoc **&items, int n)
{
    ResizeRecords(ctx, count, items, n, [](struct soap *c) {
        return c ? soap_new_mlx__InfoShowVersionDoc(c, -1) : new mlx__InfoShowVersionDoc();
    });
}
void TernSoapResizeInfoBookInDesign(struct soap *ctx, int &count, mlx__InfoBookInDesign **&items, int n)
{
    ResizeRecords(ctx, count, items, n, [](struct soap *c) {
        return c ? soap_new_mlx__InfoBookInDesign(c, -1) : new mlx__InfoBookInDesign();
    });
}
