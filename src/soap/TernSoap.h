// Interface definition of every SOAP message the plug-ins exchange.
// Compiled by soapcpp2 into the build tree; the operations declared on the
// classes below and not generated are written by hand next to this file.

//gsoap ovs   schema namespace: http://tempuri.org/ovs.xsd
//gsoap h     schema namespace: http://tempuri.org/h.xsd

//gsoap nslx  service name:      LxSSvr
//gsoap nslx  service style:     rpc
//gsoap nslx  service encoding:  encoded
//gsoap nslx  service namespace: urn:larkspur
//gsoap nslx  service location:  http://localhost:10351

//gsoap mlx   service name:      LxMiniSSvr
//gsoap mlx   service style:     rpc
//gsoap mlx   service encoding:  encoded
//gsoap mlx   service namespace: urn:larkspur-mini

//gsoap clx   service name:      LxClient
//gsoap clx   service style:     rpc
//gsoap clx   service encoding:  encoded
//gsoap clx   service namespace: urn:larkspur-client

//gsoap ide   service name:      LxEngine
//gsoap ide   service style:     rpc
//gsoap ide   service encoding:  encoded
//gsoap ide   service namespace: urn:larkspur-engine

//gsoap terne service name:      TernEditor
//gsoap terne service style:     rpc
//gsoap terne service encoding:  encoded
//gsoap terne service namespace: urn:terneditor

#include <string>

#include "TernSoapForward.h"
// gSOAP treats an `extern class` as transient, so soapcpp2 generates no serializer for it. It may
// appear in method signatures such as SetAttachedFileAt, but a serialized member of this type
// would have nothing to read or write it.
extern class OvFile;

/******************************************************************************
 * Built-in value types
 ******************************************************************************/

typedef std::string  xsd__cstring;
// The quoted text is a schema pattern and the value stays a plain string. "2024-05-01" and
// "2024-05-01+02:00" match, but so does "2024-99-99": the pattern counts digits, so code that
// needs a real calendar date has to check the ranges itself.
typedef std::string  xsd__date     "[-+]?\\d{4,}-\\d{2}-\\d{2}(Z|[-+]\\d{2}:\\d{2})?";
// The pattern has no place for a fraction of a second: "2024-05-01T10:20:30Z" matches,
// "2024-05-01T10:20:30.5Z" does not.
typedef std::string  xsd__dateTime "[-+]?\\d{4,}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[-+]\\d{2}:\\d{2})?";
typedef std::string  xsd__time     "\\d{2}:\\d{2}:\\d{2}(Z|[-+]\\d{2}:\\d{2})?";
// Serializers hand-written (TernSoapText.cpp), so that a long string is read with
// little more memory than the string itself; every wide-string member uses it.
extern typedef std::wstring xsd__string;
// No value class: an element of this type reads as the plain double.
typedef double       xsd__decimal;

/// Byte holder of a base64 value.
class xsd__base64Binary
{
  public:
    // soapcpp2 recognises binary data by the pair __ptr and __size and writes it as base64, so
    // neither name can change. The bytes may contain zeros, so only __size tells the length. Each
    // started group of 3 bytes takes 4 characters: 10 bytes become 16.
    unsigned char *__ptr;
    int            __size;
    // gSOAP sets this to the context that manages the object. A managed object is released by
    // soap_destroy on that context, so deleting it by hand as well would free it twice.
    struct soap   *soap;
    xsd__base64Binary();
    virtual ~xsd__base64Binary();
};

/******************************************************************************
 * Polymorphic values
 ******************************************************************************/

class xsd__anyType
{
  public:
    // Inherited by the value, array and file classes below, which is why they do not declare it
    // again.
    struct soap *soap;
    xsd__anyType();
    virtual ~xsd__anyType();
    // A class that adds data has to override this, because an inherited version cannot know of
    // members added below it. Callers hold values as xsd__anyType pointers, so the virtual call is
    // what keeps the concrete class in the copy.
    virtual xsd__anyType *Clone(struct soap *ctx) const;
    virtual std::wstring  ToString() const;
    virtual bool          IsEmpty() const;
};

