// A group of styles and nested groups.
#pragma once

#include "model/TextModel.h"

namespace host {

// A style group: styles and nested groups, in order.
class StyleGroup : public ModelObject {
public:
    explicit StyleGroup(ClassID cls) : ModelObject(cls, ModelKind::kStyleGroup) {}
    using KindClass = StyleGroup;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kStyleGroup); }
    const std::wstring& GetName() const { return mName; }
    UID Parent() const override { return mParent; }
    const std::vector<UID>& Children() const override { return mChildren; }
    bool IsParagraphGroup() const { return mParagraph; }
    // kStyleNodeGroup for a nested group, kStyleNodeRootGroup for a root group.
    int32_t NodeKind() const { return mParent ? TextModel::kStyleNodeGroup : TextModel::kStyleNodeRootGroup; }

    void Init(const std::wstring& name, UID parent, bool paragraph);
    void InsertChild(UID child, int32_t index);
    void RemoveChild(UID child);

protected:
    void XferOwn(HostStream& s) override;

private:
    std::wstring mName;
    UID mParent = kInvalidUID;
    bool mParagraph = true;
    std::vector<UID> mChildren;
};

} // namespace host
