/*
 * Loads one XML Schema from memory and answers which children and attribute values it declares for
 * an element. Load first parses the bytes with a bounded parser, then gives the same bytes to a
 * schema reader that caches the grammar in a pool, from which the model is taken. The queries go
 * through FindComplexType, which walks that model, so without a successful Load they find nothing.
 * Reader, pool and model live and die together in Reset, and pointers taken from the model are no
 * longer valid after it.
 */
#include "content/EISchema.h"

#include "OvUTF8Conv.h"
#include "TernBoundedDomParser.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/framework/psvi/XSAttributeDeclaration.hpp>
#include <xercesc/framework/psvi/XSAttributeUse.hpp>
#include <xercesc/framework/psvi/XSComplexTypeDefinition.hpp>
#include <xercesc/framework/psvi/XSElementDeclaration.hpp>
#include <xercesc/framework/psvi/XSModelGroup.hpp>
#include <xercesc/framework/psvi/XSNamedMap.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

using namespace xercesc;

namespace eischema {

// Stands in as the document's name in both parses, since the bytes come from memory and not from a
// file.
constexpr XMLCh kBufferId[] = u"SCHEMA_BUFFER_ID";
// ChildElements leaves this element out of its list.
constexpr XMLCh kGraphic[] = u"GRAPHIC";
// GetAttributeDefaults leaves this attribute out, while ApplyAttributeDefaults still sets it.
constexpr XMLCh kNodeId[] = u"nodeid";
// Enough for any schema an EI content uses; a document type declaration is refused anyway.
constexpr XMLSize_t kEntityExpansionLimit = 1000;

std::wstring Wide(const XMLCh* text) { return text ? Utf16ToWide(text) : std::wstring(); }

// True when the bytes are well-formed XML within TernBoundedDomParser's bounds: no
// document type declaration (so no DTD or entity is ever loaded), nesting and attributes
// per element bounded. The schema loader below builds its own tree of the same bytes, so
// it only ever sees bytes that passed here.
bool IsPlainXml(const uint8_t* bytes, size_t length)
{
    TernBoundedDomParser parser;
    HandlerBase errors; // fatal errors throw
    parser.setErrorHandler(&errors);
    // The last argument leaves the bytes with the caller, so they must outlive the parse.
    MemBufInputSource source(bytes, length, kBufferId, false);
    try {
        parser.parse(source);
    } catch (const TernBoundedDomParser::Refused&) {
        return false;
    } catch (const SAXException&) {
        return false;
    } catch (const XMLException&) {
        return false;
    } catch (const DOMException&) {
        return false;
    }
    // HandlerBase ignores ordinary errors and throws only on fatal ones, so a parse that ends
    // normally may still have met some. The count turns those down too.
    return parser.getErrorCount() == 0;
}

// The value a use declares: its own constraint, else its attribute declaration's.
const XMLCh* DeclaredValue(XSAttributeUse* use)
{
    // A constraint on the use wins over the declaration's: a reference with default "a" to an
    // attribute declared with default "b" gives "a". The pointer belongs to the schema model, and
    // null means that neither declares a value.
    if (use->getConstraintType() != XSConstants::VALUE_CONSTRAINT_NONE && use->getConstraintValue())
        return use->getConstraintValue();
    XSAttributeDeclaration* declaration = use->getAttrDeclaration();
    if (declaration && declaration->getConstraintType() != XSConstants::VALUE_CONSTRAINT_NONE)
        return declaration->getConstraintValue();
    return nullptr;
}

} // namespace eischema

// Set once here, as Load gives this same manager to each reader it makes.
EISchema::EISchema() { mSecurity.setEntityExpansionLimit(eischema::kEntityExpansionLimit); }

EISchema::~EISchema() { Reset(); }

// The order matters: the reader is bound to the pool and the pool owns the model, so the pool goes
// last. Calling this on an empty holder does nothing, since the pointers are then null.
void EISchema::Reset()
{
    mModel = nullptr;
    delete mReader;
    mReader = nullptr;
    delete mPool;
    mPool = nullptr;
}

bool EISchema::Load(const uint8_t* bytes, size_t length)
{
    using namespace eischema;
    // Comes before any check, so refused or empty bytes also drop the schema loaded earlier.
    Reset();
    if (!bytes || length == 0)
        return true;
    if (!IsPlainXml(bytes, length))
        return false;

    MemoryManager* manager = XMLPlatformUtils::fgMemoryManager;
    // Both objects go straight into members, so if a later setting throws, the next Reset or the
    // destructor still frees them.
    mPool = new XMLGrammarPoolImpl(manager);
    mReader = XMLReaderFactory::createXMLReader(manager, mPool);
    mReader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    mReader->setFeature(XMLUni::fgXercesSchema, true);
    mReader->setFeature(XMLUni::fgXercesSchemaFullChecking, false);
    mReader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, false);
    mReader->setFeature(XMLUni::fgSAX2CoreValidation, true);
    mReader->setFeature(XMLUni::fgXercesDynamic, true);
    // This scanner handles schema grammars only. The property is passed as a plain void pointer,
    // hence the cast.
    mReader->setProperty(XMLUni::fgXercesScannerName, const_cast<XMLCh*>(XMLUni::fgSGXMLScanner));
    // Nothing outside the bytes is read: no external DTD, and imports, includes and
    // entities that name another document stay unresolved.
    mReader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    mReader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    // The reader keeps this pointer without owning the manager. The destructor deletes the reader
    // in its body, before the member is destroyed.
    mReader->setProperty(XMLUni::fgXercesSecurityManager, &mSecurity);
    static HandlerBase quietErrors; // errors ignored, fatal errors raised
    mReader->setErrorHandler(&quietErrors);

    MemBufInputSource source(bytes, length, kBufferId, false);
    try {
        // The last argument caches the grammar in the pool; without it the model taken from the
        // pool below would lack this schema.
        if (!mReader->loadGrammar(source, Grammar::SchemaGrammarType, true)) {
            Reset();
            return false;
        }
        bool changed = false;
        mModel = mPool->getXSModel(changed);
    } catch (const OutOfMemoryException&) {
        // Running out of memory says nothing about the schema, so it is passed on instead of being
        // reported as a bad one, with the holder emptied first.
        Reset();
        throw;
    } catch (const SAXException&) {
        Reset();
        return false;
    } catch (const XMLException&) {
        Reset();
        return false;
    }
    return mModel != nullptr;
}

