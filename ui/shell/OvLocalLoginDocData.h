// The local users a document carries: its black-box record under kOvLocalLoginBlackBoxKey
// (count, then a name and a text per user, both UTF-16LE strings, in map order; no
// version). The text is the user's password verifier (OvPasswordVerifier); a text of
// another form, written by older versions, is a clear password and is turned into a
// verifier as it is read, so no clear password is kept or written back.
#pragma once
#include "OvSerializer.h"
#include "core/HostIds.h"

#include <map>
#include <string>

// Orders names by their UTF-16 code units.
struct OvUtf16Less {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

// User name -> password verifier.
using OvLocalUsers = std::map<std::wstring, std::wstring, OvUtf16Less>;

class OvLocalLoginDocData : public OvSerializable {
public:
    // Reads the document's record when it has one (a damaged record keeps the users read
    // before the damage).
    explicit OvLocalLoginDocData(const host::UIDRef& document);
    // Writes the record when it was changed and not erased.
    ~OvLocalLoginDocData() override;
    OvLocalLoginDocData(const OvLocalLoginDocData&) = delete;
    OvLocalLoginDocData& operator=(const OvLocalLoginDocData&) = delete;

    const OvLocalUsers& Users() const { return mUsers; }
    // Replaces the users; the record is written when this object goes.
    void SetUsers(const OvLocalUsers& users);
    // The record is not written back.
    void SetErased(bool erased) { mErased = erased; }

    [[nodiscard]] bool Write(OvSerializer& out) override;
    // True when the count could be read; a later duplicate name replaces an earlier one.
    [[nodiscard]] bool Read(OvSerializer& in) override;

private:
    host::UIDRef mDocument;
    OvLocalUsers mUsers;
    bool mErased = false;
    bool mDirty = false;
};
