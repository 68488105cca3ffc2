/*
 * Checks the generated SOAP records without a network: XML is read into records and written back,
 * and records are built, copied and reset in memory. Reading goes BeginRead, element parser,
 * EndRead; writing goes through WriteEnvelope, which puts one element between BeginWrite and
 * EndWrite. Both directions share the soap context in Ctx, which also keeps the parsed header and
 * the objects it allocated, so a record read from it must not outlive it.
 */
#include "SoapTestUtil.h"

#include <gtest/gtest.h>

using namespace soaptest;

namespace {

// Writes a body element the way the proxies do: header, then the element.
template <typename Put>
std::string WriteEnvelope(Ctx &c, Put put)
{
    c.BeginWrite();
    put();
    return c.EndWrite();
}

} // namespace

TEST(SoapRecords, RequestFixtureRoundTrip)
{
    std::string fixture = ReadFixture("exec-request.xml");
    Ctx c;
    ASSERT_TRUE(c.BeginRead(fixture));
    nslx__ExecCommand op;
    soap_default_nslx__ExecCommand(c.s, &op);
    // BeginRead has already consumed the envelope start and the header, so the operation element
    // is the next thing to parse.
    ASSERT_NE(soap_get_nslx__ExecCommand(c.s, &op, "nslx:ExecCommand", nullptr), nullptr);
    ASSERT_TRUE(c.EndRead());

    ASSERT_NE(c.s->header, nullptr);
    EXPECT_EQ(c.s->header->h__sessionid, 4001u);
    EXPECT_TRUE(c.s->header->h__compresedResponse);
    EXPECT_EQ(c.s->header->h__userId, 17u);

    ovs__CRequest *r = op.command;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mCommandType, 112);
    EXPECT_EQ(r->mTransaction, 2);
    ASSERT_NE(r->mParams, nullptr);
    EXPECT_EQ(r->mParams->__size, 4);
    EXPECT_EQ(r->mParams->GetIntAt(0), 7);
    EXPECT_EQ(r->mParams->GetStringAt(1), L"P\u00e1gina & \u20ac");
    ASSERT_NE(r->mParams->GetArrayAt(2), nullptr);
    EXPECT_EQ(r->mParams->GetArrayAt(2)->GetIntAt(1), 2);
    // Present but empty: the fourth element still counts towards __size.
    EXPECT_TRUE(r->mParams->GetAt(3)->IsEmpty());
    EXPECT_EQ(r->mExtraData, nullptr);
    ASSERT_NE(r->mClientVersion, nullptr);
    EXPECT_EQ(r->mClientVersion->__item, L"5.10.77");

    // The same context is used for writing, so the header parsed from the fixture is still in
    // c.s->header and goes out again.
    std::string written = WriteEnvelope(c, [&] { soap_put_nslx__ExecCommand(c.s, &op, "nslx:ExecCommand", ""); });
    EXPECT_TRUE(WellFormed(written));
    // Compared in canonical form, so attribute order and blank nodes between elements do not
    // matter.
    EXPECT_EQ(Canonical(written), Canonical(fixture)) << written;
}

TEST(SoapRecords, ResponseFixtureRoundTrip)
{
    std::string fixture = ReadFixture("exec-response.xml");
    Ctx c;
    ASSERT_TRUE(c.BeginRead(fixture));
    nslx__ExecCommandResponse op;
    soap_default_nslx__ExecCommandResponse(c.s, &op);
    ASSERT_NE(soap_get_nslx__ExecCommandResponse(c.s, &op, "nslx:ExecCommandResponse", nullptr), nullptr);
    ASSERT_TRUE(c.EndRead());
    ovs__CResponseData *d = op.data;
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->mError, nullptr);
    EXPECT_EQ(d->mError->GetIntAt(0), 12);
    EXPECT_EQ(d->mError->GetStringAt(1), L"Document locked");
    // mInfo is a flat array of code and text pairs: two notes take four elements, hence the
    // division.
    EXPECT_EQ(d->mInfo->__size / 2, 2);
    EXPECT_EQ(d->mUpdateGroup->GetArrayAt(0)->GetIntAt(1), 3001);
    // With no header parsed, none is written back either, as the comparison below needs.
    EXPECT_EQ(c.s->header, nullptr);

    std::string written =
        WriteEnvelope(c, [&] { soap_put_nslx__ExecCommandResponse(c.s, &op, "nslx:ExecCommandResponse", ""); });
    EXPECT_EQ(Canonical(written), Canonical(fixture)) << written;
}

