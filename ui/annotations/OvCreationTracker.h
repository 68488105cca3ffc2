// A tracker that makes one new shape of its layer: it may start anywhere, and its
// feedback is the shapes it keeps in mFeedback. The sketch, text and region trackers are
// this over their layers' trackers.
#pragma once
#include <vector>

template <class Tracker, class Shape>
class OvCreationTracker : public Tracker {
public:
    using Tracker::Tracker;

protected:
    bool CanTrack() override { return true; }
    const std::vector<Shape*>& GetFeedbackShapes() override { return mFeedback; }

    std::vector<Shape*> mFeedback;
};
