// The field's geometry and the walk mask made from it.
#include "field.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "palette.hpp"

namespace forge {
namespace {

// The clearing is a rounded squarish oval (a superellipse) with a gentle
// wobble. Its lower half is deeper than its upper half and reaches past the
// bottom edge: that stretch of ground is the way out of the forest.
constexpr Point clearing_centre{505, 470};
// With the centre at (505, 470) and before the wobble, the clearing spans x from 90 to 920 and y
// from 165 to 820, where the trail ends too.
constexpr double clearing_half_width = 415;
constexpr double clearing_reach_up = 305;
constexpr double clearing_reach_down = 350;
// An exponent of 2 would give a plain ellipse; larger ones push the outline out towards the
// corners.
constexpr double clearing_squareness = 3.2;
constexpr int clearing_samples = 240;

// A factor between 0.95 and 1.05. The angle is multiplied by whole numbers only, so the value is
// the same after a full turn and the outline closes without a step.
double wobble(double angle) {
  return 1 + 0.03 * std::sin(3 * angle + 0.7) + 0.02 * std::sin(5 * angle + 2.1);
}

// Solves (|cos| * r / across)^n + (|sin| * r / along)^n = 1 for r, the distance from the centre to
// the edge. At angle 0 only the first term is left and r is 415. With y pointing down, a negative
// sine means the upper half, which has its own reach.
double superellipse_radius(double angle) {
  const double c = std::abs(std::cos(angle)) / clearing_half_width;
  const double s =
      std::abs(std::sin(angle)) / (std::sin(angle) < 0 ? clearing_reach_up : clearing_reach_down);
  return std::pow(std::pow(c, clearing_squareness) + std::pow(s, clearing_squareness),
                  -1 / clearing_squareness);
}

void path_polygon(cairo_t* cr, const std::vector<Point>& points) {
  // With no current point, the first cairo_line_to acts as a move, so the polygon isn't joined to
  // whatever path came before.
  cairo_new_sub_path(cr);
  for (const Point& p : points) cairo_line_to(cr, p.x, p.y);
  cairo_close_path(cr);
}

}  // namespace

Field make_field() {
  Field f;
  f.centre = clearing_centre;
  for (int i = 0; i < clearing_samples; ++i) {
    const double angle = 2 * pi * i / clearing_samples;
    const double r = superellipse_radius(angle) * wobble(angle);
    f.clearing.push_back({f.centre.x + std::cos(angle) * r, f.centre.y + std::sin(angle) * r});
  }
  f.trail_centre = {{548, 395}, {560, 470}, {540, 560}, {500, 650}, {492, 730}, {505, 820}};
  return f;
}

void trace_ground(cairo_t* cr, const Field& field) { path_polygon(cr, field.clearing); }

Point clearing_edge(const Field& field, double angle, double outward) {
  // The same formula as in make_field, so the two must change together. A negative `outward` gives
  // a point inside the edge.
  const double r = superellipse_radius(angle) * wobble(angle) + outward;
  return {field.centre.x + std::cos(angle) * r, field.centre.y + std::sin(angle) * r};
}

namespace {

// An 8-bit coverage raster of the window.
class Coverage {
 public:
  Coverage()
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_A8, window_width, window_height)),
        cr_(cairo_create(surface_)) {}
  ~Coverage() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  Coverage(const Coverage&) = delete;
  Coverage& operator=(const Coverage&) = delete;

  cairo_t* cr() const { return cr_; }
  // Below the window the bottom row goes on.
  int at(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    // Only the bottom is clamped; x and a negative y must be checked by the caller, as open() does
    // below.
    return data[std::min(y, window_height - 1) * cairo_image_surface_get_stride(surface_) + x];
  }
  // Call after the last drawing and before the first at(), which reads the surface's memory
  // directly.
  void finish() { cairo_surface_flush(surface_); }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// The raster keeps only alpha, so faint paint doesn't block until it builds up to about half of
// 255.
constexpr int solid = 128;  // coverage from which a prop blocks the way

}  // namespace