TEST(SoapRecords, ConstructionAndResetDefaults)
{
    ovs__CRequest built;
    // The constructor sets true, while a record parsed without the element ends up false, as shown
    // further down.
    EXPECT_TRUE(built.mSessionNeeded);
    Ctx c;
    std::string xml = WriteEnvelope(c, [&] { built.soap_out(c.s, "command", -1, nullptr); });
    for (const char *part : {"<mIdSesion xsi:type=\"xsd:int\">0</mIdSesion>",
                             "<mSessionNeeded xsi:type=\"xsd:boolean\">true</mSessionNeeded>",
                             "<mNonOwnedTransaction xsi:type=\"xsd:boolean\">false</mNonOwnedTransaction>",
                             "xsi:type=\"ovs:CRequest\""})
        EXPECT_NE(xml.find(part), std::string::npos) << part;
    // Null members are left out of the XML altogether instead of being written as empty elements.
    EXPECT_EQ(xml.find("mParams"), std::string::npos);
    EXPECT_EQ(xml.find("mClientVersion"), std::string::npos);

    // A request read without mSessionNeeded reads false; children in any order,
    // a second mCommandType is skipped.
    Ctx r;
    ASSERT_TRUE(r.BeginRead(Envelope("<command><mClientVersion xsi:type=\"xsd:string\">v</mClientVersion>"
                                     "<mCommandType>5</mCommandType><mCommandType>6</mCommandType></command>")));
    auto *read = soap_in_ovs__CRequest(r.s, "command", nullptr, nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->mSessionNeeded);
    // The first value wins: 5 is kept and the later 6 does not overwrite it.
    EXPECT_EQ(read->mCommandType, 5);
    EXPECT_EQ(read->mClientVersion->__item, L"v");

    mlx__DepositarPagina_Request deposit;
    EXPECT_EQ(deposit.m_IDPag, -1);
    EXPECT_TRUE(deposit.m_CheckoutLayout);
    // soap_default goes to plain zero values, not back to the constructor's: -1 becomes 0 and true
    // becomes false. Code that relies on constructor defaults must not call it afterwards.
    deposit.soap_default(c.s);
    EXPECT_EQ(deposit.m_IDPag, 0);
    EXPECT_FALSE(deposit.m_CheckoutLayout);
    mlx__RetirarPagina_Response retirar;
    EXPECT_EQ(retirar.m_nSuccess, -1);
}

TEST(SoapRecords, RequestAssignmentMakesOwnedCopies)
{
    Ctx c;
    ovs__CRequest source;
    source.mParams = new ovs__array();
    source.mParams->Resize(2);
    source.mParams->SetIntAt(0, 3);
    source.SetClientVersion("1.0");
    // Setting the version a second time replaces the first value.
    source.SetClientVersion("2.0");
    EXPECT_EQ(source.mClientVersion->__item, L"2.0");

    // The target and its array start out managed by the context, unlike the source, whose array
    // comes from plain new. Assignment has to cope with both kinds.
    auto *target = soap_new_ovs__CRequest(c.s, -1);
    target->mParams = soap_new_ovs__array(c.s, -1);
    *target = source;
    // After the assignment the record is no longer tied to a context; its members are heap copies
    // that it must release itself.
    EXPECT_EQ(target->soap, nullptr);
    // Separate arrays, so source and target can each be destroyed without freeing the other's
    // data.
    ASSERT_NE(target->mParams, source.mParams);
    EXPECT_EQ(target->mParams->GetIntAt(0), 3);
    // Assigning again over owned copies releases them (LeakSanitizer checks).
    *target = source;
    EXPECT_EQ(target->mClientVersion->__item, L"2.0");
}

TEST(SoapRecords, ResponseAssignmentAndErrors)
{
    ovs__CResponseData source;
    source.SetError(12, L"bad");
    source.AddInfo(1, L"a");
    source.AddInfo(2, L"b");
    // Two AddInfo calls append two elements each.
    EXPECT_EQ(source.mInfo->__size, 4);
    source.mError->Resize(3);
    source.SetError(13, L"worse");
    // SetError rebuilds the pair: the array stretched to three elements is back to two, holding 13
    // and its text.
    EXPECT_EQ(source.mError->__size, 2);
    EXPECT_EQ(source.mError->GetIntAt(0), 13);

    ovs__CResponseData target;
    // Gives the target a member that the source lacks, so assignment also meets an old value with
    // nothing to replace it.
    target.mStatus = new ovs__array();
    target = source;
    // Self-assignment must not free the members before copying them; the text checked next shows
    // they survive.
    target = target;
    EXPECT_EQ(target.mError->GetStringAt(1), L"worse");
    ovs__CResponseData clean;
    target = clean;
    // Copying from an empty record clears the member instead of keeping the old error.
    EXPECT_EQ(target.mError, nullptr);

    mlx__BookInDesign_Response unfilled;
    unfilled.SetError(4, L"failed");
    unfilled.ResizeWarnings(3);
    // Growing the list also creates the entries, so a new slot can be dereferenced at once and has
    // code 0.
    EXPECT_EQ(unfilled.m_Warnings[2]->m_Codigo, 0);
    unfilled.ResizeWarnings(1);
    EXPECT_EQ(unfilled.__sizem_Warnings, 1);
    Ctx c;
    std::string xml = WriteEnvelope(c, [&] { unfilled.soap_out(c.s, "response", -1, nullptr); });
    // SetError leaves m_nSuccess at -1. The underscore in the C++ name is written as a hyphen in
    // the XML.
    EXPECT_NE(xml.find("<m-nSuccess xsi:type=\"xsd:int\">-1</m-nSuccess>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<m-Error xsi:type=\"mlx:Info\"><m-Codigo xsi:type=\"xsd:int\">4</m-Codigo>"), std::string::npos)
        << xml;
}
