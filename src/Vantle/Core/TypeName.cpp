/*
 * Turns a runtime type into a short readable name by demangling it and cutting away a shared
 * pointer wrapper, template arguments and namespaces.
 */
#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "Vantle/Core/DebugUtils.h"

namespace DebugUtils {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // A shared record is named after what it points to.
    constexpr std::string_view shared = "std::shared_ptr<";
    if (name.starts_with(shared) && name.ends_with('>'))
        name = name.substr(shared.size(), name.size() - shared.size() - 1);
    // Template arguments go first, because they can hold a later :: than the one before the type's
    // own name.
    if (auto bracket = name.find('<'); bracket != std::string::npos) name.resize(bracket);
    if (auto colons = name.rfind("::"); colons != std::string::npos) name = name.substr(colons + 2);
    return name;
}

}  // namespace DebugUtils
