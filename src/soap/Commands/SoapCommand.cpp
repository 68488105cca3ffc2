/*
 * Keeps the request and response of one server command together and decides which of them it must
 * delete. A command starts with a request, new or borrowed; its unset slots are filled by
 * PrepareRequest before sending, and SetResponse then attaches the answer. The error, information
 * and update-group readers look only at that attached response and return empty values until there
 * is one. Transaction and user marks go straight into the request, so they have to be set before
 * it is sent. Display names come from a process-wide table that is built on the first lookup and
 * only read afterwards.
 */
#include "SoapCommand.h"

#include <array>
#include <mutex>

// Ownership of the request is settled here once, by whether the caller passed null, and never
// changes later. Only a new request gets mCommandType written; a borrowed one keeps its own, which
// may differ from mCommandId.
SoapCommand::SoapCommand(int32_t commandId, ovs__CRequest* request)
    : mRequest(request), mCommandId(commandId), mOwnsRequest(request == nullptr)
{
    if (mOwnsRequest) {
        mRequest = new ovs__CRequest();
        mRequest->mCommandType = commandId;
    }
}

SoapCommand::~SoapCommand()
{
    if (mOwnsRequest)
        delete mRequest;
    // A response received by a proxy belongs to its context (which may be gone by now).
    if (mOwnsResponse)
        delete mResponse;
}

// Looks up the ID given at construction, not the request's mCommandType.
std::wstring SoapCommand::GetName() const { return TernCommandNames::Get(mCommandId); }

// Does nothing for a borrowed request, so the parameters it arrived with keep their number and
// content.
void SoapCommand::InitParams(int count)
{
    if (!mOwnsRequest || !mRequest)
        return;
    // The array is made only when missing; a second call resizes the existing one.
    if (!mRequest->mParams)
        mRequest->mParams = new ovs__array();
    mRequest->mParams->Resize(count);
}

// Call this after the last parameter is set, since a slot still unset at this point becomes
// ovs:empty. It also works on a borrowed request, so the caller's own arrays are changed. An array
// that was never made stays null.
ovs__CRequest* SoapCommand::PrepareRequest()
{
    if (!mRequest)
        return nullptr;
    if (mRequest->mParams)
        mRequest->mParams->FillEmpty();
    if (mRequest->mExtraData)
        mRequest->mExtraData->FillEmpty();
    return mRequest;
}

// Attaches the answer and works out who frees it. A response with a SOAP context is freed by that
// context; one with a null soap pointer was built by hand and from here on belongs to this
// command, so the caller must not delete it. Passing null detaches the current response.
void SoapCommand::SetResponse(ovs__CResponseData* response)
{
    // The pointer comparison matters when the same response is set twice: without it an owned
    // response would be deleted here and then stored again as a dangling pointer.
    if (mOwnsResponse && mResponse != response)
        delete mResponse;
    mResponse = response;
    // The answer is stored now because the destructor cannot ask the response later: a context may
    // already have freed it, and reading its soap pointer would touch dead memory.
    mOwnsResponse = response && !response->soap;
    // This writes into the response object itself, including one that belongs to a context.
    if (mResponse)
        mResponse->mCommandType = mCommandId;
}

// The presence of mError alone marks a failure, whatever it contains.
bool SoapCommand::HasError() const { return mResponse && mResponse->mError; }

// The error pair holds the code in slot 0 and the text in slot 1. A return of 0 can mean no error
// or an error whose code reads as 0, so use HasError to tell them apart.
int SoapCommand::GetErrorCode() const
{
    return mResponse && mResponse->mError ? mResponse->mError->GetIntAt(0) : 0;
}

std::wstring SoapCommand::GetErrorText() const
{
    return mResponse && mResponse->mError ? mResponse->mError->GetStringAt(1) : std::wstring();
}

// mInfo is a flat list of code and text in turn, so two slots make one entry. Six slots give 3
// entries; five give 2, as the division drops an unpaired last slot.
int SoapCommand::GetInfoCount() const
{
    return mResponse && mResponse->mInfo ? mResponse->mInfo->__size / 2 : 0;
}

// Codes sit in the even slots: index 2 reads slot 4. An index past the end gives 0.
int SoapCommand::GetInfoCode(int index) const
{
    // The negative test has to come before the cast to size_t, which would turn -1 into a huge
    // number.
    if (index < 0 || !mResponse || !mResponse->mInfo)
        return 0;
    // Casting before doubling keeps a large index from overflowing int.
    const size_t slot = 2 * static_cast<size_t>(index);
    return slot < static_cast<size_t>(mResponse->mInfo->__size) ? mResponse->mInfo->GetIntAt(slot) : 0;
}