// Adds no data; it only groups the values whose content is a single __item. Binary values, arrays,
// attached files and ovs__empty derive straight from xsd__anyType, so a dynamic_cast to this class
// gives null for them.
class xsd__anySimpleType : public xsd__anyType
{
  public:
    xsd__anySimpleType();
    virtual ~xsd__anySimpleType();
};

// gSOAP drops trailing underscores from XML names, so this class is xsd:int on the wire. A member
// called __item is the text of the element itself rather than a child. The wrapper lets a plain
// int travel through an xsd__anyType pointer, with xsi:type telling the reader which class to
// create.
class xsd__int_ : public xsd__anySimpleType
{
  public:
    int __item;
    xsd__int_();
    xsd__int_(int value);
    virtual ~xsd__int_();
    virtual xsd__anyType *Clone(struct soap *ctx) const;
    virtual std::wstring  ToString() const;
};

class xsd__boolean_ : public xsd__anySimpleType
{
  public:
    bool __item;
    xsd__boolean_();
    // Not explicit, and C++ converts numbers and pointers to bool: passing a string literal would
    // compile and store true.
    xsd__boolean_(bool value);
    virtual ~xsd__boolean_();
    virtual xsd__anyType *Clone(struct soap *ctx) const;
    virtual std::wstring  ToString() const;
};

class xsd__double_ : public xsd__anySimpleType
{
  public:
    double __item;
    xsd__double_();
    xsd__double_(double value);
    virtual ~xsd__double_();
    virtual xsd__anyType *Clone(struct soap *ctx) const;
    virtual std::wstring  ToString() const;
};

class xsd__float_ : public xsd__anySimpleType
{
  public:
    float __item;
    xsd__float_();
    xsd__float_(float value);
    virtual ~xsd__float_();
    virtual xsd__anyType *Clone(struct soap *ctx) const;
    virtual std::wstring  ToString() const;
};

class xsd__string_ : public xsd__anySimpleType
{
  public:
    xsd__string  __item;
    xsd__string_();
    xsd__string_(const std::wstring &value);
    virtual ~xsd__string_();
    virtual xsd__anyType *Clone(struct soap *ctx) const;
    virtual std::wstring  ToString() const;
    void SetFromUtf8(const std::string &text);
};

// A separate class from xsd__string_, so a cast to one fails on the other, even for equal text.
// XML Schema has no built-in type called cstring; a peer has to know this definition to read the
// value by its type.
class xsd__cstring_ : public xsd__anySimpleType
{
  public:
    xsd__cstring __item;
    xsd__cstring_();
    xsd__cstring_(const std::string &value);
    virtual ~xsd__cstring_();
    virtual xsd__anyType *Clone(struct soap *ctx) const;
    virtual std::wstring  ToString() const;
};

class xsd__date_ : public xsd__anySimpleType
{
  public:
    xsd__date __item;
    xsd__date_();
    xsd__date_(const std::string &value);
    virtual ~xsd__date_();
    virtual xsd__anyType *Clone(struct soap *ctx) const;
    virtual std::wstring  ToString() const;
};

// Unlike xsd__date_, this class has no constructor from a string, so the text is assigned to
// __item after the object is made. The same holds for xsd__time_.
class xsd__dateTime_ : public xsd__anySimpleType
{
  public:
    xsd__dateTime __item;
    xsd__dateTime_();
    virtual ~xsd__dateTime_();
    virtual xsd__anyType *Clone(struct soap *ctx) const;
    virtual std::wstring  ToString() const;
};

class xsd__time_ : public xsd__anySimpleType
{
  public:
    xsd__time __item;
    xsd__time_();
    virtual ~xsd__time_();
    virtual xsd__anyType *Clone(struct soap *ctx) const;
    virtual std::wstring  ToString() const;
};

// Carries two context pointers: the inherited one and the one inside __item. Both the pointer and
// the count of the bytes live in __item and have to change together.
class xsd__base64Binary_ : public xsd__anyType
{
  public:
    xsd__base64Binary __item;
    xsd__base64Binary_();
    virtual ~xsd__base64Binary_();
    virtual xsd__anyType *Clone(struct soap *ctx) const;
    void SetBytes(const unsigned char *bytes, int count);
};

