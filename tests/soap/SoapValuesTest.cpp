/*
 * Checks how the SOAP value classes are read, written and cloned, using whole envelopes held in
 * strings. Reading goes through one helper that asks for the base type, so xsi:type alone picks
 * the class, and the tests then query the result through virtual calls. Writing goes the other
 * way: a value held by base pointer must still name its own type in the XML. Each table case gets
 * a context of its own, which has to outlive the values read through it.
 */
#include "SoapTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

using namespace soaptest;

namespace {

// Reads one "item" element as an xsd:anyType pointer, the way arrays read their slots.
xsd__anyType *ReadItem(Ctx &c, const std::string &item)
{
    // A null result means either that the envelope did not open or that the item was rejected;
    // c.s->error tells which error it was.
    if (!c.BeginRead(Envelope(item)))
        return nullptr;
    xsd__anyType *value = nullptr;
    // "xsd:anyType" is only the declared type: an xsi:type on the element overrides it, and
    // without one the result is a plain xsd__anyType.
    if (!soap_in_PointerToxsd__anyType(c.s, "item", &value, "xsd:anyType"))
        return nullptr;
    // The context owns the object, so callers must neither delete it nor keep it longer than `c`.
    return value;
}

std::string WriteItem(Ctx &c, const xsd__anyType &value, const char *type = "xsd:anyType")
{
    c.BeginWrite();
    // Serializing comes before output because gSOAP marks shared pointers in this pass; the -1
    // below means that no id has been assigned to the element.
    value.soap_serialize(c.s);
    value.soap_out(c.s, "item", -1, type);
    return c.EndWrite();
}

} // namespace

TEST(SoapValues, DispatchByXsiType)
{
    struct Case
    {
        std::string item;
        // The class expected after dispatch. Types without a class here, such as xsd:long or
        // nslx:Unknown, fall back to xsd__anyType and lose their text: "5" gives L"".
        long type;
        std::wstring text;
    } cases[] = {
        {"<item xsi:type=\"xsd:int\">42</item>", SOAP_TYPE_xsd__int_, L"42"},
        {"<item xsi:type=\"xsd:int\"> -7 </item>", SOAP_TYPE_xsd__int_, L"-7"},
        {"<item xmlns:s=\"http://www.w3.org/2001/XMLSchema\" xsi:type=\"s:int\">5</item>", SOAP_TYPE_xsd__int_, L"5"},
        {"<item xsi:type=\"xsd:boolean\">1</item>", SOAP_TYPE_xsd__boolean_, L"1"},
        {"<item xsi:type=\"xsd:boolean\">false</item>", SOAP_TYPE_xsd__boolean_, L"0"},
        {"<item xsi:type=\"xsd:double\">1234.5</item>", SOAP_TYPE_xsd__double_, L"1234.500000"},
        {"<item xsi:type=\"xsd:double\">1e20</item>", SOAP_TYPE_xsd__double_, L"100000000000000000000.000000"},
        {"<item xsi:type=\"xsd:float\">0.1</item>", SOAP_TYPE_xsd__float_, L"0.100000"},
        {"<item xsi:type=\"xsd:string\">caf\xc3\xa9 &amp; \xe2\x82\xac</item>", SOAP_TYPE_xsd__string_, L"caf\u00e9 & \u20ac"},
        {"<item xsi:type=\"xsd:cstring\">abc</item>", SOAP_TYPE_xsd__cstring_, L"abc"},
        {"<item xsi:type=\"xsd:dateTime\">  2024-01-02T03:04:05Z  </item>", SOAP_TYPE_xsd__dateTime_,
         L"2024-01-02T03:04:05Z"},
        {"<item xsi:type=\"xsd:date\">tomorrow</item>", SOAP_TYPE_xsd__date_, L"tomorrow"},
        {"<item xsi:type=\"xsd:time\">10:00:00</item>", SOAP_TYPE_xsd__time_, L"10:00:00"},
        {"<item xsi:type=\"xsd:base64Binary\">AQID</item>", SOAP_TYPE_xsd__base64Binary_, L""},
        {"<item xsi:type=\"ovs:empty\"/>", SOAP_TYPE_ovs__empty, L""},
        {"<item xsi:type=\"ovs:array\"><item xsi:type=\"xsd:int\">1</item></item>", SOAP_TYPE_ovs__array, L""},
        {"<item xsi:type=\"xsd:long\">5</item>", SOAP_TYPE_xsd__anyType, L""},
        {"<item xsi:type=\"xsd:decimal\">5.5</item>", SOAP_TYPE_xsd__anyType, L""},
        {"<item>5</item>", SOAP_TYPE_xsd__anyType, L""},
        {"<item xsi:type=\"xsd:anySimpleType\"/>", SOAP_TYPE_xsd__anySimpleType, L""},
        {"<item xsi:type=\"nslx:Unknown\"><x>1</x></item>", SOAP_TYPE_xsd__anyType, L""},
    };
    for (const auto &c : cases) {
        Ctx ctx;
        xsd__anyType *value = ReadItem(ctx, c.item);
        ASSERT_NE(value, nullptr) << c.item;
        EXPECT_EQ(value->soap_type(), c.type) << c.item;
        EXPECT_EQ(value->ToString(), c.text) << c.item;
        // Having no text is not being empty: the plain anyType and the base64 value also give L"",
        // yet only ovs__empty may answer true.
        EXPECT_EQ(value->IsEmpty(), c.type == SOAP_TYPE_ovs__empty) << c.item;
        EXPECT_EQ(value->soap, ctx.s);
    }
}

