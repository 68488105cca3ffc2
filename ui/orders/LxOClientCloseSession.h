// The desktop client is closing: offers, with one question, to check in every open
// document that still holds EIs in use (layout or content checked out), and on a Yes
// checks them all in, in the host's document order, none kept checked out. A No (or a
// closed question) checks nothing in. Every failed check-in is shown; the order's result
// is the first failure's. Main thread only (LxOrden's contract).
#pragma once
#include "LxOrden.h"
#include "TernProtocol.h"

class LxOClientCloseSession : public LxOrden {
public:
    static constexpr int32_t kType = tern::order::kCloseSession;

    explicit LxOClientCloseSession(bool remote);

    // Signals last when remote.
    void Ejecutar() override;

private:
    void Run();
};
