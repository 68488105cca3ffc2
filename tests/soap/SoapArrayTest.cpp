#include "OvFile.h"
#include "SoapTestUtil.h"
#include "TempHome.h"
#include "TernSoapTree.h"
#include "soapLxSSvrProxy.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

using namespace soaptest;

namespace {

std::string WriteArray(Ctx &c, const ovs__array &array)
{
    c.BeginWrite();
    array.soap_out(c.s, "mParams", -1, nullptr);
    return c.EndWrite();
}

ovs__array *ReadArray(Ctx &c, const std::string &element)
{
    if (!c.BeginRead(Envelope(element)))
        return nullptr;
    return soap_in_ovs__array(c.s, "mParams", nullptr, nullptr);
}

} // namespace

TEST(SoapArray, TypedSettersAndGetters)
{
    ovs__array a;
    a.Resize(3);
    a.SetIntAt(1, 5);
    EXPECT_EQ(a.GetAt(0), nullptr);
    EXPECT_EQ(a.GetIntAt(1), 5);
    EXPECT_EQ(a.GetIntAt(0), 0);
    EXPECT_EQ(a.GetIntAt(3), 0);
    EXPECT_EQ(a.GetStringAt(1), L"");
    xsd__anyType *before = a.GetAt(1);
    a.SetIntAt(1, 7);
    EXPECT_EQ(a.GetAt(1), before); // replaced in place
    a.SetStringAt(1, L"text");
    EXPECT_EQ(a.GetStringAt(1), L"text");
    EXPECT_EQ(a.GetIntAt(1), 0);

    a.SetBoolAt(0, true);
    a.SetDoubleAt(2, 2.5);
    EXPECT_TRUE(a.GetBoolAt(0));
    EXPECT_EQ(a.GetDoubleAt(2), 2.5);
    a.SetCStringAt(0, "c");
    a.SetDateAt(2, "2024-01-01");
    EXPECT_EQ(a.GetCStringAt(0), "c");
    EXPECT_EQ(a.GetDateAt(2), "2024-01-01");
    EXPECT_EQ(a.GetDateTimeAt(2), "");

    const unsigned char bytes[] = {9, 8, 7};
    a.SetBinaryAt(0, bytes, 3);
    int count = -1;
    ASSERT_NE(a.GetBinaryAt(0, count), nullptr);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(a.GetBinaryAt(5, count), nullptr);
    EXPECT_EQ(count, 0);

    // Giving a slot the value it already holds keeps it intact.
    xsd__anyType *held = a.GetAt(2);
    a.SetAt(2, held);
    EXPECT_EQ(a.GetDateAt(2), "2024-01-01");
    ovs__array *nested = a.GetOrCreateArrayAt(1);
    a.SetArrayAt(1, nested);
    EXPECT_EQ(a.GetArrayAt(1), nested);
    a.AppendIntToArrayAt(1, 4);
    a.AppendIntToArrayAt(1, 6);
    EXPECT_EQ(a.GetArrayAt(1)->GetIntAt(1), 6);
    // Beyond the size: setters leave the array alone, creators refuse.
    a.SetAt(7, held);
    a.SetIntAt(3, 1);
    a.SetArrayAt(3, nested);
    EXPECT_EQ(a.__size, 3);
    EXPECT_THROW(a.GetOrCreateArrayAt(3), std::out_of_range);
    EXPECT_THROW(a.AppendIntToArrayAt(9, 1), std::out_of_range);
}

