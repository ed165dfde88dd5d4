// The one rule that turns a user id into a file or folder name for every save of that user: the profile, the
// world's folder, its index and chunks, the cover card.
// Rule: the result never names a parent or the current folder and holds no separator or control character, so an
// id can never reach outside the users' folder (a recursive delete of the world included).
#pragma once

#include <string>
#include <string_view>

namespace UserIdPath {

// "local" for an empty id; "." and ".." become underscores; every control character and <>:"/\|?* becomes "_".
std::string Sanitize(std::string_view userId);

}  // namespace UserIdPath
