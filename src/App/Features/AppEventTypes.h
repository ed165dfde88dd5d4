// The application's event-id blocks: every component that raises events owns a block of 100 ids, whose base opens
// its enumeration as _First; ids are unique across the program, so a listener of every event can tell them apart.
// Rule: _First and Last are never raised.
#pragma once

#include <cstdint>

// The bases of the application's own blocks (the user-progress block 700 is not among them).
struct AppEventTypeOffsets {
    static constexpr int32_t GameEventType = 1000;
    static constexpr int32_t AppEventType = 2000;
    static constexpr int32_t AdsEventType = 2100;
    static constexpr int32_t AlertsEventType = 2200;
    static constexpr int32_t DailyTasksEventType = 2400;
    static constexpr int32_t InventoryEventType = 2800;
    static constexpr int32_t LocalNotificationEventType = 3000;
    static constexpr int32_t MarketEventType = 3100;
    static constexpr int32_t TutorialEventType = 3400;
    static constexpr int32_t UnlocksEventType = 3500;
    static constexpr int32_t BattlePassEventType = 3600;
    static constexpr int32_t NotebookEventType = 3700;
    static constexpr int32_t VipEventType = 3800;
};

// Raised on the shared application feature's messenger; only AppInitialized is raised.
enum class AppEventType : int32_t {
    _First = AppEventTypeOffsets::AppEventType,
    AppInitialized = 2001,
    SceneLoaded = 2002,
    DataLoading = 2003,
    DataLoaded = 2004,
    Last = 2005,
};

// AdsEventType (2101 to 2106) is declared with the ads feature, whose providers raise it.
