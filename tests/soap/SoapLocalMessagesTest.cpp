/*
 * Checks that messages survive a trip through the generated readers and writers, and that a
 * command element creates the right class. The round-trip tests read a fixture through
 * ReadAndWriteBack, which asks a callback to pick a reader from the tag and to return a closure
 * that writes the object again; the canonical forms of input and output must then agree. The
 * objects stay in the test's context, so single fields can be checked afterwards. The other tests
 * read small envelopes written out in the test itself.
 */
#include "SoapTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace soaptest;

namespace {

// Reads every element of the body with the reader its name selects and keeps a
// writer for each, so that the body can be written back in the same order.
std::string ReadAndWriteBack(const std::string &fixture, Ctx &c,
                             const std::function<std::function<void()>(const char *)> &readOne)
{
    EXPECT_TRUE(c.BeginRead(fixture));
    std::vector<std::function<void()>> writers;
    // Peeking does not consume the element, so the reader chosen below has to; otherwise the loop
    // would see the same tag again.
    while (soap_peek_element(c.s) == SOAP_OK) {
        auto writer = readOne(c.s->tag);
        // An empty function stands for an unknown tag or a failed read, and either ends the whole
        // round trip.
        if (!writer) {
            ADD_FAILURE() << "could not read " << c.s->tag << " error " << c.s->error;
            return std::string();
        }
        writers.push_back(writer);
    }
    // The loop ends on an error code, set by the peek that finds no further element. It is cleared
    // here so that the normal end of the body does not look like a failure.
    c.s->error = SOAP_OK;
    EXPECT_TRUE(c.EndRead());
    c.BeginWrite();
    // The closures hold raw pointers to objects owned by the context, so reading and writing share
    // the one context.
    for (auto &w : writers)
        w();
    return c.EndWrite();
}

} // namespace

TEST(SoapLocalMessages, RequestKindsRoundTrip)
{
    std::string fixture = ReadFixture("mlx-requests.xml");
    Ctx c;
    std::vector<mlx__Command *> commands;
    std::string written = ReadAndWriteBack(fixture, c, [&](const char *tag) -> std::function<void()> {
        struct soap *s = c.s;
        if (!soap_match_tag(s, tag, "mlx:Command")) {
            // The count -1 asks for a single object instead of an array. The context owns it, so
            // neither the list nor the closure frees it.
            auto *op = soap_new_mlx__Command(s, -1);
            soap_default_mlx__Command(s, op);
            if (!soap_get_mlx__Command(s, op, "mlx:Command", nullptr))
                return nullptr;
            commands.push_back(op);
            return [s, op] { soap_put_mlx__Command(s, op, "mlx:Command", ""); };
        }
        if (!soap_match_tag(s, tag, "mlx:InicioCliente")) {
            auto *op = soap_new_mlx__InicioCliente(s, -1);
            if (!soap_get_mlx__InicioCliente(s, op, "mlx:InicioCliente", nullptr))
                return nullptr;
            return [s, op] { soap_put_mlx__InicioCliente(s, op, "mlx:InicioCliente", ""); };
        }
        if (!soap_match_tag(s, tag, "mlx:LoginInDesignUserID")) {
            auto *op = soap_new_mlx__LoginInDesignUserID(s, -1);
            if (!soap_get_mlx__LoginInDesignUserID(s, op, "mlx:LoginInDesignUserID", nullptr))
                return nullptr;
            return [s, op] { soap_put_mlx__LoginInDesignUserID(s, op, "mlx:LoginInDesignUserID", ""); };
        }
        return nullptr;
    });
    EXPECT_EQ(Canonical(written), Canonical(fixture)) << written;

    // These follow the order of the commands in the fixture, and the indexes used further down
    // rely on it: 1 is BookInDesign, 4 DepositarPagina, 6 ImportDocument.
    const long kinds[] = {SOAP_TYPE_mlx__AreYouReady_Request,         SOAP_TYPE_mlx__BookInDesign_Request,
                          SOAP_TYPE_mlx__CheckoutDocStyles_Request,   SOAP_TYPE_mlx__ClientCloseSession_Request,
                          SOAP_TYPE_mlx__DepositarPagina_Request,     SOAP_TYPE_mlx__GetInfoCurDoc_Request,
                          SOAP_TYPE_mlx__ImportDocument_Request,      SOAP_TYPE_mlx__RetirarPagina_Request,
                          SOAP_TYPE_mlx__ShowDocumentVersion_Request};
    ASSERT_EQ(commands.size(), std::size(kinds));
    for (size_t i = 0; i < commands.size(); ++i) {
        ASSERT_NE(commands[i]->command, nullptr);
        EXPECT_EQ(commands[i]->command->soap_type(), kinds[i]) << i;
    }
    auto *book = static_cast<mlx__BookInDesign_Request *>(commands[1]->command);
    EXPECT_EQ(book->m_filename, L"Libro \u00f1.indb");
    ASSERT_EQ(book->__sizem_InfoBookInDesign, 2);
    EXPECT_EQ(book->m_InfoBookInDesign[0]->__sizem_Pages, 2);
    EXPECT_EQ(book->m_InfoBookInDesign[1]->__sizem_Pages, 0);
    auto *deposit = static_cast<mlx__DepositarPagina_Request *>(commands[4]->command);
    EXPECT_EQ(deposit->m_IDPag, -1);
    EXPECT_EQ(deposit->m_Paginas[1], 302);
    auto *import = static_cast<mlx__ImportDocument_Request *>(commands[6]->command);
    EXPECT_EQ(import->m_InfoImportDoc[0]->m_nMedianilV, 10);
}

