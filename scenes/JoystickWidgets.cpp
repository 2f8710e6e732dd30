/*
 * Paints the match controls' pictures pixel by pixel and assembles them into widgets, together
 * with the follow camera, the player marker and the direction arrow. A builder turns a size in
 * reference units into pixels and asks the process-wide sprite cache, which runs a painter only on
 * the first request for that kind and size. The painters share one method: measure a pixel
 * centre's distance to a shape, turn it into soft coverage, then mix colour and alpha from that.
 * The builders link the finished objects through component fields, and the joystick builder does
 * so between beginBuild and endBuild.
 */
#include "scenes/JoystickWidgets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "camera/CameraManager.h"
#include "camera/DirectionArrowController.h"
#include "camera/FollowPlayerCam.h"
#include "input/ControlsFit.h"
#include "input/Virtualjoystick.h"
#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/render/BallPainter.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteFactory.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Widgets.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Image;
using platform::RectTransform;
using platform::Sprite;
using platform::SpriteFactory;
using platform::Texture;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;

namespace {

const Color kNeon = widgets::palette::neon;
constexpr float kRingWidth = 15.0f;   // the charge ring's reach beyond the booster button
constexpr float kEdgeMargin = 24.0f;  // reference units kept clear at the canvas's sides
const Color kBoostTop = Color::hex(0xFFD45C);
const Color kBoostBottom = Color::hex(0xFF7A1A);

// ---- painting ------------------------------------------------------------------------------

// Painted once per size for the process, like the factory's sprites: scenes are rebuilt on
// every load.
template <class F>
std::shared_ptr<Sprite> cached(int what, int w, int h, F&& paint) {
  // The key holds the picture's kind and pixel size but no colours, so a new picture or a new
  // colouring needs its own kind number; 0 to 5 are taken. Entries stay for the life of the
  // process, and each user of a key shares the same sprite object.
  static std::map<std::tuple<int, int, int>, std::shared_ptr<Sprite>> sprites;
  auto& slot = sprites[{what, w, h}];
  // Indexing the map creates an empty slot for a new key, which is what triggers the painting.
  if (!slot) slot = paint();
  return slot;
}

// A point in texture pixels: x grows to the right and y downwards from the top row.
struct Pt {
  float x, y;
};

// Projects p onto the line through a and b and clamps the result to the segment, so beyond an end
// the distance is to that end. For a (0,0), b (4,0), p (7,4): t is 28/16, clamped to 1, leaving
// (3,4) and a distance of 5. A segment of zero length gives the distance to a instead of dividing
// by zero.
float segmentDistance(Pt p, Pt a, Pt b) {
  const float ex = b.x - a.x, ey = b.y - a.y;
  const float len2 = ex * ex + ey * ey;
  const float t = len2 > 0.0f ? platform::clamp01(((p.x - a.x) * ex + (p.y - a.y) * ey) / len2) : 0.0f;
  const float dx = p.x - (a.x + ex * t), dy = p.y - (a.y + ey * t);
  return std::sqrt(dx * dx + dy * dy);
}

// Signed distance in pixels to a simple polygon (any winding): negative inside.
template <std::size_t N>
float polygonDistance(Pt p, const std::array<Pt, N>& poly) {
  float d = 1e9f;
  bool inside = false;
  // j trails i by one and starts at the last corner, so the closing edge is included.
  for (std::size_t i = 0, j = N - 1; i < N; j = i++) {
    d = std::min(d, segmentDistance(p, poly[j], poly[i]));
    // Even-odd test: each edge crossing the horizontal ray from p towards larger x flips the
    // state. An edge counts only when its ends lie on different sides of p.y, which leaves out
    // horizontal edges and so keeps the divisor from being zero.
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      inside = !inside;
  }
  return inside ? -d : d;
}

// Writes four bytes per pixel in the order red, green, blue, alpha, without a bounds check, so
// callers must keep x and y inside the texture. At width 64, pixel (3, 2) starts at byte (2 * 64 +
// 3) * 4 = 524.
void put(Texture& t, int x, int y, Color c) {
  std::uint8_t* p = t.data() +
                    (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width()) + static_cast<std::size_t>(x)) *
                        4;
  p[0] = c.r8();
  p[1] = c.g8();
  p[2] = c.b8();
  p[3] = c.a8();
}

