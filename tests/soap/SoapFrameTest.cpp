/*
 * Feeds hand-written SOAP envelopes to the gSOAP runtime and checks what the generated readers,
 * writers and fault accessors make of them. A Ctx holds one runtime context: BeginRead leaves it
 * inside the envelope so that a reader can be called directly, while BeginWrite and EndWrite
 * bracket the writing and hand back the XML. Tables of cases use a fresh context per row, so an
 * error or header left by one row cannot affect the next.
 */
#include "SoapTestUtil.h"

#include <gtest/gtest.h>

using namespace soaptest;

TEST(SoapFrame, DispatchOfIndependentElements)
{
    struct Case
    {
        std::string element;
        int type; // 0: no match
    } cases[] = {
        {"<item xsi:type=\"xsd:string\">a</item>", SOAP_TYPE_xsd__string_},
        {"<item xsi:type=\"xsd:int\">1</item>", SOAP_TYPE_xsd__int_},
        {"<item xsi:type=\"xsd:long\">1</item>", SOAP_TYPE_LONG64},
        {"<item xsi:type=\"xsd:decimal\">-12.75</item>", SOAP_TYPE_xsd__decimal},
        {"<nslx:ExecCommand/>", SOAP_TYPE_nslx__ExecCommand},
        {"<mlx:Command/>", SOAP_TYPE_mlx__Command},
        {"<nslx:ExecCommand xsi:type=\"nslx:Nothing\"/>", 0},
    };
    for (const auto &c : cases) {
        Ctx ctx;
        ASSERT_TRUE(ctx.BeginRead(Envelope(c.element))) << c.element;
        // With type 0 and a null pointer the element itself has to say what it is. An xsi:type
        // outranks the tag: the bare ExecCommand is recognized, but the same tag with an unknown
        // xsi:type is a mismatch.
        int type = 0;
        void *p = soap_getelement(ctx.s, nullptr, &type);
        if (c.type) {
            EXPECT_NE(p, nullptr) << c.element;
            EXPECT_EQ(type, c.type) << c.element;
            // Decimals are held as double, and -12.75 has an exact binary form, so equality works
            // here.
            if (p && type == SOAP_TYPE_xsd__decimal) {
                EXPECT_EQ(*static_cast<double *>(p), -12.75);
            }
        } else {
            EXPECT_EQ(p, nullptr) << c.element;
            EXPECT_EQ(ctx.s->error, SOAP_TAG_MISMATCH) << c.element;
        }
    }
}

TEST(SoapFrame, HeaderInAnyOrder)
{
    struct Case
    {
        std::string header;
        unsigned session;
        bool compressed;
        unsigned user;
    } cases[] = {
        {"<h:userId>3</h:userId><h:compresedResponse>1</h:compresedResponse><h:sessionid>2</h:sessionid>", 2, true, 3},
        {"<h:sessionid>2</h:sessionid><h:compresedResponse>false</h:compresedResponse>", 2, false, 0},
        {"<h:sessionid>2</h:sessionid><h:sessionid>9</h:sessionid><h:userId>4</h:userId>", 2, false, 4},
    };
    for (const auto &c : cases) {
        Ctx ctx;
        ASSERT_TRUE(ctx.BeginRead(Envelope("<mlx:InicioCliente/>", c.header))) << c.header;
        ASSERT_NE(ctx.s->header, nullptr);
        // The first of repeated elements wins: session ids 2 and then 9 give 2. An element left
        // out reads as 0, like userId in the second row.
        EXPECT_EQ(ctx.s->header->h__sessionid, c.session) << c.header;
        EXPECT_EQ(ctx.s->header->h__compresedResponse, c.compressed) << c.header;
        EXPECT_EQ(ctx.s->header->h__userId, c.user) << c.header;
    }
    Ctx out;
    // The header must exist before its fields are set. compresedResponse stays untouched and is
    // still written, as false.
    soap_header(out.s);
    out.s->header->h__sessionid = 8;
    out.s->header->h__userId = 9;
    std::string xml = (out.BeginWrite(), out.EndWrite());
    EXPECT_NE(xml.find("<SOAP-ENV:Header><h:sessionid xsi:type=\"xsd:unsignedInt\">8</h:sessionid>"
                       "<h:compresedResponse xsi:type=\"xsd:boolean\">false</h:compresedResponse>"
                       "<h:userId xsi:type=\"xsd:unsignedInt\">9</h:userId></SOAP-ENV:Header>"),
              std::string::npos)
        << xml;
}

