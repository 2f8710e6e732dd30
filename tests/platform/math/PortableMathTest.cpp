// The portable trigonometry against the C library's double-precision functions rounded to
// float: within 1 ulp on edge inputs and over sweeps of the whole float range, and the same
// output bits on every architecture (the hash below was computed on x86-64; the arm64 suite
// runs this test under qemu).
#include "platform/math/PortableMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace portable = platform::portable;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::uint32_t kQuietNaNBits = 0x7FC00000u;

struct Unary {
  const char* name;
  float (*own)(float);
  double (*reference)(double);
  int denseShift;  // dense sweep: i * 2^-denseShift for |i| <= 40000 (0: i * 2^-15 within [-1, 1])
};

const Unary kUnary[] = {
    {"sin", portable::sin, [](double x) { return std::sin(x); }, 12},
    {"cos", portable::cos, [](double x) { return std::cos(x); }, 12},
    {"tan", portable::tan, [](double x) { return std::tan(x); }, 12},
    {"asin", portable::asin, [](double x) { return std::asin(x); }, 0},
    {"acos", portable::acos, [](double x) { return std::acos(x); }, 0},
    {"atan", portable::atan, [](double x) { return std::atan(x); }, 10},
};

// Floats apart, counting +0 and -0 as one; NaN only matches NaN.
std::int64_t ulpsApart(float a, float b) {
  if (std::isnan(a) || std::isnan(b))
    return std::isnan(a) && std::isnan(b) ? 0 : std::numeric_limits<std::int64_t>::max();
  auto line = [](float f) {
    const auto i = static_cast<std::int64_t>(std::bit_cast<std::int32_t>(f));
    return i < 0 ? std::int64_t{INT32_MIN} - i : i;
  };
  return std::llabs(line(a) - line(b));
}

// Inputs made with integer arithmetic only, so every architecture sweeps the same floats: every
// 17011th bit pattern (all magnitudes, both signs, infinities and NaNs among them), then a
// dense run of small values.
std::vector<float> sweep(int denseShift) {
  std::vector<float> xs;
  for (std::uint64_t bits = 12345; bits < (1ull << 32); bits += 17011)
    xs.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  if (denseShift > 0) {
    for (int i = -40000; i <= 40000; ++i) xs.push_back(std::ldexp(static_cast<float>(i), -denseShift));
  } else {
    for (int i = -32768; i <= 32768; ++i) xs.push_back(std::ldexp(static_cast<float>(i), -15));
  }
  return xs;
}

const float kEdges[] = {0.0f,       -0.0f,       1.0f,     -1.0f,    0x1p-149f, -0x1p-149f, FLT_MIN,
                        -FLT_MIN,   0x1p-13f,    0x1p-12f, 0.5f,     -0.5f,     1.5707964f, 3.1415927f,
                        1.0000001f, 0.99999994f, 100.0f,   -100.0f,  0x1p20f,   -0x1p20f,   0x1.fffffep19f,
                        1e20f,      1e30f,       FLT_MAX,  -FLT_MAX, kInf,      -kInf,      kNaN};

void expectClose(float own, double reference, const char* what) {
  const auto want = static_cast<float>(reference);
  if (std::isnan(want)) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(own), kQuietNaNBits) << what << " gave " << own;
    return;
  }
  EXPECT_LE(ulpsApart(own, want), 1) << what << ": " << own << " for " << want;
  if (want == 0.0f) EXPECT_EQ(std::signbit(own), std::signbit(want)) << what << " keeps the sign of zero";
}

TEST(PortableMathTest, EdgeInputsAgreeWithTheCLibrary) {
  for (const Unary& f : kUnary)
    for (float x : kEdges) {
      const std::string what = std::string(f.name) + "(" + std::to_string(x) + ")";
      expectClose(f.own(x), f.reference(x), what.c_str());
    }
  for (float y : kEdges)
    for (float x : kEdges) {
      const std::string what = "atan2(" + std::to_string(y) + ", " + std::to_string(x) + ")";
      expectClose(portable::atan2(y, x), std::atan2(static_cast<double>(y), static_cast<double>(x)), what.c_str());
    }
  // Exact values a caller may rely on.
  EXPECT_EQ(portable::cos(0.0f), 1.0f);
  EXPECT_EQ(portable::acos(1.0f), 0.0f);
  EXPECT_EQ(portable::acos(-1.0f), 3.14159274f);
  EXPECT_EQ(portable::asin(1.0f), 1.57079637f);
  EXPECT_EQ(portable::atan2(0.0f, -1.0f), 3.14159274f);
  EXPECT_EQ(portable::atan2(-0.0f, -1.0f), -3.14159274f);
}

// Within 1 ulp everywhere, and the nearest float (what a correctly rounded function gives) for
// all but a few inputs in ten thousand.
TEST(PortableMathTest, SweepsStayWithinOneUlp) {
  for (const Unary& f : kUnary) {
    std::int64_t worst = 0;
    int notNearest = 0, count = 0;
    for (float x : sweep(f.denseShift)) {
      const float own = f.own(x), want = static_cast<float>(f.reference(x));
      const std::int64_t d = ulpsApart(own, want);
      worst = std::max(worst, d);
      notNearest += d != 0;
      ++count;
    }
    EXPECT_LE(worst, 1) << f.name;
    EXPECT_LT(notNearest, count / 2000) << f.name << ": " << notNearest << " of " << count;
  }
  std::int64_t worst = 0;
  const std::vector<float> xs = sweep(10);
  for (std::size_t i = 0; i < xs.size(); i += 389)
    for (std::size_t j = 3; j < xs.size(); j += 401) {
      const float y = xs[i], x = xs[j];
      worst = std::max(worst, ulpsApart(portable::atan2(y, x), static_cast<float>(std::atan2(static_cast<double>(y),
                                                                                             static_cast<double>(x)))));
    }
  EXPECT_LE(worst, 1) << "atan2";
}

// A deliberate change to the functions changes the constant: take the new one from x86-64 and
// let scripts/test-arm64 confirm it under qemu.
TEST(PortableMathTest, OutputBitsAreTheSameOnEveryArchitecture) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a over every output's bits
  auto mix = [&h](float v) {
    std::uint32_t b = std::bit_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k, b >>= 8) h = (h ^ (b & 0xFFu)) * 1099511628211ull;
  };
  for (const Unary& f : kUnary)
    for (float x : sweep(f.denseShift)) mix(f.own(x));
  const std::vector<float> xs = sweep(10);
  for (std::size_t i = 0; i < xs.size(); i += 389)
    for (std::size_t j = 3; j < xs.size(); j += 401) mix(portable::atan2(xs[i], xs[j]));
  EXPECT_EQ(h, 0xb645d58fb5edb6d8ull) << std::hex << "0x" << h;
}

}  // namespace
