// The gallery for reviewers: a picture of every page and popup at every screen shape, drawn by
// the software path, and one contact sheet (index.html) with what the layout check's rules say
// about each. scripts/gallery builds and runs it.
//
//   twistrel_gallery [--out DIR] [--only PREFIX]
//
// DIR (default build/gallery) gets STOP-SHAPE.png for each stop of the page tour and shape, a
// strip STOP.png of the stop at every shape side by side (160 pixels high), and index.html;
// earlier pictures there are replaced. PREFIX keeps the stops whose name starts so.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/FrameCapture.h"
#include "platform/render/Png.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/FontLibrary.h"
#include "support/LayoutAudit.h"
#include "support/PageTour.h"

namespace {

// The file name is relative to the output directory, so the sheet can use it directly as a link.
// An empty findings list means the audit reported nothing for this shape.
struct Shot {
  std::string file;
  std::vector<std::string> findings;
};
struct Stop {
  std::string name;
  std::string group;
  std::vector<Shot> shots;  // one per shape
};

constexpr int kStripHeight = 160;
constexpr int kStripGap = 8;

// Adds the frame just drawn, shrunk to the strip's height (each strip pixel the mean of the
// frame's pixels under it), to the strip's right.
void addToStrip(platform::RenderBackend& backend, platform::RgbImage& strip) {
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  // Without a usable frame the strip stays as it was and simply lacks this shape.
  if (!backend.capture(rgb, w, h) || w <= 0 || h <= 0) return;
  // The width keeps the frame's proportions: 1280x720 gives 1280 * 160 / 720 = 284 after integer
  // division. A very narrow frame still gets one column.
  const int tw = std::max(1, w * kStripHeight / h);
  // The gap goes only between pictures: after a first one 284 wide, the second starts at 292.
  const int x0 = strip.width == 0 ? 0 : strip.width + kStripGap;
  platform::RgbImage grown;
  grown.width = x0 + tw;
  grown.height = kStripHeight;
  grown.pixels.assign(grown.byteSize(), 0x0B);
  // The old strip is copied row by row because the grown image has longer rows, so the same pixel
  // sits at a different offset in it.
  for (int y = 0; y < strip.height; ++y)
    std::copy_n(strip.at(0, y), static_cast<std::size_t>(strip.width) * 3,
                grown.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(grown.width) * 3);
  for (int ty = 0; ty < kStripHeight; ++ty)
    for (int tx = 0; tx < tw; ++tx) {
      // Neighbouring spans share their boundary, so shrinking neither skips nor repeats a source
      // column. With w = 1280 and tw = 284, column 0 averages source columns 0 to 3 and column 1
      // averages 4 to 8. When the frame is smaller than the strip, the lower bound of sx0 + 1
      // keeps one source pixel in the span, so the division by n below never divides by zero.
      const int sx0 = tx * w / tw, sx1 = std::max(sx0 + 1, (tx + 1) * w / tw);
      const int sy0 = ty * h / kStripHeight, sy1 = std::max(sy0 + 1, (ty + 1) * h / kStripHeight);
      unsigned sum[3] = {0, 0, 0};
      for (int y = sy0; y < sy1; ++y)
        for (int x = sx0; x < sx1; ++x)
          for (int c = 0; c < 3; ++c)
            sum[c] +=
                rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3 +
                    static_cast<std::size_t>(c)];
      const unsigned n = static_cast<unsigned>((sx1 - sx0) * (sy1 - sy0));
      std::uint8_t* out = grown.pixels.data() + (static_cast<std::size_t>(ty) * static_cast<std::size_t>(grown.width) +
                                                 static_cast<std::size_t>(x0 + tx)) *
                                                    3;
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(sum[c] / n);
    }
  strip = std::move(grown);
}

// Each input character is looked at once, so the ampersands this adds are not escaped again.
// Single quotes pass unchanged, so in attributes the result belongs between double quotes.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

