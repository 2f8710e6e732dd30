// Unfused arithmetic in this file whatever the build flags say: a fused multiply-add rounds once
// where a multiply and an add round twice, so where the CPU has one the same source would give
// other bits. The build turns contraction off everywhere; this keeps these functions' bits when a
// build forgets to (clang's -ffp-contract=fast alone overrides it).
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#include "platform/math/PortableMath.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

// x87 arithmetic keeps excess precision in registers and would round differently.
#if FLT_EVAL_METHOD != 0
#error "float and double must be evaluated in their own precision"
#endif

namespace platform::portable {

namespace {

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kPio2 = 0x1.921fb54442d18p+0;
constexpr double kPio4 = 0x1.921fb54442d18p-1;
constexpr double kInvPio2 = 0x1.45f306dc9c883p-1;
// pi/2 = kPio2Hi + kPio2Lo, kPio2Hi with 33 significant bits so k * kPio2Hi is exact for |k| < 2^20.
constexpr double kPio2Hi = 0x1.921fb544p+0;
constexpr double kPio2Lo = 0x1.0b4611a626331p-34;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kRoundShift = 0x1.8p52;  // adding and taking it away again rounds to an integer
// Below this |x| the float nearest to sin, tan and atan of x is x itself.
constexpr double kTiny = 0x1p-12;
// Up to here sin, cos and tan need no reduction (pi/4 rounded up).
constexpr float kNoReduction = 0.7853982f;

// 2/pi in binary, 288 bits after the point, most significant first; the zero word in front stands
// for the bit positions at and before the point.
constexpr std::uint32_t kTwoOverPi[] = {0,          0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0,
                                        0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561, 0xB7246E3A};

// atan(k / 8) for k = 0..8.
constexpr double kAtanEighths[] = {0.0,
                                   0x1.fd5ba9aac2f6ep-4,
                                   0x1.f5b75f92c80ddp-3,
                                   0x1.6f61941e4def1p-2,
                                   0x1.dac670561bb4fp-2,
                                   0x1.1e00babdefeb4p-1,
                                   0x1.4978fa3269ee1p-1,
                                   0x1.700a7c5784634p-1,
                                   0x1.921fb54442d18p-1};

float quietNaN() noexcept { return std::numeric_limits<float>::quiet_NaN(); }

// Taylor polynomials for |r| <= pi/4 (a little beyond after reduction): truncation below 1e-11
// of the value, far under half a float ulp.
double sinKernel(double r) noexcept {
  const double r2 = r * r;
  return r + r * r2 *
                 (-1.0 / 6.0 +
                  r2 * (1.0 / 120.0 + r2 * (-1.0 / 5040.0 + r2 * (1.0 / 362880.0 + r2 * (-1.0 / 39916800.0)))));
}

double cosKernel(double r) noexcept {
  const double r2 = r * r;
  return 1.0 +
         r2 * (-0.5 + r2 * (1.0 / 24.0 + r2 * (-1.0 / 720.0 + r2 * (1.0 / 40320.0 + r2 * (-1.0 / 3628800.0 +
                                                                                          r2 * (1.0 / 479001600.0))))));
}

// asin(z) for 0 <= z <= 1/2 as z + z t P(t), t = z^2: P is the degree-7 Chebyshev fit of
// (asin(sqrt t) / sqrt t - 1) / t on [0, 1/4], within 1.5e-11 of it, so within 4e-12 of asin.
// Evaluated in Estrin's order: shorter chains than Horner's, same bits everywhere.
double asinKernel(double z) noexcept {
  const double t = z * z, t2 = t * t, t4 = t2 * t2;
  const double p01 = 0x1.55555554ee47bp-3 + 0x1.333334ceb6520p-4 * t;
  const double p23 = 0x1.6db5cfb6af282p-5 + 0x1.f208eb1ddd0fbp-6 * t;
  const double p45 = 0x1.6a9e3262c37dbp-6 + 0x1.3c5053c2afce1p-6 * t;
  const double p67 = 0x1.64b97e009bd03p-8 + 0x1.e0231588b1e55p-6 * t;
  const double p = (p01 + t2 * p23) + t4 * (p45 + t2 * p67);
  return z + z * t * p;
}

// x = r + quadrant * pi/2 modulo 2 pi, |r| <= about pi/4.
struct Reduced {
  double r;
  unsigned quadrant;
};

// |x| < 2^20: subtract the nearest multiple of pi/2 in two exact-enough steps.
Reduced reduceMedium(double x) noexcept {
  const double k = (x * kInvPio2 + kRoundShift) - kRoundShift;
  const double r = (x - k * kPio2Hi) - k * kPio2Lo;
  return {r, static_cast<unsigned>(static_cast<std::int64_t>(k)) & 3u};
}

// Any finite x: the integer mantissa times the 96-bit window of 2/pi that matters (the bits
// before it add whole turns, the bits after it less than 2^-60 of a quarter turn).
Reduced reduceLarge(float x) noexcept {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const int e = static_cast<int>((bits >> 23) & 0xFFu) - 150;  // |x| = m * 2^e
  const std::uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
  // The window starts at the bit worth 2^-(e-1); bit 1 after the point sits at index 32.
  const int start = e - 1 + 31;
  auto window = [](int at) -> std::uint64_t {
    const int w = at >> 5;
    const std::uint64_t pair = (std::uint64_t{kTwoOverPi[w]} << 32) | kTwoOverPi[w + 1];
    return (pair << (at & 31)) >> 32;
  };
  const std::uint64_t p0 = m * window(start), p1 = m * window(start + 32), p2 = m * window(start + 64);
  // |x| * 2/pi * 2^94 modulo 2^96 = p0 * 2^64 + p1 * 2^32 + p2, as hi * 2^64 + lo.
  const std::uint64_t lo = p2 + (p1 << 32);
  const std::uint64_t hi = p0 + (p1 >> 32) + (lo < p2 ? 1u : 0u);
  unsigned quadrant = static_cast<unsigned>(hi >> 30) & 3u;
  const std::uint64_t fraction = (hi << 34) | (lo >> 30);  // of a quarter turn, 64 bits
  if (fraction >> 63) ++quadrant;                          // past half way: the next quarter, minus what is left
  // As two's complement the fraction is already in [-1/2, 1/2) of a quarter turn.
  double r = static_cast<double>(static_cast<std::int64_t>(fraction)) * 0x1.921fb54442d18p-64;
  if (bits >> 31) {
    r = -r;
    quadrant = (4u - quadrant) & 3u;
  }
  return {r, quadrant & 3u};
}

Reduced reduce(float x) noexcept { return std::fabs(x) < 0x1p20f ? reduceMedium(x) : reduceLarge(x); }

// atan(n / d) for 0 <= n <= d, 0 < d < infinity, without dividing first: c = k/8 is the eighth
// nearest to n/d, and atan(n/d) = atan(c) + atan(u) with u = (n - c d) / (d + c n), |u| <= 1/16,
// where four Taylor terms leave an error below 2e-12.
double atanRatio(double n, double d) noexcept {
  int k = 0;
  for (int j = 1; j <= 8; ++j) k += 16.0 * n >= (2 * j - 1) * d ? 1 : 0;
  const double c = k * 0.125;
  const double u = (n - c * d) / (d + c * n);
  const double u2 = u * u;
  return kAtanEighths[k] + (u + u * u2 * (-1.0 / 3.0 + u2 * (1.0 / 5.0 + u2 * (-1.0 / 7.0))));
}

}  // namespace

float sin(float x) noexcept {
  const float ax = std::fabs(x);
  if (!(ax <= FLT_MAX)) return quietNaN();
  if (ax < kTiny) return x;
  if (ax <= kNoReduction) return static_cast<float>(sinKernel(x));
  const Reduced q = reduce(x);
  const double v = (q.quadrant & 1u) ? cosKernel(q.r) : sinKernel(q.r);
  return static_cast<float>((q.quadrant & 2u) ? -v : v);
}

float cos(float x) noexcept {
  const float ax = std::fabs(x);
  if (!(ax <= FLT_MAX)) return quietNaN();
  if (ax <= kNoReduction) return static_cast<float>(cosKernel(x));
  const Reduced q = reduce(x);
  const double v = (q.quadrant & 1u) ? sinKernel(q.r) : cosKernel(q.r);
  return static_cast<float>(((q.quadrant + 1u) & 2u) != 0 ? -v : v);
}

float tan(float x) noexcept {
  const float ax = std::fabs(x);
  if (!(ax <= FLT_MAX)) return quietNaN();
  if (ax < kTiny) return x;
  const Reduced q = ax <= kNoReduction ? Reduced{x, 0u} : reduce(x);
  const double s = sinKernel(q.r), c = cosKernel(q.r);
  return static_cast<float>((q.quadrant & 1u) ? -c / s : s / c);
}

float asin(float x) noexcept {
  const double a = std::fabs(static_cast<double>(x));
  if (!(a <= 1.0)) return quietNaN();
  if (a <= 0.5) return static_cast<float>(asinKernel(x));  // odd, so -0 stays -0
  // Beyond 1/2: asin(a) = pi/2 - 2 asin(sqrt((1 - a) / 2)), where 1 - a is exact.
  const double r = kPio2 - 2.0 * asinKernel(std::sqrt((1.0 - a) * 0.5));
  return static_cast<float>(x < 0.0f ? -r : r);
}

float acos(float x) noexcept {
  const double v = x;
  if (!(std::fabs(v) <= 1.0)) return quietNaN();
  // Near +-1: acos(v) = 2 asin(sqrt((1 - v) / 2)) and pi - 2 asin(sqrt((1 + v) / 2)), both exact
  // in their small argument, so an angle near zero keeps its relative precision.
  if (v > 0.5) return static_cast<float>(2.0 * asinKernel(std::sqrt((1.0 - v) * 0.5)));
  if (v < -0.5) return static_cast<float>(kPi - 2.0 * asinKernel(std::sqrt((1.0 + v) * 0.5)));
  return static_cast<float>(kPio2 - asinKernel(v));  // the kernel is odd: fine for -1/2 <= v < 0
}

float atan(float x) noexcept {
  const double a = std::fabs(static_cast<double>(x));
  if (a != a) return quietNaN();
  if (a < kTiny) return x;
  double r = kPio2;
  if (a <= 1.0) {
    r = atanRatio(a, 1.0);
  } else if (a < kInfinity) {
    r = kPio2 - atanRatio(1.0, a);
  }
  return static_cast<float>(x < 0.0f ? -r : r);
}

float atan2(float y, float x) noexcept {
  const double ay = std::fabs(static_cast<double>(y)), ax = std::fabs(static_cast<double>(x));
  if (ay != ay || ax != ax) return quietNaN();
  double r;  // angle from the positive x axis, for y >= 0
  if (ay == 0.0) {
    r = 0.0;
  } else if (ax == kInfinity) {
    r = ay == kInfinity ? kPio4 : 0.0;
  } else if (ay == kInfinity) {
    r = kPio2;
  } else {
    r = ay <= ax ? atanRatio(ay, ax) : kPio2 - atanRatio(ax, ay);
  }
  if (std::signbit(x)) r = kPi - r;
  return static_cast<float>(std::signbit(y) ? -r : r);
}

}  // namespace platform::portable
