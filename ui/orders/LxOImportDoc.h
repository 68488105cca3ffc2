// The import of an open InDesign document into the editorial system: registers it with
// the server as a document of pages following the desktop client's page plan, takes the
// new document, page and EI ids into its records, items, tags and insertion points,
// applies templates and adverts (unless imported as a template), saves it into the
// user's repository as a checked-out document and, when asked, creates its related
// editor document. Main thread only.
//
// Results: 9 when no open document has the requested name, 25 when a save fails, the
// server's code and text when it refuses the registration (36 when it does not answer).
// A failure after the first save leaves the document open under the temporary path.
#pragma once
#include "LxOrden.h"

#include <string>

class mlx__ImportDocument_Request;

class LxOImportDoc : public LxOrden {
public:
    // Type 24. `request` is not owned and must outlive the order.
    LxOImportDoc(const mlx__ImportDocument_Request& request, bool remote);

    // Runs the import; signals last when remote.
    void Ejecutar() override;

    // The temporary copy's path of the last run (empty before it was chosen).
    const std::wstring& GetTempPath() const { return mTempPath; }

private:
    void Run();

    const mlx__ImportDocument_Request& mRequest;
    std::wstring mTempPath;
};
