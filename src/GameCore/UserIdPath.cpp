/*
 * Replaces forbidden characters one for one, so a non-empty id keeps its length: "a/b:c" becomes
 * "a_b_c".
 */
#include "GameCore/UserIdPath.h"

namespace UserIdPath {

std::string Sanitize(std::string_view userId) {
    if (userId.empty()) return "local";
    if (userId == "." || userId == "..") return std::string(userId.size(), '_');
    std::string name(userId);
    for (char& c : name) {
        // Where char is signed, UTF-8 bytes above 127 are negative and would count as control
        // characters without this cast.
        auto u = static_cast<unsigned char>(c);
        if (u < 32 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) c = '_';
    }
    return name;
}

}  // namespace UserIdPath
