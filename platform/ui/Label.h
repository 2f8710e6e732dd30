#pragma once
// Text in the widget's rectangle, drawn with the game's font (FontLibrary).
//
// The text is rasterised white into a cached texture at the on-screen pixel size
// (fontSize × canvas scale) and tinted when drawn, so colour and alpha changes, moves and scale
// tweens cost no text rendering; only a change of text, size, wrapping width, alignment or outline
// renders again. An outline is a second cached texture drawn beneath in the outline colour.
// Lines wrap at word boundaries inside the rectangle's width when wordWrap is set (a word longer
// than the width breaks between characters); text may overflow the rectangle vertically.
// Characters the main font lacks are drawn by a fallback face (FontLibrary), run by run on the
// main font's baseline; right-to-left and joining scripts are shaped per run (TextRuns).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextRuns.h"

namespace platform {

enum class TextAnchor : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Label final : public Graphic {
 public:
  int fontSize = 32;  // reference units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wordWrap = true;
  // Shrinks the text (down to bestFitMinSize) until it fits the rectangle; fontSize is the largest.
  bool bestFit = false;
  int bestFitMinSize = 10;
  float lineSpacing = 1.0f;
  bool outline = false;
  Color outlineColor = Color(0.0f, 0.0f, 0.0f, 0.5f);
  float outlineThickness = 2.0f;  // reference units

  [[nodiscard]] const std::string& text() const noexcept { return text_; }
  void setText(std::string_view text);

  // Readies the label's buffers for text of up to `chars` bytes on one line and a rendered block
  // of up to `widthPx` x `heightPx` pixels, so that the first draw and later changes within
  // those bounds allocate nothing (labels that show up during play: names over snakes).
  void reserve(std::size_t chars, int widthPx, int heightPx);

  // Text rasterisations since start-up, over every label.
  [[nodiscard]] static std::uint64_t textRenderCount() noexcept;

  // Lays out and rasterises the text for a canvas scale if anything changed (drawing does this).
  // False when the font library is not ready.
  bool ensureRendered(float canvasScale);
  // After ensureRendered: the text block's size in local units, and the font size it used.
  [[nodiscard]] Vector2 renderedSize() const noexcept;
  [[nodiscard]] int renderedFontSize() const noexcept { return renderedPx_; }
  // After ensureRendered: where the text's pixels may go (its block with the outline) in local
  // units relative to the pivot, as drawn in the current rectangle; empty for no text.
  [[nodiscard]] RectF textRect() const;
  // After ensureRendered: the lines drawn, and whether a word too long for the width had to be
  // broken between characters.
  [[nodiscard]] int lineCount() const noexcept { return valid_ ? static_cast<int>(lines_.size()) : 0; }
  [[nodiscard]] bool brokeWord() const noexcept { return valid_ && brokeWord_; }
  // After ensureRendered: where a caret after the last character goes, in local units
  // (its bottom point) and its height.
  void caretPosition(Vector2& bottom, float& height);

  void drawElement(UiDrawContext& ctx) override;

 private:
  struct Line {
    std::size_t start;
    std::size_t length;
    int width;                               // pixels
    std::size_t runBegin = 0, runCount = 0;  // into runs_, left to right
    bool rightToLeft = false;                // the paragraph's direction
  };
  // Where a run's rendered surface goes, in pixels: its width, and its top and height relative to
  // the top of its line (a fallback face sits on the main font's baseline).
  struct Piece {
    int width = 0;
    int top = 0;
    int height = 0;
  };
  struct Key {
    int px = -1, wrapPx = 0, outlinePx = 0, boxW = 0, boxH = 0, minPx = 0, align = 0;
    float lineSpacing = 1.0f;
    bool bestFit = false;
    bool operator==(const Key&) const = default;
  };

  bool prepare(float canvasScale, const RectF& rect);
  [[nodiscard]] Key keyFor(float canvasScale, const RectF& rect) const;
  bool layout(int px, int wrapPx);
  int shapeRuns(int px, std::size_t start, std::size_t end, bool rtl);
  [[nodiscard]] int measure(int px, std::size_t start, std::size_t end, bool rtl);
  void addLine(int px, std::size_t start, std::size_t end, bool rtl);
  void layoutParagraph(int px, std::size_t start, std::size_t end, int wrapPx);
  [[nodiscard]] bool fits(int px, const Key& key);
  void rasterise();
  [[nodiscard]] RectF blockRect(const RectF& rect) const;
  [[nodiscard]] int lineX(const Line& line) const;

  std::string text_;
  std::string renderedText_;
  std::string scratch_;
  std::vector<Line> lines_;
  std::vector<TextRun> runs_;
  std::vector<Piece> pieces_;  // one per run
  Key key_;
  bool valid_ = false;
  bool brokeWord_ = false;
  float scale_ = 1.0f;
  int renderedPx_ = 0;
  int outlinePx_ = 0;
  int innerW_ = 0, innerH_ = 0;     // text block without the outline margin, pixels
  int padTop_ = 0, padBottom_ = 0;  // ink of fallback faces reaching past the block, pixels
  int lineSkip_ = 0, fontHeight_ = 0;
  std::shared_ptr<Texture> fill_;
  std::shared_ptr<Texture> outline_;
};

// `prefix` and the number in decimal ("Level 3"); nothing without a label. Allocates nothing
// beyond the label's own text.
void setNumber(Label* label, long long value, std::string_view prefix = {});

}  // namespace platform
