/*
 * Feeds one archive entry to the XML parser block by block. makeStream opens the archive anew for
 * each stream and hands the stream out only if its constructor found the entry. readBytes then
 * copies from the archive's current block and fetches the next one when that is used up.
 */
#include "XercesArchiveInput.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RuntimeException.hpp>

#include <algorithm>
#include <cstring>

XercesArchiveInputStream::XercesArchiveInputStream(const std::wstring& archivePath,
                                                   const std::wstring& entryName)
    : mArchive(archivePath)
{
    mFound = mArchive.OpenForRead() && mArchive.FindEntry(entryName);
}

XercesArchiveInputStream::~XercesArchiveInputStream()
{
    static_cast<void>(mArchive.Close());  // closing a reader has nothing to report
}

XMLFilePos XercesArchiveInputStream::curPos() const
{
    return static_cast<XMLFilePos>(mBlockOffset);
}

XMLSize_t XercesArchiveInputStream::readBytes(XMLByte* const toFill, const XMLSize_t maxToRead)
{
    // The parser takes a count of 0 as the end of input.
    if (!mFound)
        return 0;
    XMLSize_t delivered = 0;
    while (delivered < maxToRead && !mEnd) {
        // An empty block adds nothing and leads straight to the next fetch.
        if (!mBlock || mBlockUsed >= mBlockSize) {
            const void* block = nullptr;
            size_t size = 0;
            int64_t offset = 0;
            if (!mArchive.ReadBlock(&block, &size, &offset)) {
                // Damaged data is never handed over as a complete document.
                if (mArchive.Failed())
                    ThrowXML(xercesc::RuntimeException, xercesc::XMLExcepts::File_CouldNotReadFromFile);
                // Later calls then return 0 without asking the archive again.
                mEnd = true;
                mBlock = nullptr;
                mBlockSize = mBlockUsed = 0;
                break;
            }
            mBlock = static_cast<const unsigned char*>(block);
            mBlockSize = size;
            mBlockUsed = 0;
            mBlockOffset = offset;
        }
        // With 100 bytes wanted and blocks of 30, 50 and 64, the passes copy 30, 50 and 20, and 44
        // stay for the next call.
        const size_t n = std::min<size_t>(maxToRead - delivered, mBlockSize - mBlockUsed);
        std::memcpy(toFill + delivered, mBlock + mBlockUsed, n);
        mBlockUsed += n;
        delivered += n;
    }
    return delivered;
}

XercesArchiveInputSource::XercesArchiveInputSource(const std::wstring& archivePath,
                                                   const std::wstring& entryName)
    : xercesc::InputSource(xercesc::XMLPlatformUtils::fgMemoryManager)
    , mArchivePath(archivePath)
    , mEntryName(entryName)
{
}

XercesArchiveInputSource::~XercesArchiveInputSource() = default;

xercesc::BinInputStream* XercesArchiveInputSource::makeStream() const
{
    // The object remembers the memory manager it came from, so the plain delete below returns it
    // there.
    auto* stream = new (getMemoryManager()) XercesArchiveInputStream(mArchivePath, mEntryName);
    if (!stream->Found()) {
        delete stream;
        return nullptr;
    }
    return stream;
}
