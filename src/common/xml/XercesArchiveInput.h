#pragma once
#include "TernCompression.h"

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>

#include <string>

// Streams one entry of an archive to the XML parser without extracting it. Data
// that proves damaged (a CRC or gzip trailer mismatch, truncation) or grows over
// the archive bounds makes readBytes throw, so the parse fails with an error.
class XercesArchiveInputStream : public xercesc::BinInputStream {
public:
    XercesArchiveInputStream(const std::wstring& archivePath, const std::wstring& entryName);
    ~XercesArchiveInputStream() override;

    // Offset within the entry of the current data block (not the exact position).
    XMLFilePos curPos() const override;
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override;
    const XMLCh* getContentType() const override { return nullptr; }
    const XMLCh* getEncoding() const override { return nullptr; }

    bool Found() const { return mFound; }

private:
    TernCompression mArchive;
    bool mFound = false;
    int64_t mBlockOffset = 0;
    const unsigned char* mBlock = nullptr;
    size_t mBlockSize = 0;
    size_t mBlockUsed = 0;
    bool mEnd = false;
};

// An input source over an archive entry; makeStream is null when the archive or
// the entry is missing.
class XercesArchiveInputSource : public xercesc::InputSource {
public:
    XercesArchiveInputSource(const std::wstring& archivePath, const std::wstring& entryName);
    ~XercesArchiveInputSource() override;

    xercesc::BinInputStream* makeStream() const override;

private:
    std::wstring mArchivePath;
    std::wstring mEntryName;
};
