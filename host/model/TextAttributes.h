// Attribute values of text: one value per attribute class.
#pragma once

#include "core/Geometry.h"
#include "core/ObjectModel.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace host {

struct UIDValue {
    UID uid = kInvalidUID;
    bool operator==(const UIDValue&) const = default;
};
struct TabStop {
    double position = 0;
    int32_t alignment = 0; // 0 left, 1 centre, 2 right, 3 on a character
    std::wstring alignChar = L"."; // each stop its own
    std::wstring leader;
    bool operator==(const TabStop&) const = default;
};
using TabStopTable = std::vector<TabStop>;
// Inserts `stop` after every stop at a position not above its own, so a table built with it
// stays ordered by position (stops at equal positions in insertion order).
void InsertTabStop(TabStopTable& table, TabStop stop);
struct OpenTypeFeature {
    std::string tag;
    int32_t value = 1;
    bool operator==(const OpenTypeFeature&) const = default;
};
using OpenTypeFeatureList = std::vector<OpenTypeFeature>;
struct BulletChar {
    int32_t type = 0;   // 0 Unicode, 1 Unicode with font, 2 glyph
    uint32_t code = 0;  // code point, or glyph ID for type 2
    UID fontFamily = kInvalidUID;
    std::wstring fontStyle;
    bool operator==(const BulletChar&) const = default;
};
struct GradientGeometry {
    double angle = 0, length = 0;
    PMPoint center;
    double hiliteAngle = 0, hiliteLength = 0;
    bool operator==(const GradientGeometry&) const = default;
};
using IntPair = std::pair<int32_t, int32_t>;

// An attribute of a class that a plug-in defines: a free-standing object of that class,
// saved and compared through its persistent implementations.
struct PlugInAttr {
    ObjRef<HostObject> boss;
    bool operator==(const PlugInAttr& o) const;
};

// The value of one attribute. int32 also carries enumerations.
using AttrValue = std::variant<bool, int16_t, int32_t, double, UIDValue, ClassID, std::wstring, IntPair, TabStopTable,
                               OpenTypeFeatureList, BulletChar, GradientGeometry, PlugInAttr>;

// Attributes by class ID.
using AttributeSet = std::map<ClassID, AttrValue>;

// A plug-in attribute object of `cls` (null for an unknown class).
PlugInAttr MakePlugInAttr(ClassID cls);

// While one lives on this thread, attribute sets read from streams take the classes of
// document format 2 and older to today's: leading 0x1B05 to kTextAttrLeadingBoss, text colour
// 0x1B0F to kTextAttrColorBoss.
class LegacyAttrClassesScope {
public:
    LegacyAttrClassesScope();
    ~LegacyAttrClassesScope();
    LegacyAttrClassesScope(const LegacyAttrClassesScope&) = delete;
    LegacyAttrClassesScope& operator=(const LegacyAttrClassesScope&) = delete;

private:
    bool mWas;
};

// While one lives on this thread, attribute sets read from streams leave out the plug-in
// attributes (PlugInAttr) of classes no loaded plug-in registers, and those attributes' data
// blocks of implementations none registers, each skipped by its stored length; without one,
// such an attribute fails the read as a missing plug-in. For looking at a document whose
// plug-ins are not loaded, never for one that is saved back.
class SkipUnknownPlugInAttrsScope {
public:
    SkipUnknownPlugInAttrsScope();
    ~SkipUnknownPlugInAttrsScope();
    SkipUnknownPlugInAttrsScope(const SkipUnknownPlugInAttrsScope&) = delete;
    SkipUnknownPlugInAttrsScope& operator=(const SkipUnknownPlugInAttrsScope&) = delete;

private:
    bool mWas;
};

// Reading, a PlugInAttr of a class that is not registered fails with a StreamError saying
// the class "is not registered", or, under SkipUnknownPlugInAttrsScope, reads as one without
// an object (which XferAttributeSet leaves out of the set).
void XferAttrValue(HostStream& s, AttrValue& v);
void XferAttributeSet(HostStream& s, AttributeSet& set);

} // namespace host