// Call it after the last put: the texture is marked changed once for the whole picture and then
// handed over to the sprite.
std::shared_ptr<Sprite> finish(std::shared_ptr<Texture> t, const char* name) {
  t->markDirty();
  return Sprite::fromTexture(std::move(t), name);
}

// The joystick base: a dark translucent disc, a bright rim and four faint direction notches.
std::shared_ptr<Sprite> paintBase(int size) {
  auto t = Texture::create(size, size, "joystick base");
  const float c = static_cast<float>(size) * 0.5f;
  // One pixel less than the half size leaves room for the soft edge inside the texture.
  const float r = c - 1.0f;
  const float rimWidth = r * 0.07f;
  std::array<std::array<Pt, 3>, 4> notches{};
  for (int k = 0; k < 4; ++k) {
    const float a = static_cast<float>(k) * platform::kPi * 0.5f;
    // (ux, uy) points outwards and (vx, vy) across it. Because y grows downwards, k = 0 gives (0,
    // -1), the top notch, and k = 1 gives (1, 0), the right one.
    const float ux = std::sin(a), uy = -std::cos(a), vx = -uy, vy = ux;
    const float tip = r * 0.80f, back = r * 0.68f, half = r * 0.09f;
    notches[static_cast<std::size_t>(k)] = {Pt{c + ux * tip, c + uy * tip},
                                            Pt{c + ux * back + vx * half, c + uy * back + vy * half},
                                            Pt{c + ux * back - vx * half, c + uy * back - vy * half}};
  }
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const float d = std::hypot(px - c, py - c);
      // Coverage falls from 1 to 0 across one pixel centred on the edge: with r = 100, d = 99.5
      // gives 1, 100 gives 0.5 and 100.5 gives 0. The other shapes here use the same ramp.
      const float disc = platform::clamp01(r - d + 0.5f);
      // The rim is a band centred half its width inside r, so its outer side coincides with the
      // disc's edge.
      const float rim = platform::clamp01(rimWidth * 0.5f - std::fabs(d - (r - rimWidth * 0.5f)) + 0.5f);
      float notch = 0.0f;
      for (const auto& tri : notches)
        notch = std::max(notch, platform::clamp01(0.5f - polygonDistance(Pt{px, py}, tri)));
      // Darker towards the middle so the knob stands out; white where rim and notches are.
      const float glowIn = platform::clamp01((d - r * 0.55f) / (r * 0.45f));
      // The white parts set a minimum for the alpha, and white / a below is their share of the
      // colour. Inside a notch at d = 0.74r the disc alone would have alpha 0.35, the notch raises
      // it to 0.45, and the share becomes 1, pure white. As a is never below white the share stays
      // within 1, and the a > 0 test avoids 0 / 0 outside the disc.
      const float white = std::max(rim * 0.85f, notch * 0.45f);
      const float a = std::max(disc * (0.30f + 0.12f * glowIn), white);
      const Color body = Color::lerp(Color::hex(0x0B1426), kNeon * 0.5f, glowIn * 0.35f);
      const Color col = Color::lerp(body, Color::white(), a > 0.0f ? white / a : 0.0f);
      put(*t, x, y, col.withAlpha(a));
    }
  return finish(std::move(t), "joystick base");
}