TEST(SoapArray, ResizeAppendFillAndClone)
{
    ovs__array a;
    a.Resize(3);
    for (int i = 0; i < 3; ++i)
        a.SetIntAt(i, i + 1);
    a.Resize(1);
    EXPECT_EQ(a.GetIntAt(0), 1);
    a.Resize(2);
    EXPECT_EQ(a.GetAt(1), nullptr);

    auto value = std::make_unique<xsd__string_>(L"kept");
    a.Append(value.get());
    value.reset();
    EXPECT_EQ(a.GetStringAt(2), L"kept");

    a.GetOrCreateArrayAt(1)->Resize(2);
    a.GetArrayAt(1)->SetIntAt(0, 11);
    std::unique_ptr<ovs__array> copy(static_cast<ovs__array *>(a.Clone(nullptr)));
    ASSERT_NE(copy->GetArrayAt(1), a.GetArrayAt(1));
    EXPECT_EQ(copy->GetArrayAt(1)->GetIntAt(0), 11);
    EXPECT_EQ(copy->GetArrayAt(1)->GetAt(1), nullptr);

    Ctx c;
    ovs__array sparse;
    sparse.Resize(3);
    sparse.SetIntAt(1, 5);
    std::string without = WriteArray(c, sparse);
    EXPECT_EQ(without.find("ovs:empty"), std::string::npos);
    sparse.FillEmpty();
    std::string with = WriteArray(c, sparse);
    EXPECT_NE(with.find("<mParams xsi:type=\"ovs:array\"><item xsi:type=\"ovs:empty\"></item><item xsi:type=\"xsd:int\">5"
                        "</item><item xsi:type=\"ovs:empty\"></item></mParams>"),
              std::string::npos)
        << with;

    // A managed array writes the same: each placeholder its own value, none shared
    // (no id or ref), and replacing one leaves the others in place.
    ovs__array *managed = soap_new_ovs__array(c.s, -1);
    managed->Resize(3);
    managed->SetIntAt(1, 5);
    managed->FillEmpty();
    ASSERT_NE(managed->GetAt(0), managed->GetAt(2));
    EXPECT_NE(WriteArray(c, *managed).find(with.substr(with.find("<mParams"), with.find("</mParams>") - with.find("<mParams"))),
              std::string::npos);
    managed->SetIntAt(0, 7);
    std::string replaced = WriteArray(c, *managed);
    EXPECT_NE(replaced.find("<item xsi:type=\"xsd:int\">7</item><item xsi:type=\"xsd:int\">5</item><item "
                            "xsi:type=\"ovs:empty\"></item></mParams>"),
              std::string::npos)
        << replaced;
    managed->Resize(2);
    managed->FillEmpty();
    managed->SetIntAt(0, 8);
    std::string refilled = WriteArray(c, *managed);
    EXPECT_NE(refilled.find("<mParams xsi:type=\"ovs:array\"><item xsi:type=\"xsd:int\">8</item><item "
                            "xsi:type=\"xsd:int\">5</item></mParams>"),
              std::string::npos)
        << refilled;
    managed->Resize(4);
    managed->FillEmpty();
    EXPECT_TRUE(managed->GetAt(2)->IsEmpty());
    EXPECT_TRUE(managed->GetAt(3)->IsEmpty());
    EXPECT_EQ(managed->GetAt(2)->soap, c.s);
}

TEST(SoapArray, ReadingItems)
{
    struct Case
    {
        std::string element;
        int size;
        bool nullSecond;
        int last; // the int in the last slot
    } cases[] = {
        {"<mParams xsi:type=\"ovs:array\"/>", 0, false, 0},
        {"<mParams><item xsi:type=\"xsd:int\">1</item><item xsi:nil=\"true\"/><item xsi:type=\"xsd:int\">3</item>"
         "</mParams>",
         3, true, 3},
        {"<mParams><item xsi:type=\"xsd:int\">1</item><item xsi:type=\"ovs:empty\">junk</item></mParams>", 2, false, 0},
        // Children of another name are skipped, with whatever they hold, and take no slot.
        {"<mParams><note>x</note><item xsi:type=\"xsd:int\">1</item><other><item xsi:type=\"xsd:int\">9</item>"
         "</other><item xsi:nil=\"true\"/><items/><item xsi:type=\"xsd:int\">3</item><tail/></mParams>",
         3, true, 3},
        {"<mParams xsi:type=\"ovs:array\"><other xsi:type=\"xsd:int\">1</other></mParams>", 0, false, 0},
    };
    for (const auto &c : cases) {
        Ctx ctx;
        ovs__array *a = ReadArray(ctx, c.element);
        ASSERT_NE(a, nullptr) << c.element;
        EXPECT_EQ(a->__size, c.size) << c.element;
        if (c.size == 0) {
            EXPECT_EQ(a->__ptr, nullptr);
        }
        if (c.size > 1) {
            EXPECT_EQ(a->GetIntAt(0), 1) << c.element;
            EXPECT_EQ(a->GetAt(1) == nullptr, c.nullSecond) << c.element;
            EXPECT_EQ(a->GetIntAt(static_cast<size_t>(c.size - 1)), c.last) << c.element;
        }
        // Shrinking a managed array gives values back to its context only.
        a->Resize(1);
        EXPECT_EQ(a->__size, 1);
    }
    // Values given to a managed array live in its context, so its clean-up takes them.
    Ctx managed;
    ovs__array *m = ReadArray(managed, "<mParams><item xsi:type=\"xsd:int\">1</item></mParams>");
    ASSERT_NE(m, nullptr);
    xsd__int_ given(8);
    m->SetAt(0, &given);
    EXPECT_EQ(m->GetAt(0)->soap, managed.s);
    m->Append(&given);
    m->SetIntAt(1, 9);
    EXPECT_EQ(m->GetAt(1)->soap, managed.s);
    EXPECT_EQ(given.__item, 8);

    Ctx bad;
    EXPECT_EQ(ReadArray(bad, "<mParams><item xsi:type=\"xsd:int\">x</item></mParams>"), nullptr);
}

