// The vocabulary of drag and drop: flavours, the answers targets give, the commands a
// drop runs, and the IDs of the drag-and-drop interfaces.
#pragma once

#include "core/HostIds.h"

#include <cstdint>
#include <string>

namespace host {

// The kind of data a drag carries ('MF' = 0x4D46 for a plug-in's own flavour).
using PMFlavor = uint32_t;
using PMFlavorFlags = uint32_t;

// The drag source on a palette view's object.
constexpr InterfaceID IID_IDRAGDROPSOURCE{0x7502};
// Data-exchange handlers: the data of one flavour (one per flavour and drag).
constexpr InterfaceID IID_IDATAEXCHANGEHANDLER{0x7D01};
// Flavour helpers of the layout's drop targets.
constexpr InterfaceID IID_IDRAGDROPTARGETFLAVORHELPER{0x7D02};

namespace DragDrop {

// Whether a handler can provide a flavour from what is dragged.
enum DataExchangeResponse : int32_t { kCannotProvide = 0, kCanProvide = 1 };

// What a drop does.
enum DropAction : int32_t { kNoDrop = 0, kDropCopy = 1, kDropMove = 2 };

// What the controller asks of a flavour helper or a source.
enum DragDropCommand : int32_t { kDragOverCommand = 1, kDropCommand = 2, kDragEndCommand = 3 };

// A target's answer: what it can take and what a drop does. A refusal may say why, in
// words for the user (the host shows them at the pointer).
struct TargetResponse {
    DataExchangeResponse response = kCannotProvide;
    DropAction action = kNoDrop;
    std::wstring reason;
    bool Accepts() const { return response == kCanProvide && action != kNoDrop; }
};

inline const TargetResponse kWontAcceptTargetResponse{};

} // namespace DragDrop

} // namespace host