/******************************************************************************
 * Positional arrays and attached files
 ******************************************************************************/

/// Attachment data: inline bytes, or a stream handle for a DIME record.
class ovs__Data
{
  public:
    // For a stream this is the handle that gSOAP passes to its DIME read callbacks, not an address
    // of bytes, so it must not be dereferenced or freed as a buffer.
    unsigned char *__ptr;
    // An int, so one attachment is limited to 2,147,483,647 bytes.
    int            __size;
    char          *id;
    char          *type;
    // DIME options are binary: two bytes of type, two bytes of length, then the data. Zero bytes
    // are normal in the first four, so string functions would stop too early.
    char          *options;
    struct soap   *soap;
    ovs__Data();
    virtual ~ovs__Data();
};

// An object that stands in a slot, and so not the same as a null slot. Code that asks IsEmpty has
// to rule out null first, since the call is virtual.
class ovs__empty : public xsd__anyType
{
  public:
    ovs__empty();
    virtual ~ovs__empty();
    virtual xsd__anyType *Clone(struct soap *ctx) const;
    virtual bool          IsEmpty() const;
};

class ovs__attachedDataFile : public xsd__anyType
{
  public:
    // The 0 after a member is gSOAP's minOccurs: a message may leave the element out, and the
    // pointer is then null after reading.
    ovs__Data   *file        0;
    xsd__string  mName;
    xsd__string  mSrcFilePath;
    bool         mDeleteOnClose;
    xsd__cstring mFileType;
    ovs__attachedDataFile();
    virtual ~ovs__attachedDataFile();
    virtual xsd__anyType *Clone(struct soap *ctx) const;
    void EnsureData();
    void SetDataHandle(void *handle);
    void SetDataSize(int size);
    void SetName(const std::wstring &name);
    void SetDataType(const char *type);
    void RebuildOptions();
};

// One slot of an array. Its serializer is hand-written (TernSoapSlots.cpp):
// a slot is written as "item"; reading skips children of any other name.
extern typedef xsd__anyType *ovs__slot;

class ovs__array : public xsd__anyType
{
  public:
    // Element i of the message is slot i, so the meaning of a value depends on its position alone.
    // Inserting or removing a slot shifts the later ones, and both sides have to agree on the
    // order.
    ovs__slot     *__ptr;
    // Raising this by hand allocates nothing. Suppose the runtime supplied a block of 3 slots
    // while mCapacity still says 8: the block has room for 3, and a fourth slot needs a new one.
    // Resize is the way to change the count.
    int            __size;
    // Not on the wire: slots allocated in mBlock. They count only while __ptr is
    // still mBlock; a block put there by anyone else holds exactly __size slots.
    [ void *mBlock; int mCapacity; ]
    ovs__array();
    virtual ~ovs__array();
    virtual xsd__anyType *Clone(struct soap *ctx) const;
    // Returns a reference to the slot's pointer, so assigning through it replaces the value. The
    // reference points into the current block: once the array grows into another block it dangles,
    // so fetch it again after Resize or Append.
    virtual xsd__anyType *&At(int index);

    xsd__anyType          *GetAt(size_t index) const;
    int                    GetIntAt(size_t index) const;
    bool                   GetBoolAt(size_t index) const;
    double                 GetDoubleAt(size_t index) const;
    std::wstring           GetStringAt(size_t index) const;
    std::string            GetCStringAt(size_t index) const;
    std::string            GetDateAt(size_t index) const;
    std::string            GetDateTimeAt(size_t index) const;
    // The length comes back only through `count`. The bytes may contain zeros and have no
    // terminator to search for.
    const unsigned char   *GetBinaryAt(size_t index, int &count) const;
    ovs__array            *GetArrayAt(size_t index) const;
    ovs__attachedDataFile *GetAttachedFileAt(size_t index) const;
    std::wstring           GetAttachedFileNameAt(size_t index) const;

