// The XML Schema of one EI content, loaded into the XML library's schema model, and the
// three questions asked of it: the children an element may have, the attributes (with
// their declared values) a new element receives, and setting those attributes on an
// element. Elements are looked up among the schema's top-level declarations by exact,
// case-sensitive name; an unknown name or a simple type answers nothing. The schema bytes
// come from the server: they are parsed without a document type declaration, external
// entities or external schema documents (imports and includes are not fetched), with
// entity expansion limited, and refused when elements nest deeper than 256 levels or an
// element has more than 1,000 attributes. The XML library must be initialised. Main
// thread only.
#pragma once

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/framework/psvi/XSComplexTypeDefinition.hpp>
#include <xercesc/framework/psvi/XSModel.hpp>
#include <xercesc/framework/psvi/XSParticle.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class EISchema {
public:
    EISchema();
    ~EISchema();
    EISchema(const EISchema&) = delete;
    EISchema& operator=(const EISchema&) = delete;

    // Replaces whatever was loaded by the schema in `bytes`. Empty bytes leave the holder
    // empty and give true; a schema that cannot be loaded leaves it empty and gives false.
    [[nodiscard]] bool Load(const uint8_t* bytes, size_t length);
    [[nodiscard]] bool Load(const std::vector<uint8_t>& bytes) { return Load(bytes.data(), bytes.size()); }
    bool IsLoaded() const { return mModel != nullptr; }

    // Appends the names of the elements the schema allows as children of `element`, depth
    // first in schema order through nested groups, duplicates kept; "GRAPHIC" is never
    // listed and wildcards are ignored.
    void GetChildElementNames(const std::wstring& element, std::vector<std::wstring>& out) const;
    // Appends (attribute name, declared value, empty when none) for each attribute the
    // element's type declares, in schema order, except "nodeid".
    void GetAttributeDefaults(const std::wstring& element,
                              std::vector<std::pair<std::wstring, std::wstring>>& out) const;
    // Sets every attribute the type of the element's name declares (also "nodeid") to its
    // declared value (empty when none). Nothing for a null element.
    void ApplyAttributeDefaults(xercesc::DOMElement* element) const;

    // The complex type declared for the top-level element `name`; null when none.
    const xercesc::XSComplexTypeDefinition* FindComplexType(const XMLCh* name) const;
    // Appends the element names of `particles` (the recursive worker of GetChildElementNames).
    void ChildElements(const xercesc::XSParticleList* particles, std::vector<std::wstring>& out) const;

private:
    void Reset();

    xercesc::XMLGrammarPool* mPool = nullptr; // owned
    xercesc::XSModel* mModel = nullptr;       // owned by the pool
    xercesc::SAX2XMLReader* mReader = nullptr; // owned, bound to the pool
    xercesc::SecurityManager mSecurity;
};

// Loads `bytes` into `schema` (see EISchema::Load).
[[nodiscard]] bool CreateSchemaParser(EISchema& schema, const uint8_t* bytes, size_t length);