const XSComplexTypeDefinition* EISchema::FindComplexType(const XMLCh* name) const
{
    if (!mModel || !name)
        return nullptr;
    XSNamedMap<XSObject>* elements = mModel->getComponents(XSConstants::ELEMENT_DECLARATION);
    if (!elements)
        return nullptr;
    // Only the local name is compared, not the namespace, and the first match decides: if its type
    // is simple the answer is null, and no later declaration is tried.
    for (XMLSize_t i = 0; i < elements->getLength(); ++i) {
        auto* declaration = static_cast<XSElementDeclaration*>(elements->item(i));
        if (!declaration || !XMLString::equals(declaration->getName(), name))
            continue;
        XSTypeDefinition* type = declaration->getTypeDefinition();
        if (!type || type->getTypeCategory() != XSTypeDefinition::COMPLEX_TYPE)
            return nullptr;
        return static_cast<const XSComplexTypeDefinition*>(type);
    }
    return nullptr;
}

void EISchema::ChildElements(const XSParticleList* particles, std::vector<std::wstring>& out) const
{
    if (!particles)
        return;
    for (XMLSize_t i = 0; i < particles->size(); ++i) {
        // The cast is there only to reach the library's non-const accessors; nothing is changed.
        XSParticle* particle = const_cast<XSParticleList*>(particles)->elementAt(i);
        if (!particle)
            continue;
        // For a sequence of A, a choice of B and GRAPHIC, and A again, the list becomes A, B, A.
        // Occurrence limits are not read, so an element allowed five times in one particle is
        // listed once. An element's own type is not entered, so grandchildren do not appear.
        switch (particle->getTermType()) {
        case XSParticle::TERM_ELEMENT: {
            XSElementDeclaration* element = particle->getElementTerm();
            if (element && !XMLString::equals(element->getName(), eischema::kGraphic))
                out.push_back(eischema::Wide(element->getName()));
            break;
        }
        case XSParticle::TERM_MODELGROUP:
            if (XSModelGroup* group = particle->getModelGroupTerm())
                ChildElements(group->getParticles(), out);
            break;
        default: // wildcards and empty terms
            break;
        }
    }
}

void EISchema::GetChildElementNames(const std::wstring& element, std::vector<std::wstring>& out) const
{
    const std::u16string name = WideToUtf16(element);
    const XSComplexTypeDefinition* type = FindComplexType(name.c_str());
    if (!type)
        return;
    // A type with empty or simple content has no particle, and `out` then stays as it was.
    XSParticle* particle = const_cast<XSComplexTypeDefinition*>(type)->getParticle();
    if (particle && particle->getTermType() == XSParticle::TERM_MODELGROUP && particle->getModelGroupTerm())
        ChildElements(particle->getModelGroupTerm()->getParticles(), out);
}

void EISchema::GetAttributeDefaults(const std::wstring& element,
                                    std::vector<std::pair<std::wstring, std::wstring>>& out) const
{
    const std::u16string name = WideToUtf16(element);
    const XSComplexTypeDefinition* type = FindComplexType(name.c_str());
    if (!type)
        return;
    XSAttributeUseList* uses = const_cast<XSComplexTypeDefinition*>(type)->getAttributeUses();
    // The list may be null, which the loop condition treats as no attributes.
    for (XMLSize_t i = 0; uses && i < uses->size(); ++i) {
        XSAttributeUse* use = uses->elementAt(i);
        XSAttributeDeclaration* declaration = use ? use->getAttrDeclaration() : nullptr;
        if (!declaration || XMLString::equals(declaration->getName(), eischema::kNodeId))
            continue;
        out.emplace_back(eischema::Wide(declaration->getName()), eischema::Wide(eischema::DeclaredValue(use)));
    }
}

void EISchema::ApplyAttributeDefaults(DOMElement* element) const
{
    if (!element)
        return;
    const XSComplexTypeDefinition* type = FindComplexType(element->getTagName());
    if (!type)
        return;
    XSAttributeUseList* uses = const_cast<XSComplexTypeDefinition*>(type)->getAttributeUses();
    for (XMLSize_t i = 0; uses && i < uses->size(); ++i) {
        XSAttributeUse* use = uses->elementAt(i);
        XSAttributeDeclaration* declaration = use ? use->getAttrDeclaration() : nullptr;
        if (!declaration || !declaration->getName())
            continue;
        const XMLCh* value = eischema::DeclaredValue(use);
        // Overwrites a value the element already has, so call this before setting the element's
        // own values. An attribute without a declared value is still created, as an empty one.
        element->setAttribute(declaration->getName(), value ? value : u"");
    }
}

bool CreateSchemaParser(EISchema& schema, const uint8_t* bytes, size_t length) { return schema.Load(bytes, length); }
