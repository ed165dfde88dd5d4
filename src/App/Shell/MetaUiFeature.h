// The meta HUD panel's feature: the alerts on its buttons that the meta features keep up to date.
// Rule: without a panel every call does nothing.
#pragma once

#include "App/Features/AppFeature.h"

class MetaUiFeature : public VantleBehaviour, public IAppFeature {
public:
    using VantleBehaviour::Initialize;

    virtual void SetMarketAlert(bool visible, int count) = 0;
    virtual void SetBattlePassAlert(bool visible, int count) = 0;
};
