/*
 * Checks the client side of a server call: how a command fills its request, how that request looks
 * as SOAP text, and how the command reads its response. TestCommand stands in for a concrete
 * command, and MakeResponse builds the answers that SetResponse hands over to it. The
 * ServerRecords tests cover the record classes that lie over ovs__array values, with weight on
 * when two records share one array and when each has its own. Field positions, counts and names
 * are pinned as literal numbers and texts, so a change to a record's layout or to the name table
 * has to be matched here.
 */
#include "SoapCommand.h"
#include "SoapData.h"
#include "SoapTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A command with an id and slot count of the test's choosing. When a request is passed in, slots
// has no effect.
class TestCommand : public SoapCommand {
public:
    TestCommand(int id, int slots, ovs__CRequest* request = nullptr) : SoapCommand(id, request)
    {
        // Only a request the command made itself gets its parameter slots here. Running this on a
        // borrowed one would resize the caller's mParams, and the size check on the foreign
        // request expects it to stay 2, not become 9.
        if (!request)
            InitParams(slots);
    }
};

// A free-standing response with the error, info and update parts the test asks for.
ovs__CResponseData* MakeResponse(int commandType, bool withError, int infoItems)
{
    auto* r = new ovs__CResponseData();
    r->mCommandType = commandType;
    // The array is left without items, which gives an error part that carries neither code nor
    // text.
    if (withError)
        r->mError = new ovs__array();
    r->mInfo = new ovs__array();
    r->mInfo->Resize(infoItems);
    for (int i = 0; i < infoItems; ++i) {
        // Even slots hold a code, odd slots its text, so pair n is slots 2n and 2n+1. Pair 1 is
        // the code 102 from slot 2 and the text "info 3" from slot 3.
        if (i % 2 == 0)
            r->mInfo->SetIntAt(i, 100 + i);
        else
            r->mInfo->SetStringAt(i, L"info " + std::to_wstring(i));
    }
    return r;
}

} // namespace

TEST(CommandModel, NewRequestBorrowedRequestAndEmptySlots)
{
    TestCommand command(30, 5);
    ovs__CRequest* request = command.GetRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->mCommandType, 30);
    ASSERT_EQ(command.GetParams()->__size, 5);
    // Slot 3 is skipped on purpose. The others hold their index plus one, so slot 4 holds 5.
    for (int i = 0; i < 5; ++i)
        if (i != 3)
            command.GetParams()->SetIntAt(i, i + 1);
    command.SetUserId(99);
    command.ContinueTransaction(41);
    command.SetNonOwnedTransaction(true);
    command.PrepareRequest();
    // GetAt(3) is dereferenced, so after PrepareRequest the unset slot must hold an item marked
    // empty, not a null pointer.
    EXPECT_TRUE(command.GetParams()->GetAt(3)->IsEmpty());
    EXPECT_EQ(command.GetParams()->GetIntAt(4), 5);
    // mTransaction takes 2 from ContinueTransaction, 3 from EndTransaction and 1 from
    // BeginTransaction. A request with none of these calls goes out with 0, as the wire test
    // shows.
    EXPECT_EQ(request->mTransaction, 2);
    EXPECT_EQ(request->mTransactionId, 41);
    EXPECT_TRUE(request->mNonOwnedTransaction);
    EXPECT_EQ(request->mIdUsuario, 99);
    command.EndTransaction(42);
    EXPECT_EQ(request->mTransaction, 3);
    command.BeginTransaction();
    EXPECT_EQ(request->mTransaction, 1);

    // A command laid over a foreign request changes nothing in it and never deletes it.
    auto foreign = std::make_unique<ovs__CRequest>();
    // The type 7 and the 2 items differ from the 133 and 9 given to the command below, so any
    // write to the foreign request would show.
    foreign->mCommandType = 7;
    foreign->mParams = new ovs__array();
    foreign->mParams->Resize(2);
    {
        // The block destroys the command before the last two checks. Had it deleted the request,
        // they would read freed memory and the unique_ptr would delete it again.
        TestCommand over(133, 9, foreign.get());
        EXPECT_EQ(over.GetRequest(), foreign.get());
        EXPECT_EQ(over.GetCommandId(), 133);
    }
    EXPECT_EQ(foreign->mCommandType, 7);
    EXPECT_EQ(foreign->mParams->__size, 2);
}

TEST(CommandModel, UnsetSlotGoesOutAsEmptyOnTheWire)
{
    TestCommand command(112, 3);
    command.GetParams()->SetIntAt(0, 7);
    command.GetParams()->SetStringAt(2, L"x");
    ovs__CRequest* request = command.PrepareRequest();
    // Session, user and version are set on the request that PrepareRequest returns, after it has
    // run, so the text below shows exactly these values.
    request->mIdSesion = 4001;
    request->mIdUsuario = 17;
    request->SetClientVersion("5.10.77");

    soaptest::Ctx c;
    nslx__ExecCommand op;
    op.command = request;
    c.BeginWrite();
    soap_put_nslx__ExecCommand(c.s, &op, "nslx:ExecCommand", "");
    const std::string written = c.EndWrite();

    // The three items show each slot's own type: slot 0 an int, the untouched slot 1 ovs:empty,
    // slot 2 a string. The empty item must be written, or "x" would move up to position 1.
    const std::string expected = soaptest::Envelope(
        "<nslx:ExecCommand SOAP-ENV:encodingStyle=\"http://www.w3.org/2003/05/soap-encoding\">"
        "<command xsi:type=\"ovs:CRequest\">"
        "<mIdSesion xsi:type=\"xsd:int\">4001</mIdSesion><mIdUsuario xsi:type=\"xsd:int\">17</mIdUsuario>"
        "<mCommandType xsi:type=\"xsd:int\">112</mCommandType><mTransaction xsi:type=\"xsd:int\">0</mTransaction>"
        "<mTransactionId xsi:type=\"xsd:int\">0</mTransactionId>"
        "<mParams xsi:type=\"ovs:array\"><item xsi:type=\"xsd:int\">7</item>"
        "<item xsi:type=\"ovs:empty\"></item><item xsi:type=\"xsd:string\">x</item></mParams>"
        "<mSessionNeeded xsi:type=\"xsd:boolean\">true</mSessionNeeded>"
        "<mIsQueued xsi:type=\"xsd:boolean\">false</mIsQueued>"
        "<mQueuedCommandId xsi:type=\"xsd:int\">0</mQueuedCommandId>"
        "<mNonOwnedTransaction xsi:type=\"xsd:boolean\">false</mNonOwnedTransaction>"
        "<mClientVersion xsi:type=\"xsd:string\">5.10.77</mClientVersion>"
        "</command></nslx:ExecCommand>");
    EXPECT_EQ(soaptest::Canonical(written), soaptest::Canonical(expected)) << written;
}

TEST(CommandModel, ResponseReaders)
{
    TestCommand command(48, 0);
    // Before execution every reader is neutral.
    EXPECT_FALSE(command.HasError());
    EXPECT_EQ(command.GetErrorCode(), 0);
    EXPECT_EQ(command.GetErrorText(), L"");
    EXPECT_EQ(command.GetInfoCount(), 0);
    EXPECT_EQ(command.GetUpdateGroup(), nullptr);

    // An empty mError still counts as an error; mInfo with 5 items holds 2 pairs.
    command.SetResponse(MakeResponse(999, true, 5));
    // The response was built with type 999. SetResponse puts the command's own id, 48, in its
    // place.
    EXPECT_EQ(command.GetResponse()->mCommandType, 48);
    EXPECT_TRUE(command.HasError());
    EXPECT_EQ(command.GetErrorCode(), 0);
    EXPECT_EQ(command.GetErrorText(), L"");
    // 5 / 2 gives 2 whole pairs; the code in slot 4 has no text and isn't counted.
    EXPECT_EQ(command.GetInfoCount(), 2);
    EXPECT_EQ(command.GetInfoCode(1), 102);
    EXPECT_EQ(command.GetInfoText(1), L"info 3");
    EXPECT_EQ(command.GetInfoCode(2), 104); // slot 4 exists, its text does not
    EXPECT_EQ(command.GetInfoText(2), L"");
    // Pair 3 would start at slot 6, past the 5 items, so the reader gives 0.
    EXPECT_EQ(command.GetInfoCode(3), 0);

    auto* withError = MakeResponse(0, false, 0);
    withError->SetError(12, L"Document locked");
    command.SetResponse(withError); // the hand-built responses are deleted by the command
    EXPECT_EQ(command.GetErrorCode(), 12);
    EXPECT_EQ(command.GetErrorText(), L"Document locked");
}

