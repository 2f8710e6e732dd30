#pragma once
// The interface layer of an engine: draws every root canvas over the world (an overlay of the
// RenderModule) and routes pointers, the back key and typed text to widgets.
//
// Safe area: the front end says how far notches, rounded corners and system bars reach in from
// each edge of the output (setSafeAreaInsets, output pixels; a desktop window has none, the
// command line's --safe-area stands in for a phone's); every canvas reads the insets on refresh
// and SafeArea objects fit themselves to what is left.
//
// Drawing: canvases in increasing sortingOrder (ties: the order they were enabled), each tree in
// hierarchy order (parent before children, children in sibling order), except that a raised
// subtree (a modal page while it shows) is drawn after the rest of its canvas, the most recently
// raised last, and so is hit before everything else of its canvas.
//
// Pointers: the front end feeds presses, moves and releases per pointer (0 the mouse, 1.. one per
// finger) in screen pixels, y down. A press goes to the topmost raycast-target graphic under it
// (reverse draw order; a CanvasGroup with blocksRaycasts off and RectMask clipping let it pass),
// bubbling up to the first object with pointer hooks: every active, enabled component of that
// object with a pointer hook gets onPointerDown, and then that pointer's drags and its release,
// also outside its rectangle. A graphic hit with no handler above it swallows the press.
// Targets are held by Ref: a target destroyed or deactivated while pressed gets nothing more.
// Several pointers may press different widgets at once.
//
// The back key (Android back, Escape on desktop) ends a text edit if one is active; otherwise
// backPressed() reads true for the rest of the frame it arrived in and the back listeners run.
// Something drawn over everything (a full-screen advert) may capture the key while it shows:
// then only the newest capture hears it, and nothing under it reacts.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Affine2.h"
#include "platform/ui/EdgeInsets.h"
#include "platform/ui/Pointer.h"

namespace platform {

class Canvas;
class CanvasElement;
class InputField;
class RectTransform;
class SafeArea;
class WidgetCache;

class UiModule final : public EngineModule, public OverlayDrawer {
 public:
  static constexpr int kMaxPointers = 16;
  static constexpr int kOverlayOrder = 100;

  explicit UiModule(Engine& engine);
  ~UiModule() override;
  UiModule(const UiModule&) = delete;
  UiModule& operator=(const UiModule&) = delete;

  // Frame step 1: canvases follow the output size.
  void pollEvents(Engine& engine) override;
  void drawOverlay(RenderBackend& backend) override;

  // Output size in pixels (the render back end's).
  [[nodiscard]] Vector2 screenSize() const;
  // Applies the current output size and safe area to every canvas (done each frame and before
  // routing), and refits the SafeArea objects when a canvas's layout changed.
  void refreshCanvases();
  // The screen's safe area: how far in from each edge of the output nothing important may go, in
  // output pixels. The front end sets it when the window or the display's cutouts change.
  void setSafeAreaInsets(const EdgeInsets& insets) noexcept { insets_ = insets; }
  [[nodiscard]] const EdgeInsets& safeAreaInsets() const noexcept { return insets_; }
  // Counts the changes of any canvas's layout (screen size, scale, safe area); never 0.
  [[nodiscard]] std::uint64_t layoutSerial() const noexcept { return layoutSerial_; }

  // Pointer feed, screen pixels with y down. Out-of-range ids are ignored.
  void pointerDown(int pointerId, Vector2 position);
  void pointerMove(int pointerId, Vector2 position);
  void pointerUp(int pointerId, Vector2 position);
  // Every pressed pointer lets go without a click (focus lost); the mouse hover clears.
  void cancelPointers();
  [[nodiscard]] bool isPointerDown(int pointerId) const noexcept;
  // What the pointer pressed; null when it is up, pressed nothing, or the target is gone.
  [[nodiscard]] GameObject* pressTarget(int pointerId) const noexcept;
  // Topmost raycast-target graphic's object under a screen point; null when none.
  [[nodiscard]] GameObject* raycast(Vector2 screen);

  // One element as the next draw would draw it (for tools and tests that look at the layout).
  struct DrawnElement {
    CanvasElement* element;
    GameObject* object;
    const Canvas* canvas;  // the root canvas
    Affine2 toScreen;      // the element's local units -> screen pixels
    RectF rect;            // its rectangle in local units, relative to the pivot
    float alpha;           // of the subtree (canvas groups)
    const RectF* clip;     // the mask's rectangle on screen; null when unclipped
  };
  // Calls `fn` for every element the next draw would draw, in drawing order (bottom first).
  void forEachDrawn(const std::function<void(const DrawnElement&)>& fn);

