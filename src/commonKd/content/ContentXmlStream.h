// content.xml written to a file while it is built, one piece at a time. The document
// element's parts (the exporter's CONTENT, LAYOUT, INTERACTIVE and ENTITY) follow one
// another in the file, each filled with the children of the same part in short-lived DOM
// pieces, so no DOM of the whole document is ever held. The file holds the bytes that
// TernSerializeDom(escaped) writes for the same document built whole: UTF-8, with TAB,
// LF and CR as character references from the document element on.
// Memory holds one piece's bytes, and the pieces of parts after the one being written
// (the exporter's ENTITY entries, made along with LAYOUT) until the file reaches them.
// Main thread only.
#pragma once

#include "content/ContentXmlWriter.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

class ContentXmlStream {
public:
    // Creates a new file, readable by its owner only, in the temporary folder. `skeleton`
    // is the document element with its parts, all empty, as every piece starts. Not open
    // when the file cannot be made or the skeleton cannot be serialised.
    explicit ContentXmlStream(const xercesc::DOMDocument* skeleton);
    // Closes and removes the file.
    ~ContentXmlStream();
    ContentXmlStream(const ContentXmlStream&) = delete;
    ContentXmlStream& operator=(const ContentXmlStream&) = delete;

    bool IsOpen() const { return mFile != nullptr; }
    const std::filesystem::path& Path() const { return mPath; }
    size_t PartCount() const { return mNames.size(); }

    // Parts are written in order: from here on the pieces of `part` go to the file, and
    // the parts before it are closed. False for a part before the current one, an unknown
    // part, after Finish or when writing fails.
    [[nodiscard]] bool Begin(size_t part);
    // Appends the child nodes of `from`, in order, to `part`: to the file, inside the
    // element open last, when it is the current part, else kept in memory until the file
    // reaches it. Stand-ins of `ahead` are written as their bytes. False for a closed or
    // unknown part, after Finish, or when serialising or writing fails.
    [[nodiscard]] bool Append(size_t part, const xercesc::DOMElement* from,
                              const ContentXmlWriter::WrittenAhead* ahead = nullptr);
    // Appends `bytes`, whole nodes as Append writes them, to `part` in the same way.
    [[nodiscard]] bool AppendBytes(size_t part, const std::string& bytes);
    // Writes `element` with the child nodes it has so far into the current part (inside
    // the element open last) and leaves it open: what is appended from here on goes
    // inside it, until Close. False for another part, or when writing fails.
    [[nodiscard]] bool Open(size_t part, const xercesc::DOMElement* element,
                            const ContentXmlWriter::WrittenAhead* ahead = nullptr);
    // Closes the element opened last in the current part. False when none is open.
    [[nodiscard]] bool Close(size_t part);
    // Writes the parts left and the end of the document and closes the file, which stays
    // until destruction. False when writing fails or the stream is not open; true again
    // once finished.
    [[nodiscard]] bool Finish();

private:
    bool Write(const std::string& bytes);
    // Writes `bytes` inside the element open last, ending its start tag first.
    bool WriteContent(const std::string& bytes);
    // Opens an element inside the one open last; its start tag, up to its end, is kept
    // until content decides between ">" and "/>".
    bool OpenElement(const std::string& name, const std::string& startTag);
    bool CloseElement();
    // Writes what comes before the current part and opens it with its buffered content.
    bool StartCurrent();
    // Closes the current part (with the elements open in it) and starts the next one.
    bool CloseCurrent();
    void Fail();

    std::FILE* mFile = nullptr;
    std::filesystem::path mPath;
    std::vector<std::string> mNames;   // the parts' element names
    std::vector<std::string> mBefore;  // the bytes before each part (the first: the prolog and root tag)
    std::string mTail;                 // the bytes after the last part
    std::vector<std::string> mPending; // content of parts after the current one
    size_t mCurrent = 0;
    std::vector<std::string> mOpen;    // names of the open elements, the current part first
    std::string mStartTag;             // the start tag of the element open last, while it is empty
    bool mFinished = false;
};
