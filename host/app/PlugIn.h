// A plug-in as the host loads it, and the registrar it registers through.
#pragma once

#include "core/ObjectModel.h"

#include <string>
#include <vector>

namespace host {

class Session;


// A plug-in's object, returned by its exported `GetPlugIn`.
class IPlugIn {
public:
    virtual ~IPlugIn() = default;
    virtual bool Load(Session* session) = 0;
    virtual bool Unload() = 0;
    virtual PluginID GetPluginID() const = 0;
    virtual void SetPluginID(PluginID id) = 0;
    // The plug-in's own ID, as its resources declare it; 0 lets the host choose one.
    virtual PluginID DeclaredPluginID() const { return PluginID(); }
    // A plug-in this one needs (by its declared ID); 0 for none. The host loads that
    // one first and refuses this one without it.
    virtual PluginID RequiredPlugInID() const { return PluginID(); }
    // The names the host's log gives this plug-in and the one it needs; null or empty
    // when the plug-in gives none (the log then names the file and the ID).
    virtual const char* PlugInName() const { return nullptr; }
    virtual const char* RequiredPlugInName() const { return nullptr; }
    // Registers implementations, classes and add-ins with the registrar.
    virtual void RegisterImplementations(class PlugInRegistrar& registrar) = 0;
};

// Collects a plug-in's registrations; the first error refuses the whole plug-in.
class PlugInRegistrar {
public:
    explicit PlugInRegistrar(PluginID id) : mId(id) {}
    PluginID GetPluginID() const { return mId; }
    void RegisterImplementation(ImplementationEntry entry);
    void RegisterClass(const ClassDefinition& def);
    void RegisterAddIn(const AddInDefinition& def);
    // The format in which the plug-in stores its data in documents (major.minor).
    void DeclareFormatVersion(FormatVersion version);
    const std::vector<std::string>& Errors() const { return mErrors; }

private:
    PluginID mId;
    std::vector<std::string> mErrors;
};

using GetPlugInFn = IPlugIn* (*)();

// Called with a plug-in's ID whenever the host drops its registrations (a refused load,
// Unload), so that upper layers drop what the plug-in registered with them. Hooks are
// added at static initialisation.
using PlugInUnregisterHook = void (*)(PluginID id);
void AddPlugInUnregisterHook(PlugInUnregisterHook hook);
// Drops everything `id` registered: its classes, then each hook's registrations (and the
// objects they hold), then its implementations.
void UnregisterPlugInEverywhere(PluginID id);

} // namespace host
