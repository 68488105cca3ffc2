/*
 * Builds an XML document in a temporary file from pieces. The constructor serialises an empty
 * skeleton and cuts its text at the part elements; those cuts are later written back around the
 * content. Parts go out in skeleton order: content for the current part goes to the file, content
 * for a later one waits in mPending until StartCurrent reaches it. The innermost element's start
 * tag is held in mStartTag until content or a close decides how it ends. A failed write closes
 * mFile, and later calls then return false.
 */
#include "content/ContentXmlStream.h"

#include "content/ContentXmlWriter.h"
#include "content/MlMemBufFormatTarget.h"
#include "OvXmlHelpers.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/util/XMLException.hpp>

#include <cstdlib>
#include <memory>
#include <system_error>

#include <unistd.h>

using namespace xercesc;

namespace {

// Xerces DOM objects are given back through release(), not delete, so unique_ptr needs this
// deleter.
template <class T>
struct ReleaseDom {
    void operator()(T* p) const
    {
        if (p)
            p->release();
    }
};

// An ASCII name as bytes; empty for any other name.
std::string AsciiName(const XMLCh* name)
{
    std::string out;
    for (const XMLCh* c = name; c && *c; ++c) {
        // A unit above 0x7F would lose bits in the cast, so the whole name is given up; the
        // constructor then leaves the stream unopened.
        if (*c > 0x7F)
            return std::string();
        out.push_back(static_cast<char>(*c));
    }
    return out;
}

// `first` (and, with `siblings`, the nodes after it) as the serialiser writes them inside
// the document: UTF-8, TAB, LF and CR as character references (no prolog comes first).
// Plain nodes are written directly, the rest through the serialiser.
bool Serialize(const DOMNode* first, bool siblings, std::string& bytes,
               const ContentXmlWriter::WrittenAhead* ahead = nullptr)
{
    bytes.clear();
    if (!first)
        return true;
    // On a node it does not handle, Write leaves `bytes` as it was, here empty, so the slower path
    // below starts from nothing.
    if (ContentXmlWriter::Write(first, siblings, bytes, ahead))
        return true;
    // The serialiser knows nothing of elements written ahead: they get their nodes back
    // first (the piece is the writer's own, released once written).
    if (ahead && ContentXmlWriter::HasWritten(first, siblings, *ahead)) {
        // Materialise may replace and free `first` itself, so its place is remembered through the
        // previous sibling or, for a first child, the parent.
        const DOMNode* parent = first->getParentNode();
        const DOMNode* before = first->getPreviousSibling();
        if (!ContentXmlWriter::Materialise(const_cast<DOMNode*>(first), siblings, *ahead))
            return false;
        first = before ? before->getNextSibling() : parent ? parent->getFirstChild() : nullptr;
    }
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"LS");
    if (!impl)
        return false;
    MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
    TernXercesMemBufFormatTarget target(1023, mm);
    std::unique_ptr<DOMLSOutput, ReleaseDom<DOMLSOutput>> output(impl->createLSOutput(mm));
    std::unique_ptr<DOMLSSerializer, ReleaseDom<DOMLSSerializer>> serializer(impl->createLSSerializer(mm));
    if (!output || !serializer)
        return false;
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    try {
        for (const DOMNode* node = first; node; node = siblings ? node->getNextSibling() : nullptr)
            if (!serializer->write(node, output.get()))
                return false;
    } catch (const XMLException&) {
        return false;
    } catch (const DOMException&) {
        return false;
    }
    bytes.assign(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    return true;
}

// The start tag of `element` up to its closing '>' or "/>" (left out): "<NAME a=\"1\"".
bool StartTag(const DOMElement* element, std::string& tag)
{
    DOMNode* copy = nullptr;
    try {
        copy = element->cloneNode(false); // the attributes, not the children
    } catch (const DOMException&) {
        return false;
    }
    // A childless copy is written as an empty element, such as <NAME a="1"/>; without its last two
    // bytes the tag can still take either ending.
    const bool written = Serialize(copy, false, tag);
    copy->release();
    if (!written || tag.size() < 3 || tag.compare(tag.size() - 2, 2, "/>") != 0)
        return false;
    tag.resize(tag.size() - 2);
    return true;
}

} // namespace

ContentXmlStream::ContentXmlStream(const DOMDocument* skeleton)
{
    const DOMElement* root = skeleton ? skeleton->getDocumentElement() : nullptr;
    std::vector<uint8_t> whole;
    if (!root || !TernSerializeDom(skeleton, true, whole))
        return;
    // The skeleton's parts are empty elements: the bytes around each "<NAME/>" are those
    // around the part in the whole document.
    const std::string text(whole.begin(), whole.end());
    size_t at = 0;
    for (const DOMElement* part = root->getFirstElementChild(); part; part = part->getNextElementSibling()) {
        const std::string name = AsciiName(part->getTagName());
        // With the text "<R><A/><B/></R>" the first pass keeps "<R>" and moves `at` to 3 + 1 + 3 =
        // 7, just past "<A/>". The second keeps an empty string, and mTail becomes "</R>".
        const size_t found = text.find("<" + name + "/>", at);
        if (name.empty() || part->hasChildNodes() || found == std::string::npos)
            return;
        mBefore.push_back(text.substr(at, found - at));
        mNames.push_back(name);
        at = found + name.size() + 3;
    }
    if (mNames.empty())
        return;
    mTail = text.substr(at);
    mPending.resize(mNames.size());

    std::string pattern = (std::filesystem::temp_directory_path() / "tern-content-XXXXXX.xml").string();
    // The 4 is the length of ".xml", which mkstemps leaves alone while it replaces the X's inside
    // `pattern`.
    const int fd = ::mkstemps(pattern.data(), 4); // mode 0600
    if (fd < 0)
        return;
    // Set before fdopen, so the destructor removes the file even if fdopen fails.
    mPath = pattern;
    mFile = ::fdopen(fd, "wb");
    if (!mFile) {
        ::close(fd);
        return;
    }
    // Pieces are small: a larger buffer writes them in fewer calls.
    std::setvbuf(mFile, nullptr, _IOFBF, 256 * 1024);
    // This makes the first write to the file; setvbuf has to come before it.
    if (!StartCurrent())
        Fail();
}

