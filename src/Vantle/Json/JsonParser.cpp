/*
 * Finds the function for a type by following links from type to type until one has a function. The
 * parser and serialiser tables share this walk and differ in when the conversions apply: after the
 * function for parsing, before it for serialising. Registration fills the tables, and a duplicate
 * throws and leaves the first entry in place.
 */
#include "Vantle/Json/JsonParser.h"

#include <vector>

namespace JsonRegistry {

void Table::AddFunction(const std::type_info& type, Function function) {
    if (!functions.emplace(type, std::move(function)).second)
        throw std::logic_error("a function is already registered for " + DebugUtils::ShortTypeName(type));
}

void Table::AddLink(const std::type_info& from, const std::type_info& to, Function convert) {
    if (!links.emplace(from, Link{&to, std::move(convert)}).second)
        throw std::logic_error("a type mapping is already registered for " + DebugUtils::ShortTypeName(from));
}

std::optional<std::any> Table::Run(const std::type_info& type, const std::any& input) const {
    const std::type_info* current = &type;
    // With links A to B and B to C and a function for C, the chain holds two converters. A
    // serialiser turns A into B, then B into C, and calls the function. A parser calls it first,
    // then goes backwards: C to B, then B to A.
    std::vector<const Function*> chain;
    // A chain visits each link at most once; a longer walk is a circle.
    while (chain.size() <= links.size()) {
        if (auto function = functions.find(*current); function != functions.end()) {
            if (convertsInput) {
                // The input is copied because each step replaces it with the converted value.
                std::any converted = input;
                for (const Function* convert : chain) converted = (*convert)(converted);
                return function->second(converted);
            }
            std::any result = function->second(input);
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) result = (**it)(result);
            return result;
        }
        auto link = links.find(*current);
        if (link == links.end()) break;
        chain.push_back(&link->second.convert);
        current = link->second.to;
    }
    if (missingWarning) DebugUtils::LogWarning(missingWarning + DebugUtils::ShortTypeName(*current));
    return std::nullopt;
}

bool Table::Reaches(const std::type_info& type) const {
    const std::type_info* current = &type;
    // With two links at most three types are looked up, the start and one after each link; needing
    // more means a circle.
    for (size_t steps = 0; steps <= links.size(); ++steps) {
        if (functions.contains(*current)) return true;
        auto link = links.find(*current);
        if (link == links.end()) return false;
        current = link->second.to;
    }
    return false;
}

}  // namespace JsonRegistry

namespace JsonParser {

JsonRegistry::Table& Parsers() {
    // A function-local static is built on first use, so registrations that run during static
    // initialisation find it ready.
    static JsonRegistry::Table table(false, "Parser not found: ");
    return table;
}

bool Has(const std::type_info& type) { return Parsers().Reaches(type); }

}  // namespace JsonParser

namespace JsonSerializer {

JsonRegistry::Table& Serializers() {
    // No warning text: a type without a serialiser is an ordinary outcome, which SerializeObject
    // reports as false.
    static JsonRegistry::Table table(true, nullptr);
    return table;
}

}  // namespace JsonSerializer
