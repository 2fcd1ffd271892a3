#pragma once

#include <array>
#include <cstdint>

/// What the collision test last found about each pair of an own segment and an opponent
/// segment: a line that kept them apart and an edge pair that crossed. A step moves the
/// outlines by a pixel or two, so what held last time mostly holds again and costs a
/// fraction of comparing all 36 edge pairs to check. Only ever a guess: every entry is
/// checked against the outlines before it answers, so whatever it holds (another opponent,
/// another bout, nothing) gives the same answers. A copy starts empty and an assignment
/// keeps what it has, so that copying a fighter never reads what a test writes.
struct ContactMemory {
    struct Pair {
        /// 0, or kKnown | owner | side | edge: the line of edge `edge` (0..5) of the owner's
        /// outline (kTheirs: the opponent's) has the owner's points on one side and every
        /// point of the other outline strictly on the other (kNegative: the negative side);
        /// or kKnown | owner | kEnclosed: no line of the owner's edges has points of the
        /// other on both sides (the other lies inside the owner).
        uint8_t apart = 0;
        /// 0, or kKnown | f << 3 | e: own edge e crossed opponent edge f.
        uint8_t crossing = 0;
        /// Whether the pair crossed when last tested, so that its likelier answer is
        /// checked first.
        bool crossedLast = false;
        /// Tests left before looking for what keeps the pair apart again, after a look that
        /// found nothing (outlines that touch without crossing): each look costs more than
        /// the test.
        uint8_t skipLooks = 0;
    };
    static constexpr uint8_t kLooksSkipped = 8;
    static constexpr uint8_t kKnown = 0x80;
    static constexpr uint8_t kEnclosed = 0x20;
    static constexpr uint8_t kTheirs = 0x10;
    static constexpr uint8_t kNegative = 0x08;
    static constexpr int kSegments = 15;

    ContactMemory() = default;
    ContactMemory(const ContactMemory&) {}
    ContactMemory& operator=(const ContactMemory&) { return *this; }
    ~ContactMemory() = default;

    /// By own segment, then opponent segment.
    std::array<std::array<Pair, kSegments>, kSegments> pairs{};
};
