// Random ranges, points, elements, shuffles and weighted choices over the engine's seeded generators.
// Rule: every function takes the source last; a null source means the shared one (SharedRandom), whose
// results are not reproducible across callers. The world never draws from here.
#pragma once

#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Random.h"
#include "Vantle/Core/Collections/OrderedMap.h"
#include "Vantle/Core/Data/ValueTypes.h"
#include "Vantle/Core/EnumUtils.h"

namespace RandomUtils {

// The process-wide source behind a null argument (the engine's shared generator, seeded per run).
Random& SharedRandom();
// The draws everything below is made of: the given source, or SharedRandom for null.
Random& Source(Random* random);
// A uniform integer in [0, n); 0 for n = 0.
uint32_t Below(Random& random, uint32_t n);
// A uniform integer in [a, b); a for a = b; throws std::invalid_argument for a > b.
int32_t Between(Random& random, int32_t a, int32_t b);
// A uniform non-negative 32-bit integer.
int32_t NonNegative(Random& random);
// A uniform double in [0, 1).
double UnitDouble(Random& random);

// A float in [min, max) (in (max, min] when max < min).
float GetInRange(float min, float max, Random* random = nullptr);
// An int in [minInclusive, maxInclusive]; throws when minInclusive > maxInclusive + 1 or maxInclusive is the
// largest int.
int32_t GetInRange(int32_t minInclusive, int32_t maxInclusive, Random* random = nullptr);
// A radius drawn from the range (bounds included for ints), then an angle.
CellPoint GetInRadius(int32_t minRadius, int32_t maxRadius, Random* random = nullptr);
RealPoint GetInRadius(float minRadius, float maxRadius, Random* random = nullptr);
// A cell in the rectangle of half sizes truncated from size / 2 around the centre (size 4 spans five cells).
CellPoint GetInRect(CellPoint center, int32_t sizeX, int32_t sizeZ, Random* random = nullptr);
// A cell with both corners included; x is drawn before z.
CellPoint GetInRect(int32_t x0, int32_t z0, int32_t x1, int32_t z1, Random* random = nullptr);

// The declared member with the smallest of one draw per member (in ascending order of value).
template <class E>
requires std::is_enum_v<E> E RandomEnumValueExceptOne(std::optional<E> except, Random* random = nullptr) {
    Random& source = Source(random);
    E best{};
    int32_t bestDraw = std::numeric_limits<int32_t>::max();
    bool any = false;
    for (E value : EnumUtils::GetAllValues<E>()) {
        if (except && value == *except) continue;
        int32_t draw = NonNegative(source);
        if (!any || draw < bestDraw) best = value, bestDraw = draw, any = true;
    }
    return any ? best : E{};
}

template <class E>
requires std::is_enum_v<E> E RandomEnumValue(Random* random = nullptr) {
    return RandomEnumValueExceptOne<E>(std::nullopt, random);
}

// An element of a non-empty sequence; throws std::invalid_argument for an empty one.
template <class Range>
const auto& RandomListElement(const Range& list, Random* random = nullptr) {
    auto count = std::size(list);
    if (count == 0) throw std::invalid_argument("no element to pick from");
    auto it = std::begin(list);
    std::advance(it, Below(Source(random), static_cast<uint32_t>(count)));
    return *it;
}

// An element, or the default for an empty sequence (without a draw).
template <class Range>
auto RandomElement(const Range& sequence, Random* random = nullptr) {
    using T = std::remove_cvref_t<decltype(*std::begin(sequence))>;
    if (std::size(sequence) == 0) return T{};
    return T(RandomListElement(sequence, random));
}

// An element not equal to except, or the default when none is left.
template <class Range, class T>
auto RandomElement(const Range& sequence, const T& except, Random* random = nullptr) {
    using V = std::remove_cvref_t<decltype(*std::begin(sequence))>;
    std::vector<V> others;
    for (const auto& element : sequence)
        if (!(element == except)) others.push_back(element);
    return RandomElement(others, random);
}

// The value of a random entry, or the default for an empty map.
template <class Map>
auto RandomDictElement(const Map& dict, Random* random = nullptr) {
    using V = std::remove_cvref_t<decltype(std::begin(dict)->second)>;
    if (std::size(dict) == 0) return V{};
    return V(RandomListElement(dict, random).second);
}

// Fisher-Yates from the end; fewer than two elements draw nothing.
template <class T>
void Shuffle(std::vector<T>& list, Random* rnd = nullptr) {
    for (size_t n = list.size(); n >= 2; --n) {
        size_t k = Below(Source(rnd), static_cast<uint32_t>(n));
        std::swap(list[k], list[n - 1]);
    }
}

// The draw of a weighted choice: r in [0, total] inclusive, so the first entry also wins at r = 0.
int32_t RouletteDraw(const std::vector<int32_t>& weights, Random& random);
// The index of the first entry whose running (float) sum reaches r, or none.
std::optional<size_t> RouletteIndex(const std::vector<int32_t>& weights, int32_t r);

// Weighted choice of a value: the first entry's chance is (w0 + 1) / (total + 1), every later entry's
// wi / (total + 1). An empty input gives the default; a total that overflows throws std::overflow_error.
template <class T>
T ChanceRoulette(const std::vector<T>& data, const std::vector<int32_t>& weights, Random* random = nullptr) {
    if (data.size() < weights.size()) throw std::invalid_argument("fewer values than weights");
    auto index = RouletteIndex(weights, RouletteDraw(weights, Source(random)));
    return index ? data[*index] : T{};
}

template <class T>
T ChanceRoulette(const std::vector<std::pair<T, int32_t>>& data, Random* random = nullptr) {
    std::vector<int32_t> weights;
    weights.reserve(data.size());
    for (const auto& entry : data) weights.push_back(entry.second);
    auto index = RouletteIndex(weights, RouletteDraw(weights, Source(random)));
    return index ? data[*index].first : T{};
}

// The text form: a key, or none.
std::optional<std::string> ChanceRoulette(const OrderedMap<std::string, int32_t>& data, Random* random = nullptr);

// A seed from the SHA-256 of the text's UTF-16 little-endian bytes.
int32_t GetSeedFromString(std::string_view str);

}  // namespace RandomUtils
