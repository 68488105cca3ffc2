// "CPI": "on:" and the id of the server's custom instruction that belongs to the character
// style at the position, else "off". The custom-marker level's name attribute; accepted on
// reading and never applied.
#pragma once

#include "attributes/OvAttributes.h"

#include <map>
#include <optional>

class TernCustomPIData;

class OvCCPIStyleNameAttr : public OvAttributes {
public:
    explicit OvCCPIStyleNameAttr(OvStyle* owner) : OvAttributes(owner, L"CPI") {}

    // Reads the custom definitions of the session's master data (main thread).
    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;

    // The path of a character style: its enclosing groups outermost first and its name,
    // joined by "/" ("Heads/Sports/Title"); empty when `style` is no style of `db`.
    static std::wstring StylePath(host::Database* db, host::UID style);
    // The smallest id of a definition of type 1 or 2 whose style path equals `path`, case
    // ignored; none when no definition matches.
    static std::optional<int32_t> FindDefinition(const std::wstring& path,
                                                 const std::map<int32_t, TernCustomPIData>& definitions);

    // Where Write takes the definitions from: the session's master data, unless a test
    // gives its own (null restores the master data).
    using Definitions = const std::map<int32_t, TernCustomPIData>& (*)();
    static void SetDefinitionsForTesting(Definitions definitions);
};