// A glossy ball, lit from the upper left like the snakes.
std::shared_ptr<Sprite> paintKnob(int diameter, Color main, Color highlight) {
  // The texture takes its size from the layout, not from the diameter, so the layout and paintBall
  // must be given the same diameters.
  const platform::BallFrameLayout f = platform::ballFrameLayout(static_cast<float>(diameter),
                                                                static_cast<float>(diameter), false);
  auto t = Texture::create(f.width, f.height, "joystick knob");
  const platform::BallLook look{platform::MaterialPattern::Gradient, main, highlight, false};
  platform::paintBall(*t, look, static_cast<float>(diameter), static_cast<float>(diameter), 0.0f);
  return finish(std::move(t), "joystick knob");
}

// The booster button's face: warm gradient disc, a soft gloss over the top half, darker rim.
std::shared_ptr<Sprite> paintBoosterFace(int size) {
  auto t = Texture::create(size, size, "booster button");
  const float c = static_cast<float>(size) * 0.5f, r = c - 1.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const float d = std::hypot(px - c, py - c);
      const float a = platform::clamp01(r - d + 0.5f);
      if (a <= 0.0f) {
        // Pixels outside the disc are still written, so the result does not depend on what a new
        // texture contains.
        put(*t, x, y, Color::clear());
        continue;
      }
      Color col = Color::lerp(kBoostTop, kBoostBottom, py / static_cast<float>(size));
      // Gloss: an ellipse in the upper half fading downwards.
      const float gx = (px - c) / (r * 0.72f), gy = (py - c * 0.62f) / (r * 0.42f);
      // The first factor fades from the ellipse's centre to its border, the second reaches zero at
      // the disc's middle row. At the ellipse's centre the second is about 0.63, so white makes up
      // roughly 28% of the colour there.
      const float gloss = platform::clamp01(1.0f - (gx * gx + gy * gy)) * platform::clamp01((c - py) / (r * 0.6f));
      col = Color::lerp(col, Color::white(), gloss * 0.45f);
      // The darkening starts at 86% of the radius and is strongest at the edge, with 60% of the
      // darkened colour.
      const float rim = platform::clamp01((d - r * 0.86f) / (r * 0.14f));
      col = Color::lerp(col, kBoostBottom * 0.55f, rim * 0.6f);
      put(*t, x, y, col.withAlpha(a));
    }
  return finish(std::move(t), "booster button");
}

// A lightning bolt, white with a soft dark edge so it reads on the warm face.
std::shared_ptr<Sprite> paintBolt(int size) {
  auto t = Texture::create(size, size, "booster icon");
  const float s = static_cast<float>(size);
  // Corners are fractions of the size, listed in order around the outline; polygonDistance joins
  // the last to the first.
  const std::array<Pt, 7> bolt{Pt{0.60f * s, 0.04f * s}, Pt{0.20f * s, 0.56f * s}, Pt{0.47f * s, 0.56f * s},
                               Pt{0.36f * s, 0.96f * s}, Pt{0.82f * s, 0.40f * s}, Pt{0.54f * s, 0.40f * s},
                               Pt{0.66f * s, 0.04f * s}};
  const float shadow = s * 0.05f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = polygonDistance(Pt{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}, bolt);
      const float core = platform::clamp01(0.5f - d);
      // The dark edge has alpha 0.35 at the outline and fades to nothing over 5% of the size. For
      // a 113-pixel icon that is 5.65 pixels, so 2.8 pixels out it is about 0.175. Inside, core
      // wins and core / a turns the colour white.
      const float edge = platform::clamp01(1.0f - d / shadow) * 0.35f;
      const float a = std::max(core, edge);
      const Color col = Color::lerp(Color::hex(0x7A2E00), Color::white(), a > 0.0f ? core / a : 0.0f);
      put(*t, x, y, col.withAlpha(a));
    }
  return finish(std::move(t), "booster icon");
}