std::vector<bool> walkable_blocks(const Field& field) {
  Coverage ground;
  // Without antialiasing each pixel is fully in or out, so the test for nonzero ground below has
  // no half-covered edge to judge.
  cairo_set_antialias(ground.cr(), CAIRO_ANTIALIAS_NONE);
  trace_ground(ground.cr(), field);
  cairo_fill(ground.cr());
  ground.finish();
  Coverage props;
  draw_forest_props(props.cr(), field);
  props.finish();
  // The bounds come first because at() relies on them. There is no lower limit on the window: the
  // bottom row is repeated, so the margin doesn't close off the way out.
  auto open = [&](int x, int y) {
    return x >= 0 && x < window_width && y >= 0 && ground.at(x, y) != 0 && props.at(x, y) < solid;
  };

  // Keep the blocks that lie wholly on open ground with a margin all round.
  const int columns = window_width / mask_block, rows = window_height / mask_block;
  std::vector<bool> blocks(static_cast<std::size_t>(columns * rows));
  for (int by = 0; by < rows; ++by) {
    for (int bx = 0; bx < columns; ++bx) {
      bool inside = true;
      // Tests 20 × 20 pixels for each block: column 2 looks at x from 10 to 29. Column 0 starts at
      // -6, outside the window, so it is never walkable.
      for (int y = by * mask_block - mask_margin; inside && y < (by + 1) * mask_block + mask_margin;
           ++y) {
        for (int x = bx * mask_block - mask_margin;
             inside && x < (bx + 1) * mask_block + mask_margin; ++x) {
          inside = open(x, y);
        }
      }
      blocks[static_cast<std::size_t>(by * columns + bx)] = inside;
    }
  }
  return blocks;
}

void draw_mask(Canvas& canvas, const std::vector<bool>& blocks) {
  cairo_t* cr = canvas.cr();
  // Smoothed edges would put greys in the mask, which must be pure black or white.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  set_colour(cr, palette::black);
  cairo_paint(cr);
  set_colour(cr, palette::white);
  const int columns = window_width / mask_block;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (!blocks[i]) continue;
    const int bx = static_cast<int>(i) % columns, by = static_cast<int>(i) / columns;
    cairo_rectangle(cr, bx * mask_block, by * mask_block, mask_block, mask_block);
  }
  cairo_fill(cr);
}

namespace {

// The decoded mask must hold exactly the blocks that were meant: pure white
// on every walkable pixel and nothing pure white elsewhere.
void verify_mask_reads_back(const std::filesystem::path& file, const std::vector<bool>& blocks) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded)
    throw std::runtime_error("cannot read back " + file.string() + ": " + IMG_GetError());
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) throw std::runtime_error("cannot convert " + file.string());
  const int columns = window_width / mask_block;
  int wrong = 0;
  for (int y = 0; y < rgb->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const unsigned char*>(rgb->pixels) + y * rgb->pitch);
    for (int x = 0; x < rgb->w; ++x) {
      // The top byte of RGB888 carries no colour, so it is masked off before comparing.
      const bool white = (row[x] & 0xffffff) == 0xffffff;
      // Each mismatch adds 1. Pixel (17, 9) is looked up in column 2 of row 1.
      wrong +=
          white != blocks[static_cast<std::size_t>((y / mask_block) * columns + x / mask_block)];
    }
  }
  SDL_FreeSurface(rgb);
  if (wrong != 0)
    throw std::runtime_error(file.string() + ": " + std::to_string(wrong) + " pixels decode wrong");
}

}  // namespace

void forge_field(const Pictures& images) {
  // One field serves both pictures, which is what keeps the mask in step with the painted ground.
  const Field field = make_field();
  {
    // The inner braces free this canvas before the mask is made.
    Canvas background(images, window_width, window_height, Canvas::Kind::opaque);
    draw_background(background.cr(), field);
    background.save_jpg(images / "background.jpg", picture_quality);
  }
  if (images.scale != 1) return;
  const std::vector<bool> blocks = walkable_blocks(field);
  Canvas mask(images, window_width, window_height, Canvas::Kind::opaque);
  draw_mask(mask, blocks);
  const auto file = images / "background_mask.jpg";
  constexpr int lossless_quality = 100;
  mask.save_jpg(file, lossless_quality);
  // Reads the file just written, so a mask that the JPEG coder changed stops the run with an
  // exception.
  verify_mask_reads_back(file, blocks);
}

}  // namespace forge
