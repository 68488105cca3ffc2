// The active document's name and page count for the desktop client, which then offers
// to import it. A document that already belongs to the system (it has a document id and
// is not a read-only copy) is refused. Main thread only.
#pragma once
#include "LxOrden.h"

class mlx__GetInfoCurDoc_Response;

class LxOGetInfoDoc : public LxOrden {
public:
    // Type 23. `response` is not owned and must outlive the order; the order writes its
    // name and page count.
    LxOGetInfoDoc(mlx__GetInfoCurDoc_Response& response, bool remote);

    // Result 53 without a front document or for a system document; signals last when
    // remote.
    void Ejecutar() override;

private:
    void Run();

    mlx__GetInfoCurDoc_Response& mResponse;
};