    void SetIntAt(size_t index, int value);
    void SetBoolAt(size_t index, bool value);
    void SetDoubleAt(size_t index, double value);
    // Not interchangeable with SetDoubleAt: the stored class decides the type on the wire, and a
    // float keeps about 7 decimal digits. 0.1f widened to double reads as 0.10000000149.
    void SetFloatAt(size_t index, float value);
    void SetStringAt(size_t index, const std::wstring &value);
    void SetCStringAt(size_t index, const std::string &value);
    void SetDateAt(size_t index, const std::string &value);
    void SetBinaryAt(size_t index, const unsigned char *bytes, int count);
    void SetAt(size_t index, const xsd__anyType *value);
    void SetArrayAt(size_t index, ovs__array *value);
    ovs__array    *GetOrCreateArrayAt(size_t index);
    xsd__anyType *&AppendIntToArrayAt(size_t index, int value);
    xsd__anyType *&SetAttachedFileAt(size_t index, OvFile *file, const char *type, const std::wstring &name);

    // Sets the count: new slots are null, dropped ones are released. Growing one
    // slot at a time costs amortised constant time (the block grows geometrically).
    void Resize(int size);
    void Append(xsd__anyType *value);
    void FillEmpty();
};

/******************************************************************************
 * Command request and response records
 ******************************************************************************/

class ovs__CRequest
{
  public:
    // This record is the command of nslx, ide and terne operations alike, so adding, renaming or
    // reordering a member changes the messages of all three services. Member names are the XML
    // element names, their spelling included.
    int           mIdSesion;
    int           mIdUsuario;
    int           mCommandType;
    int           mTransaction;
    int           mTransactionId;
    // Optional, so null after reading a request that has none; check it before using a slot.
    ovs__array   *mParams              0;
    ovs__array   *mExtraData           0;
    bool          mSessionNeeded;
    bool          mIsQueued;
    int           mQueuedCommandId;
    bool          mNonOwnedTransaction;
    // A pointer to a wrapper rather than a plain string, so a request without a version (null) can
    // be told from one whose version is an empty text.
    xsd__string_ *mClientVersion       0;
    struct soap  *soap;
    ovs__CRequest();
    // Written by hand, as is the assignment below. A hand-written copy carries over only what it
    // names, so a new member has to be added to both or copies silently lose it. A new pointer
    // also needs a decision on whether the copies may share its target.
    ovs__CRequest(const ovs__CRequest &other);
    virtual ~ovs__CRequest();
    ovs__CRequest &operator=(const ovs__CRequest &other);
    void SetClientVersion(const std::string &version);
};

class ovs__CResponseData
{
  public:
    int           mCommandType;
    int           mCommandId;
    int           mRunStatus;
    int           mTransactionId;
    // The six arrays are independent and each may be missing. An absent array is null, which is
    // different from an array of zero slots.
    ovs__array   *mData                0;
    ovs__array   *mUpdateGroup         0;
    ovs__array   *mError               0;
    ovs__array   *mWarnings            0;
    ovs__array   *mInfo                0;
    ovs__array   *mStatus              0;
    bool          mHasQueuedCommands;
    struct soap  *soap;
    ovs__CResponseData();
    ovs__CResponseData(const ovs__CResponseData &other);
    virtual ~ovs__CResponseData();
    ovs__CResponseData &operator=(const ovs__CResponseData &other);
    void AddInfo(int code, const std::wstring &text);
    void SetError(int code, const std::wstring &text);
};

class ovs__CResponseRequest
{
  public:
    int          mIdSesion;
    int          mIdUsuario;
    int          mCommandId;
    struct soap *soap;
    ovs__CResponseRequest();
    virtual ~ovs__CResponseRequest();
};

class ovs__CStatusRequest
{
  public:
    int          mIdSesion;
    int          mIdUsuario;
    int          mCommandToken;
    int          mTimeout;
    struct soap *soap;
    ovs__CStatusRequest();
    virtual ~ovs__CStatusRequest();
};

/******************************************************************************
 * SOAP header
 ******************************************************************************/

