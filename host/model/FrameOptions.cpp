/*
 * Stores frame options on page items and derives the frame type and column width from them. Apply
 * packs the options into bytes and hands them to a command, which unpacks them once and sets them
 * on each listed item. FrameOptions::Xfer does the packing, the unpacking and the streaming of
 * saved data, so all three share one layout. Queries start from Get, which yields defaults when an
 * item has no options.
 */
#include "model/FrameOptions.h"
#include "model/ItemKinds.h"
#include "model/private/Fail.h"

#include <algorithm>

namespace host {

namespace {

constexpr ImplementationID kFrameOptionsImpl{0x7BB1};
constexpr ImplementationID kFrameOptionsCmdImpl{0x7BB2};
// Command data: the options as bytes.
constexpr InterfaceID kFrameOptionsBytesKey{0x7BB4};

class IFrameOptions : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IFRAMEOPTIONS;
    FrameOptions options;
};

class FrameOptionsData : public CPMUnknown<IFrameOptions> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const FrameOptions& o)
    {
        // Unchanged options leave the item untouched, which matters when one set is applied to
        // many items that partly have it already.
        if (o == options) return;
        PreDirty();
        options = o;
    }
    static void Xfer(IPMUnknown* p, HostStream& s, ImplementationID)
    {
        static_cast<FrameOptionsData*>(static_cast<IFrameOptions*>(p))->options.Xfer(s);
    }
};

// Gives an empty pointer for a null database, a UID that is no page item, or an item without the
// data; Get turns each of these into defaults.
InterfacePtr<IFrameOptions> ExistingOptions(Database* db, UID item)
{
    PageItem* pi = db ? db->Get<PageItem>(item) : nullptr;
    if (!pi) return {};
    return InterfacePtr<IFrameOptions>(static_cast<IFrameOptions*>(pi->QueryExistingInterface(IID_IFRAMEOPTIONS)));
}

struct FrameOptionsCmd : Command {
    using Command::Command;
    static IPMUnknown* Create(HostObject* boss) { return static_cast<ICommand*>(new FrameOptionsCmd(boss)); }
    static void Destroy(IPMUnknown* p) { delete static_cast<FrameOptionsCmd*>(static_cast<ICommand*>(p)); }
    void Do() override
    {
        Database* db = GetTarget();
        const auto* bytes = Data().Get<std::vector<uint8_t>>(kFrameOptionsBytesKey);
        if (!bytes) return Fail(kFailure);
        // The whole list is checked before anything is set, so one bad UID fails the command with
        // no item changed.
        for (UID uid : GetItemList())
            if (!db || !db->Get<PageItem>(uid)) return Fail(kInvalidItemError);
        FrameOptions o;
        // A stream built on bytes reads, so Xfer fills `o` here, whereas in Apply it writes.
        HostStream s(*bytes);
        o.Xfer(s);
        for (UID uid : GetItemList()) {
            InterfacePtr<IFrameOptions> data(UIDRef(db, uid));
            if (data) static_cast<FrameOptionsData*>(data.get())->Set(o);
        }
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override
    {
        return {{GetCommandClass(), IID_IPAGEITEM_CHANGES}};
    }
};

// The order top, left, bottom, right is part of the stored layout.
void XferFrameInset(HostStream& s, Margins& m)
{
    s.XferDouble(m.top);
    s.XferDouble(m.left);
    s.XferDouble(m.bottom);
    s.XferDouble(m.right);
}

} // namespace

// The order of the calls is the format of both saved data and command data. A field put in the
// middle would make older data read into the wrong members.
void FrameOptions::Xfer(HostStream& s)
{
    s.XferInt(frameType);
    s.XferInt(text.columns);
    s.XferBool(text.fixedColumnWidth);
    s.XferDouble(text.gutter);
    s.XferDouble(text.columnWidth);
    XferFrameInset(s, text.inset);
    s.XferInt(text.firstBaseline);
    s.XferDouble(text.minFirstBaseline);
    // The enum passes through an int32_t, and the assignment back is what takes over a value that
    // was read.
    auto vj = static_cast<int32_t>(text.verticalJustification);
    s.XferInt(vj);
    text.verticalJustification = static_cast<VerticalJustification>(vj);
    s.XferDouble(text.paragraphSpacingLimit);
    s.XferBool(text.ignoreWrap);
    s.XferBool(text.grid.use);
    s.XferDouble(text.grid.start);
    s.XferInt(text.grid.relativeTo);
    s.XferDouble(text.grid.increment);
    s.XferInt(anchored.position);
    s.XferDouble(anchored.xOffset);
    s.XferDouble(anchored.yOffset);
    s.XferDouble(anchored.spaceAbove);
    // These nine integers are stored in list order, so reordering the list changes the format.
    for (int32_t* v : {&anchored.spine, &anchored.horizontalReference, &anchored.verticalReference,
                       &anchored.objectPointH, &anchored.objectPointV, &anchored.anchorPointH, &anchored.anchorPointV,
                       &anchored.pin, &anchored.lock})
        s.XferInt(*v);
}

