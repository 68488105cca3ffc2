// The session preferences: display switches, annotation defaults and the defaults of new
// autotag regions. Read on the session workspace; also the data interface of the
// preference commands, which copy their values into the session's.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"
#include "core/SessionServices.h"

#include <cstdint>

// The protocol on which the session workspace reports preference changes (the change ID
// is the command's class).
constexpr host::InterfaceID kOvLxPreferencesProtocol{580};

class IOvLxPreferences : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_IOVLXPREFERENCES;

    // Setters change (and mark the preferences changed) only when the value differs:
    // doubles by 1e-8 or more, colours in any of their four components (r, g, b, a in 0..1).
    virtual void SetShowTagMarks(bool on) = 0;
    virtual bool GetShowTagMarks() const = 0;
    virtual void SetContinueTagging(bool on) = 0;
    virtual bool GetContinueTagging() const = 0;
    virtual void SetShowUntagged(bool on) = 0;
    virtual bool GetShowUntagged() const = 0;
    virtual void SetShowRedPage(bool on) = 0;
    virtual bool GetShowRedPage() const = 0;
    virtual void SetShowAnnotLayer(bool on) = 0;
    virtual bool GetShowAnnotLayer() const = 0;
    // Stored only.
    virtual void SetFlag6(bool on) = 0;
    virtual bool GetFlag6() const = 0;
    virtual void SetFlag7(bool on) = 0;
    virtual bool GetFlag7() const = 0;
    virtual void SetAnnotLineWidth(double width) = 0;
    virtual double GetAnnotLineWidth() const = 0;
    virtual void SetAnnotTextSize(double size) = 0;
    virtual double GetAnnotTextSize() const = 0;
    virtual void SetAnnotLineColor(double r, double g, double b, double a) = 0;
    virtual void GetAnnotLineColor(double& r, double& g, double& b, double& a) const = 0;
    virtual void SetAnnotBackgroundColor(double r, double g, double b, double a) = 0;
    virtual void GetAnnotBackgroundColor(double& r, double& g, double& b, double& a) const = 0;
    virtual void SetAnnotTextColor(double r, double g, double b, double a) = 0;
    virtual void GetAnnotTextColor(double& r, double& g, double& b, double& a) const = 0;
    virtual void SetShowInsertionPoints(bool on) = 0;
    virtual bool GetShowInsertionPoints() const = 0;
    virtual void SetShowAutotagLayer(bool on) = 0;
    virtual bool GetShowAutotagLayer() const = 0;
    // New autotag regions are split into columns (true) or rows.
    virtual void SetRegionHorizontal(bool on) = 0;
    virtual bool IsRegionHorizontal() const = 0;
    virtual void SetRegionCellCount(int32_t count) = 0;
    virtual int32_t GetRegionCellCount() const = 0;
    virtual void SetRegionColor(double r, double g, double b, double a) = 0;
    virtual void GetRegionColor(double& r, double& g, double& b, double& a) const = 0;
    virtual void SetRegionOrder(int32_t order) = 0;
    virtual int32_t GetRegionOrder() const = 0;
};

// The session preferences (on the session workspace); empty without a session or when
// TernCore is not loaded.
inline host::InterfacePtr<IOvLxPreferences> QuerySessionPreferences()
{
    host::SessionServices* session = host::SessionServices::Get();
    return host::QueryAs<IOvLxPreferences>(session ? session->Workspace() : nullptr);
}
