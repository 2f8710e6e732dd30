#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/BallPainter.h"

using namespace platform;

namespace {

struct Painted {
  BallFrameLayout layout;
  Texture texture;
  Painted(const BallLook& look, float w, float l, float heading)
      : layout(ballFrameLayout(w, l, look.shadow)), texture(layout.width, layout.height) {
    paintBall(texture, look, w, l, heading);
  }
  // Pixel at an offset (screen pixels, y down) from the ball's centre.
  [[nodiscard]] Color at(float dx, float dy) const {
    return texture.getPixel(layout.originX + static_cast<int>(std::floor(dx)),
                            layout.originY + static_cast<int>(std::floor(dy)));
  }
};

float brightness(Color c) { return c.r + c.g + c.b; }

TEST(BallPainterTest, LitFromTheUpperLeftWithADarkerRim) {
  BallLook look;
  look.color = Color(0.2f, 0.5f, 0.9f);
  const Painted p(look, 40, 40, 0.0f);
  EXPECT_GT(brightness(p.at(-8, -8)), brightness(p.at(8, 8)));
  EXPECT_GT(brightness(p.at(0, 0)), brightness(p.at(0, 18)));
  // The specular highlight is near white.
  float best = 0.0f;
  for (int y = -15; y < 0; ++y)
    for (int x = -15; x < 0; ++x) best = std::max(best, p.at(static_cast<float>(x), static_cast<float>(y)).r);
  EXPECT_GT(best, 0.85f);
  EXPECT_EQ(p.at(0, 0).a8(), 255);
  EXPECT_EQ(p.at(-20.5f, -20.5f).a8(), 0);
  // Hue of the material survives the shading in the middle.
  const Color mid = p.at(2, 2);
  EXPECT_GT(mid.b, mid.g);
  EXPECT_GT(mid.g, mid.r);
}

TEST(BallPainterTest, PatternTurnsWithTheHeadingButTheLightDoesNot) {
  BallLook look;
  look.pattern = MaterialPattern::Gradient;
  look.color = Color(1, 0, 0);      // front
  look.secondary = Color(0, 0, 1);  // back
  struct Case {
    float heading;
    float fx, fy;  // screen direction of the front
  } cases[] = {{0.0f, 0, -1}, {kPi * 0.5f, 1, 0}, {kPi, 0, 1}, {kPi * 1.5f, -1, 0}};
  for (const Case& c : cases) {
    const Painted p(look, 40, 40, c.heading);
    const Color front = p.at(c.fx * 14, c.fy * 14), back = p.at(-c.fx * 14, -c.fy * 14);
    EXPECT_GT(front.r, front.b) << c.heading;
    EXPECT_GT(back.b, back.r) << c.heading;
    // The highlight stays at the upper left whatever the heading.
    EXPECT_GT(brightness(p.at(-9, -9)), brightness(p.at(9, 9))) << c.heading;
  }
}

TEST(BallPainterTest, StripesAlternateAlongTheBody) {
  BallLook look;
  look.pattern = MaterialPattern::Stripes;
  look.color = Color(1, 0, 0);
  look.secondary = Color(0, 0, 1);
  const Painted p(look, 48, 48, 0.0f);
  int changes = 0;
  bool red = p.at(0, -20).r > p.at(0, -20).b;
  for (int y = -20; y <= 20; ++y) {
    const Color c = p.at(0, static_cast<float>(y));
    const bool r = c.r > c.b;
    if (r != red) ++changes;
    red = r;
  }
  EXPECT_GE(changes, 3);
  // Across the body (perpendicular to the heading) the colour does not change near the middle.
  const bool centreRed = p.at(0, 0).r > p.at(0, 0).b;
  for (int x = -8; x <= 8; ++x)
    EXPECT_EQ(p.at(static_cast<float>(x), 0).r > p.at(static_cast<float>(x), 0).b, centreRed) << x;
}

TEST(BallPainterTest, StretchedBallIsLongerAlongItsHeading) {
  BallLook look;
  const Painted p(look, 20, 40, kPi * 0.5f);  // heading right: long along x
  EXPECT_GT(p.at(17, 0).a8(), 200);
  EXPECT_LT(p.at(0, 13).a8(), 20);
  EXPECT_GT(p.at(0, 8).a8(), 200);
}

TEST(BallPainterTest, ShadowFallsToTheLowerRight) {
  BallLook look;
  const Painted plain(look, 30, 30, 0.0f);
  look.shadow = true;
  const Painted shaded(look, 30, 30, 0.0f);
  EXPECT_GT(shaded.layout.width, plain.layout.width);
  EXPECT_EQ(shaded.layout.originX, plain.layout.originX);  // the shadow only adds to the right and bottom
  const Color s = shaded.at(10, 12);                       // outside the ball, inside its shadow
  EXPECT_EQ(plain.at(10, 12).a8(), 0);
  EXPECT_GT(s.a8(), 40);
  EXPECT_LT(brightness(s), 0.2f);
  EXPECT_EQ(shaded.at(-16, -16).a8(), 0);
}

TEST(BallPainterTest, KeysTellLooksApart) {
  BallLook a;
  a.color = Color(0.5f, 0.5f, 0.5f, 1.0f);
  BallLook b = a;
  b.color.a = 0.2f;  // alpha is applied when drawn, not painted
  EXPECT_EQ(a.key(), b.key());
  b.secondary = Color(0, 0, 0);
  EXPECT_NE(a.key(), b.key());
  BallLook c = a;
  c.pattern = MaterialPattern::Dots;
  EXPECT_NE(a.key(), c.key());
  BallLook d = a;
  d.shadow = true;
  EXPECT_NE(a.key(), d.key());
  EXPECT_TRUE(a.rotationSymmetric());
  EXPECT_FALSE(c.rotationSymmetric());
}

}  // namespace
