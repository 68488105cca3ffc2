// A font family a document uses.
#pragma once

#include "model/TextModel.h"

namespace host {

// A font family the document uses (by name; installed or missing).
class FontFamily : public ModelObject {
public:
    using ModelObject::ModelObject;
    const std::wstring& GetName() const { return mName; }
    void SetName(const std::wstring& n);

protected:
    void XferOwn(HostStream& s) override;
    void StateRestored() override { TextModel::StylesChanged(); }

private:
    std::wstring mName;
};

} // namespace host
