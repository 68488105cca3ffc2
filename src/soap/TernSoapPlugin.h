// Per-context state kept as a SOAP runtime plug-in, so that a copy of a context gets
// its own. `State` provides:
//   static const char kId[];          the plug-in's name
//   void Hook(struct soap* ctx);      keeps the context's hooks it replaces, sets its own
//   void Reset();                     what a copy starts from (a new connection)
// and its destructor releases what it holds. The runtime deletes it with the context.
#pragma once

#include "stdsoap2.h"

#include <utility>

template <class State>
class TernSoapPlugin {
public:
    // The state on `ctx`; null when none was installed.
    static State* Find(struct soap* ctx) { return static_cast<State*>(soap_lookup_plugin(ctx, State::kId)); }

    // Installs `state` on `ctx`, which must not hold one yet. False when the runtime
    // could not take it (out of memory).
    [[nodiscard]] static bool Install(struct soap* ctx, State state)
    {
        return soap_register_plugin_arg(ctx, Create, &state) == SOAP_OK;
    }

private:
    static void Attach(struct soap_plugin* p, State* state)
    {
        p->id = State::kId;
        p->data = state;
        p->fcopy = Copy;
        p->fdelete = Delete;
    }

    static int Create(struct soap* ctx, struct soap_plugin* p, void* arg)
    {
        auto* state = new State(std::move(*static_cast<State*>(arg)));
        state->Hook(ctx);
        Attach(p, state);
        return SOAP_OK;
    }

    // The copy's hooks are the original's (the runtime copies the context whole).
    static int Copy(struct soap*, struct soap_plugin* dst, struct soap_plugin* src)
    {
        auto* state = new State(*static_cast<const State*>(src->data));
        state->Reset();
        Attach(dst, state);
        return SOAP_OK;
    }

    static void Delete(struct soap*, struct soap_plugin* p) { delete static_cast<State*>(p->data); }
};
