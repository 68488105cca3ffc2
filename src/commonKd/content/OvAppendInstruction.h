// Processing instructions of the story markup: the keyword as target, a value text as data.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMNode;
XERCES_CPP_NAMESPACE_END

// True when an XML processing instruction can carry `data` as it is: no "?>" and only
// characters XML 1.0 allows. Nothing is escaped, so ":" or "|" inside a name stays a field
// separator for the reader.
bool OvIsInstructionData(const std::wstring& data);

// Takes instructions in place of their DOM nodes (a writer that streams them as bytes).
class OvInstructionSink {
public:
    virtual ~OvInstructionSink() = default;
    // Appends the instruction (valid data) after the last child of `parent`; false leaves
    // it to be made as a node.
    virtual bool AppendInstruction(xercesc::DOMNode* parent, const std::wstring& target, const std::wstring& data) = 0;

    // Recording, for a writer that writes the same instructions again: from StartRecording
    // on, what the sink takes under `parent` is also kept as one record (opaque to the
    // writer). StopRecording hands it over; false when something was left to be made as a
    // node or went under another parent. AppendRecord appends a record's instructions after
    // the last child of `parent` as taking them one by one would; false (nothing appended)
    // when it cannot. The base records nothing.
    virtual bool StartRecording(const xercesc::DOMNode* /*parent*/) { return false; }
    virtual bool StopRecording(std::string& /*record*/) { return false; }
    virtual bool AppendRecord(xercesc::DOMNode* /*parent*/, const std::string& /*record*/) { return false; }
};

// Appends the instruction (target, data) as the last child of `parent`, through `sink` when
// there is one and it takes it. Data that fails OvIsInstructionData is not written and is
// logged. False when nothing was appended (also for a null document or parent).
bool OvAppendInstruction(xercesc::DOMDocument* document, xercesc::DOMNode* parent, const std::wstring& target,
                         const std::wstring& data, OvInstructionSink* sink = nullptr);
