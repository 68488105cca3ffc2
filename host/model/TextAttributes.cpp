/*
 * Moves attribute values and whole attribute sets to and from a HostStream, with shared code for
 * both directions. A set is a count followed by class and value pairs; a value is a one-byte tag,
 * its index in AttrValue, followed by its fields. Plug-in attributes are stored as a class and a
 * block of state bytes, from which their object is rebuilt on reading. Two per-thread flags, set
 * through scope objects, alter reading: one translates certain class IDs, the other drops plug-in
 * attributes whose class is not registered.
 */
#include "model/TextAttributes.h"
#include "model/TextAttrClasses.h"
#include "model/private/Persist.h"
#include "core/private/Hex.h"

#include <algorithm>
#include <bit>

namespace host {

bool PlugInAttr::operator==(const PlugInAttr& o) const
{
    // Two empty attributes are equal, an empty and a filled one are not; past this line both
    // objects exist.
    if (!boss || !o.boss) return !boss && !o.boss;
    return boss->GetClass() == o.boss->GetClass() && boss->StateBytes() == o.boss->StateBytes();
}

void InsertTabStop(TabStopTable& table, TabStop stop)
{
    // Finds the first stop beyond the new one, so the table must already be ordered. Equal
    // positions keep insertion order: a second stop at 72 in {36, 72, 90} goes to index 2.
    auto at = std::upper_bound(table.begin(), table.end(), stop.position,
                               [](double position, const TabStop& t) { return position < t.position; });
    table.insert(at, std::move(stop));
}

PlugInAttr MakePlugInAttr(ClassID cls) { return PlugInAttr{GetObjectModel().CreateObject(cls)}; }

namespace {
thread_local bool tSkipUnknownPlugInAttrs = false;

// A plug-in attribute's object from its class and state bytes; null for a class that is not
// registered, when skipping those.
ObjRef<HostObject> ReadPlugInAttr(ClassID cls, const std::vector<uint8_t>& state)
{
    ObjRef<HostObject> boss = GetObjectModel().CreateObject(cls);
    if (!boss) {
        // The null goes back inside the PlugInAttr and makes XferAttributeSet leave the entry out.
        if (tSkipUnknownPlugInAttrs) return boss;
        throw StreamError("attribute class " + Hex(cls.value) + " is not registered");
    }
    HostStream in(state);
    if (tSkipUnknownPlugInAttrs)
        boss->ReadState(in, [](ImplementationID impl, ClassID) {
            const ImplementationEntry* entry = GetObjectModel().FindImplementation(impl);
            return !entry || !entry->readWrite;
        });
    else
        boss->ReadState(in);
    return boss;
}
} // namespace

void XferAttrValue(HostStream& s, AttrValue& v)
{
    uint8_t tag = static_cast<uint8_t>(v.index());
    s.XferInt(tag);
    if (s.IsReading()) {
        // The case numbers must follow the order of AttrValue's alternatives, because the tag
        // written is v.index(). Setting the alternative here lets the visit below read the right
        // fields: tag 3 makes v a double, so XferDouble runs.
        switch (tag) {
        case 0: v = false; break;
        case 1: v = int16_t(0); break;
        case 2: v = int32_t(0); break;
        case 3: v = 0.0; break;
        case 4: v = UIDValue{}; break;
        case 5: v = ClassID{}; break;
        case 6: v = std::wstring(); break;
        case 7: v = IntPair{}; break;
        case 8: v = TabStopTable{}; break;
        case 9: v = OpenTypeFeatureList{}; break;
        case 10: v = BulletChar{}; break;
        case 11: v = GradientGeometry{}; break;
        case 12: v = PlugInAttr{}; break;
        default: throw StreamError("unknown attribute value type");
        }
    }
    std::visit(
        [&s](auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>) s.XferBool(x);
            else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t>) s.XferInt(x);
            else if constexpr (std::is_same_v<T, double>) s.XferDouble(x);
            else if constexpr (std::is_same_v<T, UIDValue>) s.XferInt(x.uid);
            else if constexpr (std::is_same_v<T, ClassID>) s.XferID(x);
            else if constexpr (std::is_same_v<T, std::wstring>) s.XferWString(x);
            else if constexpr (std::is_same_v<T, IntPair>) {
                s.XferInt(x.first);
                s.XferInt(x.second);
            } else if constexpr (std::is_same_v<T, TabStopTable>) {
                XferVector(s, x, [&s](TabStop& t) {
                    s.XferDouble(t.position);
                    s.XferInt(t.alignment);
                    s.XferWString(t.alignChar);
                    s.XferWString(t.leader);
                });
            } else if constexpr (std::is_same_v<T, OpenTypeFeatureList>) {
                XferVector(s, x, [&s](OpenTypeFeature& f) {
                    s.XferString(f.tag);
                    s.XferInt(f.value);
                });
            } else if constexpr (std::is_same_v<T, BulletChar>) {
                s.XferInt(x.type);
                s.XferInt(x.code);
                s.XferInt(x.fontFamily);
                s.XferWString(x.fontStyle);
            } else if constexpr (std::is_same_v<T, GradientGeometry>) {
                s.XferDouble(x.angle);
                s.XferDouble(x.length);
                s.XferDouble(x.center.x);
                s.XferDouble(x.center.y);
                s.XferDouble(x.hiliteAngle);
                s.XferDouble(x.hiliteLength);
            } else if constexpr (std::is_same_v<T, PlugInAttr>) {
                ClassID cls = x.boss ? x.boss->GetClass() : ClassID();
                s.XferID(cls);
                std::vector<uint8_t> state = x.boss && s.IsWriting() ? x.boss->StateBytes() : std::vector<uint8_t>();
                // Read before the object is made, so the stream already stands after this value
                // when the class turns out to be unknown.
                s.XferBytes(state);
                if (s.IsReading()) x.boss = ReadPlugInAttr(cls, state);
            }
        },
        v);
}

