// The preference commands: each copies values from its own IOvLxPreferences (the
// command's data) into the session preferences, then reports the change on the session
// workspace (change ID: the command's class; protocol kOvLxPreferencesProtocol). Undo and
// redo are the host's. A command without data or without session preferences changes
// nothing.
#pragma once
#include "document/IOvLxPreferences.h"
#include "model/Change.h"

#include <string>

class OvLxPreferenceCmd : public host::Command {
public:
    // Copies the command's values into the session's.
    using CopyFn = void (*)(const IOvLxPreferences& from, IOvLxPreferences& to);

    OvLxPreferenceCmd(host::HostObject* boss, CopyFn copy, const char* nameKey);
    void Do() override;
    std::string CreateName() const override { return mNameKey; }

private:
    CopyFn mCopy;
    const char* mNameKey;
};

// One class per command: the implementation registered under its own ID.
#define TERN_PREFERENCE_COMMAND(Name)                                                                                 \
    class Name : public OvLxPreferenceCmd {                                                                           \
    public:                                                                                                           \
        explicit Name(host::HostObject* boss);                                                                        \
    }
TERN_PREFERENCE_COMMAND(OvLxSetTagHilitedCmd);
TERN_PREFERENCE_COMMAND(OvLxSetContinueTagCmd);
TERN_PREFERENCE_COMMAND(OvLxSetShowUntaggedTextCmd);
TERN_PREFERENCE_COMMAND(OvLxSetShowRedPageCmd);
TERN_PREFERENCE_COMMAND(OvLxSetShowAnnotLayerCmd);
TERN_PREFERENCE_COMMAND(OvLxSetShowInsertionPointsCmd);
TERN_PREFERENCE_COMMAND(OvLxSetShowAutotagLayerCmd);
// Line width, text size, line colour, background colour and text colour.
TERN_PREFERENCE_COMMAND(OvLxSetAnnotDefaultValuesCmd);
#undef TERN_PREFERENCE_COMMAND