// Texts sit in the odd slots, one after their code: index 2 reads slot 5, which needs at least six
// slots in mInfo; with fewer the text is empty.
std::wstring SoapCommand::GetInfoText(int index) const
{
    if (index < 0 || !mResponse || !mResponse->mInfo)
        return {};
    const size_t slot = 2 * static_cast<size_t>(index) + 1;
    return slot < static_cast<size_t>(mResponse->mInfo->__size) ? mResponse->mInfo->GetStringAt(slot)
                                                                : std::wstring();
}

// Hands out the response's own array, not a copy, so do not keep the pointer after the response is
// replaced or freed. Null means no response or no update group.
ovs__array* SoapCommand::GetUpdateGroup() const { return mResponse ? mResponse->mUpdateGroup : nullptr; }

// mTransaction takes 1 to begin, 2 to continue and 3 to end. The three methods write the same
// field, so the last call before sending decides. Beginning leaves mTransactionId untouched.
void SoapCommand::BeginTransaction()
{
    if (mRequest)
        mRequest->mTransaction = 1;
}

void SoapCommand::ContinueTransaction(int32_t transactionId)
{
    if (!mRequest)
        return;
    mRequest->mTransaction = 2;
    mRequest->mTransactionId = transactionId;
}

// Replaces a 2 set by ContinueTransaction, so the closing command needs only this call, with the
// ID of the transaction it ends.
void SoapCommand::EndTransaction(int32_t transactionId)
{
    if (!mRequest)
        return;
    mRequest->mTransaction = 3;
    mRequest->mTransactionId = transactionId;
}

// Independent of the begin, continue and end state: neither changes the other.
void SoapCommand::SetNonOwnedTransaction(bool nonOwned)
{
    if (mRequest)
        mRequest->mNonOwnedTransaction = nonOwned;
}

void SoapCommand::SetUserId(int32_t userId)
{
    if (mRequest)
        mRequest->mIdUsuario = userId;
}

// ---------------------------------------------------------------- command names