struct SOAP_ENV__Header
{
    // The h__ prefix makes each member a header entry in the h namespace, such as h:sessionid.
    // These are plain values, so a header that is sent carries all three. gSOAP keeps the header
    // behind a pointer in the context, which is null when a message came without one.
    unsigned int h__sessionid;
    bool         h__compresedResponse;
    unsigned int h__userId;
};

/******************************************************************************
 * Editorial server service (nslx)
 ******************************************************************************/

class nslx__Info
{
  public:
    // gSOAP turns a single underscore inside a name into a hyphen: this member is the element
    // "m-Codigo", and the class Command_Request below is the type "Command-Request". Renaming a
    // member therefore changes the message.
    int          m_Codigo;
    xsd__string  m_Descripcion;
    struct soap *soap;
    nslx__Info();
    virtual ~nslx__Info();
};

class nslx__Command_Request
{
  public:
    int          m_nIDSesion;
    int          m_nIDUsuario;
    struct soap *soap;
    nslx__Command_Request();
    virtual ~nslx__Command_Request();
    // The result is untyped, so the caller must cast it back to exactly the pointer type the
    // override converted from. Casting to a base or derived class instead is undefined behaviour.
    virtual void *Execute();
};

class nslx__Command_Response
{
  public:
    nslx__Info  *m_Error             0;
    // A __size member counts the elements of the pointer declared right after it, and soapcpp2
    // pairs the two by this order, so nothing may come between them. The count itself is not sent:
    // with 2 here the message has two m-Warnings elements.
    int          __sizem_Warnings;
    nslx__Info **m_Warnings;
    int          __sizem_Informacion;
    nslx__Info **m_Informacion;
    ovs__array  *m_UpdateGroup       0;
    struct soap *soap;
    nslx__Command_Response();
    virtual ~nslx__Command_Response();
    virtual void Hook();
    // Changes count and block together; raising the count alone would make the serializer read
    // past the block.
    void ResizeWarnings(int count);
    void ResizeInformacion(int count);
};

class nslx__DownloadUpdateRes
{
  public:
    ovs__attachedDataFile *mApplication      0;
    ovs__attachedDataFile *mPlugins          0;
    ovs__attachedDataFile *mHelpExtension    0;
    int                    mInDesignVersion;
    nslx__DownloadUpdateRes();
    virtual ~nslx__DownloadUpdateRes();
};

// The name of a response struct is the name of the response element, and its members are the
// children.
struct nslx__ExecCommandResponse      { ovs__CResponseData *data 0; };
struct nslx__SendCommandResponse      { ovs__CResponseData *data 0; };
// Since `data` is optional, a reply can consist of the token alone.
struct nslx__BeginCommandResponse     { ovs__CResponseData *data 0; int commandToken; };
struct nslx__GetCommandStatusResponse { ovs__CResponseData *data 0; };
struct nslx__Response                 { nslx__Command_Response *response 0; };
struct nslx__clientConnectResponse    { int sessionId; };
// An empty struct still makes the call two-way: the caller waits for a reply and can receive a
// fault. In gSOAP a `void` last parameter would make it one-way.
struct nslx__messageReadyResponse     { };
struct nslx__testConnectionResponse   { int value; };
struct nslx__messageCheckinResponse   { };
struct nslx__notifyPublicityResponse  { };
struct nslx__notifyKillUserResponse   { };

