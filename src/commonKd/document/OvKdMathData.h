// The formula record of a page item. Loaded by the constructor, saved by the destructor
// only when changed. Written as version 1.
#pragma once
#include "OvSerializer.h"
#include "core/HostIds.h"

#include <cstdint>
#include <string>

class OvKdMathData : public OvSerializable {
public:
    static constexpr uint32_t kVersion = 1;

    explicit OvKdMathData(const host::UIDRef& item);
    ~OvKdMathData() override;
    OvKdMathData(const OvKdMathData&) = delete;
    OvKdMathData& operator=(const OvKdMathData&) = delete;

    [[nodiscard]] bool Write(OvSerializer& out) override;
    [[nodiscard]] bool Read(OvSerializer& in) override;

    bool IsMath() const { return mIsMath; }
    void SetIsMath(bool v);
    // The formula, byte for byte.
    const std::string& GetMathData() const { return mMathData; }
    void SetMathData(const std::string& v);
    bool IsDirty() const { return mDirty; }

private:
    host::UIDRef mItem;
    bool mDirty = false;
    bool mIsMath = false;
    std::string mMathData;
};
