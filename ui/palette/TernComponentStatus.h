// A panel whose layout is kept on the server: it names its state (the status key) and
// turns the state into text and back. Mixed into panel classes beside their JUCE
// component base; TernDisplayStatusManager loads and saves the text.
//
// State texts are one JUCE XML element on one line, without an XML declaration
// (ToStatusText); RestoreStatus takes an empty text (nothing stored) and a text it cannot
// parse by changing nothing.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

class TernComponentStatus {
public:
    // `component`: the component whose state this describes (not owned).
    explicit TernComponentStatus(juce::Component* component) : mComponent(component) {}
    virtual ~TernComponentStatus() = default;
    TernComponentStatus(const TernComponentStatus&) = delete;
    TernComponentStatus& operator=(const TernComponentStatus&) = delete;

    // The component's name preceded by each ancestor's non-empty name and "/": G inside
    // an unnamed component inside P is "P/G"; an unnamed component in P is "P/".
    virtual std::wstring GetStatusKey() const;
    virtual std::wstring SaveStatus() = 0;
    virtual void RestoreStatus(const std::wstring& text) = 0;

    juce::Component* GetStatusComponent() const { return mComponent; }

    // The key rule with the walk over the ancestors starting at `firstParent` (none: the
    // key is the name alone).
    static std::wstring BuildStatusKey(const juce::Component& component, const juce::Component* firstParent);
    // `element` as a state text: no declaration, no new-line characters, UTF-8.
    static std::wstring ToStatusText(const juce::XmlElement& element);
    // The element of a state text, or null when it does not parse or is not named `tag`.
    // States come from the server: one that TernSafeXmlParser refuses (elements nested
    // deeper than 256 levels, a document type, too many attributes) does not parse.
    static std::unique_ptr<juce::XmlElement> ParseStatusText(const std::wstring& text, const juce::String& tag);

private:
    juce::Component* mComponent;
};
