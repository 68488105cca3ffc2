// Text adornments: drawing on composed text. Run adornments are the classes that attribute
// reports attach to character runs (model/AttrReport.h); global adornments come from the
// service providers of kGlobalTextAdornmentService and are asked per frame whether they
// are active. For each line of a frame the host draws, lowest priority first: the active
// global adornments with the whole line as one run, and the run adornments of each run
// (a stretch of the line with the same adornment list). Coordinates are the frame's inner
// ones. Main thread only.
#pragma once

#include "core/Geometry.h"
#include "core/HostIds.h"
#include "core/ObjectModel.h"

#include <cstdint>
#include <map>
#include <vector>

namespace host {

class GraphicsPort;

constexpr InterfaceID IID_ITEXTADORNMENT{0x7B51};
constexpr InterfaceID IID_IGLOBALTEXTADORNMENT{0x7B52};
constexpr ServiceID kGlobalTextAdornmentService{525};

// A composed line: its text range, where it starts (x of its first glyph) and its line
// segment (from its top to its baseline).
struct AdornmentLine {
    UIDRef frame;
    UID story = kInvalidUID;
    int32_t textStart = 0, textLength = 0;
    double originX = 0;
    double top = 0, bottom = 0;
    double Height() const { return bottom - top; }
};

// The glyphs of one run of a line: x offset from the line's origin, width, and per glyph
// its ID (-1 for a character not shown) and advance.
struct AdornmentRun {
    int32_t textStart = 0, textLength = 0;
    double xOffset = 0, width = 0;
    std::vector<int32_t> glyphs;
    std::vector<double> widths;
};

struct AdornmentDrawData {
    GraphicsPort* port = nullptr;
    uint32_t flags = 0; // the draw flags (DrawEvents.h)
    const AdornmentLine* line = nullptr;
    const AdornmentRun* run = nullptr;
};

class ITextAdornment : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTADORNMENT;
    virtual double GetPriority() const = 0;
    virtual void Draw(const AdornmentDrawData& data) = 0;
};

class IGlobalTextAdornment : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IGLOBALTEXTADORNMENT;
    virtual double GetPriority() const = 0;
    // Whether the adornment draws on the lines of `frame`.
    virtual bool IsActive(const UIDRef& frame) = 0;
    virtual void Draw(const AdornmentDrawData& data) = 0;
};

// Draws the adornments of text frames; keeps one object per adornment class.
class TextAdornmentDrawer {
public:
    // Makes the global adornments of the session's providers (again).
    void InstallProviders();
    // Adds a global adornment class (a provider not registered as a service).
    void AddGlobal(ClassID cls);
    // Draws the adornments of the frame's lines into `port` with the frame's inner
    // coordinates mapped by `innerToDevice` (the port's state saved and restored around
    // them when there is anything to draw). Nothing when `flags` has kDrawFlagPrintOrPDF.
    void DrawFrame(Database* db, UID frame, GraphicsPort* port, const PMMatrix& innerToDevice, uint32_t flags);
    // The lines and runs of a frame as adornments get them.
    static std::vector<std::pair<AdornmentLine, std::vector<AdornmentRun>>> LinesOf(Database* db, UID frame);

private:
    ITextAdornment* RunAdornment(ClassID cls);
    std::vector<ObjRef<HostObject>> mGlobals;
    std::map<ClassID, ObjRef<HostObject>> mRunObjects;
};

} // namespace host
