/*
 * Builds a component's status key from component names, and turns its state from XML into text and
 * back.
 */
#include "TernComponentStatus.h"

std::wstring TernComponentStatus::GetStatusKey() const
{
    return mComponent ? BuildStatusKey(*mComponent, mComponent->getParentComponent()) : std::wstring();
}

std::wstring TernComponentStatus::BuildStatusKey(const juce::Component& component, const juce::Component* firstParent)
{
    juce::String key = component.getName();
    // Walks outwards and prepends, so the outermost name comes first and unnamed parents leave no
    // gap: "list" in an unnamed panel in "main" gives "main/list".
    for (const juce::Component* parent = firstParent; parent; parent = parent->getParentComponent())
        if (parent->getName().isNotEmpty())
            key = parent->getName() + "/" + key;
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
    std::unique_ptr<juce::XmlElement> element = juce::parseXML(juce::String(text.c_str()));
    // Malformed text and another root tag both give null, so callers need one check.
    if (!element || !element->hasTagName(tag))
        return nullptr;
    return element;
}
