// TernDesk's menu actions, one row each: its number n (the action is 0x186200 + n), its
// text, where it shows in the Tern menu, the rule of its state and its handler. A room
// adds the rows of its own actions with TERN_REGISTER_ACTION_ROWS, a static registration
// linked into one list at library initialisation; the shell's action component runs the
// rows and its menu registration lists them. Main thread only.
#pragma once
#include "TernProtocol.h"
#include "TernStaticList.h"
#include "core/HostIds.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class LxDocument;

namespace host {
class ActionContext;
}

// What a rule and a handler see of the action's context.
struct TernActionScope {

    const host::ActionContext& context;
    const LxDocument& document; // the context document; not valid without one
    host::UIDRef documentRef;   // the context document; null without one
    int32_t kind = 0;           // the document's kind, 0 without one
    int32_t documentId = 0;     // its server id, 0 without one
    bool offline = false;       // the local-login mode
    bool killed = false;        // the server ended the user's session

    bool OffOrKilled() const { return offline || killed; }
    bool Pages() const { return kind == tern::doc::kPages; }
};

// A rule's answer: the state to set (none: the action keeps the state it had) and a text
// key to show instead of the row's (null: unchanged).
struct TernActionState {
    std::optional<int32_t> state;
    const wchar_t* key = nullptr;
};

// The Tern menu's groups, top to bottom, each below a line: the entries of one group share
// a subject and mostly their enabling rule.
enum class TernMenuGroup : int32_t {
    kAbout,           // the about box
    kFrontDocument,   // the check-ins, undo and merge of the front document
    kAllDocuments,    // those of all documents
    kSelection,       // the selection and its EIs
    kDocumentTasks,   // the document's own tasks
    kTagDisplay,      // the tag display
    kLayers,          // the layers and marks shown
    kSession,         // the session
    kNone,            // in no group (script-only actions)
};

struct TernActionRow {
    int32_t number;
    const wchar_t* key;     // the string table's key of its text
    const wchar_t* english; // that text in English
    bool inMenu;            // false: run from scripts only
    TernMenuGroup group;
    // Without a document that decides it the action would do nothing: it starts disabled.
    bool startsDisabled;
    TernActionState (*rule)(const TernActionScope&); // null: the state stays
    void (*run)(const TernActionScope&);              // null: does nothing
};

// The rows of every room, by number.
std::vector<const TernActionRow*> TernActionRows();
// The row of action number `number`; null when none has it.
const TernActionRow* FindTernActionRow(int32_t number);

// Helpers of the rules: enabled or disabled; enabled and checked or enabled.
TernActionState TernEnabledIf(bool on);
TernActionState TernCheckedIf(bool on);

// The arrays of rows the rooms list (TERN_REGISTER_ACTION_ROWS).
using TernActionRowList = TernStaticList<std::span<const TernActionRow>>;

#define TERN_ACTION_ROWS_CONCAT_(a, b) a##b
#define TERN_ACTION_ROWS_CONCAT(a, b) TERN_ACTION_ROWS_CONCAT_(a, b)
// Adds the rows of the array `rows` to TernDesk's actions.
#define TERN_REGISTER_ACTION_ROWS(rows)                                                                  \
    static TernActionRowList::Entry TERN_ACTION_ROWS_CONCAT(gTernActionRows_, __COUNTER__){               \
        std::span<const TernActionRow>(rows)}
