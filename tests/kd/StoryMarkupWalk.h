// The story writer's and reader's calling order of OvTextStyle, for tests that write a
// story as markup and read it back.
#pragma once

#include "attributes/OvTextStyle.h"

#include "model/Story.h"
#include "model/TextCmds.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kdmarkup {

inline std::wstring WideOf(const XMLCh* text)
{
    std::wstring out;
    for (; text && *text; ++text) out += static_cast<wchar_t>(*text);
    return out;
}

// The instructions under `parent` as "TARGET=data", in order.
inline std::vector<std::wstring> InstructionsOf(const xercesc::DOMNode* parent)
{
    using namespace xercesc;
    std::vector<std::wstring> out;
    for (DOMNode* n = parent->getFirstChild(); n; n = n->getNextSibling())
        if (n->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE) {
            auto* pi = static_cast<DOMProcessingInstruction*>(n);
            out.push_back(WideOf(pi->getTarget()) + L"=" + WideOf(pi->getData()));
        }
    return out;
}

// `node` serialised as UTF-8, without an XML declaration.
inline std::string SerialiseMarkup(xercesc::DOMNode* node)
{
    using namespace xercesc;
    static const XMLCh ls[] = {u'L', u'S', 0};
    auto* impl = static_cast<DOMImplementationLS*>(DOMImplementationRegistry::getDOMImplementation(ls));
    DOMLSSerializer* serializer = impl->createLSSerializer();
    serializer->getDomConfig()->setParameter(XMLUni::fgDOMXMLDeclaration, false);
    DOMLSOutput* output = impl->createLSOutput();
    MemBufFormatTarget target;
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    serializer->write(node, output);
    std::string bytes(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    output->release();
    serializer->release();
    return bytes;
}

// Writer: per formatting run a position; the paragraph level at the first position and
// after each paragraph end; the run's text after its instructions. With `positions`, each
// position through WritePosition.
inline void WriteStoryMarkup(OvTextStyle& writer, const host::UIDRef& story, xercesc::DOMDocument* document,
                             xercesc::DOMElement* parent, bool positions = false)
{
    auto source = std::make_shared<OvTextSource>(story);
    writer.SetAttributeSource(source);
    writer.ResetAll();
    host::Story* s = source->GetStory();
    const int32_t length = s->TextLength();
    bool paragraphStart = true;
    for (int32_t pos = 0; pos < length;) {
        int32_t run = 0, paraStart = 0, paraEnd = 0;
        source->StyleAt(pos, &run);
        s->ParagraphRange(pos, &paraStart, &paraEnd);
        const int32_t end = std::min({pos + std::max(run, 1), paraEnd, length});
        if (positions) {
            writer.WritePosition(pos, paragraphStart, document, parent);
        } else {
            if (paragraphStart) writer.WriteParagraph(pos, document, parent);
            writer.WriteCharacter(pos, document, parent);
            writer.WriteCPI(pos, document, parent);
        }
        parent->appendChild(document->createTextNode(s->Text(pos, end - pos).c_str()));
        paragraphStart = end == paraEnd;
        pos = end;
    }
}

// Reader: every instruction offered first; each piece of text inserted at the story's end,
// then the paragraph level and the character level applied to it. Gives the targets of the
// instructions that no attribute took, in order.
inline std::vector<std::wstring> ReadStoryMarkup(OvTextStyle& reader, const host::UIDRef& story,
                                                 const xercesc::DOMElement* parent)
{
    using namespace xercesc;
    std::vector<std::wstring> refused;
    reader.ResetAll();
    for (DOMNode* n = parent->getFirstChild(); n; n = n->getNextSibling()) {
        if (n->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE) {
            auto* pi = static_cast<DOMProcessingInstruction*>(n);
            const std::wstring target = WideOf(pi->getTarget());
            if (!reader.SetValue(target, WideOf(pi->getData()))) refused.push_back(target);
            continue;
        }
        const std::wstring text = WideOf(n->getNodeValue());
        const int32_t start = story.db->Get<host::Story>(story.uid)->TextLength();
        const int32_t length = static_cast<int32_t>(text.size());
        EXPECT_EQ(host::TextCmds::InsertText(story, start, text), host::kSuccess);
        reader.SetAttributeSource(std::make_shared<OvTextSource>(story));
        reader.ApplyParaStyleName(start, length);
        auto paraList = std::make_shared<host::AttributeBossList>();
        reader.ApplyParagraph(paraList);
        if (paraList->CountBossAttributes() > 0) {
            EXPECT_EQ(host::TextCmds::ApplyAttributes(story, start, length, *paraList, true), host::kSuccess);
        }
        reader.ApplyCharStyleName(start, length);
        reader.ApplyCPIStyleName(start, length);
        auto charList = std::make_shared<host::AttributeBossList>();
        reader.ApplyCharacter(charList);
        if (charList->CountBossAttributes() > 0) {
            EXPECT_EQ(host::TextCmds::ApplyAttributes(story, start, length, *charList, false), host::kSuccess);
        }
        reader.ResetAll();
    }
    return refused;
}

} // namespace kdmarkup
