/*
 * Installs the callbacks that turn a JSON node into a typed value, keyed by the C++ type they
 * return. Points, hashes, colours and lerp amounts are decoded here, several of them from either a
 * compact array or an object with named members; progress, section, reward and requirement records
 * are passed on to their own readers. A malformed value is reported in different ways: short
 * arrays give an empty optional, an unusable lerp gives null, and a bad colour throws. The one
 * piece of shared state is a flag that keeps registration from running twice.
 */
#include "App/Data/JsonParserRegister.h"

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

#include "App/Data/FeatureSections.h"
#include "App/Data/RequirementData.h"
#include "App/Data/RewardData.h"
#include "App/Data/UserProgressData.h"
#include "Vantle/Core/Data/StringHash.h"
#include "Vantle/Core/Data/ValueTypes.h"
#include "Vantle/Json/JsonParser.h"

namespace {

bool inited = false;

// Uses the const at(), which throws when the index is past the end, so callers check the array's
// size first.
float At(const JsonNode& node, size_t index) { return JsonUtils::ToFloat(&node.at(index), 0); }
// Rounds to a whole number instead of truncating; under the default rounding mode ties go to the
// even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int32_t RoundedAt(const JsonNode& node, size_t index) {
    return static_cast<int32_t>(std::nearbyint(JsonUtils::ToDouble(&node.at(index), 0)));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes six or eight hex digits with an optional leading '#'. "#FF8000" gives 255, 128, 0 and,
// having no fourth pair, 255 for the last component.
std::optional<ColorData> ReadColor(const JsonNode& node) {
    std::string text = JsonUtils::EnumText(&node);
    std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    bool hex = digits.size() == 6 || digits.size() == 8;
    // Must run before pair is used: HexDigit returns -1 for other characters, which would
    // otherwise be mixed into a byte.
    for (char c : digits) hex = hex && HexDigit(c) >= 0;
    if (!hex) throw std::invalid_argument("Color not valid " + text);
    auto pair = [&](size_t i) { return static_cast<uint8_t>(HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1])); };
    return ColorData(pair(0), pair(2), pair(4), digits.size() == 8 ? pair(6) : uint8_t(255));
}

// Three forms are accepted: a lone number, an array of any length (an empty one gives an amount
// with no values), or an object that has both "a" and "b". With just one of the two the result is
// null.
std::shared_ptr<LerpAmount> ReadLerp(const JsonNode& node) {
    if (node.is_number()) return std::make_shared<LerpAmount>(JsonUtils::ToFloat(&node, 0));
    if (node.is_array()) {
        std::vector<float> values;
        for (const auto& element : node) values.push_back(JsonUtils::ToFloat(&element, 0));
        return std::make_shared<LerpAmount>(std::move(values));
    }
    if (JsonUtils::HasNode(&node, "a") && JsonUtils::HasNode(&node, "b"))
        return std::make_shared<LerpAmount>(JsonUtils::GetFloat(&node, "a", 0), JsonUtils::GetFloat(&node, "b", 0));
    return nullptr;
}

}  // namespace

namespace JsonParserRegister {

void RegisterClasses() {
    if (inited) return;
    inited = true;
    using JsonParser::AddClassParser;
    AddClassParser<std::optional<glm::vec2>>([](const JsonNode& n) -> std::optional<glm::vec2> {
        if (!n.is_array() || n.size() < 2) return std::nullopt;
        return glm::vec2(At(n, 0), At(n, 1));
    });
    AddClassParser<std::optional<glm::ivec2>>([](const JsonNode& n) -> std::optional<glm::ivec2> {
        if (!n.is_array() || n.size() < 2) return std::nullopt;
        return glm::ivec2(RoundedAt(n, 0), RoundedAt(n, 1));
    });
    // A bare number is taken as the hash itself; otherwise it is read from the "hash" member, with
    // 0 as the fallback.
    AddClassParser<StringHash>([](const JsonNode& n) {
        return n.is_number() ? StringHash(JsonUtils::ToInt(&n, 0)) : StringHash(JsonUtils::GetInt(&n, "hash", 0));
    });
    // [3, 4] and {"x": 3, "z": 4} give the same cell. An array with fewer than two elements gives
    // no value, while an object lacking a member still gives a point, with 0 in its place.
    AddClassParser<std::optional<CellPoint>>([](const JsonNode& n) -> std::optional<CellPoint> {
        if (n.is_array())
            return n.size() < 2 ? std::nullopt : std::optional(CellPoint(RoundedAt(n, 0), RoundedAt(n, 1)));
        return CellPoint(JsonUtils::GetInt(&n, "x", 0), JsonUtils::GetInt(&n, "z", 0));
    });
    AddClassParser<std::optional<RealPoint>>([](const JsonNode& n) -> std::optional<RealPoint> {
        if (n.is_array()) return n.size() < 2 ? std::nullopt : std::optional(RealPoint(At(n, 0), At(n, 1)));
        return RealPoint(JsonUtils::GetFloat(&n, "x", 0), JsonUtils::GetFloat(&n, "z", 0));
    });
    AddClassParser<std::optional<RealPoint3d>>([](const JsonNode& n) -> std::optional<RealPoint3d> {
        if (n.is_array()) return n.size() < 3 ? std::nullopt : std::optional(RealPoint3d(At(n, 0), At(n, 1), At(n, 2)));
        return RealPoint3d(JsonUtils::GetFloat(&n, "x", 0), JsonUtils::GetFloat(&n, "y", 0),
                           JsonUtils::GetFloat(&n, "z", 0));
    });
    // The rotation is optional in both forms: [5, 7] is read as x 5, z 7, rotation 0, and elements
    // after the third are ignored.
    AddClassParser<std::optional<TransformPoint>>([](const JsonNode& n) -> std::optional<TransformPoint> {
        if (n.is_array()) {
            if (n.size() < 2) return std::nullopt;
            return TransformPoint(At(n, 0), At(n, 1), n.size() >= 3 ? At(n, 2) : 0.0f);
        }
        return TransformPoint(JsonUtils::GetFloat(&n, "x", 0), JsonUtils::GetFloat(&n, "z", 0),
                              JsonUtils::GetFloat(&n, "rot", 0));
    });
    AddClassParser<std::optional<ColorData>>(ReadColor);
    AddClassParser<std::shared_ptr<LerpAmount>>(ReadLerp);
    AddClassParser<std::shared_ptr<UserProgressData>>(
        [](const JsonNode& n) { return UserProgressData::ParseFromJson(&n); });
    AddClassParser<FeatureSection>([](const JsonNode& n) { return FeatureSectionJson::Read(&n); });
    AddClassParser<PendingRewardPtr>([](const JsonNode& n) { return PendingRewardData::ParseFromJson(&n); });
    AddClassParser<RewardPtr>([](const JsonNode& n) { return RewardSaveJson::Read(&n); });
    AddClassParser<RequirementPtr>([](const JsonNode& n) { return RequirementSaveJson::Read(&n); });
}

}  // namespace JsonParserRegister
