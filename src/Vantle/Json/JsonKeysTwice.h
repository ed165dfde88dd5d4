// Parsing of the files this program writes itself, in which every object names each key once: a key named again is
// damage, which the caller notes.
// Rule: a key written twice is read as its first copy; every later copy is skipped, whatever it holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Vantle/Json/JsonUtils.h"

namespace JsonUtils {

// As Parse; the path of each later copy of a key goes to `twice`, members parted by dots and list entries by their
// index in brackets ("features.Resources.resources.Iron", "quests[2].id").
std::optional<JsonNode> Parse(std::string_view jsonText, std::vector<std::string>& twice);
// The same without a warning: why malformed text gives none goes to `error`, for a caller that already knows it.
std::optional<JsonNode> Parse(std::string_view jsonText, std::vector<std::string>& twice, std::string& error);
// The same for text that must parse: malformed text throws the parser's exception, and nesting beyond MaxDepth a
// runtime_error before anything is built (a value nested that deep would overflow the stack as it is copied).
JsonNode ParseOrThrow(std::string_view jsonText, std::vector<std::string>& twice);

}  // namespace JsonUtils
