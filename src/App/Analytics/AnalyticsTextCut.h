// Cutting report texts to a length counted in UTF-16 code units, as the analytics back-ends measure them, on our
// UTF-8 texts.
// Rule: a cut never splits a character; one that would be split by the limit is left out whole.
#pragma once

#include <cstddef>
#include <string>

#include "App/Analytics/IAnalyticsService.h"

namespace AnalyticsTextCut {

// Empty for none or an empty text; the leading characters that fit in maxUnits UTF-16 code units when longer;
// otherwise the text unchanged.
std::string ToUtf16Units(const AnalyticsText& text, size_t maxUnits);

}  // namespace AnalyticsTextCut
