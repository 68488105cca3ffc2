// Selection of the shapes of a layer, shared by the annotation and autotag layers: the
// layer keeps its shapes, its deleted shapes and the selected ones in that order of choice.
#pragma once
#include <algorithm>
#include <vector>

// Marks `shape` selected and adds it to `selection` once.
template <class Shape>
void OvSelectShape(std::vector<Shape*>& selection, Shape* shape)
{
    if (!shape)
        return;
    shape->SetSelected(true);
    if (std::find(selection.begin(), selection.end(), shape) == selection.end())
        selection.push_back(shape);
}

// Moves the selected shapes, unselected, from `shapes` to the end of `deleted` (in order)
// and empties the selection.
template <class Shape>
void OvMoveSelectedShapes(std::vector<Shape*>& shapes, std::vector<Shape*>& deleted, std::vector<Shape*>& selection)
{
    std::vector<Shape*> kept;
    for (Shape* s : shapes) {
        if (s->IsSelected()) {
            s->SetSelected(false);
            deleted.push_back(s);
        } else {
            kept.push_back(s);
        }
    }
    shapes.swap(kept);
    selection.clear();
}