// soapcpp2 turns each prototype into a client stub and a server skeleton; the service function
// also receives the context as its first argument. The last parameter is the output and the others
// are inputs, whose names are XML elements. The int returned is a gSOAP status, SOAP_OK or an
// error, never a result.
int nslx__ExecCommand(ovs__CRequest *command, struct nslx__ExecCommandResponse &r);
int nslx__SendCommand(ovs__CRequest *command, struct nslx__SendCommandResponse &r);
int nslx__BeginCommand(ovs__CRequest *command, struct nslx__BeginCommandResponse &r);
int nslx__GetCommandStatus(ovs__CStatusRequest *commandInfo, struct nslx__GetCommandStatusResponse &r);
// Answers with the struct of ExecCommand, so the response element is ExecCommandResponse here too;
// changing that struct affects both operations.
int nslx__GetCommandResponse(ovs__CResponseRequest *command, struct nslx__ExecCommandResponse &r);
int nslx__Command(nslx__Command_Request *command, struct nslx__Response &r);
// An output of a plain type gets a generated wrapper, ControlResponse, with one child named "res".
// The other outputs are structs or classes and are the response element themselves.
int nslx__Control(int cmd, int value, int &res);
int nslx__DownloadUpdate(int typeApp, nslx__DownloadUpdateRes &r);
int nslx__DownloadTernUpdate(int typeApp, nslx__DownloadUpdateRes &r);
int nslx__clientConnect(int sessionId, struct nslx__clientConnectResponse &r);
int nslx__messageReady(struct nslx__messageReadyResponse *r);
int nslx__testConnection(struct nslx__testConnectionResponse &r);
int nslx__messageCheckin(int servDocId, struct nslx__messageCheckinResponse *r);
int nslx__notifyPublicity(int servInstPubID, bool resetNotify, struct nslx__notifyPublicityResponse *r);
int nslx__notifyKillUser(int userId, struct nslx__notifyKillUserResponse *r);

/******************************************************************************
 * Local service of the UI plug-in (mlx)
 *
 * An unmanaged message owns its records and its integer arrays (from malloc).
 ******************************************************************************/

class mlx__Info
{
  public:
    // Has no context pointer, unlike nslx__Info, so a record cannot tell by itself whether a
    // context manages it; that has to be known from the message holding it.
    int          m_Codigo;
    xsd__string  m_Descripcion;
    mlx__Info();
    virtual ~mlx__Info();
};

class mlx__InfoBookInDesign
{
  public:
    int          m_DocumentId;
    int          __sizem_Pages;
    // In an unmanaged message this block is released as malloc memory, so one obtained with new[]
    // must not be stored here.
    int         *m_Pages;
    struct soap *soap;
    mlx__InfoBookInDesign();
    virtual ~mlx__InfoBookInDesign();
};

class mlx__InfoImportDoc
{
  public:
    int          m_NumPagDoc;
    int          m_idPagina;
    int          m_idDocument;
    int          m_PosInsert;
    int          m_nNumFolio;
    int          m_nNumTintas;
    int          m_nModulosH;
    int          m_nModulosV;
    int          m_nMedianilH;
    int          m_nMedianilV;
    struct soap *soap;
    mlx__InfoImportDoc();
    virtual ~mlx__InfoImportDoc();
};

class mlx__InfoShowVersionDoc
{
  public:
    int          m_IdDocumento;
    int          m_VersionDocumento;
    bool         m_LocalDocumento;
    xsd__string  m_filename;
    struct soap *soap;
    mlx__InfoShowVersionDoc();
    virtual ~mlx__InfoShowVersionDoc();
};

class mlx__Command_Response
{
  public:
    // Inherited by the concrete responses below, so code can report an error through the base
    // class without knowing which command ran.
    mlx__Info  *m_Error              0;
    int         __sizem_Warnings;
    mlx__Info **m_Warnings;
    int         __sizem_Informacion;
    mlx__Info **m_Informacion;
    struct soap *soap;
    mlx__Command_Response();
    virtual ~mlx__Command_Response();
    void SetError(int code, const std::wstring &text);
    void ResizeWarnings(int count);
    void ResizeInformacion(int count);
};

class mlx__AreYouReady_Response : public mlx__Command_Response
{
  public:
    bool     m_bReady;
    // LONG64 is xsd:long on the wire. Some sibling responses declare m_Hwnd as int, which is
    // xsd:int, so code that handles several of them cannot assume one width.
    LONG64   m_Hwnd;
    mlx__AreYouReady_Response();
    virtual ~mlx__AreYouReady_Response();
};

class mlx__BookInDesign_Response : public mlx__Command_Response
{
  public:
    int      m_nSuccess;
    LONG64   m_Hwnd;
    mlx__BookInDesign_Response();
    virtual ~mlx__BookInDesign_Response();
};