TEST(SoapValues, BadValuesFailTheRead)
{
    struct Case
    {
        std::string item;
        int error;
    } cases[] = {
        {"<item xsi:type=\"xsd:int\">abc</item>", SOAP_TYPE},
        {"<item xsi:type=\"xsd:boolean\">TRUE</item>", SOAP_TYPE},
        {"<item xsi:type=\"xsd:boolean\">yes</item>", SOAP_TYPE},
        {"<item xsi:type=\"xsd:boolean\"></item>", SOAP_EMPTY},
    };
    for (const auto &c : cases) {
        Ctx ctx;
        EXPECT_EQ(ReadItem(ctx, c.item), nullptr) << c.item;
        // The code shows that the value itself was refused: a wrong word gives SOAP_TYPE, a
        // boolean without content SOAP_EMPTY.
        EXPECT_EQ(ctx.s->error, c.error) << c.item;
    }
}

TEST(SoapValues, WritesOwnTypeWhateverTheCallerSays)
{
    struct Case
    {
        std::unique_ptr<xsd__anyType> value;
        std::string expected;
    };
    Case cases[] = {
        {std::make_unique<xsd__int_>(42), "<item xsi:type=\"xsd:int\">42</item>"},
        {std::make_unique<xsd__boolean_>(true), "<item xsi:type=\"xsd:boolean\">true</item>"},
        {std::make_unique<xsd__string_>(L"a<b"), "<item xsi:type=\"xsd:string\">a&lt;b</item>"},
        {std::make_unique<xsd__anyType>(), "<item xsi:type=\"xsd:anyType\"></item>"},
    };
    for (auto &c : cases) {
        Ctx ctx;
        std::string xml = WriteItem(ctx, *c.value, "xsd:anyType");
        // The match covers the whole element, so an extra attribute such as an id would fail it
        // too.
        EXPECT_NE(xml.find(c.expected), std::string::npos) << xml;
        EXPECT_TRUE(WellFormed(xml));
    }
}

TEST(SoapValues, CloneCopiesTheValue)
{
    xsd__anySimpleType simple;
    // A clone of anySimpleType comes back as the base xsd__anyType. With a null context the caller
    // owns the clone, hence the unique_ptr.
    std::unique_ptr<xsd__anyType> plain(simple.Clone(nullptr));
    EXPECT_EQ(plain->soap_type(), SOAP_TYPE_xsd__anyType);

    auto *bytes = new xsd__base64Binary_();
    const unsigned char data[] = {1, 2, 3};
    bytes->SetBytes(data, 3);
    std::unique_ptr<xsd__anyType> copy(bytes->Clone(nullptr));
    // The source goes first, so the bytes checked below must be the clone's own and not a shared
    // buffer.
    delete bytes;
    auto *b = static_cast<xsd__base64Binary_ *>(copy.get());
    ASSERT_EQ(b->__item.__size, 3);
    EXPECT_EQ(b->__item.__ptr[2], 3);

    Ctx ctx;
    xsd__string_ text(L"x\u00e9");
    // Given a context, the clone belongs to it and is not deleted here.
    xsd__anyType *managed = text.Clone(ctx.s);
    EXPECT_EQ(managed->soap, ctx.s);
    EXPECT_EQ(managed->ToString(), L"x\u00e9");

    xsd__cstring_ latin("caf\xe9");
    EXPECT_EQ(latin.ToString(), L"caf\u00e9"); // not UTF-8: taken as ISO-8859-1
    xsd__string_ version;
    version.SetFromUtf8("5.10.77 \xc3\xa9");
    EXPECT_EQ(version.__item, L"5.10.77 \u00e9");
}