  // Back key feed, and what game code reads.
  void back();
  [[nodiscard]] bool backPressed() const noexcept;
  ListenerId addBackListener(std::function<void()> fn) { return onBack_.addListener(std::move(fn)); }
  void removeBackListener(ListenerId id) { onBack_.removeListener(id); }
  // The key goes to `fn` alone until released (the newest capture first).
  ListenerId captureBack(std::function<void()> fn);
  void releaseBack(ListenerId id);

  // Keyboard feed for text editing; true when the key was used (then the game should not see it).
  bool keyDown(int scancode, bool repeat = false);
  // Typed UTF-8 text for the focused field.
  void textInput(std::string_view utf8);
  [[nodiscard]] InputField* focusedField() const noexcept;
  // Called with true when a field takes the focus and false when the edit ends; the front end
  // starts and stops platform text input there (the soft keyboard). `area` is the field on screen.
  void setTextInputHook(std::function<void(bool active, RectF area)> hook) { textInputHook_ = std::move(hook); }

  // For InputField.
  void setFocus(InputField* field);
  void clearFocus(InputField* field);

  // Draws `rt`'s subtree above the rest of its canvas, and above every subtree raised before.
  void raise(RectTransform& rt) noexcept;

  // For Canvas.
  void addCanvas(Canvas& canvas);
  void removeCanvas(Canvas& canvas);
  [[nodiscard]] std::size_t canvasCount() const noexcept { return canvases_.size(); }
  // For SafeArea.
  void addSafeArea(SafeArea& area);
  void removeSafeArea(const SafeArea& area) noexcept;

 private:
  struct PointerState {
    bool down = false;
    Ref<GameObject> target;
    Vector2 position;
    Vector2 pressPosition;
    float pressTime = 0.0f;
  };
  struct CanvasEntry {
    Canvas* canvas;
    std::uint64_t order;
  };
  struct Space {
    Affine2 toScreen;
    RectF rect;
    float alpha;
    RectF clip;
    bool clipped;
  };
  enum class Hook { Down, Drag, Up };
  // A raised subtree met on a canvas's pass, drawn (or hit) after the rest of it.
  struct Raised {
    Transform* t;
    Space space;
    std::uint64_t order;
  };
  static constexpr std::size_t kMaxRaised = 8;  // open modal pages of one canvas; more draw in place

  void sortCanvases();
  // Whether `child` is put aside into `raised` instead of being walked now.
  // One canvas: its tree, then the subtrees raised in it, in order (walk(t, space, raised)).
  template <class Walk>
  void walkCanvas(Transform& root, const Space& space, std::vector<Raised>& raised, const Walk& walk);
  static bool setAside(Transform& child, const Space& space, std::vector<Raised>& raised);
  static void sortRaised(std::vector<Raised>& raised);
  void drawTree(Transform& t, const Space& space, RenderBackend& backend, float canvasScale, WidgetCache* pictures);
  void raycastTree(Transform& t, const Space& space, Vector2 screen, GameObject*& hit);
  void visitTree(Transform& t, const Space& space, const Canvas& canvas,
                 const std::function<void(const DrawnElement&)>& fn);
  [[nodiscard]] static Space childOf(const Space& parent, Transform& child, const RectTransform* rt);
  static void applyMask(Space& s, const RectTransform& rt);
  [[nodiscard]] static GameObject* handlerFor(GameObject* hit);
  void deliver(GameObject& target, Hook hook, const PointerEvent& e);
  void updateHover(GameObject* handler);
  [[nodiscard]] PointerEvent makeEvent(int id, const PointerState& p, Vector2 position, Vector2 delta) const;

  Engine& engine_;
  RenderModule& render_;
  std::vector<CanvasEntry> canvases_;
  std::uint64_t canvasSerial_ = 0;
  std::uint64_t raiseSerial_ = 0;
  std::vector<Raised> raisedDraw_;  // of the canvas being drawn
  std::vector<Raised> raisedHit_;   // of the canvas being hit-tested
  bool inRaised_ = false;           // walking a raised subtree: raised ones below it stay in place
  EdgeInsets insets_{};
  std::uint64_t layoutSerial_ = 1;
  std::vector<SafeArea*> safeAreas_;
  std::array<PointerState, kMaxPointers> pointers_{};
  Ref<GameObject> hovered_;
  Ref<InputField> focused_;
  std::int64_t backFrame_ = -1;
  Event<> onBack_;
  struct BackCapture {
    ListenerId id;
    std::function<void()> fn;
  };
  std::vector<BackCapture> backCaptures_;
  std::uint32_t nextCapture_ = 1;
  std::function<void(bool, RectF)> textInputHook_;
  std::vector<Vertex2D> vertices_;
  std::vector<int> indices_;
  // Software renderers draw unchanged widgets from pictures; made on first need.
  std::unique_ptr<WidgetCache> pictures_;
};

}  // namespace platform