class mlx__CheckoutDocStyles_Response : public mlx__Command_Response
{
  public:
    int m_nSuccess;
    int m_Hwnd;
    mlx__CheckoutDocStyles_Response();
    virtual ~mlx__CheckoutDocStyles_Response();
};

// Adds no members; the class matters because its name, written as xsi:type, tells the peer which
// command was answered.
class mlx__ClientCloseSession_Response : public mlx__Command_Response
{
  public:
    mlx__ClientCloseSession_Response();
    virtual ~mlx__ClientCloseSession_Response();
};

class mlx__DepositarPagina_Response : public mlx__Command_Response
{
  public:
    int m_nSuccess;
    int m_Hwnd;
    mlx__DepositarPagina_Response();
    virtual ~mlx__DepositarPagina_Response();
};

class mlx__GetInfoCurDoc_Response : public mlx__Command_Response
{
  public:
    xsd__string  m_NombreDoc;
    int          m_NumPaginas;
    mlx__GetInfoCurDoc_Response();
    virtual ~mlx__GetInfoCurDoc_Response();
};

class mlx__ImportDocument_Response : public mlx__Command_Response
{
  public:
    mlx__ImportDocument_Response();
    virtual ~mlx__ImportDocument_Response();
};

class mlx__LoginInDesignUserID_Response : public mlx__Command_Response
{
  public:
    int mUserID;
    mlx__LoginInDesignUserID_Response();
    virtual ~mlx__LoginInDesignUserID_Response();
};

class mlx__RetirarPagina_Response : public mlx__Command_Response
{
  public:
    int      m_nSuccess;
    LONG64   m_Hwnd;
    mlx__RetirarPagina_Response();
    virtual ~mlx__RetirarPagina_Response();
};

class mlx__ShowDocumentVersion_Response : public mlx__Command_Response
{
  public:
    mlx__ShowDocumentVersion_Response();
    virtual ~mlx__ShowDocumentVersion_Response();
};

class mlx__Command_Request
{
  public:
    struct soap *soap;
    mlx__Command_Request();
    virtual ~mlx__Command_Request();
    // Callers hold a request through this base, and the virtual call reaches the command's own
    // code. The result is a base pointer too, and the virtual destructor lets it be deleted as
    // such.
    virtual mlx__Command_Response *Execute();
};

class mlx__AreYouReady_Request : public mlx__Command_Request
{
  public:
    mlx__AreYouReady_Request();
    virtual ~mlx__AreYouReady_Request();
    virtual mlx__Command_Response *Execute();
};

class mlx__BookInDesign_Request : public mlx__Command_Request
{
  public:
    xsd__string             m_filename;
    int                     __sizem_InfoBookInDesign;
    mlx__InfoBookInDesign **m_InfoBookInDesign;
    mlx__BookInDesign_Request();
    virtual ~mlx__BookInDesign_Request();
    virtual mlx__Command_Response *Execute();
};

class mlx__CheckoutDocStyles_Request : public mlx__Command_Request
{
  public:
    bool m_SoloLectura;
    int  __sizem_Documents;
    // Plain integers, so each element is one number and needs no record of its own. The pointer
    // means nothing when the count is 0.
    int *m_Documents;
    mlx__CheckoutDocStyles_Request();
    virtual ~mlx__CheckoutDocStyles_Request();
    virtual mlx__Command_Response *Execute();
};

class mlx__ClientCloseSession_Request : public mlx__Command_Request
{
  public:
    mlx__ClientCloseSession_Request();
    virtual ~mlx__ClientCloseSession_Request();
    virtual mlx__Command_Response *Execute();
};

class mlx__DepositarPagina_Request : public mlx__Command_Request
{
  public:
    int  m_IDPag;
    bool m_CheckoutLayout;
    bool m_CheckoutContent;
    bool m_Revision;
    int  __sizem_Paginas;
    int *m_Paginas;
    mlx__DepositarPagina_Request();
    virtual ~mlx__DepositarPagina_Request();
    virtual mlx__Command_Response *Execute();
};

class mlx__GetInfoCurDoc_Request : public mlx__Command_Request
{
  public:
    mlx__GetInfoCurDoc_Request();
    virtual ~mlx__GetInfoCurDoc_Request();
    virtual mlx__Command_Response *Execute();
};

