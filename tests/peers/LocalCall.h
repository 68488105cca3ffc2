#pragma once
// One call of the UI plug-in's local service (mlx) as the desktop client makes it,
// described by command-line options:
//   --call KIND --local-port N [request fields]
// KIND is a command kind (AreYouReady, BookInDesign, CheckoutDocStyles,
// ClientCloseSession, DepositarPagina, GetInfoCurDoc, ImportDocument, RetirarPagina,
// ShowDocumentVersion) or one of the operations InicioCliente and LoginInDesignUserID.
// Request fields (each accepted only by the kinds that carry it):
//   --pages 11,12   m-Paginas (RetirarPagina, DepositarPagina)
//   --eis 22,23     m-Eis (RetirarPagina)
//   --page 11       m-IDPag (DepositarPagina; -1 when absent)
//   --layout        m-CheckoutLayout (RetirarPagina, DepositarPagina)
//   --content       m-CheckoutContent (RetirarPagina, DepositarPagina)
//   --readonly      m-SoloLectura (RetirarPagina, CheckoutDocStyles)
//   --all-eis       m-AllEis (RetirarPagina)
//   --stage N       m-StageId (RetirarPagina)
//   --keep          m-Revision (DepositarPagina)
//   --docs 1,2      m-Documents (CheckoutDocStyles)
//   --file NAME     m-filename (BookInDesign)
//   --book DOC:P,P  one m-InfoBookInDesign entry; repeatable (BookInDesign)
//   --version DOC:VER[:local:FILE]  one m-InfoShowVersionDoc entry; repeatable (ShowDocumentVersion)
//   --name N        m-NombreDoc (ImportDocument)
//   --inst N        m-idInstPub (ImportDocument)
//   --objfunc N     mIdObjFunc (ImportDocument)
//   --template      m-asTemplate (ImportDocument)
//   --editor        m-createTernEditorDocument (ImportDocument)
//   --plan NUMPAG:PAGE:POS  one m-InfoImportDoc entry (m-NumPagDoc, m-idPagina,
//                   m-PosInsert; its other fields 0); repeatable (ImportDocument)
// A flag that is not given sends false. The answer is printed as "KIND: ok" or
// "KIND: m-Error CODE TEXT", then one "field value" line per response field.
#include "DesktopStandin.h"

#include <memory>
#include <string>
#include <vector>

namespace ternpeers {

class LocalCall
{
  public:
    LocalCall();
    ~LocalCall();
    LocalCall(const LocalCall &) = delete;
    LocalCall &operator=(const LocalCall &) = delete;

    // Reads the options (without the program name). False, with Error() set, on an
    // unknown kind or option, an option the kind does not carry, a malformed or
    // repeated value, or a missing --call or --local-port.
    [[nodiscard]] bool Parse(const std::vector<std::string> &args);
    const std::string &Error() const { return mError; }
    const std::string &Kind() const { return mKind; }
    int Port() const { return mPort; }
    // The request of a command kind (kept by this object); null for the two operations.
    const mlx__Command_Request *Request() const { return mRequest.get(); }

    // Sends the parsed call through `caller` and formats the answer into `output`.
    // False when the SOAP call failed; `output` then holds the fault text.
    [[nodiscard]] bool Run(LocalServiceCaller &caller, std::string &output) const;

  private:
    std::string mError;
    std::string mKind;
    int mPort = -1;
    std::unique_ptr<mlx__Command_Request> mRequest;
};

// The answer of a command kind as printed: the status line and the field lines.
std::string FormatLocalResponse(const std::string &kind, const mlx__Command_Response &response);

// The desktop stand-in's --call mode: parses `args`, calls 127.0.0.1 on the given
// port, writes the answer to `out` and problems to `err`. Returns the exit status:
// 0 when the SOAP call succeeded, 1 when it failed, 2 on bad options.
int RunLocalCall(const std::vector<std::string> &args, std::string &out, std::string &err);

} // namespace ternpeers