ContentXmlStream::~ContentXmlStream()
{
    if (mFile)
        std::fclose(mFile);
    // mPath stays set after Fail and Finish, so the file is removed then too. The error_code
    // overload keeps a failed removal from throwing out of the destructor.
    if (!mPath.empty()) {
        std::error_code ec;
        std::filesystem::remove(mPath, ec);
    }
}

// Gives the stream up for good: nothing opens mFile again.
void ContentXmlStream::Fail()
{
    if (mFile)
        std::fclose(mFile);
    mFile = nullptr;
}

bool ContentXmlStream::Write(const std::string& bytes)
{
    if (!mFile)
        return false;
    // Output is buffered, so an error may show only at a later write or at the flush in Finish.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), mFile) != bytes.size()) {
        Fail();
        return false;
    }
    return true;
}

bool ContentXmlStream::WriteContent(const std::string& bytes)
{
    // Empty content must not end the start tag, or an element that stays empty would become
    // "<A></A>" instead of "<A/>".
    if (bytes.empty())
        return mFile != nullptr;
    if (!mStartTag.empty()) {
        if (!Write(mStartTag + ">"))
            return false;
        mStartTag.clear();
    }
    return Write(bytes);
}

bool ContentXmlStream::OpenElement(const std::string& name, const std::string& startTag)
{
    // A child element is content of the element around it.
    if (!mStartTag.empty()) {
        if (!Write(mStartTag + ">"))
            return false;
        mStartTag.clear();
    }
    mOpen.push_back(name);
    mStartTag = startTag;
    return true;
}

bool ContentXmlStream::CloseElement()
{
    // A start tag still held means that no content came. mOpen must not be empty here;
    // CloseCurrent and Close check that first.
    const bool written = mStartTag.empty() ? Write("</" + mOpen.back() + ">") : Write(mStartTag + "/>");
    mStartTag.clear();
    mOpen.pop_back();
    return written;
}

bool ContentXmlStream::CloseCurrent()
{
    while (!mOpen.empty())
        if (!CloseElement())
            return false;
    // After the last part mCurrent equals the part count, so the range checks in Begin and
    // AppendBytes refuse every index.
    if (++mCurrent == mNames.size())
        return true;
    return StartCurrent();
}

bool ContentXmlStream::StartCurrent()
{
    std::string pending;
    // The swap takes the kept content out of mPending, so its memory is freed when this function
    // ends.
    pending.swap(mPending[mCurrent]);
    return Write(mBefore[mCurrent]) && OpenElement(mNames[mCurrent], "<" + mNames[mCurrent]) && WriteContent(pending);
}

bool ContentXmlStream::Begin(size_t part)
{
    if (!mFile || part < mCurrent || part >= mNames.size())
        return false;
    // Parts passed over are written too, with their kept content or as empty elements: going from
    // 0 to 2 closes 0, then starts and closes 1.
    while (mCurrent < part)
        if (!CloseCurrent())
            return false;
    return true;
}

bool ContentXmlStream::Append(size_t part, const DOMElement* from, const ContentXmlWriter::WrittenAhead* ahead)
{
    if (!mFile || part < mCurrent || part >= mNames.size() || !from)
        return false;
    std::string bytes;
    if (!Serialize(from->getFirstChild(), true, bytes, ahead)) {
        // Going on after a lost piece would leave a gap in the document, so the stream ends here.
        Fail();
        return false;
    }
    return AppendBytes(part, bytes);
}

bool ContentXmlStream::AppendBytes(size_t part, const std::string& bytes)
{
    if (!mFile || part < mCurrent || part >= mNames.size())
        return false;
    if (part == mCurrent)
        return WriteContent(bytes);
    // Open takes the current part only, so content kept here sits directly inside the part
    // element.
    mPending[part] += bytes;
    return true;
}

bool ContentXmlStream::Open(size_t part, const DOMElement* element, const ContentXmlWriter::WrittenAhead* ahead)
{
    if (!mFile || part != mCurrent || !element)
        return false;
    std::string tag;
    if (!StartTag(element, tag)) {
        Fail();
        return false;
    }
    // In <NAME a="1" the first blank is at 5, so the name is the 4 characters from 1; without
    // attributes it is the rest of the tag.
    const size_t end = tag.find_first_of(" \t\n\r");
    const std::string name = tag.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    // The element is opened first so that its children land inside it; with no children its start
    // tag stays held.
    return OpenElement(name, tag) && Append(part, element, ahead);
}

bool ContentXmlStream::Close(size_t part)
{
    if (!mFile || part != mCurrent || mOpen.size() < 2) // the part itself closes with the next part
        return false;
    return CloseElement();
}

bool ContentXmlStream::Finish()
{
    if (mFinished)
        return true;
    if (!mFile)
        return false;
    while (mCurrent < mNames.size())
        if (!CloseCurrent())
            return false;
    if (!Write(mTail))
        return false;
    // Both calls run whatever the first returns, since the file must be closed once in either
    // case. Clearing mFile then keeps the destructor from closing it again.
    const bool flushed = std::fflush(mFile) == 0 && !std::ferror(mFile);
    const bool closed = std::fclose(mFile) == 0;
    mFile = nullptr;
    mFinished = flushed && closed;
    return mFinished;
}
