/*
 * Turns raw 32-bit draws into ranges, points, weighted choices and seeds. Integer results go
 * through Between to Below, and real ones through UnitDouble, so a change in either shifts the
 * results built on it. Functions that draw twice resolve the source once and pass it on. With a
 * seeded source, the number and order of draws are part of the result.
 */
#include "Vantle/Core/RandomUtils.h"

#include <openssl/evp.h>

#include <cmath>
#include <numbers>

#include "Vantle/Core/Utf16.h"

namespace RandomUtils {

Random& SharedRandom() { return Random::Shared(); }

Random& Source(Random* random) { return random ? *random : SharedRandom(); }

uint32_t Below(Random& random, uint32_t n) {
    if (n == 0) return 0;
    // Multiply and shift, rejecting the few low products that would favour some results.
    uint64_t product = uint64_t{random.NextUInt()} * n;
    auto low = static_cast<uint32_t>(product);
    if (low < n) {
        // This is 2^32 mod n, computed in 32 bits; for n = 6 it is 4, so low words 0 to 3 are
        // drawn again. It is always below n, which is why the outer test can skip the division.
        uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            product = uint64_t{random.NextUInt()} * n;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32);
}

int32_t Between(Random& random, int32_t a, int32_t b) {
    if (a > b) throw std::invalid_argument("the lower bound exceeds the upper bound");
    // The subtraction is done in 64 bits because b - a can exceed a signed int; the widest span,
    // 4294967295, still fits uint32_t. A span of 0 returns a without drawing.
    auto span = static_cast<uint32_t>(int64_t{b} - a);
    return static_cast<int32_t>(a + int64_t{Below(random, span)});
}

int32_t NonNegative(Random& random) { return static_cast<int32_t>(random.NextUInt() >> 1); }

double UnitDouble(Random& random) {
    // The first draw gives the upper 27 bits and the second the lower 26, together the 53 bits a
    // double holds exactly. The largest quotient is (2^53 - 1) / 2^53, so 1 is never reached.
    uint64_t high = random.NextUInt() >> 5, low = random.NextUInt() >> 6;
    return static_cast<double>(high * 67108864ull + low) / 9007199254740992.0;
}

float GetInRange(float min, float max, Random* random) {
    float span = max - min;
    return static_cast<float>(UnitDouble(Source(random)) * static_cast<double>(span) + static_cast<double>(min));
}

int32_t GetInRange(int32_t minInclusive, int32_t maxInclusive, Random* random) {
    // The + 1 below would overflow for this bound.
    if (maxInclusive == std::numeric_limits<int32_t>::max())
        throw std::invalid_argument("the inclusive upper bound must be below the largest int");
    return Between(Source(random), minInclusive, maxInclusive + 1);
}

CellPoint GetInRadius(int32_t minRadius, int32_t maxRadius, Random* random) {
    Random& source = Source(random);
    int32_t r = GetInRange(minRadius, maxRadius, &source);
    double angle = UnitDouble(source) * 2 * std::numbers::pi;
    // Rounding to cells can move the point off the circle: r = 1 at 45 degrees gives (1, 1).
    return {static_cast<int32_t>(std::nearbyint(std::cos(angle) * r)),
            static_cast<int32_t>(std::nearbyint(std::sin(angle) * r))};
}

RealPoint GetInRadius(float minRadius, float maxRadius, Random* random) {
    Random& source = Source(random);
    float r = GetInRange(minRadius, maxRadius, &source);
    double angle = UnitDouble(source) * 2 * std::numbers::pi;
    return {static_cast<float>(std::cos(angle) * r), static_cast<float>(std::sin(angle) * r)};
}

CellPoint GetInRect(CellPoint center, int32_t sizeX, int32_t sizeZ, Random* random) {
    // Sizes 4 and 5 both give a half size of 2, so both span five cells.
    auto hx = static_cast<int32_t>(static_cast<float>(sizeX) * 0.5f);
    auto hz = static_cast<int32_t>(static_cast<float>(sizeZ) * 0.5f);
    return GetInRect(center.x - hx, center.z - hz, center.x + hx, center.z + hz, random);
}

CellPoint GetInRect(int32_t x0, int32_t z0, int32_t x1, int32_t z1, Random* random) {
    Random& source = Source(random);
    // The corners may come in any order, because each axis is sorted first.
    int32_t x = GetInRange(std::min(x0, x1), std::max(x0, x1), &source);
    int32_t z = GetInRange(std::min(z0, z1), std::max(z0, z1), &source);
    return {x, z};
}

int32_t RouletteDraw(const std::vector<int32_t>& weights, Random& random) {
    int32_t total = 0;
    for (int32_t weight : weights)
        if (__builtin_add_overflow(total, weight, &total)) throw std::overflow_error("the weights overflow");
    if (total < -1) throw std::invalid_argument("negative weights");
    // The largest int is refused because total + 1 is the exclusive bound. Empty weights give a
    // total of 0 and a result of 0, but still use up a draw.
    if (total == std::numeric_limits<int32_t>::max()) throw std::overflow_error("the weights overflow");
    return Between(random, 0, total + 1);
}

std::optional<size_t> RouletteIndex(const std::vector<int32_t>& weights, int32_t r) {
    float sum = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        sum += static_cast<float>(weights[i]);
        // With weights 2 and 3, r runs from 0 to 5: 0 to 2 pick index 0, and 3 to 5 pick index 1.
        // A later entry of weight 0 leaves the sum unchanged and so cannot win.
        if (static_cast<float>(r) <= sum) return i;
    }
    return std::nullopt;
}

std::optional<std::string> ChanceRoulette(const OrderedMap<std::string, int32_t>& data, Random* random) {
    std::vector<int32_t> weights;
    for (const auto& entry : data) weights.push_back(entry.second);
    auto index = RouletteIndex(weights, RouletteDraw(weights, Source(random)));
    if (!index) return std::nullopt;
    return (data.begin() + static_cast<std::ptrdiff_t>(*index))->first;
}

int32_t GetSeedFromString(std::string_view str) {
    std::vector<unsigned char> bytes;
    for (uint16_t unit : Utf16::Units(str)) {
        // Low byte first, written out by hand so the seed does not depend on the machine's byte
        // order.
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>(unit >> 8));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    int32_t s = 0;
    for (unsigned int i = 0; i < length; ++i) {
        // Folds the digest into 32 bits; bytes 1 and 2 give s = 1, then 8 | 2 = 10. The right
        // shift below works on a signed s and copies the sign bit, so making s unsigned would
        // change existing seeds.
        auto shifted = static_cast<int32_t>(static_cast<uint32_t>(s) << 3);
        s = shifted | ((s >> 29) ^ digest[i]);
    }
    return s;
}

}  // namespace RandomUtils
