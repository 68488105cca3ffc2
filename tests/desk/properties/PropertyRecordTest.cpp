// The property record: value texts in the "C" locale, comparison, filter keys, aux-data
// values both ways, choices, and records read from a small EI schema.
#include "ScopedGroupingLocale.h"
#include "TernProperty.h"
#include "content/EISchema.h"
#include "soapH.h"

#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <cmath>
#include <cstring>
#include <set>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

namespace propertyrecordtest {

using Type = TernProperty::Type;

// Label, key and flags are fixed here, so two records from these helpers can differ only in type
// and value.
TernProperty Int(int32_t type, int32_t value) { return TernProperty(type, L"L", "k", true, value, true, false); }
// The double parameter makes an integer literal a decimal value too, so Dec(0) and Dec(1) need no
// cast.
TernProperty Dec(double value) { return TernProperty(Type::kDecimal, L"L", "k", true, value, true, false); }

TEST(PropertyRecord, ValueTextsAreWrittenInTheCLocale)
{
    terntest::ScopedGroupingLocale grouping; // a process locale with digit grouping must not show
    struct Case {
        TernProperty record;
        std::wstring text;
    };
    // Decimals get six places and no exponent, even at 1e20. Colours are plain decimal numbers:
    // 0xFF0000 is 255 * 65536 = 16711680, and adding 128 * 256 = 32768 for the next byte gives
    // 16744448. A choice gives its number, not its text, and booleans give 1 or 0. The UTF-8 type
    // gives an empty text although it holds a value.
    const Case cases[] = {
        {Dec(2.5), L"2.500000"},
        {Dec(0), L"0.000000"},
        {Dec(1e20), L"100000000000000000000.000000"},
        {Int(Type::kColour, 0xFF0000), L"16711680"},
        {Int(Type::kColour, (255 << 16) | (128 << 8)), L"16744448"},
        {Int(Type::kInteger, -1234567), L"-1234567"},
        {Int(Type::kChoice, 7), L"7"},
        {TernProperty(Type::kBoolean, L"L", "k", true, true, true, false), L"1"},
        {TernProperty(Type::kBoolean, L"L", "k", true, false, true, false), L"0"},
        {TernProperty(Type::kDate, L"L", "k", true, "2026-12-14", true, false), L"2026-12-14"},
        {TernProperty(Type::kText, L"L", "k", true, L"caf\u00e9", true, false), L"caf\u00e9"},
        {TernProperty(Type::kChoices, L"L", "k", true, L"1,3", true, false), L"1,3"},
        {TernProperty(Type::kUtf8Text, L"L", "k", true, "text", true, false), L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.record.GetValueText(), c.text) << c.record.GetType();

    // The second value has its own setter and getter, but its text follows the record's type in
    // the same way: an integer stays plain, a decimal gets six places.
    TernProperty range = Int(Type::kInteger, 1);
    range.SetSecondIntValue(9);
    EXPECT_EQ(range.GetSecondValueText(), L"9");
    TernProperty decimals = Dec(1);
    decimals.SetSecondDoubleValue(-0.25);
    EXPECT_EQ(decimals.GetSecondValueText(), L"-0.250000");
}

TEST(PropertyRecord, DiffersByLabelTypeAndValue)
{
    // The cases below change one thing at a time against this record, so each result can be put
    // down to a single part.
    const TernProperty base = Int(Type::kInteger, 5);
    EXPECT_FALSE(base.Differs(TernProperty(base)));
    EXPECT_TRUE(base.Differs(TernProperty(Type::kInteger, L"Other", "k", true, 5, true, false)));
    EXPECT_TRUE(base.Differs(Int(Type::kChoice, 5)));
    EXPECT_TRUE(base.Differs(Int(Type::kInteger, 6)));
    // The key, flags and the values of other types do not count.
    EXPECT_FALSE(base.Differs(TernProperty(Type::kInteger, L"L", "other", false, 5, false, true)));

    // NaN is unequal to itself, so a NaN record differs even from its own copy. A comparison by
    // bytes would break this.
    const TernProperty nan = Dec(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(nan.Differs(TernProperty(nan)));
    EXPECT_TRUE(Dec(1).Differs(nan));
    EXPECT_FALSE(Dec(1.5).Differs(Dec(1.5)));

    // The UTF-8 type has no equality either: a copy with the same text still counts as different.
    // It also has no value object, so callers of CreateAuxDataValue must expect null.
    const TernProperty utf8(Type::kUtf8Text, L"L", "k", true, "same", true, false);
    EXPECT_TRUE(utf8.Differs(TernProperty(utf8)));
    EXPECT_EQ(utf8.CreateAuxDataValue(), nullptr);
}

TEST(PropertyRecord, FilterKeyOfAnAuxFieldCarriesItsId)
{
    // The leading 12 is the aux-data id. It is joined to the key with an underscore, which keeps
    // aux fields apart when they share the key "ei.AUXDATA". A record built without an id uses its
    // key alone.
    EXPECT_EQ(TernProperty(12, Type::kText, L"Section", "ei.AUXDATA", 0, true, nullptr, true, false).GetFilterKey(),
              "ei.AUXDATA_12");
    EXPECT_EQ(Int(Type::kInteger, 1).GetFilterKey(), "k");
}

TEST(PropertyRecord, AuxDataValuesBothWays)
{
    // The value object's class per type code, and the constructor reading it back.
    struct Case {
        int32_t type;
        // A type_info object lives until the program ends, so a reference to it can be kept in the
        // table.
        const std::type_info& cls;
    };
    // Several type codes share a class: 1, 6 and 10 travel as strings, 2, 7 and 8 as ints. Code 9
    // is left out because it yields no object, which is checked at the end of the test.
    const Case cases[] = {{1, typeid(xsd__string_)},  {6, typeid(xsd__string_)},  {10, typeid(xsd__string_)},
                          {2, typeid(xsd__int_)},     {7, typeid(xsd__int_)},     {8, typeid(xsd__int_)},
                          {3, typeid(xsd__double_)},  {4, typeid(xsd__date_)},    {5, typeid(xsd__boolean_)}};
    for (const Case& c : cases) {
        // The null value makes the record start empty. All five setters are then called whatever
        // the type, so the result shows which field the type code selects: code 7 must give 42,
        // code 5 must give true.
        TernProperty record(3, c.type, L"L", "k", 0, true, nullptr, true, false);
        record.SetTextValue(L"text");
        record.SetDateValue("2026-01-31");
        record.SetIntValue(42);
        record.SetDoubleValue(0.5);
        record.SetBoolValue(true);
        const std::unique_ptr<xsd__anyType> value = record.CreateAuxDataValue();
        // This has to be a fatal check, because typeid on a dereferenced null pointer throws.
        ASSERT_NE(value, nullptr) << c.type;
        EXPECT_EQ(typeid(*value), c.cls) << c.type;
        // The test keeps ownership and the constructor only gets a raw pointer. The value is
        // declared first, so it outlives this record.
        const TernProperty back(3, c.type, L"L", "k", 0, true, value.get(), true, false);
        // Comparing the texts lets one check serve every type in the table, whichever field holds
        // the value.
        EXPECT_EQ(back.GetValueText(), record.GetValueText()) << c.type;
        EXPECT_TRUE(back.IsAuxData());
        EXPECT_EQ(back.GetAuxDataId(), 3);
    }
    // A value of another class leaves the record empty.
    const xsd__int_ number(7);
    EXPECT_EQ(TernProperty(1, Type::kText, L"L", "k", 0, true, &number, true, false).GetTextValue(), L"");
    const xsd__string_ text(L"7");
    // The string "7" is not parsed into a number: the class of the object must fit the type, or
    // the field keeps its default of 0.
    EXPECT_EQ(TernProperty(1, Type::kInteger, L"L", "k", 0, true, &text, true, false).GetIntValue(), 0);
    EXPECT_EQ(TernProperty(1, 9, L"L", "k", 0, true, &text, true, false).CreateAuxDataValue(), nullptr);
}

TEST(PropertyRecord, OwnChoicesTakeTheFirstExactMatch)
{
    // Choices 2 and 3 have the same text, so the result shows that list order decides, and choice
    // 1 differs only in case.
    TernProperty choice({{1, L"final"}, {2, L"Final"}, {3, L"Final"}}, Type::kChoice, L"L", "k", true, 0, true, false);
    choice.SelectChoiceByText(L"Final");
    EXPECT_EQ(choice.GetIntValue(), 2);
    EXPECT_EQ(choice.GetChoiceText(), L"Final");
    choice.SelectChoiceByText(L"FINAL"); // no case folding: unchanged
    EXPECT_EQ(choice.GetIntValue(), 2);
    // A number without a choice is accepted and kept, but has no text. Once choice 9 is added the
    // text appears without setting the value again, so it is looked up on each call.
    choice.SetIntValue(9);
    EXPECT_EQ(choice.GetChoiceText(), L"");
    choice.AddChoice(9, L"Nine");
    EXPECT_EQ(choice.GetChoiceText(), L"Nine");
}

// ------------------------------------------------------------------ schema records

const char* const kSchema = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="PHOTO">
    <xs:complexType>
      <xs:attribute name="nodeid" type="xs:int" default="4"/>
      <xs:attribute name="width" type="xs:short" default="120"/>
      <xs:attribute name="count" type="xs:int" default="3"/>
      <xs:attribute name="bytes" type="xs:long"/>
      <xs:attribute name="ratio" type="xs:double" default="1.5"/>
      <xs:attribute name="fit">
        <xs:simpleType>
          <xs:restriction base="xs:string">
            <xs:enumeration value="a"/><xs:enumeration value="b"/><xs:enumeration value="c"/>
          </xs:restriction>
        </xs:simpleType>
      </xs:attribute>
      <xs:attribute name="mode" default="b">
        <xs:simpleType>
          <xs:restriction base="xs:string">
            <xs:enumeration value="a"/><xs:enumeration value="b"/><xs:enumeration value="c"/>
          </xs:restriction>
        </xs:simpleType>
      </xs:attribute>
      <xs:attribute name="shown" type="xs:boolean" default="1"/>
      <xs:attribute name="hidden" type="xs:boolean" default="false"/>
      <xs:attribute name="caption" type="xs:string" default="Photo"/>
      <xs:attribute name="taken" type="xs:date" default="2026-12-14"/>
      <xs:attribute name="stamp" type="xs:dateTime"/>
      <xs:attribute name="link" type="xs:anyURI"/>
    </xs:complexType>
  </xs:element>
  <xs:element name="CAPTION" type="xs:string"/>
</xs:schema>
)";

class SchemaRecords : public ::testing::Test {
protected:
    // Xerces must be initialised before the first parse. This runs once, ahead of the SetUp of the
    // first test.
    static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
    void SetUp() override
    {
        // The length is passed in bytes without the closing null. A fatal failure here keeps the
        // test body from running on a schema that did not load.
        ASSERT_TRUE(schema.Load(reinterpret_cast<const uint8_t*>(kSchema), std::char_traits<char>::length(kSchema)));
    }
    std::vector<TernProperty> Build(const std::wstring& element, const std::set<std::wstring>& skip = {})
    {
        std::vector<TernProperty> out;
        TernProperty::BuildFromSchema(schema, element, out, skip);
        return out;
    }
    EISchema schema;
};

TEST_F(SchemaRecords, AttributesBecomeRecordsByTheirDatatype)
{
    const std::vector<TernProperty> records = Build(L"PHOTO", {L"nodeid"});
    struct Expected {
        const char* key;
        int32_t type;
        std::wstring value;
    };
    // The order is that of the declarations in the schema. A short becomes a decimal, while int
    // and long become integers. Enumerations become choices numbered from 1, so the default "b"
    // gives 2 and a missing default gives 0, which matches no choice. Both spellings of a boolean,
    // "1" and "false", are understood.
    const Expected expected[] = {
        {"width", Type::kDecimal, L"120.000000"}, {"count", Type::kInteger, L"3"}, {"bytes", Type::kInteger, L"0"},
        {"ratio", Type::kDecimal, L"1.500000"},   {"fit", Type::kChoice, L"0"},    {"mode", Type::kChoice, L"2"},
        {"shown", Type::kBoolean, L"1"},          {"hidden", Type::kBoolean, L"0"}, {"caption", Type::kText, L"Photo"},
        {"taken", Type::kDate, L"2026-12-14"},
    };
    // The loop indexes both lists with the same counter, so a difference in size must end the test
    // here.
    ASSERT_EQ(records.size(), std::size(expected)); // dateTime and anyURI give none, nodeid is skipped
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].GetKey(), expected[i].key);
        EXPECT_EQ(records[i].GetType(), expected[i].type) << expected[i].key;
        EXPECT_EQ(records[i].GetValueText(), expected[i].value) << expected[i].key;
        EXPECT_TRUE(records[i].IsEditable());
        // The label is the attribute name itself. Widening it character by character works because
        // these names are plain ASCII.
        EXPECT_EQ(records[i].GetLabel(), std::wstring(expected[i].key, expected[i].key + strlen(expected[i].key)));
    }
    const std::vector<TernPropertyChoice> abc{{1, L"a"}, {2, L"b"}, {3, L"c"}};
    // Index 5 is "mode", the choice with a default, so its text can be checked as well.
    EXPECT_EQ(records[5].GetChoices(), abc);
    EXPECT_EQ(records[5].GetChoiceText(), L"b");
}

TEST_F(SchemaRecords, UnknownOrSimpleElementsGiveNothing)
{
    EXPECT_TRUE(Build(L"NOPE").empty());
    EXPECT_TRUE(Build(L"CAPTION").empty());
    // PHOTO declares 13 attributes; without the dateTime and the anyURI 11 remain.
    EXPECT_EQ(Build(L"PHOTO").size(), 11u); // nodeid kept without a skip set
}

} // namespace propertyrecordtest