class mlx__ImportDocument_Request : public mlx__Command_Request
{
  public:
    xsd__string          m_NombreDoc;
    int                  m_idInstPub;
    int                  mIdObjFunc;
    bool                 m_asTemplate;
    bool                 m_createTernEditorDocument;
    int                  __sizem_InfoImportDoc;
    mlx__InfoImportDoc **m_InfoImportDoc;
    mlx__ImportDocument_Request();
    virtual ~mlx__ImportDocument_Request();
    virtual mlx__Command_Response *Execute();
    // Works on the count and the pointer array as a pair; a caller has to fetch m_InfoImportDoc
    // again afterwards, since the block may have moved.
    void ResizeInfoImportDoc(int count);
};

class mlx__RetirarPagina_Request : public mlx__Command_Request
{
  public:
    bool m_SoloLectura;
    bool m_CheckoutLayout;
    bool m_CheckoutContent;
    bool m_AllEis;
    int  m_StageId;
    int  __sizem_Paginas;
    // Two separate lists follow, each with its own count before it; their lengths need not agree.
    int *m_Paginas;
    int  __sizem_Eis;
    int *m_Eis;
    mlx__RetirarPagina_Request();
    virtual ~mlx__RetirarPagina_Request();
    virtual mlx__Command_Response *Execute();
};

class mlx__ShowDocumentVersion_Request : public mlx__Command_Request
{
  public:
    int                       __sizem_InfoShowVersionDoc;
    mlx__InfoShowVersionDoc **m_InfoShowVersionDoc;
    mlx__ShowDocumentVersion_Request();
    virtual ~mlx__ShowDocumentVersion_Request();
    virtual mlx__Command_Response *Execute();
    void ResizeInfoShowVersionDoc(int count);
};

// A pointer to the base class, so the concrete response is written with its own type and members.
// It is optional, and a reader has to expect null.
struct mlx__Response { mlx__Command_Response *response 0; };
struct mlx__dummy { };

// The command part, with a hand-written serializer (TernSoapSlots.cpp): written
// as "command", read from the first child whatever its name.
extern typedef mlx__Command_Request *mlx__AnyCommand;

// One operation carries all the request classes above. A new command needs a class derived from
// mlx__Command_Request with its own Execute, and no new prototype.
int mlx__Command(mlx__AnyCommand command, struct mlx__Response &r);
int mlx__InicioCliente(struct mlx__dummy &r);
// Bypasses the polymorphic pair: there is no request class, and the concrete response is itself
// the response element, with the inherited error and message lists beside mUserID.
int mlx__LoginInDesignUserID(mlx__LoginInDesignUserID_Response &r);

/******************************************************************************
 * Desktop client session, engine and editor messages
 ******************************************************************************/

class clx__DatosSesion_Response
{
  public:
    int          m_nSesionID;
    int          m_nIDUsuario;
    xsd__string  m_sUsuario;
    int          m_nActionCheckin;
    clx__DatosSesion_Response();
    virtual ~clx__DatosSesion_Response();
};

// Has no input parameters, so the request is an empty element and the class is the whole reply.
int clx__GetDatosSesion(clx__DatosSesion_Response &r);

// Wraps the same ovs__CResponseData as the nslx and terne replies, though each service has a
// struct of its own because the response element belongs to that service's namespace.
struct ide__EngineExecCommandResponse { ovs__CResponseData *data 0; };
int ide__EngineExecCommand(ovs__CRequest *command, struct ide__EngineExecCommandResponse &r);

// Both members are plain values, so neither can be null; the handle has a value even when mReady
// is false, and a reader should look at mReady first.
struct terne__AreYouReadyResponse { bool mReady; LONG64 mHwnd; };
struct terne__EditorExecCommandResponse { ovs__CResponseData *data 0; };
int terne__AreYouReady(struct terne__AreYouReadyResponse &r);
int terne__EditorExecCommand(ovs__CRequest *command, struct terne__EditorExecCommandResponse &r);
