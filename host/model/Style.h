// A paragraph or character style.
#pragma once

#include "model/TextAttributes.h"
#include "model/TextModel.h"

namespace host {

class Style : public ModelObject {
public:
    explicit Style(ClassID cls) : ModelObject(cls, ModelKind::kStyle) {}
    using KindClass = Style;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kStyle); }
    bool IsParagraphStyle() const { return GetClass() == kParaStyleBoss; }
    // The style's type: 1 for a paragraph style, 2 for a character style.
    int32_t StyleType() const { return IsParagraphStyle() ? 1 : 2; }
    const std::wstring& GetName() const { return mName; }
    // The style this one is based on; 0 for the root styles.
    UID BasedOn() const { return mBasedOn; }
    UID NextStyle() const { return mNext; }
    UID Group() const { return mGroup; }
    UID Parent() const override { return mGroup; }
    int32_t NodeKind() const { return TextModel::kStyleNodeStyle; }
    // The style's own attributes, without those it inherits.
    const AttributeSet& Attributes() const { return mAttrs; }
    // Own attributes over those of the parents (own win).
    AttributeSet Resolved() const;

    void Set(const std::wstring& name, UID basedOn, const AttributeSet& attrs);
    void SetAttributes(const AttributeSet& attrs);
    void SetNextStyle(UID next);
    void SetGroup(UID group);

protected:
    void XferOwn(HostStream& s) override;
    void StateRestored() override { TextModel::StylesChanged(); }

private:
    std::wstring mName;
    UID mBasedOn = kInvalidUID, mNext = kInvalidUID, mGroup = kInvalidUID;
    AttributeSet mAttrs;
};

} // namespace host
