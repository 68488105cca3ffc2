// Table and cell attributes: the value interfaces their objects are made with, the
// reference rectangle of gradient geometry, and the defaults a table answers for each level.
#pragma once

#include "model/Tables.h"
#include "model/TextAttributes.h"

#include <vector>

namespace host {

// Value interfaces of table and cell attribute objects, by the kind of value they set.
constexpr InterfaceID IID_ITABLEATTRINT32{0xB602};    // int32_t
constexpr InterfaceID IID_ITABLEATTRREAL{0xB614};     // double
constexpr InterfaceID IID_ITABLEATTRUID{0xB61C};      // UIDValue (a swatch or other object)
constexpr InterfaceID IID_ITABLEATTRCODE{0xB61D};     // int32_t, a code
constexpr InterfaceID IID_ITABLEATTRPAIR{0xB626};     // IntPair
constexpr InterfaceID IID_ITABLEATTRBOOLEAN{0xB648};  // bool
constexpr InterfaceID IID_ITABLEATTRGRADIENT{0xB64A}; // GradientGeometry

// The reference rectangle that reads and sets gradient geometry as stored.
constexpr PMRect kUnitRect{0, 0, 1, 1};

// Gradient geometry read and set against a reference rectangle: the centre in the
// rectangle's unit coordinates (0,0 its top-left, 1,1 its bottom-right), lengths in units of
// its width, angles in degrees as stored.
namespace GradientAccess {
PMPoint GetCenter(const GradientGeometry& g, const PMRect& ref);
double GetAngle(const GradientGeometry& g);
double GetLength(const GradientGeometry& g, const PMRect& ref);
double GetHiliteAngle(const GradientGeometry& g);
double GetHiliteLength(const GradientGeometry& g, const PMRect& ref);
void SetCenter(GradientGeometry& g, PMPoint center, const PMRect& ref);
void SetAngle(GradientGeometry& g, double angle);
void SetLength(GradientGeometry& g, double length, const PMRect& ref);
void SetHilite(GradientGeometry& g, double hiliteLength, double hiliteAngle, const PMRect& ref);
} // namespace GradientAccess

// One attribute class of a table level, with the value a table answers for it when the
// level sets none (a neutral value: zero, false, UID 0).
struct TableAttrDefault {
    TableLevel level;
    ClassID cls;
    AttrValue value;
};

// Every table, row, column and cell attribute class the host knows, with its default. The
// classes are registered with the kind of their default (TextAttrKinds).
const std::vector<TableAttrDefault>& TableAttrDefaults();
// The default of `cls` at `level`; null when the level has no such class.
const AttrValue* FindTableAttrDefault(TableLevel level, ClassID cls);

} // namespace host
