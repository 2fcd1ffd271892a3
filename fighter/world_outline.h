#pragma once

#include "fighter/multi_isa.h"
#include "fighter/outline_bounds.h"

#include <array>
#include <cstddef>
#include <cstdint>

/// A segment's outline turned about its joint, before the joint's position is added, with
/// the box of the turned outline. Turning depends only on the local outline
/// and the absolute angle, so a fighter keeps the turns it made (TurnCache). Plain data
/// without initialisers, so that a cache of many can be made without clearing them.
struct TurnedOutline {
    static constexpr int kVertices = 6;

    std::array<Point, kVertices> offsets;
    BoxLanes box;
    /// Every offset and box lane lies within ±2^29, so adding a joint of that size to the
    /// points and to the box gives the same box as computing it from the sums.
    bool small;
};

/// `local` turned by the angle whose cosine and sine `t` holds: RotateAboutOrigin of every
/// point, with the box where the outline is small.
void TurnOutline(const std::array<Point, TurnedOutline::kVertices>& local, DegreeTrig t,
                 TurnedOutline& turned);

/// An outline's points and the lines of its edges as the collision test compares them
/// (fighter/outline_cross.h): lane k holds point k and the edge from point k to point k + 1,
/// lanes 6 and 7 are zero. Plain arrays, so that no wide vector type enters a header that
/// every layer includes.
struct EdgeLines {
    alignas(32) std::array<uint32_t, 8> x;
    alignas(32) std::array<uint32_t, 8> y;
    alignas(32) std::array<uint32_t, 8> dx;
    alignas(32) std::array<uint32_t, 8> dy;
    alignas(32) std::array<uint32_t, 8> startYdx;  ///< y · dx
    alignas(32) std::array<uint32_t, 8> startXdy;  ///< x · dy
};

/// A segment's outline in arena coordinates with the box around it, which the collision
/// test needs after every motion step. Points can only be replaced through this class, and
/// every replacement brings the box up to date, so it always belongs to the points, whoever
/// wrote them.
class WorldOutline {
public:
    static constexpr int kVertices = TurnedOutline::kVertices;
    using Points = std::array<Point, kVertices>;
    using value_type = Point;
    using const_iterator = const Point*;
    using iterator = const_iterator;

    WorldOutline() { RefreshBoxes(); }
    WorldOutline(const Points& points) : m_points(points) { RefreshBoxes(); }  // NOLINT: a value
    WorldOutline& operator=(const Points& points)
    {
        m_points = points;
        RefreshBoxes();
        return *this;
    }
    // A copy makes its own lines: copying never reads them, so a fighter copied while its
    // bout tests contacts reads nothing the test writes.
    WorldOutline(const WorldOutline& other) : m_points(other.m_points), m_box(other.m_box) {}
    WorldOutline& operator=(const WorldOutline& other)
    {
        m_points = other.m_points;
        m_box = other.m_box;
        m_linesMade = false;
        return *this;
    }
    ~WorldOutline() = default;

    /// Replaces one point.
    void Set(size_t k, Point p)
    {
        m_points[k] = p;
        RefreshBoxes();
    }
    /// Sets every point to p.
    void Fill(Point p)
    {
        m_points.fill(p);
        RefreshBoxes();
    }

    const Points& points() const { return m_points; }
    operator const Points&() const { return m_points; }  // NOLINT: reads as the points
    const Point& operator[](size_t k) const { return m_points[k]; }
    const Point* data() const { return m_points.data(); }
    const_iterator begin() const { return m_points.data(); }
    const_iterator end() const { return m_points.data() + kVertices; }
    static constexpr size_t size() { return kVertices; }

    friend bool operator==(const WorldOutline& a, const WorldOutline& b)
    {
        return a.m_points == b.m_points;
    }
    friend bool operator==(const WorldOutline& a, const Points& b) { return a.m_points == b; }

    /// The box around the outline.
    const BoxLanes& Box() const { return m_box; }

    /// The lines of the edges, kept from the collision test's first need of them until the
    /// points change: the test meets the same outlines step after step, while a step places
    /// only the moving group anew. Written by the test through a const outline: a cache of
    /// what the points determine, never part of the outline's value.
    bool HasLines() const { return m_linesMade; }
    const EdgeLines& Lines() const { return m_lines; }
    EdgeLines& LinesToMake() const
    {
        m_linesMade = true;
        return m_lines;
    }

    /// The geometry pass: the joint plus the turned outline. Each turned offset is already
    /// rounded, so every vertex is exactly the joint plus its offset.
    void Place(Point joint, const TurnedOutline& turned)
    {
        const Int4 j = {joint.x, joint.y, joint.x, joint.y};
        const Int4 o0 = Lanes(&turned.offsets[0]);
        const Int4 o2 = Lanes(&turned.offsets[2]);
        const Int4 o4 = Lanes(&turned.offsets[4]);
        // Wrapping sums: far-flung joints give defined, if meaningless, outlines.
        const auto add = [](Int4 a, Int4 b) {
            return std::bit_cast<Int4>(std::bit_cast<UInt4>(a) + std::bit_cast<UInt4>(b));
        };
        m_linesMade = false;
        Store(&m_points[0], add(j, o0));
        Store(&m_points[2], add(j, o2));
        Store(&m_points[4], add(j, o4));
        if (turned.small && geometry_detail::Small(joint))
            m_box = Translate(turned.box, joint);
        else
            RefreshBoxes();
    }

private:
    void RefreshBoxes()
    {
        m_box = BoxOfPairs(PairsOf(m_points));
        m_linesMade = false;
    }

    Points m_points{};
    BoxLanes m_box{};
    mutable bool m_linesMade = false;
    mutable EdgeLines m_lines;
};
