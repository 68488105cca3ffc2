// A font family a document uses.
#pragma once

#include "model/TextModel.h"

namespace host {

// A font family the document uses (by name; installed or missing).
class FontFamily : public ModelObject {
public:
    explicit FontFamily(ClassID cls) : ModelObject(cls, ModelKind::kFontFamily) {}
    using KindClass = FontFamily;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kFontFamily); }
    const std::wstring& GetName() const { return mName; }
    void SetName(const std::wstring& n);

protected:
    void XferOwn(HostStream& s) override;
    void StateRestored() override { TextModel::StylesChanged(); }

private:
    std::wstring mName;
};

} // namespace host
