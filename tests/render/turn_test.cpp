// The quarter turn and the rounding to whole dots that the renderer, the
// rasteriser and the grader share: a dot and its square turn together, a
// dot turned and taken back is the same dot, and four quarter turns are
// none.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "render/turn.h"
#include "render/whole_dots.h"

namespace karvel::render {
namespace {

// All four turns are listed once so each test covers every orientation.
constexpr std::array<Turn, 4> every_turn{Turn::none, Turn::clockwise, Turn::half, Turn::counter_clockwise};

TEST(QuarterTurn, ADotLandsWhereItsSquareTurns) {
  for (Turn turn : every_turn) {
    for (long u = -3; u <= 3; ++u) {
      for (long v = -3; v <= 3; ++v) {
        SCOPED_TRACE(::testing::Message() << "turn " << static_cast<int>(turn) << " dot " << u << "," << v);
        // A one-dot square at (u, v) from the anchor (10, 20) is turned about that anchor.
        const FilledRect square = turned({static_cast<double>(u), static_cast<double>(v), 1, 1}, 10, 20, turn);
        const auto [x, y] = turned_dot(u, v, turn);
        // The turned square's corner must be the anchor plus turned_dot, so rectangles and single
        // dots agree on where a dot lands.
        EXPECT_EQ(square.x, 10 + x);
        EXPECT_EQ(square.y, 20 + y);
        EXPECT_EQ(square.width, 1);
        EXPECT_EQ(square.height, 1);
        // dot_before_turn must undo turned_dot exactly for every turn.
        const auto [back_u, back_v] = dot_before_turn(x, y, turn);
        EXPECT_EQ(back_u, u);
        EXPECT_EQ(back_v, v);
      }
    }
  }
}

TEST(QuarterTurn, FourQuarterTurnsAreNone) {
  for (Turn turn : every_turn) {
    std::pair<double, double> p{2.5, -7};
    // Quarter turns only swap and negate coordinates, so applying one turn four times must give
    // back the starting point exactly.
    for (int i = 0; i < 4; ++i) p = turned_point(p.first, p.second, turn);
    EXPECT_EQ(p, (std::pair<double, double>{2.5, -7})) << static_cast<int>(turn);
  }
  const auto [x, y] = turned_point(3.0, 4.0, Turn::clockwise);
  // Two clockwise turns equal one half turn.
  EXPECT_EQ(turned_point(x, y, Turn::clockwise), turned_point(3.0, 4.0, Turn::half));
}

TEST(QuarterTurn, AxesOfEachTurn) {
  struct Case {
    Turn turn;
    TurnAxes axes;
  };
  // Clockwise takes the element's "right" to the page's "down".
  for (const Case& c : {Case{Turn::none, {1, 0, 0, 1}}, Case{Turn::clockwise, {0, 1, -1, 0}},
                        Case{Turn::half, {-1, 0, 0, -1}}, Case{Turn::counter_clockwise, {0, -1, 1, 0}}}) {
    // The axes give the page direction of the element's u and v. For clockwise, u = (0, 1) points
    // down and v = (-1, 0) points left.
    const TurnAxes a = axes_of(c.turn);
    EXPECT_EQ(a.du_x, c.axes.du_x) << static_cast<int>(c.turn);
    EXPECT_EQ(a.du_y, c.axes.du_y) << static_cast<int>(c.turn);
    EXPECT_EQ(a.dv_x, c.axes.dv_x) << static_cast<int>(c.turn);
    EXPECT_EQ(a.dv_y, c.axes.dv_y) << static_cast<int>(c.turn);
  }
}

TEST(QuarterTurn, ARectangleKeepsItsSizeSwappedOnAQuarterTurn) {
  EXPECT_EQ(turned({0, 0, 30, 10}, 100, 50, Turn::none).x, 100);
  const FilledRect clockwise = turned({0, 0, 30, 10}, 100, 50, Turn::clockwise);
  // Turned clockwise about (100, 50), a 30 × 10 rectangle covers x 90 to 100 and y 50 to 80, with
  // its width and height swapped.
  EXPECT_EQ(clockwise.x, 90);
  EXPECT_EQ(clockwise.y, 50);
  EXPECT_EQ(clockwise.width, 10);
  EXPECT_EQ(clockwise.height, 30);
  const FilledRect half = turned({0, 0, 30, 10}, 100, 50, Turn::half);
  // A half turn puts the corner at 100 - 30 = 70 and 50 - 10 = 40.
  EXPECT_EQ(half.x, 70);
  EXPECT_EQ(half.y, 40);
  const FilledRect counter = turned({0, 0, 30, 10}, 100, 50, Turn::counter_clockwise);
  EXPECT_EQ(counter.x, 100);
  // A counter-clockwise turn keeps x at 100 and moves the corner up the 30-dot length to y = 20.
  EXPECT_EQ(counter.y, 20);
}

TEST(WholeDots, RoundsToTheNearestDotWithinReach) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double position;
    long dot;
  };
  // Halves round away from zero (2.5 → 3, -2.5 → -3), results are clamped to ±1,000,000,000, and
  // infinities and NaN give 0.
  for (const Case& c : {Case{0.0, 0}, Case{2.4, 2}, Case{2.5, 3}, Case{-2.5, -3}, Case{-0.4, 0}, Case{1e12, 1'000'000'000},
                        Case{-1e12, -1'000'000'000}, Case{inf, 0}, Case{-inf, 0},
                        Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
    EXPECT_EQ(whole(c.position), c.dot) << c.position;
  }
}

}  // namespace
}  // namespace karvel::render
