// A table header whose click sorts however long the button is held. JUCE's header takes a
// press held past 300 ms for the start of a drag and drops the click; a person who clicks
// slowly (or a loaded machine that delivers the release late) then sees nothing happen.
// Here a press that has not moved is a click whatever its length; a press that moves
// still resizes or drags the column as before; a press on a column's edge never sorts. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TernTableHeader : public juce::TableHeaderComponent {
public:
    // Gives `table` a header of this kind; call it before the columns are added.
    static void Install(juce::TableListBox& table);

    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    // Whether `x` is on a column's resize handle (where a press never sorts).
    bool NearColumnEdge(int x) const;
};
