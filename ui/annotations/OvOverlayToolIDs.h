// The IDs of the annotation and autotag tools: their classes and implementations, the
// shape-data and key-handler interfaces on tracker and tool objects, the tool buttons
// and the tools' name keys.
#pragma once
#include "TernIDs.h"

namespace tern {

// Tool classes (each also the tool's slot) and the classes of their trackers.
constexpr host::ClassID kAnnotSketchToolBoss{0x186232};
constexpr host::ClassID kAnnotSketchTrackerBoss{0x186233};
constexpr host::ClassID kAnnotTextToolBoss{0x186234};
constexpr host::ClassID kAnnotTextTrackerBoss{0x186235};
constexpr host::ClassID kAnnotSelectToolBoss{0x186236};
constexpr host::ClassID kAnnotSelectTrackerBoss{0x186237};
constexpr host::ClassID kTernAutotagToolBoss{0x18624C};
constexpr host::ClassID kTernAutotagTrackerBoss{0x18624E};
constexpr host::ClassID kTernAutotagSelectToolBoss{0x18624F};
constexpr host::ClassID kTernAutotagSelectTrackerBoss{0x186250};
// The classes of the two tracker registers.
constexpr host::ClassID kAnnotTrackerRegisterBoss{0x1862F8};
constexpr host::ClassID kTernAutotagTrackerRegisterBoss{0x1862F9};

// Implementations.
constexpr host::ImplementationID kAnnotTrackerRegisterImpl{0x18624F};
constexpr host::ImplementationID kAnnotTextToolImpl{0x186250};
constexpr host::ImplementationID kAnnotTextTrackerImpl{0x186251};
constexpr host::ImplementationID kAnnotSpriteImpl{0x186252};
constexpr host::ImplementationID kOvAnnotShapeDataImpl{0x186254};
constexpr host::ImplementationID kAnnotSketchToolImpl{0x186255};
constexpr host::ImplementationID kAnnotSketchTrackerImpl{0x186256};
constexpr host::ImplementationID kAnnotSelectToolImpl{0x186257};
constexpr host::ImplementationID kAnnotSelectTrackerImpl{0x186258};
constexpr host::ImplementationID kOvAnnotSelectEventHandlerImpl{0x18625F};
constexpr host::ImplementationID kTernAutotagShapeDataImpl{0x186275};
constexpr host::ImplementationID kTernAutotagToolImpl{0x186277};
constexpr host::ImplementationID kTernAutotagTrackerRegisterImpl{0x186278};
constexpr host::ImplementationID kTernAutotagShapeTrackerImpl{0x186279};
constexpr host::ImplementationID kTernAutotagSpriteImpl{0x18627A};
constexpr host::ImplementationID kTernAutotagSelectToolImpl{0x18627B};
constexpr host::ImplementationID kTernAutotagSelectEventHandlerImpl{0x18627C};
constexpr host::ImplementationID kTernAutotagSelectTrackerImpl{0x18627D};

// Interfaces: the feedback shapes on tracker objects, the select tools' key handlers on
// their tool objects.
constexpr host::InterfaceID IID_IOVANNOTSHAPEDATA{0x186218};
constexpr host::InterfaceID IID_ITERNAUTOTAGSHAPEDATA{0x186221};
constexpr host::InterfaceID IID_IOVANNOTSELECTKEYHANDLER{0x18621C};
constexpr host::InterfaceID IID_ITERNAUTOTAGSELECTKEYHANDLER{0x186223};

// Tool buttons.
constexpr host::WidgetID kAnnotSelectToolWidget{0x186223};
constexpr host::WidgetID kAnnotSketchToolWidget{0x186222};
constexpr host::WidgetID kAnnotTextToolWidget{0x186221};
constexpr host::WidgetID kTernAutotagToolWidget{0x18622A};
constexpr host::WidgetID kTernAutotagSelectToolWidget{0x18622C};

constexpr const wchar_t* kAnnotSelectToolStringKey = L"0x186200kAnnotSelectToolStringKey";
constexpr const wchar_t* kAnnotSketchToolStringKey = L"0x186200kAnnotSketchToolStringKey";
constexpr const wchar_t* kAnnotTextToolStringKey = L"0x186200kAnnotTextToolStringKey";
constexpr const wchar_t* kTernAutotagToolStringKey = L"0x186200kTernAutotagToolStringKey";
constexpr const wchar_t* kTernAutotagSelectToolStringKey = L"0x186200kTernAutotagSelectToolStringKey";

} // namespace tern