namespace {

// Guards the filling of gNames. After that the strings never change, so threads can read them
// without a lock and returned references stay valid.
std::once_flag gNamesOnce;
std::array<std::wstring, TernCommandNames::kCount> gNames;

struct NameEntry {
    int id;
    const wchar_t* text;
};

// Order is free, as entries are placed by ID, and gaps such as 9 and 10 are allowed; for a
// repeated ID the later entry would win. Each ID must be from 0 to kCount - 1, so adding 315 means
// raising kCount to 316 first. Texts are not unique (1 and 50 are both "Checkin"), so they cannot
// serve as keys.
const NameEntry kNames[] = {
    {0, L"Unknown"}, {1, L"Checkin"}, {2, L"Put content files"}, {3, L"Get users groups"},
    {4, L"Get query privileges"}, {5, L"Set query privileges"}, {6, L"Get queries"}, {7, L"Get CE"},
    {8, L"Get publicity configuration"}, {11, L"Set publicity configuration"}, {12, L"Get publicity fields"},
    {15, L"Edit publicity field"}, {16, L"Get inst. pub."}, {19, L"Get aux data inst. pub."},
    {21, L"Delete publicity"}, {22, L"Add edit user"}, {23, L"Get user data"}, {24, L"Add group"},
    {25, L"Delete group"}, {26, L"Delete users"}, {27, L"Export group"}, {28, L"Create pages"},
    {29, L"Get document preview"}, {30, L"Get object pages"}, {31, L"Get departments"}, {32, L"Get users"},
    {33, L"Get publications"}, {34, L"Set publicity"}, {35, L"Set departments"}, {36, L"Get pub. instances"},
    {37, L"Get instances groups"}, {38, L"Get queues"}, {41, L"Get privileges list"}, {42, L"Get privileges"},
    {43, L"Set privileges"}, {44, L"Get user privileges"}, {45, L"Get groups"}, {46, L"Get activity parameters"},
    {47, L"Execute activity query"}, {48, L"Checkout"}, {49, L"Download documents"}, {50, L"Checkin"},
    {51, L"Import create pages"}, {52, L"Register document pages"}, {53, L"Synchronize document pages"},
    {54, L"Get shortcuts"}, {55, L"Get preferences"}, {57, L"Delete objects"}, {58, L"Login"}, {59, L"Logout"},
    {60, L"Modify contents sequence"}, {63, L"Get transformas"}, {64, L"Get activity queries"},
    {65, L"Add publication"}, {66, L"Add instance group"}, {67, L"Add instance pubb."}, {68, L"Undo checkout"},
    {69, L"Get last document"}, {73, L"Get object function"}, {74, L"Unlock document"}, {75, L"Create EI"},
    {76, L"Get schemas"}, {77, L"Get EI tpes"}, {78, L"Checkout binaries"}, {79, L"Undo checkout binaries"},
    {80, L"Import binaries"}, {82, L"Get queries binary data"}, {83, L"Download thumbnails"},
    {89, L"Get file types"}, {91, L"Get binary info"}, {92, L"Create task"}, {93, L"Get task users"},
    {94, L"Set task users"}, {95, L"Get user preferences"}, {96, L"Set user preferences"},
    {97, L"Get binary file properties"}, {98, L"Delete binaries"}, {99, L"Get binary interchange"},
    {100, L"Check binary exists"}, {101, L"Make PDF"}, {102, L"Register engine"}, {103, L"Unregister engine"},
    {104, L"Get binary aux data"}, {105, L"Generate task name"}, {106, L"Enumerate version control"},
    {107, L"Delete version control"}, {108, L"Activate vesion control"}, {109, L"Download document verision"},
    {110, L"Change schema"}, {111, L"Get user photo"}, {112, L"Get schema and content"}, {113, L"Get presets"},
    {114, L"Set presets"}, {115, L"Get page stages"}, {116, L"Set stages"}, {117, L"Download binaries"},
    {119, L"Create documetn name"}, {120, L"Get document image preferences"}, {121, L"Get object stage info"},
    {122, L"Get objfunc real"}, {123, L"Get maxidcajadoc"}, {124, L"Set maxidcajadoc"},
    {126, L"Get queue commands"}, {127, L"Get object preview"}, {128, L"Get task management"},
    {129, L"Priorize task"}, {130, L"Assign task"}, {131, L"Get autotag types"},
    {132, L"Get direct query parameters"}, {133, L"Get pages to checkout"}, {134, L"Import doc styles"},
    {135, L"Get doc styles"}, {136, L"Checkout Documents styles"}, {137, L"Checkin Document Styles"},
    {138, L"Assign styles document"}, {139, L"Delete styles documents"}, {140, L"Download styles documents"},
    {141, L"Kill user"}, {142, L"Get user info"}, {143, L"Check deleted object"}, {144, L"Get object childs"},
    {145, L"Get CE page stages"}, {146, L"Get scopes"}, {147, L"Get objfunc types"}, {148, L"Set scopes"},
    {149, L"Get actions"}, {150, L"Set actions"}, {151, L"Get object actions"},
    {152, L"Check action on page stages"}, {153, L"Generate default EI Name"}, {154, L"Get query definition"},
    {155, L"Get definition auxiliar data list"}, {157, L"Get inst pub stages"}, {158, L"Import libraries"},
    {159, L"Get libraries"}, {160, L"Check out libraries"}, {161, L"Check in libraries"},
    {162, L"Delete libraries"}, {163, L"Get default auxiliar data for libraries"}, {164, L"Create obj func"},
    {165, L"Run channel"}, {166, L"Get channels"}, {167, L"Get channels exec"}, {168, L"Get ei stages"},
    {169, L"Update default channels"}, {170, L"Get Entity Information"}, {171, L"Set property"},
    {172, L"Get documents"}, {173, L"Get templates"}, {174, L"Get default auxiliar data documents"},
    {179, L"Change publicity field order"}, {180, L"Put document"},
    {181, L"Get definition auxiliar data for publicity"}, {182, L"Get Publicity"}, {183, L"Put Publicity"},
    {184, L"Get Publicity from page"}, {185, L"Assign template"}, {186, L"Assign object function"},
    {187, L"Download file from virtual path"}, {188, L"Download file from virtual path"},
    {189, L"Get all child pages"}, {190, L"Purge documents"}, {191, L"Load filter"}, {192, L"Save filter"},
    {193, L"Delete filter"}, {194, L"Update publicity page"}, {195, L"Delete publicity page"},
    {196, L"Add sketches"}, {197, L"Delete Sketches"}, {198, L"Get Sketches from page"},
    {199, L"Get nofify from publicity"}, {200, L"Remove all publicity notify"}, {201, L"Create documents"},
    {202, L"Create document"}, {203, L"Duplicate instance group"}, {204, L"Get stages"},
    {205, L"Get instance group templates"}, {206, L"Get instance group stages"}, {207, L"Modify page order"},
    {208, L"Apply document pages"}, {209, L"Assign folio"}, {210, L"Update publicity"},
    {211, L"Duplicate page"}, {213, L"Download preview"}, {214, L"Get object version"}, {215, L"Join pages"},
    {216, L"Detach pages"}, {217, L"Assign num folio"}, {218, L"Download priority"}, {219, L"Assign priority"},
    {220, L"Delete document from pages"}, {221, L"Get EIs"}, {222, L"Get default auxiliar data EI"},
    {224, L"Create editor pages"}, {225, L"EIEditor checkout"}, {226, L"Get EI schema"},
    {227, L"EIEditor checkin"}, {228, L"Get user layout configuration"}, {229, L"Set user layout configuration"},
    {230, L"Register editor pages"}, {231, L"Get object attached files"}, {232, L"Get download path"},
    {233, L"Undo object attached files"}, {234, L"Upload object attached files"},
    {235, L"Download object attached files"}, {236, L"Make Document pdf"}, {237, L"Update object attached files"},
    {238, L"Generate document information"}, {239, L"Upload document preview"}, {240, L"Get page print preset"},
    {241, L"Set message"}, {242, L"Get message list"}, {243, L"Set message confirmation date"},
    {244, L"TernEditor do checkout"}, {245, L"TernEditor get readonly documents"},
    {246, L"TernEditor import documents"}, {247, L"link adjustment ei"}, {248, L"Put query definition"},
    {249, L"Get object function stages"}, {250, L"Get object function class"},
    {251, L"Get generators task name"}, {252, L"Get generators doc name"}, {253, L"Undo get documents"},
    {254, L"Unassign task"}, {255, L"Set tasks finished as obsolete"}, {256, L"Set tasks as obsolete"},
    {257, L"Set tasks management"}, {258, L"Import content"}, {259, L"Get transformation id"},
    {260, L"Get possible object function"}, {261, L"Get export group list"},
    {262, L"Get tasks Finished not obsolete"}, {263, L"Filters objects"}, {264, L"Delete publication"},
    {265, L"Delete instance group"}, {266, L"Delete query"}, {267, L"Execute query"},
    {268, L"Execute dynamic query"}, {269, L"Filter dynamic query"}, {270, L"Upload virtual path"},
    {271, L"Delete virtual path file"}, {272, L"Place eis"}, {273, L"Exec place eis"}, {274, L"Get ei parents"},
    {275, L"Get valid next page stages"}, {276, L"Get valid next ei stages"}, {277, L"Upload file"},
    {278, L"Get custom PI Data"}, {279, L"Convert document to template"}, {280, L"GetEI type"},
    {281, L"Create related TernEditor document from indesign page"},
    {283, L"Create related TernEditor document from indesign document"},
    {284, L"Upload TernEditor document"}, {286, L"Get document info"}, {287, L"Disable login"},
    {289, L"Get autoload read only library"},
    {291, L"Delete related TernEditor document from indesign document"}, {292, L"Paste document boxes"},
    {293, L"Apply paste document boxes"}, {294, L"Apply paste document boxes"}, {295, L"Duplicate objects"},
    {296, L"Get binary file type"}, {297, L"Get binary stage"}, {298, L"Verify binaries"},
    {299, L"Get info EI layout page"}, {300, L"Initialize database backup"}, {301, L"Copy publication instance"},
    {302, L"Get dummy layout"}, {303, L"Get dummy layout page"}, {304, L"Make hierarchy object function"},
    {305, L"Delete hierarchy object function"}, {306, L"Get heritage"}, {307, L"Add schema"},
    {308, L"Download schema"}, {309, L"Delete schema"}, {310, L"Add ei type"}, {311, L"Delete ei type"},
    {312, L"Enumerate checkout filename"}, {313, L"Reset user layout"}, {314, L"Copy file to backup repository"},
};

// Get returns a reference, so the empty answer needs an object that outlives the call.
const std::wstring gEmpty;

} // namespace

// Runs only through call_once in Get. It does not check the IDs, so one outside the table range
// would write past gNames. Slots with no entry keep their default empty string.
void TernCommandNames::Build()
{
    for (const NameEntry& entry : kNames)
        gNames[entry.id] = entry.text;
}

// Concurrent first callers wait until the table is complete. ID 9 passes the range test and
// returns its empty slot; 315 fails it and returns gEmpty, so both give an empty text.
const std::wstring& TernCommandNames::Get(int commandId)
{
    std::call_once(gNamesOnce, Build);
    // The ID is signed, so both ends need testing before it is used as an index.
    if (commandId < 0 || commandId >= kCount)
        return gEmpty;
    return gNames[commandId];
}