TEST(SoapArray, ReferencesIntoNestedArrays)
{
    // A slot of a nested array may refer to an element read later (its address is
    // kept until then, while the slots still grow and move) or earlier; both resolve
    // to that element, in both encodings.
    struct Encoding
    {
        bool soap11;
        std::string id, ref; // attribute forms of the defining and the referring element
    } encodings[] = {{false, "SOAP-ENC:id=\"s\"", "SOAP-ENC:ref=\"s\""}, {true, "id=\"s\"", "href=\"#s\""}};
    for (const auto &e : encodings) {
        std::string ints;
        for (int i = 1; i <= 20; ++i)
            ints += "<item xsi:type=\"xsd:int\">" + std::to_string(i) + "</item>";
        std::string element = "<mParams><item xsi:type=\"ovs:array\"><item " + e.ref + "/>" + ints + "<item " + e.ref +
                              "/></item><item " + e.id + " xsi:type=\"xsd:string\">shared</item>"
                              "<item xsi:type=\"ovs:array\"><item " + e.ref + "/>" + ints + "</item></mParams>";
        Ctx c;
        ASSERT_TRUE(c.BeginRead(Envelope(element, "", e.soap11))) << e.soap11;
        ovs__array *a = soap_in_ovs__array(c.s, "mParams", nullptr, nullptr);
        ASSERT_NE(a, nullptr) << e.soap11;
        ASSERT_TRUE(c.EndRead()) << e.soap11;
        ASSERT_EQ(a->__size, 3);
        ovs__array *forward = a->GetArrayAt(0), *backward = a->GetArrayAt(2);
        ASSERT_NE(forward, nullptr);
        ASSERT_NE(backward, nullptr);
        ASSERT_EQ(forward->__size, 22);
        ASSERT_EQ(backward->__size, 21);
        EXPECT_EQ(forward->GetAt(0), a->GetAt(1)) << e.soap11;
        EXPECT_EQ(forward->GetAt(21), a->GetAt(1)) << e.soap11;
        EXPECT_EQ(backward->GetAt(0), a->GetAt(1)) << e.soap11;
        EXPECT_EQ(forward->GetStringAt(0), L"shared");
        for (int i = 1; i <= 20; ++i) {
            EXPECT_EQ(forward->GetIntAt(static_cast<size_t>(i)), i);
            EXPECT_EQ(backward->GetIntAt(static_cast<size_t>(i)), i);
        }
    }
}

