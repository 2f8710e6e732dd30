#pragma once
// Phase 7 of the frame: camera aspects, visibility of every renderer per camera (also with the
// null back end), became-visible/invisible notifications, then drawing the world and overlays.
// Each camera draws, in this order, the floor (main camera only) and the renderers it sees,
// sorted by sortingOrder, ties by creation order; then the overlays. A window back end presents
// at the end of the frame, after end-of-frame routines.
//
// The world goes to the back end by one of two paths (WorldPath.h): pre-painted frames copied
// unscaled (software renderers), or canonical textures drawn scaled, turned and tinted in
// batches (accelerated renderers). The quality level drawn follows the frame time when the
// front end reports it (noteFrameTime), unless a setting pins it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/TransformObserver.h"
#include "platform/render/Camera.h"
#include "platform/render/FloorPattern.h"
#include "platform/render/QualityGovernor.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/VisibilityGrid.h"

namespace platform {

// Draws on top of the world (the interface canvas, debug views). Lower order draws first.
class OverlayDrawer {
 public:
  virtual ~OverlayDrawer() = default;
  virtual void drawOverlay(RenderBackend& backend) = 0;
};

class WorldDrawer;
struct WorldDrawerDeleter {
  void operator()(WorldDrawer* drawer) const noexcept;
};

// How the world reaches the back end.
enum class DrawPath : std::uint8_t {
  Auto,      // the GPU path when the back end is accelerated, the software path otherwise
  Software,  // pre-painted frames at their exact size and heading, copied unscaled
  Gpu,       // canonical textures drawn scaled, turned and tinted, in batches
};

struct DrawOptions {
  DrawPath path = DrawPath::Auto;
  // The software path's shortcuts that look the same at a fraction of the cost (SoftwarePath.h:
  // the floor as one scrolled copy, halos baked into their sprites, glows cut to what shows).
  // Off draws every piece exactly as it is, for comparison.
  bool shortcuts = true;
};

class RenderModule final : public EngineModule {
 public:
  explicit RenderModule(Engine& engine);
  ~RenderModule() override;

  void setBackend(std::unique_ptr<RenderBackend> backend);
  [[nodiscard]] RenderBackend& backend() noexcept { return *backend_; }
  [[nodiscard]] int outputWidth() const noexcept { return backend_->width(); }
  [[nodiscard]] int outputHeight() const noexcept { return backend_->height(); }

  void addOverlay(OverlayDrawer* drawer, int order = 0);
  void removeOverlay(OverlayDrawer* drawer);

  // Graphics quality: 0 low .. qualityLevelCount()-1 high. 0: plain grid floor, no material
  // glow, half the particles; 1: hex floor and glow; 2: also ball shadows and every particle.
  // setQualityLevel sets the level the game asks for, which qualityLevel() reads back; drawing
  // uses drawQualityLevel(): the pinned level when a setting pins one, otherwise the asked level
  // lowered as far as the governor's cap while frames miss their budget.
  void setQualityLevel(int level) noexcept;
  [[nodiscard]] int qualityLevel() const noexcept { return quality_; }
  [[nodiscard]] int drawQualityLevel() const noexcept;
  [[nodiscard]] static constexpr int qualityLevelCount() noexcept { return 3; }
  // Draws at exactly `level` whatever is asked or measured; a level outside 0..count-1 unpins.
  void pinQualityLevel(int level) noexcept;
  // The pinned level, or -1.
  [[nodiscard]] int qualityPin() const noexcept { return pin_; }
  // The time the last frame took to make, without the sleep pacing it (window runs, once per
  // frame). Headless runs and tests do not call it, so their drawing never adapts.
  void noteFrameTime(double seconds);
  [[nodiscard]] const QualityGovernor& qualityGovernor() const noexcept { return governor_; }

