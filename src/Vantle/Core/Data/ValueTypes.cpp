/*
 * Implements the arithmetic, comparison, hashing and printing of the small value records. Cell
 * sums are widened to 64 bits and wrapped back, and hashes are built in unsigned arithmetic, so
 * neither meets signed overflow. Poses are moved between frames by one rotate-then-translate
 * function, which the inverse and the in-place version reuse.
 */
#include "Vantle/Core/Data/ValueTypes.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "Vantle/Core/RandomUtils.h"

namespace {

// Going through uint32_t reduces modulo 2^32: 2147483647 + 1 arrives as 2147483648 and leaves as
// -2147483648.
int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// The float's bits as a signed integer; both zeros give 0 and every NaN the bits of positive infinity.
int32_t FloatHash(float v) {
    if (v == 0) return 0;
    if (std::isnan(v)) v = INFINITY;
    return std::bit_cast<int32_t>(v);
}

uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

std::string FloatText(float v) { return fmt::format("{}", v); }

}  // namespace

CellPoint CellPoint::operator+(CellPoint o) const { return {Wrap(int64_t{x} + o.x), Wrap(int64_t{z} + o.z)}; }
CellPoint CellPoint::operator-(CellPoint o) const { return {Wrap(int64_t{x} - o.x), Wrap(int64_t{z} - o.z)}; }
std::string CellPoint::ToString() const { return fmt::format("[{},{}]", x, z); }

bool CellRect::IsInRect(CellPoint point) const {
    // The upper bound is added in 64 bits, so a rectangle near the int32 limit does not wrap. With
    // pos.x 2 and size.x 3 the cells 2, 3 and 4 are inside; a size of 0 or less holds nothing.
    return pos.x <= point.x && int64_t{point.x} < int64_t{pos.x} + size.x && pos.z <= point.z &&
           int64_t{point.z} < int64_t{pos.z} + size.z;
}

std::string CellRect::ToString() const {
    return fmt::format("[CellRect pos={} size={}]", pos.ToString(), size.ToString());
}

bool RealPoint::operator==(const RealPoint& o) const {
    // A tolerance is not transitive: 0 equals 0.0008 and 0.0008 equals 0.0016, but 0 does not
    // equal 0.0016. A NaN coordinate equals nothing, itself included.
    return std::fabs(x - o.x) < E && std::fabs(z - o.z) < E && valid == o.valid;
}

// Validity is left out, so the default point and a valid (0, 0) both hash to 8993 although they
// are not equal.
int32_t RealPoint::GetHashCode() const { return static_cast<int32_t>(8993u + 23u * U(FloatHash(x)) + U(FloatHash(z))); }
std::string RealPoint::ToString() const { return fmt::format("[{},{}]", FloatText(x), FloatText(z)); }
RealPoint RealPoint::GetCenterPoint(CellPoint cell) {
    return {static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.z) + 0.5f};
}

RealPoint RealPoint::GetRandomPointInside(CellPoint cell) {
    // x is drawn before z; swapping the draws would give other points for the same random
    // sequence.
    float x = static_cast<float>(cell.x) + RandomUtils::GetInRange(0.001f, 0.999f);
    float z = static_cast<float>(cell.z) + RandomUtils::GetInRange(0.001f, 0.999f);
    return {x, z};
}

CellPoint RealPoint::ToCellPoint() const {
    // Without this test an invalid point would turn into the valid cell (0, 0).
    if (!valid) return {};
    return {static_cast<int32_t>(x), static_cast<int32_t>(z)};
}

bool RealPoint3d::operator==(const RealPoint3d& o) const {
    return std::fabs(x - o.x) < E && std::fabs(y - o.y) < E && std::fabs(z - o.z) < E && valid == o.valid;
}

int32_t RealPoint3d::GetHashCode() const {
    return static_cast<int32_t>(206839u + 529u * U(FloatHash(x)) + 23u * U(FloatHash(y)) + U(FloatHash(z)));
}

std::string RealPoint3d::ToString() const {
    return fmt::format("[{},{},{}]", FloatText(x), FloatText(y), FloatText(z));
}

std::string TransformPoint::ToString() const {
    return fmt::format("[{},{},{}]", FloatText(x), FloatText(z), FloatText(rot));
}