// A horizontal charge bar painted at its drawn proportions, so horizontal fill crops it cleanly.
std::shared_ptr<Sprite> paintBar(int width, int height) {
  auto t = Texture::create(width, height, "booster bar");
  const float hw = static_cast<float>(width) * 0.5f, hh = static_cast<float>(height) * 0.5f;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float px = static_cast<float>(x) + 0.5f - hw, py = static_cast<float>(y) + 0.5f - hh;
      // Distance to a capsule: hw - hh is half the length of the straight middle, and beyond it
      // the ends are half circles. A 248 x 24 bar has hw 124, hh 12 and a straight half of 112; at
      // its very end on the middle row d is 12 - 11.5 = 0.5, where the alpha reaches 0. The width
      // must not be less than the height.
      const float qx = std::fabs(px) - (hw - hh), qy = std::fabs(py);
      const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
                      (hh - 0.5f);
      const float shine = platform::clamp01(1.0f - (py + hh) / (hh * 1.2f));
      // Painted only in greys, so one sprite serves both as the faint white track and as the neon
      // fill through the widgets' colours.
      put(*t, x, y, Color::lerp(Color::white() * 0.85f, Color::white(), shine).withAlpha(platform::clamp01(0.5f - d)));
    }
  return finish(std::move(t), "booster bar");
}

// The direction arrow: a chevron-headed arrow, near-white core in a neon glow. Points up (the
// sprite's top goes along the arrow object's forward).
std::shared_ptr<Sprite> paintArrow(int width, int height, Color glow) {
  auto t = Texture::create(width, height, "direction arrow");
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const std::array<Pt, 7> arrow{Pt{0.50f * w, 0.08f * h}, Pt{0.86f * w, 0.52f * h}, Pt{0.62f * w, 0.48f * h},
                                Pt{0.62f * w, 0.92f * h}, Pt{0.38f * w, 0.92f * h}, Pt{0.38f * w, 0.48f * h},
                                Pt{0.14f * w, 0.52f * h}};
  const float sigma = w * 0.10f;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float d = polygonDistance(Pt{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}, arrow);
      const float core = platform::clamp01(0.5f - d);
      // Distances inside the arrow count as zero, so the halo starts at 0.75 on the outline and
      // falls off as a bell curve. At width 64 sigma is 6.4 pixels: that far out the halo is about
      // 0.28, and at twice that about 0.01.
      const float out = std::max(d, 0.0f) / sigma;
      const float halo = std::exp(-out * out) * 0.75f;
      const float a = std::max(core, halo);
      const Color col = Color::lerp(glow, Color::lerp(glow, Color::white(), 0.7f), a > 0.0f ? core / a : 0.0f);
      put(*t, x, y, col.withAlpha(a));
    }
  return finish(std::move(t), "direction arrow");
}

// ---- widgets -------------------------------------------------------------------------------

using widgets::Place;
using widgets::image;
using widgets::widget;

int pixels(float units) { return std::max(8, static_cast<int>(std::lround(units * 1.5f))); }  // crisp up to 1.5x

}  // namespace

// Requests that round to the same pixel size share one picture. A diameter of 130 gives 195
// pixels, the default 240 gives 360, so those are two separate pictures.
std::shared_ptr<Sprite> joystickBaseSprite(float diameter) {
  const int px = pixels(diameter);
  return cached(0, px, px, [&] { return paintBase(px); });
}

std::shared_ptr<Sprite> joystickKnobSprite(float diameter) {
  const int px = pixels(diameter);
  return cached(1, px, px, [&] { return paintKnob(px, Color::hex(0xDDEBFF), Color::white()); });
}

