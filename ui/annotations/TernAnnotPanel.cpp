/*
 * Carries edits from the palette's content to the selected annotation shapes. SetSelection stores
 * the shapes and shows them; the content then calls back as a listener, and each callback sets the
 * value, touches the shape and ends in Changed, which handles redraw, document state and labels.
 * Edits for notes pass over the other kinds of shape.
 */
#include "TernAnnotPanel.h"

#include "annotations/IOvAnnotDoc.h"
#include "annotations/OvAnnotTextShape.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"

namespace {

// Scales each channel from 0..255 to 0..1, so 51 becomes 0.2.
OvAnnotColour ComponentsOf(juce::Colour c)
{
    return {c.getRed() / 255.0, c.getGreen() / 255.0, c.getBlue() / 255.0, c.getAlpha() / 255.0};
}

// The text notes among `shapes`.
template <class Apply>
void ForEachNote(const std::vector<OvAnnotShape*>& shapes, Apply apply)
{
    for (OvAnnotShape* s : shapes)
        if (s->GetKind() == OvAnnotShape::kTextNote)
            apply(static_cast<OvAnnotTextShape&>(*s));
}

} // namespace

TernAnnotPanel::TernAnnotPanel(OvAnnotDefaultValues* defaults) : mContent(defaults)
{
    setName("TernAnnotPanel");
    setOpaque(true);
    mContent.AddListener(this);
    addAndMakeVisible(mContent);
    StartPalette();
}

TernAnnotPanel::~TernAnnotPanel()
{
    // mContent is a member and is destroyed only after this body, so it is still there to drop its
    // listener.
    EndPalette();
    mContent.RemoveListener(this);
}

void TernAnnotPanel::SetSelection(const std::vector<OvAnnotShape*>& shapes, bool focusEditor)
{
    // The pointers outlast this call, so a shape must leave this selection before it is destroyed.
    mShapes = shapes;
    mContent.ShowShapes(mShapes, focusEditor);
}

juce::Point<int> TernAnnotPanel::ConstrainDimensions(juce::Point<int> size) const
{
    // Each side is raised on its own: 300 x 400 becomes 390 x 400.
    return {std::max(size.x, kMinWidth), std::max(size.y, kMinHeight)};
}

void TernAnnotPanel::paint(juce::Graphics& g) { g.fillAll(juce::Colour(240, 240, 240)); }

void TernAnnotPanel::resized() { mContent.setBounds(getLocalBounds()); }

void TernAnnotPanel::Changed(OvAnnotShape* shape)
{
    host::Session* session = host::Session::Get();
    const host::UIDRef front = session ? session->GetFrontDocument() : host::UIDRef();
    if (!front.IsNull()) {
        if (host::InterfacePtr<IOvAnnotDoc> doc(front); doc)
            doc->InvalidateShape(shape);
        // Reached even when the document has no annotation service; without a front document only
        // the labels are refreshed.
        front.db->SetModified(true);
    }
    mContent.RefreshLabels();
}

void TernAnnotPanel::TextChanged(const std::wstring& text)
{
    // Typed text goes to a single selected note; with two selected it is dropped, not written to
    // both.
    if (mShapes.size() != 1 || mShapes.front()->GetKind() != OvAnnotShape::kTextNote)
        return;
    auto* note = static_cast<OvAnnotTextShape*>(mShapes.front());
    note->SetText(text);
    // Comes before Changed, so the labels are refreshed after the modified time is updated.
    note->Touch();
    Changed(note);
}

void TernAnnotPanel::LineColourChanged(juce::Colour colour)
{
    for (OvAnnotShape* s : mShapes) {
        s->SetLineColour(ComponentsOf(colour));
        s->Touch();
        Changed(s);
    }
}

void TernAnnotPanel::BackgroundColourChanged(juce::Colour colour)
{
    ForEachNote(mShapes, [&](OvAnnotTextShape& note) {
        note.SetBackgroundColour(ComponentsOf(colour));
        note.Touch();
        Changed(&note);
    });
}

void TernAnnotPanel::TextColourChanged(juce::Colour colour)
{
    ForEachNote(mShapes, [&](OvAnnotTextShape& note) {
        note.SetTextColour(ComponentsOf(colour));
        note.Touch();
        Changed(&note);
    });
}

void TernAnnotPanel::TextSizeChanged(double size)
{
    ForEachNote(mShapes, [&](OvAnnotTextShape& note) {
        note.SetFontSize(size);
        note.Touch();
        Changed(&note);
    });
}

void TernAnnotPanel::LineWidthChanged(double width)
{
    // Changed runs twice for each shape, so three shapes refresh the labels six times.
    for (OvAnnotShape* s : mShapes) {
        Changed(s); // the old outline, which may be the larger one
        s->SetLineWidth(width);
        s->Touch();
        Changed(s);
    }
}
