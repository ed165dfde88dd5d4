// What the game never reads of the languages: the current language's code (the game shows its name).
// Rule: read-only; the tests choose a language through SetLanguage.
#pragma once

#include <string>

#include "Engine/Localization/Localization.h"

struct LocalizationProbe {
    static const std::string& CurrentCode(const Localization& loc) { return loc.current; }
};