JoystickWidgets buildJoystickWidgets(Engine& e, Transform& canvas, const JoystickWidgetSettings& s) {
  JoystickWidgets out;
  // Paired with endBuild near the end; a return added in between would have to close the build as
  // well.
  e.beginBuild();

  GameObject& frame = widgets::safeArea(e, "Controls", canvas);
  // Room for the booster button and its ring at the far preset, plus a margin for rounded
  // corners; the frame is the safe area, clear of notches and bars.
  auto& fit = frame.addComponent<ControlsFit>();
  // With the button at x 500, diameter 150 and ring 15 this is 590, and the 24 of margin makes
  // 614, within the 640 units of half a 1280-wide canvas.
  fit.reach = Virtualjoystick::kBoosterButtonX + s.boosterDiameter * 0.5f + kRingWidth;
  fit.margin = kEdgeMargin;
  Transform& root = frame.transform();

  // Starts at the right preset; the joystick's start places it for the layout.
  GameObject& group = widget(e, "JoystickGroup", root,
                             {.position = {430.0f, -170.0f}, .size = {s.baseDiameter, s.baseDiameter}});

  GameObject& base = image(e, "ControlsBackImg", group.transform(), {.size = {s.baseDiameter, s.baseDiameter}},
                           joystickBaseSprite(s.baseDiameter))
                         .gameObject();

  // The background's pivot sits at its lower right so that u runs over -1..0 and v over 0..1;
  // its centre, where the vector is zero, lies on the group's centre.
  const float half = s.backgroundSize * 0.5f;
  // With the default size of 2600 the corner lies at (1300, -1300) and the square spans
  // -1300..1300 both ways. The image has no sprite and a clear colour because only its rectangle
  // is needed.
  Image& background = image(
      e, "Virtualjoystick", group.transform(),
      {.position = {half, -half}, .size = {s.backgroundSize, s.backgroundSize}, .pivot = {1.0f, 0.0f}}, nullptr,
      Color::clear());
  GameObject& control = background.gameObject();

  image(e, "Knob", control.transform(), {.size = {s.knobDiameter, s.knobDiameter}}, joystickKnobSprite(s.knobDiameter));
  // Larger than the canvas on purpose: with the group at x 430 it spans -1570..2430, so it still
  // covers -640..640 when the group sits far to one side. Keep it after the knob, as the second
  // child.
  image(e, "TouchArea", control.transform(), {.size = {s.touchAreaSize, s.touchAreaSize}}, nullptr, Color::clear(),
        true);

  auto& joystick = control.addComponent<Virtualjoystick>();
  joystick.ControlsBackImg = &base;
  joystick.Bgimage = &background;
  joystick.Sidecount = s.sidecount;

  // The booster button: x comes from the layout.
  const int facePx = pixels(s.boosterDiameter);
  // A child of the frame and not of the joystick group, so placing the stick does not drag the
  // button along. Being made after the touch area, it gets its own presses first.
  Image& face = image(
      e, "BoosterBtn", root,
      {.position = {-Virtualjoystick::kBoosterButtonX, s.boosterY}, .size = {s.boosterDiameter, s.boosterDiameter}},
      cached(2, facePx, facePx, [&] { return paintBoosterFace(facePx); }), Color::white(), true);
  GameObject& button = face.gameObject();
  auto& press = button.addComponent<platform::Button>();
  press.targetGraphic = &face;
  press.pressedColor = Color(0.86f, 0.86f, 0.86f, 1.0f);
  button.addComponent<OnScreenButton>().buttonName = "Jump";

  Image* bar = nullptr;
  if (s.boosterFill == platform::FillMethod::Horizontal) {
    const Vector2 size{s.boosterDiameter * 1.1f, 16.0f};
    // The bar's centre lies 97 above the button's centre at the default size. Its lower edge is
    // then at 89, which leaves 14 clear of the button's rim at 75.
    const Place place{.position = {0.0f, s.boosterDiameter * 0.5f + 22.0f}, .size = size};
    const int barW = pixels(size.x), barH = pixels(size.y);
    auto sprite = cached(3, barW, barH, [&] { return paintBar(barW, barH); });
    image(e, "BoosterFillTrack", button.transform(), place, sprite, Color::white().withAlpha(0.18f));
    bar = &image(e, "boosterFillBar", button.transform(), place, sprite, kNeon);
  } else {
    // The default gives a ring of diameter 180 and thickness 10: outer radius 90, inner 80, so 5
    // units stay open around the 75-unit button. Track and fill share size and sprite, so the fill
    // exactly covers its part of the track.
    const float d = s.boosterDiameter + 2.0f * kRingWidth;
    auto ring = SpriteFactory::ring(pixels(d), pixels(10.0f));
    image(e, "BoosterFillTrack", button.transform(), {.size = {d, d}}, ring, Color::white().withAlpha(0.16f));
    bar = &image(e, "boosterFillBar", button.transform(), {.size = {d, d}}, ring, kNeon);
  }
  // Any setting other than Horizontal got the ring above, so it must get the radial fill here too.
  bar->fillMethod = s.boosterFill == platform::FillMethod::Horizontal ? platform::FillMethod::Horizontal
                                                                      : platform::FillMethod::Radial;
  bar->setFillAmount(0.0f);  // a new snake starts with an empty charge

  const float icon = s.boosterDiameter * 0.5f;
  const int iconPx = pixels(icon);
  image(e, "Icon", button.transform(), {.size = {icon, icon}},
        cached(4, iconPx, iconPx, [&] { return paintBolt(iconPx); }));

  joystick.BoosterBtn = &button;
  joystick.joyStickType = GameManagerWrendle::joyStickType;
  // Set this late because the fitter is made before the joystick exists.
  fit.joystick = &joystick;
  e.endBuild();
  out.group = &group;
  out.joystick = &joystick;
  out.BoosterBtn = &button;
  out.boosterFillBar = bar;
  return out;
}