  void setDrawOptions(const DrawOptions& options) noexcept { options_ = options; }
  [[nodiscard]] const DrawOptions& drawOptions() const noexcept { return options_; }
  // The path the world is drawn by with the current back end (never Auto).
  [[nodiscard]] DrawPath activeDrawPath() const noexcept;
  // Pixel bytes the world drawing keeps on the CPU side (frames, canonical textures, floor).
  [[nodiscard]] std::size_t drawCacheBytes() const noexcept;
  // How the world drawing's caches fared so far: atlas pages emptied for reuse (steady churn:
  // too few pages), frames painted, things drawn scaled because their frame was not ready, and
  // balls drawn from a frame of a neighbouring size meanwhile, and balls drawn scaled from their
  // rung of a size ladder.
  struct DrawCacheCounts {
    std::uint64_t pagesReused = 0;
    std::uint64_t framesPainted = 0;
    std::uint64_t scaledInstead = 0;
    std::uint64_t stoodIn = 0;
    std::uint64_t laddered = 0;
  };
  [[nodiscard]] DrawCacheCounts drawCacheCounts() const noexcept;

  [[nodiscard]] Camera* mainCamera() const noexcept;
  [[nodiscard]] const std::vector<Camera*>& cameras() const noexcept { return cameras_; }
  [[nodiscard]] const std::vector<Renderer*>& renderers() const noexcept { return renderers_; }
  [[nodiscard]] std::size_t visibleCount() const noexcept { return visible_.size(); }
  // Renderers visible from at least one camera after the last pass, in no fixed order.
  [[nodiscard]] const std::vector<Renderer*>& visibleRenderers() const noexcept { return visible_; }

  // Runs visibility now (tests call it through engine ticks; exposed for tools).
  void updateVisibility();

  // World point -> output pixels (y down) through the main camera; false without a main camera
  // or when the point lies behind its near plane. Points off the screen still map (labels clamp).
  [[nodiscard]] bool worldToScreen(Vector3 world, Vector2& outPixels) const;

  // The floor the main camera draws under everything.
  void setFloorStyle(const FloorStyle& style);
  [[nodiscard]] const FloorStyle& floorStyle() const noexcept { return floor_; }
  // Renderers drawn in the last frame (all cameras).
  [[nodiscard]] std::size_t drawnCount() const noexcept { return drawnCount_; }
  // Wall seconds the last render phase took: visibility, the world and the overlays drawn (what
  // the frame spends on drawing, for the benchmarks and the run report).
  [[nodiscard]] double lastRenderSeconds() const noexcept { return renderSeconds_; }

  void render(Engine& engine) override;
  // Presents the frame on a window after end-of-frame routines (which may capture it).
  void endOfFrame(Engine& engine) override;

  void addCamera(Camera& c);
  void removeCamera(Camera& c);
  void addRenderer(Renderer& r);
  void removeRenderer(Renderer& r);

 private:
  void drawWorld(Camera& camera);
  static void notify(Renderer& r, bool visible);

  Engine& engine_;
  std::unique_ptr<RenderBackend> backend_;
  std::vector<Camera*> cameras_;
  std::vector<Camera*> drawOrder_;
  // Enabled renderers and, at the same index, their world bounds on a grid: a pass tests only
  // the renderers a camera may see plus those visible last pass, and bounds are recomputed only
  // for renderers whose transform, layer or radius changed (changed_).
  std::vector<Renderer*> renderers_;
  VisibilityGrid grid_;
  ChangeQueue changed_{4096};
  std::vector<Renderer*> visible_;  // rebuilt after each pass from the grid's seen entries
  std::vector<VisibilityGrid::Change> changes_;
  struct Notice {
    Renderer* renderer;
    std::uint32_t mask;
    bool flipped;
  };
  std::vector<Notice> notices_;
  std::vector<Ref<Renderer>> leftVisible_;  // disabled while visible: owe an invisible notice
  void refreshBounds(std::size_t index);
  struct Overlay {
    OverlayDrawer* drawer;
    int order;
  };
  std::vector<Overlay> overlays_;
  int quality_ = 2;
  int pin_ = -1;
  QualityGovernor governor_{qualityLevelCount()};
  DrawOptions options_;
  FloorStyle floor_;
  std::size_t drawnCount_ = 0;
  double renderSeconds_ = 0.0;
  // Declared after backend_: its cached textures are released before the back end goes.
  std::unique_ptr<WorldDrawer, WorldDrawerDeleter> drawer_;
};

}  // namespace platform