FrameOptions FrameOptionsOf::Get(Database* db, UID item)
{
    InterfacePtr<IFrameOptions> data = ExistingOptions(db, item);
    return data ? data->options : FrameOptions{};
}

ErrorCode FrameOptionsOf::Apply(const UIDList& items, const FrameOptions& options)
{
    // An empty list succeeds without creating a command, so it adds no undo step.
    if (items.empty()) return kSuccess;
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kSetFrameOptionsCmdBoss);
    if (!cmd) return kFailure;
    cmd->SetItemList(items);
    // Xfer is not const because it also reads, hence the copy of the caller's options.
    FrameOptions copy = options;
    HostStream s;
    copy.Xfer(s);
    cmd->Data().Set<std::vector<uint8_t>>(kFrameOptionsBytesKey, s.TakeBuffer());
    return CmdUtils::ProcessCommand(cmd.get());
}

std::optional<int32_t> FrameOptionsOf::Type(Database* db, UID item)
{
    PageItem* pi = db ? db->Get<PageItem>(item) : nullptr;
    if (!pi) return std::nullopt;
    const int32_t stored = Get(db, item).frameType;
    // A stored type wins over everything below, even for a group or text frame; the default of -1
    // falls through to the item's kind.
    if (stored >= 0) return stored;
    if (pi->IsGroup() || pi->IsTextFrame() || ItemKinds::IsGuide(db, item)) return std::nullopt;
    // The order decides the result: placed content is reported as a graphic item before the
    // graphic frame and shape tests are reached.
    if (pi->IsPlacedContent()) return static_cast<int32_t>(FrameType::kGraphicItem);
    if (pi->IsGraphicFrame()) return static_cast<int32_t>(FrameType::kGraphicFrame);
    if (pi->Shape() == ItemShape::kNone) return static_cast<int32_t>(FrameType::kPageItem);
    return static_cast<int32_t>(FrameType::kFrameItem);
}

double FrameOptionsOf::ColumnWidth(Database* db, UID frame)
{
    PageItem* pi = db ? db->Get<PageItem>(frame) : nullptr;
    if (!pi) return 0;
    const TextFrameOptions t = Get(db, frame).text;
    // A fixed width is returned as stored, without regard to the frame's size, inset or column
    // count.
    if (t.fixedColumnWidth) return t.columnWidth;
    // A column count below 1 is treated as 1, which keeps the division valid and the gutter total
    // from going negative.
    const int32_t n = std::max(1, t.columns);
    // n columns have n - 1 gutters between them. An inner width of 300 with left and right insets
    // of 6, a gutter of 12 and 3 columns leaves 300 - 12 - 24 = 264, so each column is 88 wide.
    const double inner = pi->InnerBounds().Width() - t.inset.left - t.inset.right - t.gutter * (n - 1);
    // Insets and gutters can exceed the frame: a width of 20 with no inset, 2 columns and a gutter
    // of 30 leaves -10, which is returned as 0.
    return std::max(0.0, inner / n);
}

void RegisterFrameOptionClasses(ObjectModel& om)
{
    // The data registers Xfer so that it is streamed with its item; the command below passes null
    // there, as its bytes only live while it is processed.
    om.RegisterImplementation({kFrameOptionsImpl,
                               [](HostObject* b) -> IPMUnknown* { return static_cast<IFrameOptions*>(new FrameOptionsData(b)); },
                               [](IPMUnknown* p) { delete static_cast<FrameOptionsData*>(static_cast<IFrameOptions*>(p)); },
                               nullptr, &FrameOptionsData::Xfer, PluginID()});
    om.RegisterAddIn({kPageItemBoss, {{IID_IFRAMEOPTIONS, kFrameOptionsImpl}}});
    om.RegisterImplementation({kFrameOptionsCmdImpl, &FrameOptionsCmd::Create, &FrameOptionsCmd::Destroy, nullptr, nullptr,
                               PluginID()});
    om.RegisterBuiltinClass(kSetFrameOptionsCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, kFrameOptionsCmdImpl}});
}

} // namespace host
