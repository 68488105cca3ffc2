// Job "Make Document pdf": merges the editor application's version of a document into the
// server document, optionally uploads a preview PDF for a user and reports the text boxes
// whose tagged text overflows.
#pragma once
#include "SCCoreCommands.h"
#include "TernEngineJobs.h"

#include <string>

class SCMakeDocumentPdfEng : public SCMakeDocumentPDF, public SoapCommandEng {
public:
    explicit SCMakeDocumentPdfEng(ovs__CRequest* request);

    // Throws OvSoapException 36: "Invalid editor document" (position 6 empty or not a bare
    // file name; nothing is fetched), "Invalid indesign document", "Error merging document
    // Id: %d"; and the failures of the fetch, preview and overflow report. Every failure
    // after the fetch first closes the document and removes the temporary folder.
    void Execute() override;

    const std::wstring& GetTempFolder() const { return mTempFolder; }

private:
    void Run(int32_t documentId);
    // Closes the document with its folder and removes the temporary folder.
    void Release(int32_t documentId);
    void RemoveTempFolder();

    std::wstring mTempFolder;
};