TEST(SoapLocalMessages, ResponsesRoundTrip)
{
    std::string fixture = ReadFixture("mlx-responses.xml");
    Ctx c;
    std::vector<mlx__Response *> responses;
    std::string written = ReadAndWriteBack(fixture, c, [&](const char *tag) -> std::function<void()> {
        struct soap *s = c.s;
        if (!soap_match_tag(s, tag, "mlx:Response")) {
            auto *op = soap_new_mlx__Response(s, -1);
            soap_default_mlx__Response(s, op);
            if (!soap_get_mlx__Response(s, op, "mlx:Response", nullptr))
                return nullptr;
            responses.push_back(op);
            return [s, op] { soap_put_mlx__Response(s, op, "mlx:Response", ""); };
        }
        if (!soap_match_tag(s, tag, "mlx:dummy")) {
            auto *op = soap_new_mlx__dummy(s, -1);
            if (!soap_get_mlx__dummy(s, op, "mlx:dummy", nullptr))
                return nullptr;
            return [s, op] { soap_put_mlx__dummy(s, op, "mlx:dummy", ""); };
        }
        if (!soap_match_tag(s, tag, "mlx:LoginInDesignUserID-Response")) {
            auto *op = soap_new_mlx__LoginInDesignUserID_Response(s, -1);
            // This type goes through its member functions where the others use the free ones; both
            // ways have to survive the comparison below.
            op->soap_default(s);
            if (!op->soap_get(s, "mlx:LoginInDesignUserID-Response", nullptr))
                return nullptr;
            EXPECT_EQ(op->mUserID, 17);
            return [s, op] { op->soap_put(s, "mlx:LoginInDesignUserID-Response", ""); };
        }
        return nullptr;
    });
    EXPECT_EQ(Canonical(written), Canonical(fixture)) << written;
    ASSERT_EQ(responses.size(), 9u);
    auto *ready = dynamic_cast<mlx__AreYouReady_Response *>(responses[0]->response);
    ASSERT_NE(ready, nullptr);
    // 4294967296 is 2 to the power 32, so a handle cut to 32 bits would come out as 0. The
    // -9000000000 in the eighth response tests the negative side.
    EXPECT_EQ(ready->m_Hwnd, 4294967296LL);
    auto *book = dynamic_cast<mlx__BookInDesign_Response *>(responses[1]->response);
    ASSERT_NE(book, nullptr);
    ASSERT_NE(book->m_Error, nullptr);
    EXPECT_EQ(book->m_Error->m_Descripcion, L"P\u00e1gina bloqueada");
    auto *styles = dynamic_cast<mlx__CheckoutDocStyles_Response *>(responses[2]->response);
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->m_Hwnd, -2);
    EXPECT_EQ(styles->__sizem_Informacion, 1);
    EXPECT_EQ(dynamic_cast<mlx__RetirarPagina_Response *>(responses[7]->response)->m_Hwnd, -9000000000LL);
}