CameraManager& buildFollowCamera(Engine& e, Vector3 lookAt, const FollowCameraSettings& s) {
  GameObject& o = e.createObject("Main Camera");
  o.setTag("MainCamera");
  // The camera stands straight above lookAt whatever the tilt, so only a tilt of 90 puts lookAt in
  // the middle of the view. For lookAt (10, 0, 5) and height 80 it is placed at (10, 80, 5).
  o.transform().setPositionAndRotation({lookAt.x, lookAt.y + s.height, lookAt.z},
                                       platform::Quaternion::euler(s.tilt, 0.0f, 0.0f));
  auto& camera = o.addComponent<platform::Camera>();
  camera.isMain = true;
  camera.fieldOfView = s.fieldOfView;
  return o.addComponent<CameraManager>();
}

FollowPlayerCam& buildPlayerMarker(Engine& e, Transform& target) {
  GameObject& o = e.createObject("PlayerMarker");
  // Starts beneath the target with y at 0, keeping the marker on the floor whatever the target's
  // height.
  o.transform().setPosition({target.position().x, 0.0f, target.position().z});
  auto& follower = o.addComponent<FollowPlayerCam>();
  follower.player = &target;
  return follower;
}

DirectionArrowController& buildDirectionArrow(Engine& e, Snake& player) {
  GameObject& o = e.createObject("DirectionArrow");
  auto& sprite = o.addComponent<platform::SpriteRenderer>();
  // 64 x 96 pixels at 10 per unit: 6.4 x 9.6 world units, about twice a young head, so it still
  // reads when the camera has risen over a big snake.
  sprite.sprite = cached(5, 64, 96, [] {
    auto s = paintArrow(64, 96, kNeon);
    // Set inside the painter, so the shared sprite gets its scale once, when it is first made.
    s->pixelsPerUnit = 10.0f;
    return s;
  });
  sprite.additive = true;
  sprite.tint = Color::white().withAlpha(0.9f);
  sprite.setBoundsRadius(5.8f);  // half the diagonal
  sprite.sortingOrder = 5;
  auto& controller = o.addComponent<DirectionArrowController>();
  // A snake without a head leaves the controller's transform unset; the arrow is still built and
  // wired.
  if (::SnakeHead* head = player.SnakeHead.get()) controller.SnakeHeadTrans = &head->transform();
  player.DirectionArrowObj = &o;
  // Hidden last, after the snake has its reference, through which the inactive object can still be
  // reached.
  o.setActive(false);
  return controller;
}
