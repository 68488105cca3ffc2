// A language a document uses.
#pragma once

#include "model/TextModel.h"

namespace host {

// Holds just an id and a name, which Set replaces together and XferOwn both saves and reads.
class Language : public ModelObject {
public:
    explicit Language(ClassID cls) : ModelObject(cls, ModelKind::kLanguage) {}
    using KindClass = Language;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kLanguage); }
    int16_t GetLanguageID() const { return mId; }
    const std::wstring& GetName() const { return mName; }
    void Set(int16_t id, const std::wstring& name);

protected:
    void XferOwn(HostStream& s) override;

private:
    // Zero, with an empty name, until Set or a read fills them.
    int16_t mId = 0;
    std::wstring mName;
};

} // namespace host