TEST(CommandModel, CommandNames)
{
    // Ids 1 and 50 share a name, so a name doesn't identify a command. Id 0 has a text of its own,
    // while ids without a name, and -1, give an empty one.
    const struct {
        int id;
        const wchar_t* name;
    } cases[] = {
        {0, L"Unknown"}, {1, L"Checkin"}, {9, L""}, {50, L"Checkin"}, {80, L"Import binaries"},
        {108, L"Activate vesion control"}, {158, L"Import libraries"}, {187, L"Download file from virtual path"},
        {212, L""}, {285, L""}, {294, L"Apply paste document boxes"}, {314, L"Copy file to backup repository"},
        {315, L""}, {-1, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TernCommandNames::Get(c.id), c.name) << c.id;
    int named = 0;
    for (int id = 0; id < TernCommandNames::kCount; ++id)
        named += TernCommandNames::Get(id).empty() ? 0 : 1;
    // Id 0 counts as named because its text is "Unknown". Naming a further id changes this total.
    EXPECT_EQ(named, 280);
    EXPECT_EQ(TestCommand(80, 0).GetName(), L"Import binaries");
}

// ---------------------------------------------------------------- records

TEST(ServerRecords, NewRecordsViewsAndAssignment)
{
    SOPage page;
    ASSERT_EQ(page.GetFieldCount(), 45);
    EXPECT_EQ(page.GetObjectType(), kObjPage);
    ovs__array* out = page.GetArray();
    int empties = 0;
    for (int i = 0; i < out->__size; ++i)
        empties += out->GetAt(i)->IsEmpty() ? 1 : 0;
    // A new page has exactly one filled field out of 45. The loop dereferences each item, so the
    // unset fields must be present as empty items.
    EXPECT_EQ(empties, 44);
    EXPECT_EQ(SOUser().GetFieldCount(), 5);
    EXPECT_EQ(SODepartment().GetFieldCount(), 6);

    // A string getter on an int field gives an empty text, not the number.
    page.SetInt(7, 321);
    EXPECT_EQ(page.GetDocumentId(), 321);
    EXPECT_EQ(page.GetString(7), L"");

    // Assigning a free-standing record copies it; one in a context is shared.
    SoapData copy(0);
    copy = page;
    // The page belongs to no context, so the copy gets an array of its own. The write to field 7
    // below reaches the page alone, and the copy still reads 321.
    EXPECT_NE(copy.Array(), page.Array());
    EXPECT_TRUE(copy.IsOwner());
    page.SetInt(7, 1);
    EXPECT_EQ(copy.GetInt(7), 321);

    struct soap* ctx = soap_new();
    {
        // Both records live in this block so that they are gone before the context frees the array
        // they share.
        SOPage inContext(ctx);
        EXPECT_FALSE(inContext.IsOwner());
        SoapData shared(0);
        shared = inContext;
        EXPECT_EQ(shared.Array(), inContext.Array());
        EXPECT_FALSE(shared.IsOwner());
    }
    // gSOAP's order of release: soap_destroy deletes the C++ objects the context manages, soap_end
    // frees its other data, and soap_free releases the context itself.
    soap_destroy(ctx);
    soap_end(ctx);
    soap_free(ctx);

    // Aux data: assignment always makes a free-standing copy.
    SOAuxData aux;
    aux.SetIntField0(5);
    aux.SetValue(std::wstring(L"v"));
    SOAuxData auxCopy(static_cast<ovs__array*>(nullptr));
    auxCopy = aux;
    EXPECT_NE(auxCopy.Array(), aux.Array());
    EXPECT_EQ(auxCopy.GetIntField0(), 5);
}

TEST(ServerRecords, FactoryByTypeCode)
{
    // The range goes one past the known codes at either end, so -1, 0 and 19 are tried as well.
    for (int code = -1; code <= 19; ++code) {
        ovs__array array;
        array.Resize(3);
        array.SetIntAt(0, code);
        // The object lies over the local array and doesn't copy it. Being declared after the
        // array, it is destroyed first in each round.
        std::unique_ptr<SOBase> object(SOBase::CreateServerObject(&array));
        const bool hasClass = (code >= 1 && code <= 10) || code == 12 || code == 13 || code == 14 || code == 16 ||
                              code == 18;
        EXPECT_EQ(object != nullptr, hasClass) << code;
        if (object) {
            EXPECT_EQ(object->Array(), &array);
            EXPECT_EQ(object->GetObjectType(), code);
        }
    }
    // Code 11 has a name but no class: there are 19 names, while only 15 codes create an object.
    EXPECT_EQ(kObjectTypeNames.at(11), "AdvancePage");
    EXPECT_EQ(kObjectTypeNames.size(), 19u);
}

TEST(ServerRecords, ListsAndNestedRecords)
{
    // A sketch geometry with 4 and 3 items has 3 pairs.
    SDSketchPageGeometry geometry;
    // Field 1 gets 10 to 13 and field 2 gets 20 to 22. The shorter list sets the pair count, so
    // pair 2 is (12, 22), and pair 3 is refused although field 1 has a 13 for it.
    for (int i = 0; i < 4; ++i)
        geometry.Array()->AppendIntToArrayAt(1, 10 + i);
    for (int i = 0; i < 3; ++i)
        geometry.Array()->AppendIntToArrayAt(2, 20 + i);
    EXPECT_EQ(geometry.GetPairCount(), 3);
    int a = 0, b = 0;
    EXPECT_TRUE(geometry.GetPair(2, a, b));
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 22);
    EXPECT_FALSE(geometry.GetPair(3, a, b));

    // A page with an object-function list and a parent instance.
    SOPage page;
    SDObjfuncPage objfunc;
    objfunc.SetInt(0, 77);
    ovs__array* list = page.GetOrCreateList(30);
    list->Append(objfunc.GetArray());
    SOBase parent(kObjInstancePub, nullptr, 5);
    parent.SetString(4, L"Monday");
    page.SetRecord(32, parent);

    EXPECT_EQ(page.GetObjFuncCount(), 1);
    SDObjfuncPage read;
    EXPECT_TRUE(page.GetObjFunc(0, read));
    EXPECT_EQ(read.GetObjFuncId(), 77);
    // The record read back is a view into the page's list, so the page has to outlive it.
    EXPECT_FALSE(read.IsOwner());
    EXPECT_FALSE(page.GetObjFunc(1, read));
    EXPECT_EQ(read.GetObjFuncId(), 77); // left unchanged
    // GetParent returns a new object that the caller must delete. The cast below relies on its
    // class following the type code, here kObjInstancePub.
    std::unique_ptr<SOBase> up(page.GetParent());
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(static_cast<SOPubInstance*>(up.get())->GetName(), L"Monday");
    EXPECT_EQ(SOPage().GetParent(), nullptr);

    SODepartment department;
    department.Array()->AppendIntToArrayAt(4, 9);
    EXPECT_EQ(department.GetList4Count(), 1);
    int v = -1;
    EXPECT_TRUE(department.GetList4At(0, v));
    EXPECT_EQ(v, 9);
    // Only field 4 was given a list. Reading from the one never made returns false.
    EXPECT_FALSE(department.GetList5At(0, v));
}
