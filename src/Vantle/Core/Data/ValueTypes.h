// Small records that the framework and the application exchange and save: grid cells, float ground and space
// points, a ground pose, a colour, an integer list, a sampled curve and a four-part version number.
// Rule: a point's default value is invalid; every point made by a constructor or an operator is valid, and
// equality looks at validity too.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vantle/Core/CloneUtils.h"

// A grid cell. Arithmetic wraps around in 32 bits.
struct CellPoint {
    int32_t x = 0;
    int32_t z = 0;

    CellPoint() = default;
    CellPoint(int32_t x, int32_t z) : x(x), z(z), valid(true) {}

    bool IsValid() const { return valid; }
    CellPoint operator+(CellPoint o) const;
    CellPoint operator-(CellPoint o) const;
    bool operator==(const CellPoint&) const = default;
    int32_t GetHashCode() const { return x ^ z; }
    // "[3,-4]".
    std::string ToString() const;

private:
    bool valid = false;
};

// A rectangle of cells: lower bounds included, upper bounds excluded.
struct CellRect {
    CellPoint pos;
    CellPoint size;

    CellRect() = default;
    CellRect(CellPoint aPos, CellPoint aSize) : pos(aPos), size(aSize) {}

    bool IsValid() const { return pos.IsValid() && size.IsValid(); }
    // Whether the point lies inside; the point's own validity is not looked at.
    bool IsInRect(CellPoint point) const;
    bool operator==(const CellRect&) const = default;
    // "[CellRect pos=[0,0] size=[4,2]]".
    std::string ToString() const;
};

// A point on the ground plane, equal to another within E on each axis.
struct RealPoint {
    static constexpr float E = 0.001f;
    float x = 0;
    float z = 0;

    RealPoint() = default;
    RealPoint(float x, float z) : x(x), z(z), valid(true) {}

    bool IsValid() const { return valid; }
    RealPoint operator+(RealPoint o) const { return {x + o.x, z + o.z}; }
    RealPoint operator-(RealPoint o) const { return {x - o.x, z - o.z}; }
    bool operator==(const RealPoint& o) const;
    // Follows the exact bits, not the tolerance: two equal points may hash differently.
    int32_t GetHashCode() const;
    std::string ToString() const;

    // The centre of a cell.
    static RealPoint GetCenterPoint(CellPoint cellPoint);
    // A point strictly inside the cell, at least 0.001 from its borders, drawn from the shared random source.
    static RealPoint GetRandomPointInside(CellPoint cellPoint);
    // The cell holding the point, by truncation toward zero (-0.5 is in cell 0); invalid for an invalid point.
    CellPoint ToCellPoint() const;

private:
    bool valid = false;
};

struct RealPoint3d {
    static constexpr float E = 0.001f;
    float x = 0;
    float y = 0;
    float z = 0;

    RealPoint3d() = default;
    RealPoint3d(float x, float y, float z) : x(x), y(y), z(z), valid(true) {}

    bool IsValid() const { return valid; }
    RealPoint3d operator+(RealPoint3d o) const { return {x + o.x, y + o.y, z + o.z}; }
    RealPoint3d operator-(RealPoint3d o) const { return {x - o.x, y - o.y, z - o.z}; }
    bool operator==(const RealPoint3d& o) const;
    int32_t GetHashCode() const;
    std::string ToString() const;

private:
    bool valid = false;
};

// A position on the ground plane with a heading in degrees.
struct TransformPoint {
    float x = 0;
    float z = 0;
    float rot = 0;

    TransformPoint() = default;
    TransformPoint(float x, float z, float rot) : x(x), z(z), rot(rot), valid(true) {}
    TransformPoint(RealPoint point, float rot) : TransformPoint(point.x, point.z, rot) {}

    bool IsValid() const { return valid; }
    std::string ToString() const;

    // The local pose expressed in the parent's frame.
    static TransformPoint Transform(const TransformPoint& parentPoint, const TransformPoint& localPoint);
    // The inverse: the point expressed relative to the parent.
    static TransformPoint TransformToLocal(const TransformPoint& parentPoint, const TransformPoint& point);
    // Replaces every element, in place, by its pose in the parent's frame.
    static void Transform(const TransformPoint& parentPoint, std::vector<TransformPoint>& localPoints);

    RealPoint ToRealPoint() const { return {x, z}; }
    CellPoint ToCellPoint() const;

private:
    bool valid = false;
};

// An RGBA colour of bytes.
class ColorData : public IClonable<ColorData> {
public:
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    ColorData() = default;
    ColorData(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : r(r), g(g), b(b), a(a) {}
    virtual ~ColorData() = default;

    std::shared_ptr<ColorData> MakeClone() const override { return std::make_shared<ColorData>(*this); }
    bool operator==(const ColorData& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

class IntList : public IClonable<IntList> {
public:
    // Absent until set.
    std::optional<std::vector<int32_t>> items;

    virtual ~IntList() = default;
    std::shared_ptr<IntList> MakeClone() const override { return std::make_shared<IntList>(*this); }
};

// A curve sampled at equal spacing over [0, 1].
class LerpAmount : public IClonable<LerpAmount> {
public:
    std::optional<std::vector<float>> values;

    LerpAmount() = default;
    explicit LerpAmount(std::vector<float> values) : values(std::move(values)) {}
    LerpAmount(float a, float b) : values(std::vector<float>{a, b}) {}
    explicit LerpAmount(float amount) : values(std::vector<float>{amount}) {}
    virtual ~LerpAmount() = default;

    // The curve at t, clamped to [0, 1]; 0 without samples.
    float GetAmount(float t) const;
    // The mean of the samples; 0 without samples.
    float GetAverageAmount() const;
    std::shared_ptr<LerpAmount> MakeClone() const override { return std::make_shared<LerpAmount>(*this); }
};

// A version number major.minor.build.revision; -1 marks a part that a parsed text did not give.
class VersionData : public IClonable<VersionData> {
public:
    int32_t major = 0;
    int32_t minor = 0;
    int32_t build = 0;
    int32_t revision = 0;

    VersionData() = default;
    VersionData(int32_t major, int32_t minor, int32_t build, int32_t revision)
        : major(major), minor(minor), build(build), revision(revision) {}
    // Two to four dot-separated non-negative decimal integers; throws std::invalid_argument otherwise.
    explicit VersionData(std::string_view versionStr);
    virtual ~VersionData() = default;

    std::shared_ptr<VersionData> MakeClone() const override { return std::make_shared<VersionData>(*this); }
    // 1 or -1 at the first of major, minor, build that differs, else the difference of the revisions; 1 for none.
    int32_t CompareTo(const VersionData* version) const;
    bool operator==(const VersionData& o) const {
        return major == o.major && minor == o.minor && build == o.build && revision == o.revision;
    }
    std::strong_ordering operator<=>(const VersionData& o) const { return CompareTo(&o) <=> 0; }
    int32_t GetHashCode() const;
    // "1.2.3", with ".4" only for a revision above 0.
    std::string ToString() const;
};

enum class Axis2D { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };
