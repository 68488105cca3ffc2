/*
 * Builds the key that names a component's state and converts that state between an XML element and
 * one line of text. Reading is strict: empty text, text the bounded parser refuses, text JUCE
 * cannot parse and a root element of another name all give null.
 */
#include "TernComponentStatus.h"

#include "TernSafeXmlParser.h"

std::wstring TernComponentStatus::GetStatusKey() const
{
    return mComponent ? BuildStatusKey(*mComponent, mComponent->getParentComponent()) : std::wstring();
}

std::wstring TernComponentStatus::BuildStatusKey(const juce::Component& component, const juce::Component* firstParent)
{
    juce::String key = component.getName();
    // Walks outwards and prepends, so the outermost name ends up first: G, then Q/G, then P/Q/G.
    for (const juce::Component* parent = firstParent; parent; parent = parent->getParentComponent())
        if (parent->getName().isNotEmpty())
            key = parent->getName() + "/" + key;
    // The wide pointer belongs to key; the returned std::wstring is a copy made before key goes.
    return key.toWideCharPointer();
}

std::wstring TernComponentStatus::ToStatusText(const juce::XmlElement& element)
{
    juce::XmlElement::TextFormat format = juce::XmlElement::TextFormat().withoutHeader().singleLine();
    format.customEncoding = "UTF-8";
    return element.toString(format).toWideCharPointer();
}

std::unique_ptr<juce::XmlElement> TernComponentStatus::ParseStatusText(const std::wstring& text, const juce::String& tag)
{
    if (text.empty())
        return nullptr;
    const juce::String xml(text.c_str());
    // JUCE's parser recurses per level: the text reaches it only once the bounded parser
    // has taken it.
    if (!TernSafeXmlParser::Accepts(xml.toStdString()))
        return nullptr;
    std::unique_ptr<juce::XmlElement> element = juce::parseXML(xml);
    if (!element || !element->hasTagName(tag))
        return nullptr;
    return element;
}
