// What the market and the battle pass tell the notebook, whose quests count a purchase and a completed free track.
// The notebook feature implements it, and the features below it find it in the registry.
#pragma once

class INotebookMarks {
public:
    virtual ~INotebookMarks() = default;

    virtual void MarkBattlePassCompleted() = 0;
    virtual void MarkMarketPurchase() = 0;
};
