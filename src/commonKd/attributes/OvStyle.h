// A style collection: the keyword attributes of one level of formatting, owned in a fixed
// order. The list order is the order in which the attributes are written (so the order of
// the instructions of one text position), offered keywords and applied; it is part of the
// story format. Derived constructors fill the list; it never changes afterwards.
// Host main thread only.
#pragma once

#include "attributes/OvAttributes.h"

#include <memory>
#include <vector>

class OvStyle {
public:
    // `context` (not owned, may be null) is normally the workspace of the document being
    // written or read; the attributes read it through GetContextObject.
    explicit OvStyle(host::TextWorkspace* context);
    // Deletes the attributes in list order.
    virtual ~OvStyle();
    OvStyle(const OvStyle&) = delete;
    OvStyle& operator=(const OvStyle&) = delete;

    // Reset on every attribute.
    virtual void ResetAll();
    // Write on every attribute in list order; true.
    virtual bool WriteAll(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    // On every attribute; each holds its own reference.
    virtual void SetAttributeSource(const OvAttributeSource& source);
    // Offers the value to the attributes carrying `keyword` in list order until one
    // accepts; false (nothing changed) when none does.
    virtual bool SetValue(const std::wstring& keyword, const std::wstring& value);
    // Apply on every attribute in list order (results ignored); true. A std::bad_cast of
    // an attribute passes through.
    virtual bool ApplyAll(OvAttributeListPtr list);
    // The first attribute whose keyword equals `keyword` (null counts as empty); null when
    // none.
    virtual OvAttributes* FindAttribute(const wchar_t* keyword) const;

    host::TextWorkspace* GetContextObject() const { return mContext; }
    void SetContextObject(host::TextWorkspace* context) { mContext = context; }
    // Where the attributes' instructions go instead of new DOM nodes (not owned; null: nodes).
    OvInstructionSink* GetInstructionSink() const { return mSink; }
    void SetInstructionSink(OvInstructionSink* sink) { mSink = sink; }

    // The attribute list in its order.
    const std::vector<std::unique_ptr<OvAttributes>>& Attributes() const { return mAttributes; }

protected:
    // For derived constructors: appends the next attribute of the list.
    void AddAttribute(std::unique_ptr<OvAttributes> attribute);

private:
    std::vector<std::unique_ptr<OvAttributes>> mAttributes;
    host::TextWorkspace* mContext;
    OvInstructionSink* mSink = nullptr;
};