bool writeSheet(const std::filesystem::path& dir, const std::vector<Stop>& stops,
                const std::vector<std::string>& problems) {
  std::ofstream html(dir / "index.html");
  html << "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Twistrel: every page at every shape</title>\n"
          "<style>body{background:#0b1426;color:#eaf2ff;font:14px sans-serif;margin:16px}"
          "table{border-collapse:collapse}td,th{padding:6px;vertical-align:top;border-top:1px solid #2a3a5a}"
          "th{text-align:left;color:#ffc845}img{height:160px;display:block;border:1px solid #2a3a5a}"
          "ul{margin:4px 0 0 0;padding-left:16px;max-width:320px;color:#ff8fa3;font-size:12px}"
          ".ok{color:#2ec4b6;font-size:12px}.problem{color:#ff4d6d}</style></head><body>\n"
          "<h1>Every page and popup at every screen shape</h1>\n<p>Shapes:";
  for (const layout::Shape& s : layout::kShapes)
    html << " <b>" << s.name << "</b> " << s.width << "x" << s.height << " (safe area in " << s.safe.left << ", "
         << s.safe.top << ", " << s.safe.right << ", " << s.safe.bottom << " px);";
  html << "</p>\n<p>Under each picture: what the layout check's rules find there (tests/support/LayoutAudit.h).</p>\n";
  for (const std::string& p : problems) html << "<p class=\"problem\">The walk: " << escaped(p) << "</p>\n";
  html << "<table>\n<tr><th>page</th>";
  for (const layout::Shape& s : layout::kShapes) html << "<th>" << s.name << "</th>";
  html << "</tr>\n";
  for (const Stop& stop : stops) {
    html << "<tr><th>" << escaped(stop.name) << "<br><small>" << escaped(stop.group) << "</small><br><small><a href=\""
         << escaped(stop.name) << ".png\">strip</a></small></th>";
    // Shots were added in the order of layout::kShapes, the same order as the header cells, and
    // that alone puts each picture under its shape's name.
    for (const Shot& shot : stop.shots) {
      html << "<td><a href=\"" << shot.file << "\"><img loading=\"lazy\" src=\"" << shot.file << "\" alt=\""
           << shot.file << "\"></a>";
      if (shot.findings.empty()) {
        html << "<div class=\"ok\">nothing found</div>";
      } else {
        html << "<ul>";
        for (const std::string& f : shot.findings) html << "<li>" << escaped(f) << "</li>";
        html << "</ul>";
      }
      html << "</td>";
    }
    html << "</tr>\n";
  }
  html << "</table>\n</body></html>\n";
  // A failed open marks the stream as failed and later writes leave it so, which is why the
  // opening isn't tested separately.
  return static_cast<bool>(html);
}

}  // namespace

// Returns 2 for bad arguments and 1 for a failure. Pictures that can't be saved are only counted,
// so one bad file doesn't cost the rest of the gallery.
int main(int argc, char** argv) {
  std::filesystem::path dir = "build/gallery";
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // An option given last without its value fails this test and ends in the usage message.
    if (a == "--out" && i + 1 < argc) {
      dir = argv[++i];
    } else if (a == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else {
      std::fprintf(stderr, "usage: twistrel_gallery [--out DIR] [--only PREFIX]\n");
      return 2;
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "gallery: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  // Clears the .png files directly in the directory, whatever made them and even under --only, so
  // a partial run leaves just the pictures of its own stops. Subdirectories aren't entered.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().extension() == ".png") std::filesystem::remove(entry.path(), ec);
  if (!platform::FontLibrary::init()) return 1;

  std::vector<Stop> stops;
  std::vector<std::string> problems;
  int failed = 0;
  for (const pagetour::Group& group : pagetour::kGroups) {
    // Runs for a stop while the engine shows it, and leaves one Stop with a shot per shape. It
    // changes stops and failed in main by reference.
    const auto visit = [&](platform::Engine& engine, const char* name) {
      // Without --only the prefix is empty, and every name starts with it.
      if (!std::string_view(name).starts_with(only)) return;
      Stop stop{name, group.name, {}};
      platform::RgbImage strip;
      for (const layout::Shape& shape : layout::kShapes) {
        layout::applyShape(engine, shape, true);
        Shot shot{std::string(name) + "-" + shape.name + ".png", {}};
        for (const layout::Finding& f : layout::audit(engine)) shot.findings.push_back(f.describe());
        auto& capture = engine.module<platform::FrameCapture>();
        // The order matters here: the request has to be in place before the frame that fulfils it
        // is run. Only then can the result be asked for, and the strip takes its copy from the
        // backend before the next shape draws over that frame.
        capture.captureNext((dir / shot.file).string());
        engine.runFrames(1, 1.0 / 60.0);
        if (!capture.lastRequestSaved()) {
          std::fprintf(stderr, "gallery: %s not written\n", shot.file.c_str());
          ++failed;
        }
        addToStrip(engine.module<platform::RenderModule>().backend(), strip);
        // The shot is moved away here, so its file name must not be used after this line.
        stop.shots.push_back(std::move(shot));
      }
      if (!platform::savePng(strip, (dir / (std::string(name) + ".png")).string())) ++failed;
      std::fprintf(stderr, "gallery: %s\n", name);
      stops.push_back(std::move(stop));
    };
    // Problems the walk reports are kept with their group's name and don't stop the run; they
    // appear on the sheet and on stderr, and make the exit code 1.
    pagetour::walk(group, visit,
                   [&](const std::string& why) { problems.push_back(std::string(group.name) + ": " + why); });
  }
  for (const std::string& p : problems) std::fprintf(stderr, "gallery: the walk: %s\n", p.c_str());
  if (!writeSheet(dir, stops, problems)) {
    std::fprintf(stderr, "gallery: cannot write %s\n", (dir / "index.html").c_str());
    return 1;
  }
  std::printf("%s/index.html: %zu pages at %zu shapes\n", dir.c_str(), stops.size(), std::size(layout::kShapes));
  platform::FontLibrary::shutdown();
  // Layout findings don't count as failure: a sheet full of them still exits with 0 if the
  // pictures were saved and the walk had no problems.
  return failed == 0 && problems.empty() ? 0 : 1;
}
