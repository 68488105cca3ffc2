// A language a document uses.
#pragma once

#include "model/TextModel.h"

namespace host {

class Language : public ModelObject {
public:
    using ModelObject::ModelObject;
    int16_t GetLanguageID() const { return mId; }
    const std::wstring& GetName() const { return mName; }
    void Set(int16_t id, const std::wstring& name);

protected:
    void XferOwn(HostStream& s) override;

private:
    int16_t mId = 0;
    std::wstring mName;
};

} // namespace host