TransformPoint TransformPoint::Transform(const TransformPoint& p, const TransformPoint& l) {
    double a = static_cast<double>(p.rot) * std::numbers::pi / 180.0;
    double c = std::cos(a), s = std::sin(a);
    // Turns the local offset by the parent's heading, from x towards z, before adding the parent's
    // position. Parent (10, 5, 90) with local (2, 0, 30) gives about (10, 7, 120). Headings are
    // simply added, so 350 and 20 make 370.
    auto dx = static_cast<float>(c * l.x - s * l.z);
    auto dz = static_cast<float>(s * l.x + c * l.z);
    return {p.x + dx, p.z + dz, p.rot + l.rot};
}

TransformPoint TransformPoint::TransformToLocal(const TransformPoint& p, const TransformPoint& q) {
    // The offset is taken first and then turned back around the origin. Point (10, 7, 120) seen
    // from (10, 5, 90) has offset (0, 2) and comes out as about (2, 0, 30).
    return Transform(TransformPoint(0, 0, -p.rot), TransformPoint(q.x - p.x, q.z - p.z, q.rot));
}

void TransformPoint::Transform(const TransformPoint& parent, std::vector<TransformPoint>& localPoints) {
    // The parent must not refer to an element of this vector, or the points after it would use the
    // pose already replaced.
    for (auto& point : localPoints) point = Transform(parent, point);
}

// Looks at no validity, unlike RealPoint::ToCellPoint: the cell is valid even for an invalid pose.
CellPoint TransformPoint::ToCellPoint() const { return {static_cast<int32_t>(x), static_cast<int32_t>(z)}; }

float LerpAmount::GetAmount(float t) const {
    if (!values || values->empty()) return 0;
    const auto& v = *values;
    if (v.size() == 1) return v[0];
    t = std::clamp(t, 0.0f, 1.0f);
    auto n = static_cast<int>(v.size());
    float p = t * static_cast<float>(n - 1);
    // The cap at n - 2 keeps v[i + 1] inside the vector when t is 1. For samples 0, 10, 20, t =
    // 0.75 gives p = 1.5, i = 1, f = 0.5 and 15; t = 1 gives i = 1, f = 1 and 20.
    int i = std::min(static_cast<int>(p), n - 2);
    float f = p - static_cast<float>(i);
    return v[i] + f * (v[i + 1] - v[i]);
}

float LerpAmount::GetAverageAmount() const {
    if (!values || values->empty()) return 0;
    if (values->size() == 1) return (*values)[0];
    float sum = 0;
    for (float v : *values) sum += v;
    // Every sample weighs the same, so this is not the area under the curve: 0, 10, 10 gives about
    // 6.67, while the area is 7.5.
    return sum / static_cast<float>(values->size());
}

VersionData::VersionData(std::string_view text) : major(-1), minor(-1), build(-1), revision(-1) {
    int32_t* parts[] = {&major, &minor, &build, &revision};
    size_t count = 0;
    while (true) {
        auto dot = text.find('.');
        std::string_view part = text.substr(0, dot);
        int32_t value = 0;
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The count is tested before the write below, so a fifth part never reaches past the
        // array. The end test refuses trailing characters, as in "1a".
        if (count == 4 || part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0)
            throw std::invalid_argument("version text must be two to four non-negative integers");
        *parts[count++] = value;
        if (dot == std::string_view::npos) break;
        // After a trailing dot the rest is empty, and the next round refuses it as an empty part.
        text.remove_prefix(dot + 1);
    }
    if (count < 2) throw std::invalid_argument("version text must be two to four non-negative integers");
}

int32_t VersionData::CompareTo(const VersionData* o) const {
    if (!o) return 1;
    if (major != o->major) return major > o->major ? 1 : -1;
    if (minor != o->minor) return minor > o->minor ? 1 : -1;
    // A part left at -1 sorts below 0, so "1.2" comes before "1.2.0".
    if (build != o->build) return build > o->build ? 1 : -1;
    return static_cast<int32_t>(static_cast<uint32_t>(revision) - static_cast<uint32_t>(o->revision));
}

int32_t VersionData::GetHashCode() const {
    return static_cast<int32_t>(((U(major) & 0xF) << 28) | ((U(minor) & 0xFF) << 20) | ((U(build) & 0xFF) << 12) |
                                (U(revision) & 0xFFF));
}

std::string VersionData::ToString() const {
    if (revision > 0) return fmt::format("{}.{}.{}.{}", major, minor, build, revision);
    return fmt::format("{}.{}.{}", major, minor, build);
}
