#include "TernMasterData.h"

bool TernValidNextStageData::Contains(const std::pair<int32_t, int32_t>& move) const
{
    if (move.first == move.second)
        return true;
    for (const NextStage& next : mMoves)
        if (next.GetFrom() == move.first && next.GetTo() == move.second)
            return true;
    return false;
}
