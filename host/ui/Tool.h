// Tools of the tool box: host and plug-in tool objects (interface ITool). A tool is
// active or not; the tool box (ToolBox.h) makes one tool active at a time, telling the
// previous one Deselect and the new one Select.
#pragma once

#include "core/Geometry.h"
#include "core/ObjectModel.h"
#include "ui/PMString.h"

namespace host {

constexpr InterfaceID IID_ITOOL{0x019C};

// Tool flags.
constexpr int32_t kToolSelectionTool = 1;
constexpr int32_t kToolCreationTool = 64;

// The tool-type code tools answer by default.
constexpr uint32_t kToolTypeNone = 0x6E6F6E65; // 'none'

class ITool : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITOOL;
    // Once, when the tool box takes the tool: its slot (tool type) and its place in the box.
    virtual void Init(ClassID slot, int32_t index) = 0;
    virtual void Select() = 0;
    virtual void Deselect() = 0;
    virtual bool IsActive() const = 0;
    virtual uint32_t GetToolType() const = 0;
    virtual int32_t GetFlags() const = 0;
    virtual const PMString& GetName() const = 0;
    virtual WidgetID GetButtonWidget() const = 0;
    virtual PMRect GetButtonRect() const = 0;
};

// The base of tools.
class CTool : public CPMUnknown<ITool> {
public:
    CTool(HostObject* boss, int32_t flags = kToolSelectionTool) : CPMUnknown(boss), mFlags(flags) {}
    void Init(ClassID slot, int32_t index) override;
    void Select() override { mActive = true; }
    void Deselect() override { mActive = false; }
    bool IsActive() const override { return mActive; }
    uint32_t GetToolType() const override { return kToolTypeNone; }
    int32_t GetFlags() const override { return mFlags; }
    const PMString& GetName() const override { return mName; }
    WidgetID GetButtonWidget() const override { return mWidget; }
    PMRect GetButtonRect() const override { return mButton; }

protected:
    void SetName(const PMString& name) { mName = name; }
    // The tool's button in the tool box.
    void InitWidget(WidgetID widget, ClassID slot, int32_t index, const PMRect& button);
    ClassID GetSlot() const { return mSlot; }

private:
    int32_t mFlags;
    bool mActive = false;
    PMString mName;
    WidgetID mWidget;
    PMRect mButton{0, 0, 30, 24};
    ClassID mSlot;
    int32_t mIndex = 0;
};

} // namespace host
