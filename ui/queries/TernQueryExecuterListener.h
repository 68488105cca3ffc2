// Told of each object a stored query's run returns, then of the run's end.
#pragma once

class TernItem;

class TernQueryExecuterListener {
public:
    virtual ~TernQueryExecuterListener() = default;
    // `item` is lent for the call; keep it with TernItem::Retain.
    virtual void ItemFound(TernItem* item) = 0;
    virtual void QueryFinished() {}
};