TEST(SoapFrame, BooleanText)
{
    struct Case
    {
        const char *text;
        int error;
        bool value;
    } cases[] = {{"1", SOAP_OK, true},     {"0", SOAP_OK, false},      {"true", SOAP_OK, true},
                 {"false", SOAP_OK, false}, {"TRUE", SOAP_TYPE, false}, {"yes", SOAP_TYPE, false},
                 {"", SOAP_EMPTY, false}};
    for (const auto &c : cases) {
        Ctx ctx;
        bool value = false;
        int error = soap_s2bool(ctx.s, c.text, &value);
        EXPECT_EQ(error, c.error) << c.text;
        // Matching is case-sensitive, so TRUE is a type error, while empty text has its own code,
        // SOAP_EMPTY.
        if (c.error == SOAP_OK) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(SoapFrame, FaultAccessors)
{
    Ctx none;
    // Asking for the subcode when there is no fault gives null and must not create one.
    EXPECT_EQ(soap_fault_subcode(none.s), nullptr);
    EXPECT_EQ(none.s->fault, nullptr);

    Ctx v12;
    ASSERT_TRUE(v12.BeginRead(Envelope(
        "<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Sender</SOAP-ENV:Value>"
        "<SOAP-ENV:Subcode><SOAP-ENV:Value>ovs:First</SOAP-ENV:Value><SOAP-ENV:Subcode><SOAP-ENV:Value>ovs:Second"
        "</SOAP-ENV:Value></SOAP-ENV:Subcode></SOAP-ENV:Subcode></SOAP-ENV:Code><SOAP-ENV:Reason>"
        "<SOAP-ENV:Text xml:lang=\"en\">Broken</SOAP-ENV:Text></SOAP-ENV:Reason></SOAP-ENV:Fault>")));
    ASSERT_EQ(soap_getfault(v12.s), SOAP_OK);
    ASSERT_NE(soap_fault_subcode(v12.s), nullptr);
    // Of nested subcodes the outer one is returned.
    EXPECT_STREQ(soap_fault_subcode(v12.s), "ovs:First");
    EXPECT_STREQ(soap_fault_string(v12.s), "Broken");

    Ctx v11;
    ASSERT_TRUE(v11.BeginRead(Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode>"
                                       "<faultstring>Old</faultstring><detail><why>x</why></detail></SOAP-ENV:Fault>",
                                       "", true)));
    ASSERT_EQ(soap_getfault(v11.s), SOAP_OK);
    // SOAP 1.1 has no subcodes, so the accessor falls back to faultcode.
    EXPECT_STREQ(soap_fault_subcode(v11.s), "SOAP-ENV:Client");
    EXPECT_STREQ(soap_fault_string(v11.s), "Old");
    EXPECT_NE(std::string(soap_fault_detail(v11.s)).find("<why>x</why>"), std::string::npos);

    Ctx make;
    soap_set_version(make.s, 2);
    // Asking for the detail builds the missing fault, with its Code and Reason parts.
    ASSERT_NE(soap_faultdetail(make.s), nullptr);
    ASSERT_NE(make.s->fault, nullptr);
    EXPECT_NE(make.s->fault->SOAP_ENV__Code, nullptr);
    EXPECT_NE(make.s->fault->SOAP_ENV__Reason, nullptr);
}

TEST(SoapFrame, PutElementByIdentifier)
{
    Ctx c;
    c.BeginWrite();
    int value = 5;
    // The number picks the serializer: 0 writes nothing, and an unknown one such as 99999 leaves
    // an empty element.
    soap_putelement(c.s, &value, "a", 0, SOAP_TYPE_int);
    soap_putelement(c.s, &value, "b", 0, 0);
    soap_putelement(c.s, &value, "c", 0, 99999);
    std::string xml = c.EndWrite();
    EXPECT_NE(xml.find("<a xsi:type=\"xsd:int\">5</a>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("<b"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<c/>"), std::string::npos) << xml;
}

TEST(SoapFrame, EnvelopeDeclaresTheTableInOrder)
{
    Ctx c;
    c.BeginWrite();
    std::string xml = c.EndWrite();
    size_t at = 0;
    for (const char *prefix : {"SOAP-ENV", "SOAP-ENC", "xsi", "xsd", "ovs", "h", "nslx", "mlx", "clx", "ide", "terne"}) {
        // The search resumes behind the last hit, so a prefix declared out of order is not found.
        // The space and the equals sign keep h from matching a longer prefix.
        size_t next = xml.find(std::string(" xmlns:") + prefix + "=", at);
        ASSERT_NE(next, std::string::npos) << prefix;
        at = next + 1;
    }
    EXPECT_NE(xml.find("xmlns:ovs=\"http://tempuri.org/ovs.xsd\" xmlns:h=\"http://tempuri.org/h.xsd\""),
              std::string::npos);
}