TEST(SoapLocalMessages, KindChosenByQualifiedType)
{
    struct Case
    {
        std::string command;
        long type;
    } cases[] = {
        {"<command xsi:type=\"mlx:RetirarPagina-Request\"><m-SoloLectura>true</m-SoloLectura>"
         "<m-SoloLectura>false</m-SoloLectura></command>",
         SOAP_TYPE_mlx__RetirarPagina_Request},
        {"<command xmlns:m=\"urn:larkspur-mini\" xsi:type=\"m:GetInfoCurDoc-Request\"/>",
         SOAP_TYPE_mlx__GetInfoCurDoc_Request},
        {"<command xmlns:o=\"urn:other\" xsi:type=\"o:GetInfoCurDoc-Request\"/>", SOAP_TYPE_mlx__Command_Request},
        {"<command/>", SOAP_TYPE_mlx__Command_Request},
        {"<command xsi:type=\"mlx:DepositarPagina-Request\"><m-Paginas>1</m-Paginas><m-Revision>true</m-Revision>"
         "<m-Paginas>2</m-Paginas></command>",
         SOAP_TYPE_mlx__DepositarPagina_Request},
    };
    for (const auto &c : cases) {
        Ctx ctx;
        ASSERT_TRUE(ctx.BeginRead(Envelope(c.command)));
        mlx__Command_Request *request = nullptr;
        ASSERT_NE(soap_in_PointerTomlx__Command_Request(ctx.s, "command", &request, nullptr), nullptr) << c.command;
        ASSERT_NE(request, nullptr);
        // The type name is resolved by namespace, not by prefix: m is bound to the mlx namespace
        // and selects GetInfoCurDoc, while o names another one and falls back to the base request,
        // as does a command with no type.
        EXPECT_EQ(request->soap_type(), c.type) << c.command;
        if (auto *r = dynamic_cast<mlx__RetirarPagina_Request *>(request)) {
            // The element appears twice, true and then false, and the first one counts.
            EXPECT_TRUE(r->m_SoloLectura);
        }
        if (auto *d = dynamic_cast<mlx__DepositarPagina_Request *>(request)) {
            // The two m-Paginas elements are split by m-Revision and still end up in one array, in
            // document order. The count is asserted because the next line indexes the array.
            ASSERT_EQ(d->__sizem_Paginas, 2);
            EXPECT_EQ(d->m_Paginas[1], 2);
            EXPECT_EQ(d->m_IDPag, 0); // reset value, not the constructor's -1
            EXPECT_TRUE(d->m_Revision);
        }
        mlx__Command_Response *response = request->Execute();
        // The base request yields null; the other kinds create a response that carries the
        // request's context.
        EXPECT_EQ(response == nullptr, c.type == SOAP_TYPE_mlx__Command_Request);
        if (response) {
            EXPECT_EQ(response->soap, ctx.s);
        }
    }
}

TEST(SoapLocalMessages, SessionAndEditorRecords)
{
    struct Case
    {
        std::string element;
        int session;
        int user;
        std::wstring name;
        int action;
    } cases[] = {
        {"<r><m-nActionCheckin>4</m-nActionCheckin><x>skip</x><m-sUsuario>ana</m-sUsuario>"
         "<m-nIDUsuario>2</m-nIDUsuario><m-nSesionID>1</m-nSesionID></r>",
         1, 2, L"ana", 4},
        {"<r><m-nSesionID>9</m-nSesionID><m-sUsuario></m-sUsuario></r>", 9, 0, L"", 0},
    };
    for (const auto &c : cases) {
        Ctx ctx;
        ASSERT_TRUE(ctx.BeginRead(Envelope(c.element)));
        clx__DatosSesion_Response r;
        // A null tag accepts whatever the element is called, here r. The fields come in reverse
        // order in the first row and the unknown x is skipped; in the second, absent numbers read
        // as 0.
        ASSERT_NE(r.soap_in(ctx.s, nullptr, nullptr), nullptr) << c.element;
        EXPECT_EQ(r.m_nSesionID, c.session);
        EXPECT_EQ(r.m_nIDUsuario, c.user);
        EXPECT_EQ(r.m_sUsuario, c.name);
        EXPECT_EQ(r.m_nActionCheckin, c.action);
    }

    Ctx ctx;
    ASSERT_TRUE(ctx.BeginRead(Envelope("<terne:AreYouReadyResponse><mReady>true</mReady><mHwnd>4294967296</mHwnd>"
                                       "</terne:AreYouReadyResponse><ide:EngineExecCommand/>")));
    terne__AreYouReadyResponse ready;
    // Both elements sit in one body, so they must be read in the order written: this read leaves
    // the context at the engine element.
    ASSERT_NE(soap_in_terne__AreYouReadyResponse(ctx.s, nullptr, &ready, nullptr), nullptr);
    EXPECT_TRUE(ready.mReady);
    EXPECT_EQ(ready.mHwnd, 4294967296LL);
    ide__EngineExecCommand engine;
    ASSERT_NE(soap_in_ide__EngineExecCommand(ctx.s, nullptr, &engine, nullptr), nullptr);
    EXPECT_EQ(engine.command, nullptr);
}