namespace {
thread_local bool tLegacyClasses = false;

// With the flag set, 0x1B05 becomes 0x1B1B and 0x1B0F becomes 0x1B01; the value stays as it was
// read.
ClassID ReadClass(ClassID cls)
{
    if (!tLegacyClasses) return cls;
    if (cls == ClassID(0x1B05)) return kTextAttrLeadingBoss;
    if (cls == ClassID(0x1B0F)) return kTextAttrColorBoss;
    return cls;
}
} // namespace

// Saving the earlier flag lets scopes nest: an inner one, on leaving, puts back true rather than
// false.
LegacyAttrClassesScope::LegacyAttrClassesScope() : mWas(tLegacyClasses) { tLegacyClasses = true; }
LegacyAttrClassesScope::~LegacyAttrClassesScope() { tLegacyClasses = mWas; }

SkipUnknownPlugInAttrsScope::SkipUnknownPlugInAttrsScope() : mWas(tSkipUnknownPlugInAttrs)
{
    tSkipUnknownPlugInAttrs = true;
}
SkipUnknownPlugInAttrsScope::~SkipUnknownPlugInAttrsScope() { tSkipUnknownPlugInAttrs = mWas; }

void XferAttributeSet(HostStream& s, AttributeSet& set)
{
    uint32_t n = static_cast<uint32_t>(set.size());
    s.XferInt(n);
    if (s.IsReading()) {
        set.clear();
        for (uint32_t i = 0; i < n; ++i) {
            ClassID cls;
            s.XferID(cls);
            AttrValue v;
            XferAttrValue(s, v);
            // Tested only after the value has been read, so the next entry starts at the right
            // place; the set may end up with fewer than n entries.
            if (const auto* attr = std::get_if<PlugInAttr>(&v); attr && !attr->boss) continue; // skipped
            set[ReadClass(cls)] = std::move(v);
        }
    } else {
        for (auto& [cls, v] : set) {
            // The map's keys are const while XferID takes a reference it may write to, hence the
            // copy.
            ClassID c = cls;
            s.XferID(c);
            XferAttrValue(s, v);
        }
    }
}

} // namespace host