TEST(SoapArray, AttachedFiles)
{
    terntest::TempHome home;
    auto path = home.Path() / "report.pdf";
    {
        std::ofstream out(path.string(), std::ios::binary);
        out << std::string(1234, 'x');
    }
    ovs__array a;
    a.Resize(2);
    a.SetAttachedFileAt(0, new OvFile(path.wstring(), std::ios::in | std::ios::binary, false), "Document", L"");
    ovs__attachedDataFile *file = a.GetAttachedFileAt(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(a.GetAttachedFileNameAt(0), L"report.pdf");
    ASSERT_NE(file->file, nullptr);
    EXPECT_EQ(file->file->__size, 1234);
    EXPECT_STREQ(file->file->type, "Document");
    const char expected[] = {0, 0, 0, 15, 'r', 'e', 'p', 'o', 'r', 't', '.', 'p', 'd', 'f', ':', '1', '2', '3', '4', 0};
    EXPECT_EQ(std::string(file->file->options, sizeof expected), std::string(expected, sizeof expected));

    // A copy does not take the stream handle: only the original releases it.
    std::unique_ptr<xsd__anyType> copy(file->Clone(nullptr));
    auto *copied = static_cast<ovs__attachedDataFile *>(copy.get());
    EXPECT_EQ(copied->mName, L"report.pdf");
    EXPECT_EQ(copied->file->__ptr, nullptr);
    EXPECT_EQ(std::string(copied->file->options + 4), "report.pdf:1234");
    ovs__array holder;
    holder.Append(copied);
    Ctx c;
    std::string xml = WriteArray(c, holder); // a copy without a stream is written inline, empty
    EXPECT_TRUE(WellFormed(xml));
    EXPECT_NE(xml.find("<mName xsi:type=\"xsd:string\">report.pdf</mName>"), std::string::npos) << xml;
    delete reinterpret_cast<OvFile *>(file->file->__ptr); // what the send callbacks do

    // 2 GiB and more cannot be described by the 32-bit size: refused.
    auto big = home.Path() / "big.bin";
    { std::ofstream touch(big.string()); }
    boost::filesystem::resize_file(big, 2147483648ull);
    EXPECT_THROW(a.SetAttachedFileAt(1, new OvFile(big.wstring(), std::ios::in | std::ios::binary, false), "X", L"b"),
                 std::length_error);
    EXPECT_EQ(a.GetAt(1), nullptr);
}

namespace {

// DIME callbacks that stream an attached OvFile, as the server proxy's do.
void *AttachedReadOpen(struct soap *, void *handle, const char *, const char *, const char *)
{
    return static_cast<OvFile *>(handle)->Open() ? handle : nullptr;
}
size_t AttachedRead(struct soap *, void *handle, char *buffer, size_t length)
{
    return static_cast<OvFile *>(handle)->Read(buffer, length);
}
void AttachedReadClose(struct soap *, void *handle) { delete static_cast<OvFile *>(handle); }

// A request whose params hold plain values, nested arrays and (with `files`) two
// attached files, written as the proxy writes a request (serialised, counted, then
// sent) into a string. With `asTree`, TernSoapWriteAsTree chose the mode; else the
// runtime's full pointer analysis, or without files its tree mode with its marks.
std::string WriteWithAttachment(const boost::filesystem::path &file, bool asTree, bool files = true)
{
    ovs__array params;
    params.Resize(4);
    params.SetIntAt(0, 112);
    params.SetStringAt(1, L"na\u00efve <text>");
    ovs__array *rows = params.GetOrCreateArrayAt(2);
    rows->Resize(50);
    const unsigned char bytes[] = {1, 2, 3};
    for (int i = 0; i < 50; ++i) {
        ovs__array *row = rows->GetOrCreateArrayAt(static_cast<size_t>(i));
        row->Resize(12);
        row->SetIntAt(0, i);
        row->SetStringAt(1, L"row " + std::to_wstring(i));
        row->SetDoubleAt(2, i / 4.0);
        row->SetBoolAt(3, i % 2 == 0);
        row->SetFloatAt(4, 1.5f);
        row->SetCStringAt(5, "c" + std::to_string(i));
        row->SetDateAt(6, "2024-01-02T03:04:05");
        row->SetBinaryAt(7, bytes, 3);
        row->GetOrCreateArrayAt(8); // empty
        if (i == 30 && files) // one more file, among the rows
            row->SetAttachedFileAt(9, new OvFile(file.wstring(), std::ios::in | std::ios::binary, false), "Image",
                                   L"photo.jpg");
        row->FillEmpty(); // slot 10 and 11 (and 9) an empty value
    }
    if (files)
        params.SetAttachedFileAt(3, new OvFile(file.wstring(), std::ios::in | std::ios::binary, false), "Document",
                                 L"");
    else
        params.SetStringAt(3, L"no file");

    Ctx c;
    struct soap *s = c.s;
    s->fdimereadopen = AttachedReadOpen;
    s->fdimeread = AttachedRead;
    s->fdimereadclose = AttachedReadClose;
    if (asTree)
        TernSoapWriteAsTree(s, {&params});
    else if (!files)
        soap_set_omode(s, SOAP_XML_TREE);
    EXPECT_EQ(TernSoapSlotsSkipAnalysis(s), asTree);
    soap_begin(s);
    soap_set_version(s, 2);
    s->encodingStyle = "";
    params.soap_serialize(s);
    const auto body = [&] {
        return soap_envelope_begin_out(s) || soap_putheader(s) || soap_body_begin_out(s) ||
               params.soap_out(s, "mParams", -1, nullptr) || soap_body_end_out(s) || soap_envelope_end_out(s);
    };
    EXPECT_EQ(soap_begin_count(s), SOAP_OK);
    if (s->mode & SOAP_IO_LENGTH) {
        EXPECT_FALSE(body());
    }
    EXPECT_EQ(soap_end_count(s), SOAP_OK);
    c.out.str("");
    s->os = &c.out;
    EXPECT_EQ(soap_begin_send(s), SOAP_OK);
    EXPECT_FALSE(body());
    EXPECT_EQ(soap_end_send(s), SOAP_OK);
    s->os = nullptr;
    if (asTree)
        TernSoapWriteAsTree(s, {}); // no file: the next message is a tree
    EXPECT_FALSE(TernSoapSlotsSkipAnalysis(s));
    return c.out.str();
}

} // namespace

// A message with an attachment leaves its plain values and arrays out of the
// runtime's pointer analysis, and is written byte for byte as with it.
TEST(SoapArray, AttachmentMessagesSkipTheAnalysisForPlainSlotsAndKeepTheirBytes)
{
    terntest::TempHome home;
    auto path = home.Path() / "page.pdf";
    {
        std::ofstream out(path.string(), std::ios::binary);
        out << std::string(5000, 'p');
    }
    const std::string full = WriteWithAttachment(path, false);
    const std::string tree = WriteWithAttachment(path, true);
    ASSERT_NE(full.find(std::string(5000, 'p')), std::string::npos) << "the file goes as a DIME part";
    EXPECT_NE(full.find("photo.jpg"), std::string::npos);
    EXPECT_NE(full.find("row 49"), std::string::npos);
    EXPECT_TRUE(full == tree);
    // Without files the message is a tree, whose slots are not marked for cycles.
    const std::string marked = WriteWithAttachment(path, false, false);
    EXPECT_NE(marked.find("row 49"), std::string::npos);
    EXPECT_EQ(marked.find("id=\""), std::string::npos);
    EXPECT_TRUE(marked == WriteWithAttachment(path, true, false));

    // A value held by two slots keeps the analysis, which writes it once.
    Ctx c;
    ovs__array *twice = soap_new_ovs__array(c.s, -1);
    xsd__int_ *value = soap_new_xsd__int_(c.s, -1);
    twice->Append(value);
    twice->Append(value); // the same object: a context's array keeps it
    ovs__array *once = soap_new_ovs__array(c.s, -1);
    once->Append(value);
    ovs__array withFile;
    withFile.Resize(1);
    withFile.SetAttachedFileAt(0, new OvFile(path.wstring(), std::ios::in | std::ios::binary, false), "Document",
                               L"");
    ASSERT_EQ(twice->GetAt(0), twice->GetAt(1));
    TernSoapWriteAsTree(c.s, {twice, &withFile});
    EXPECT_FALSE(TernSoapSlotsSkipAnalysis(c.s));
    TernSoapWriteAsTree(c.s, {once, &withFile});
    EXPECT_TRUE(TernSoapSlotsSkipAnalysis(c.s));
    TernSoapWriteAsTree(c.s, {}); // a context that goes leaves no mode behind
    delete reinterpret_cast<OvFile *>(withFile.GetAttachedFileAt(0)->file->__ptr); // what the send callbacks do
}

namespace {

const std::string kOpenArray = "<item xsi:type=\"ovs:array\">";
const std::string kEmptyArray = "<item xsi:type=\"ovs:array\"/>";

std::string Repeated(const std::string &text, int times)
{
    std::string out;
    out.reserve(text.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// `depth` plain arrays, each the first slot of the one before; `level` is written
// into each one after its nested array, `inner` into the deepest.
std::string Nested(int depth, const std::string &level = "", const std::string &inner = "")
{
    return Repeated(kOpenArray, depth) + inner + Repeated(level + "</item>", depth);
}

// `depth` arrays, each the first slot of the one before, the opening tag of level i
// (from 1) carrying the attributes `attributes(i)`.
std::string NestedWith(int depth, const std::function<std::string(int)> &attributes)
{
    std::string out;
    for (int i = 1; i <= depth; ++i)
        out += "<item xsi:type=\"ovs:array\" " + attributes(i) + ">";
    return out + Repeated("</item>", depth);
}

// How many arrays deep the first slots go below `array`.
int FirstSlotDepth(const ovs__array *array)
{
    int depth = 0;
    while (array && array->__size > 0 && (array = dynamic_cast<const ovs__array *>(array->__ptr[0])))
        ++depth;
    return depth;
}

// A stack that holds the readers' calls for one nesting level, but not for thousands.
constexpr size_t kSmallStack = 512 * 1024;

// The runtime's nesting limit, and the levels an envelope, its body and an element
// holding the arrays take of it.
const int kMaxLevel = static_cast<int>(Ctx().s->maxlevel);
constexpr int kOuterLevels = 3;

} // namespace

TEST(SoapArray, HostileNestingReadsOnASmallStackOrFailsWithTheLevelFault)
{
    // Nested arrays are read on a stack of their own, with or without an id or a size:
    // nesting up to the runtime's limit reads on any thread, deeper nesting fails with
    // the runtime's fault, and a long run of self-closing arrays is that many empty
    // slots, never one nesting level each.
    const int deepest = kMaxLevel - kOuterLevels;
    auto id = [](int level) { return "SOAP-ENC:id=\"a" + std::to_string(level) + "\""; };
    auto sized = [](int) { return std::string("SOAP-ENC:arraySize=\"1\""); };
    auto both = [&](int level) { return id(level) + " " + sized(level); };
    struct Case
    {
        const char *name;
        std::string items;
        int error;     // SOAP_OK when it reads
        int size;      // slots of the outer array
        int depth;     // arrays down its first slots
    } cases[] = {
        {"ids at every level, nesting at the limit", NestedWith(deepest, id), SOAP_OK, 1, deepest},
        {"sizes at every level, nesting at the limit", NestedWith(deepest, sized), SOAP_OK, 1, deepest},
        {"ids and sizes, nesting at the limit", NestedWith(deepest, both), SOAP_OK, 1, deepest},
        {"ids at every level, one past the limit", NestedWith(deepest + 1, id), SOAP_LEVEL, 0, 0},
        {"sizes at every level, one past the limit", NestedWith(deepest + 1, sized), SOAP_LEVEL, 0, 0},
        {"nesting at the limit", Nested(deepest), SOAP_OK, 1, deepest},
        {"nesting one past the limit", Nested(deepest + 1), SOAP_LEVEL, 0, 0},
        {"nesting far past the limit, never closed", Repeated(kOpenArray, 3 * kMaxLevel), SOAP_LEVEL, 0, 0},
        {"60,000 self-closing arrays", Repeated(kEmptyArray, 60000), SOAP_OK, 60000, 1},
        {"self-closing arrays at every level", Nested(deepest, kEmptyArray) + kEmptyArray, SOAP_OK, 2, deepest + 1},
        {"a value at the deepest level", Nested(deepest - 1, "", "<item xsi:type=\"xsd:int\">7</item>"), SOAP_OK, 1,
         deepest - 1},
        {"a value one past the limit", Nested(deepest, "", "<item xsi:type=\"xsd:int\">7</item>"), SOAP_LEVEL, 0, 0},
        {"a broken value 1,000 levels down", Nested(1000, "", "<item xsi:type=\"xsd:int\">x</item>"), SOAP_TYPE,
         0, 0},
    };
    for (const auto &c : cases) {
        RunOnStack(kSmallStack, [&] {
            Ctx ctx;
            ovs__array *a = ReadArray(ctx, "<mParams>" + c.items + "</mParams>");
            EXPECT_EQ(ctx.s->error, c.error) << c.name;
            ASSERT_EQ(a != nullptr, c.error == SOAP_OK) << c.name;
            if (!a)
                return;
            EXPECT_TRUE(ctx.EndRead()) << c.name;
            EXPECT_EQ(a->__size, c.size) << c.name;
            EXPECT_EQ(FirstSlotDepth(a), c.depth) << c.name;
            auto *last = dynamic_cast<ovs__array *>(a->GetAt(static_cast<size_t>(a->__size - 1)));
            ASSERT_NE(last, nullptr) << c.name;
        });
    }
}

TEST(SoapArray, HostileAnswerFailsTheCallNotTheCaller)
{
    // A server's answer (the client reads its login answer this way) with nesting past
    // the runtime's limit, or a long run of self-closing arrays, read by the proxy on a
    // small stack: the first fails the call with the level fault, the second reads.
    struct Case
    {
        const char *name;
        std::string items;
        int status;
    } cases[] = {
        {"nesting past the limit", Nested(kMaxLevel), SOAP_LEVEL},
        {"60,000 self-closing arrays", Repeated(kEmptyArray, 60000), SOAP_OK},
    };
    for (const auto &c : cases) {
        const std::string body =
            Envelope("<nslx:ExecCommandResponse><data xsi:type=\"ovs:CResponseData\"><mCommandType xsi:type=\"xsd:"
                     "int\">1</mCommandType><mInfo xsi:type=\"ovs:array\">" +
                     c.items + "</mInfo></data></nslx:ExecCommandResponse>");
        std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
                             "Content-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n" + body;
        RunOnStack(kSmallStack, [&] {
            // The proxy connects to one end of a socket pair and reads the answer from the string.
            struct Peer
            {
                std::istringstream answer;
                int socket;
            } peer{std::istringstream(answer), -1};
            int pair[2];
            ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
            peer.socket = pair[0];
            auto owned = std::make_unique<LxSSvrProxy>("http://127.0.0.1:9", SOAP_C_UTFSTRING); // too big for the stack
            LxSSvrProxy &proxy = *owned;
            proxy.user = &peer;
            proxy.fopen = [](struct soap *s, const char *, const char *, int) -> SOAP_SOCKET {
                return static_cast<Peer *>(s->user)->socket;
            };
            proxy.fsend = [](struct soap *, const char *, size_t) { return SOAP_OK; };
            proxy.frecv = [](struct soap *s, char *buffer, size_t length) -> size_t {
                auto &in = static_cast<Peer *>(s->user)->answer;
                in.read(buffer, static_cast<std::streamsize>(length));
                return static_cast<size_t>(in.gcount());
            };
            proxy.fclosesocket = [](struct soap *, SOAP_SOCKET) { return SOAP_OK; };
            ovs__CRequest request;
            request.mCommandType = 1;
            nslx__ExecCommandResponse response;
            EXPECT_EQ(proxy.ExecCommand(&request, response), c.status) << c.name;
            if (c.status == SOAP_OK && response.data) {
                EXPECT_EQ(response.data->mInfo ? response.data->mInfo->__size : -1, 60000) << c.name;
            }
            proxy.destroy();
            ::close(pair[0]);
            ::close(pair[1]);
        });
    }
}

TEST(SoapArray, GrowingOneSlotAtATimeKeepsTheWireForm)
{
    // Every way of growing an array writes the same items as one sized at once, in
    // and out of a context, across several block growths, and after shrinking.
    auto expected = [](int count) {
        std::string xml = "<mParams xsi:type=\"ovs:array\">";
        for (int i = 0; i < count; ++i)
            xml += "<item xsi:type=\"xsd:int\">" + std::to_string(i) + "</item>";
        return xml + "</mParams>";
    };
    for (bool managed : {false, true}) {
        for (int count : {1, 2, 3, 5, 17, 100}) {
            Ctx c;
            struct soap *ctx = managed ? c.s : nullptr;
            auto make = [&] { return managed ? soap_new_ovs__array(ctx, -1) : new ovs__array(); };
            std::unique_ptr<ovs__array> owned[4];
            ovs__array *byResize = make(), *byAppend = make(), *byOne = make(), *holder = make();
            if (!managed) {
                owned[0].reset(byResize);
                owned[1].reset(byAppend);
                owned[2].reset(byOne);
                owned[3].reset(holder);
            }
            byResize->Resize(count);
            holder->Resize(1);
            for (int i = 0; i < count; ++i) {
                byResize->SetIntAt(i, i);
                xsd__int_ value(i);
                byAppend->Append(&value);
                byOne->Resize(i + 1);
                byOne->SetIntAt(i, i);
                holder->AppendIntToArrayAt(0, i);
            }
            std::string label = std::string(managed ? "managed " : "heap ") + std::to_string(count);
            std::string want = expected(count);
            EXPECT_NE(WriteArray(c, *byResize).find(want), std::string::npos) << label;
            EXPECT_NE(WriteArray(c, *byAppend).find(want), std::string::npos) << label;
            EXPECT_NE(WriteArray(c, *byOne).find(want), std::string::npos) << label;
            EXPECT_NE(WriteArray(c, *holder->GetArrayAt(0)).find(want), std::string::npos) << label;

            // Shrunk and grown again inside the block: the regrown slots are empty.
            byAppend->Resize(count / 2);
            byAppend->Resize(count);
            for (int i = count / 2; i < count; ++i)
                EXPECT_EQ(byAppend->GetAt(i), nullptr) << label;
            for (int i = count / 2; i < count; ++i)
                byAppend->SetIntAt(i, i);
            EXPECT_NE(WriteArray(c, *byAppend).find(want), std::string::npos) << label;
            byAppend->Resize(0);
            EXPECT_EQ(byAppend->__ptr, nullptr);
        }
    }

    // An array read by the runtime (a block of exactly its size) grows the same way.
    Ctx c;
    ovs__array *read = ReadArray(c, "<mParams><item xsi:type=\"xsd:int\">0</item><item xsi:type=\"xsd:int\">1</item>"
                                    "</mParams>");
    ASSERT_NE(read, nullptr);
    for (int i = 2; i < 40; ++i) {
        xsd__int_ value(i);
        read->Append(&value);
    }
    EXPECT_NE(WriteArray(c, *read).find(expected(40)), std::string::npos);
}

namespace {

// The shape of a value as text: arrays as [..], ints as their value, null as -.
std::string Shape(const xsd__anyType *value)
{
    if (!value)
        return "-";
    if (auto *array = dynamic_cast<const ovs__array *>(value)) {
        std::string out = "[";
        for (int i = 0; i < array->__size; ++i)
            out += (i ? "," : "") + Shape(array->__ptr[i]);
        return out + "]";
    }
    if (auto *number = dynamic_cast<const xsd__int_ *>(value))
        return std::to_string(number->__item);
    return "?";
}

} // namespace

TEST(SoapArray, NestedArraysReadAsTheGeneratedReaderReadsThem)
{
    // An array read nested (by the hand-written reader) reads as the same element read as
    // the outer array (by the generated one); `@` is its tag. The nested one is followed by
    // a sibling that must stay a slot of the outer array.
    const std::string seven = "<item xsi:type=\"xsd:int\">7</item>";
    struct Case
    {
        bool soap11;
        std::string element, shape;
    } cases[] = {
        {false, "<@ xsi:type=\"ovs:array\"/>", "[]"},
        {false, "<@ xsi:type=\"ovs:array\"></@>", "[]"},
        {false, "<@ xsi:type=\"ovs:array\"><item xsi:type=\"ovs:array\"/></@>", "[[]]"},
        {false,
         "<@ xsi:type=\"ovs:array\"><item xsi:type=\"ovs:array\"/><item xsi:type=\"xsd:int\">1</item>"
         "<item xsi:type=\"ovs:array\"/></@>",
         "[[],1,[]]"},
        {false, "<@ xsi:type=\"ovs:array\" SOAP-ENC:id=\"x\">" + seven + "</@>", "[7]"},
        {true, "<@ xsi:type=\"ovs:array\" id=\"x\"><item id=\"y\" xsi:type=\"ovs:array\">" + seven + "</item></@>",
         "[[7]]"},
        // A size: missing slots stay null, slots past it are skipped.
        {false, "<@ xsi:type=\"ovs:array\" SOAP-ENC:arraySize=\"3\">" + seven + "</@>", "[7,-,-]"},
        {false, "<@ xsi:type=\"ovs:array\" SOAP-ENC:arraySize=\"1\">" + seven + seven + seven + "</@>", "[7]"},
        {false, "<@ xsi:type=\"ovs:array\" SOAP-ENC:arraySize=\"2\"/>", "[]"},
        {false, "<@ xsi:type=\"ovs:array\" SOAP-ENC:arraySize=\"0\">" + seven + "</@>", "[]"},
        {true,
         "<@ xsi:type=\"ovs:array\" SOAP-ENC:arrayType=\"xsd:anyType[2]\"><item xsi:type=\"ovs:array\" "
         "SOAP-ENC:arrayType=\"xsd:anyType[1]\">" + seven + "</item>" + seven + "</@>",
         "[[7],7]"},
        // Positions place slots (once the size is filled, the rest is skipped); an offset
        // counts from its index.
        {true,
         "<@ xsi:type=\"ovs:array\" SOAP-ENC:arrayType=\"xsd:anyType[4]\"><item SOAP-ENC:position=\"[1]\" "
         "xsi:type=\"xsd:int\">1</item><item SOAP-ENC:position=\"[0]\" xsi:type=\"xsd:int\">2</item></@>",
         "[2,1,-,-]"},
        {true,
         "<@ xsi:type=\"ovs:array\" SOAP-ENC:arrayType=\"xsd:anyType[4]\"><item SOAP-ENC:position=\"[2]\" "
         "xsi:type=\"xsd:int\">1</item>" + seven + "<item SOAP-ENC:position=\"[0]\" xsi:type=\"xsd:int\">2</item></@>",
         "[-,-,1,7]"},
        {true,
         "<@ xsi:type=\"ovs:array\" SOAP-ENC:arrayType=\"xsd:anyType[4]\" SOAP-ENC:offset=\"[2]\">" + seven +
             seven + "</@>",
         "[7,7]"},
    };
    auto tagged = [](std::string element, const std::string &tag) {
        for (size_t at = element.find('@'); at != std::string::npos; at = element.find('@', at))
            element.replace(at, 1, tag);
        return element;
    };
    for (const auto &c : cases) {
        Ctx outer, nested;
        ASSERT_TRUE(outer.BeginRead(Envelope(tagged(c.element, "mParams"), "", c.soap11)));
        ASSERT_TRUE(nested.BeginRead(
            Envelope("<mParams>" + tagged(c.element, "item") + seven + "</mParams>", "", c.soap11)));
        ovs__array *generated = soap_in_ovs__array(outer.s, "mParams", nullptr, nullptr);
        ovs__array *handWritten = soap_in_ovs__array(nested.s, "mParams", nullptr, nullptr);
        ASSERT_NE(generated, nullptr) << c.element;
        ASSERT_NE(handWritten, nullptr) << c.element;
        ASSERT_TRUE(outer.EndRead()) << c.element;
        ASSERT_TRUE(nested.EndRead()) << c.element;
        EXPECT_EQ(Shape(generated), c.shape) << c.element;
        EXPECT_EQ(Shape(handWritten), "[" + c.shape + ",7]") << c.element;
    }
    // Both fail a size past the bound, and a position outside the array, alike.
    const struct
    {
        std::string element;
        int error;
    } broken[] = {
        {"<@ xsi:type=\"ovs:array\" SOAP-ENC:arrayType=\"xsd:anyType[-1]\">" + seven + "</@>", SOAP_OCCURS},
        {"<@ xsi:type=\"ovs:array\" SOAP-ENC:arrayType=\"xsd:anyType[2000000000]\">" + seven + "</@>", SOAP_OCCURS},
        {"<@ xsi:type=\"ovs:array\" SOAP-ENC:arrayType=\"xsd:anyType[2]\"><item SOAP-ENC:position=\"[5]\" "
         "xsi:type=\"xsd:int\">1</item></@>",
         SOAP_IOB},
    };
    for (const auto &b : broken) {
        Ctx outer, nested;
        ASSERT_TRUE(outer.BeginRead(Envelope(tagged(b.element, "mParams"), "", true)));
        ASSERT_TRUE(nested.BeginRead(Envelope("<mParams>" + tagged(b.element, "item") + "</mParams>", "", true)));
        EXPECT_EQ(soap_in_ovs__array(outer.s, "mParams", nullptr, nullptr), nullptr) << b.element;
        EXPECT_EQ(soap_in_ovs__array(nested.s, "mParams", nullptr, nullptr), nullptr) << b.element;
        EXPECT_EQ(outer.s->error, b.error) << b.element;
        EXPECT_EQ(nested.s->error, b.error) << b.element;
    }
    for (bool soap11 : {false, true}) {
        // An array referred to from another array, before or after it, reads as that array.
        std::string id = soap11 ? "id=\"e\"" : "SOAP-ENC:id=\"e\"", ref = soap11 ? "href=\"#e\"" : "SOAP-ENC:ref=\"e\"";
        const std::string referring = "<item xsi:type=\"ovs:array\"><item " + ref + "/></item>";
        const struct
        {
            std::string items, shape;
        } referred[] = {
            {referring + "<item " + id + " xsi:type=\"ovs:array\"/>", "[[[]],[],7]"},
            {referring + "<item " + id + " xsi:type=\"ovs:array\">" + seven + "</item>", "[[[7]],[7],7]"},
            {"<item " + id + " xsi:type=\"ovs:array\">" + seven + "</item>" + referring, "[[7],[[7]],7]"},
        };
        for (const auto &r : referred) {
            Ctx ctx;
            ASSERT_TRUE(ctx.BeginRead(Envelope("<mParams>" + r.items + seven + "</mParams>", "", soap11)));
            ovs__array *a = soap_in_ovs__array(ctx.s, "mParams", nullptr, nullptr);
            ASSERT_NE(a, nullptr) << soap11 << r.items;
            ASSERT_TRUE(ctx.EndRead()) << soap11 << r.items;
            EXPECT_EQ(Shape(a), r.shape) << soap11 << r.items;
        }
    }
}
