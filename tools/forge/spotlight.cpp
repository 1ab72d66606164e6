// The spotlight around Zumi: a warm translucent glow whose bright rim marks
// the 250-pixel radius within which the gnatlings follow her. It pulses
// gently, grows from nothing and shrinks back to nothing.
#include <cmath>
#include <string>

#include "canvas.hpp"
#include "forge.hpp"
#include "palette.hpp"
#include "shapes.hpp"

namespace forge {
namespace {

constexpr int spotlight_frames = buzz::SPOTLIGHT_FRAMES;
constexpr double follow_radius = buzz::FOLLOW_RADIUS;
constexpr double rim_glow = 6;  // how far the rim's glow spills outward
constexpr int frame_size = 512;
constexpr double middle = frame_size / 2.0;
constexpr int sparkle_count = 12;

struct Glow {
  double radius;    // of the rim
  double strength;  // 0–1, scales every alpha
  double pulse;     // -1 – 1
  double turn;      // of the sparkles around the rim, radians
};

void add_stop(cairo_pattern_t* p, double offset, Colour c, double alpha) {
  add_stop(p, offset, with_alpha(c, alpha));
}

void draw_glow(cairo_t* cr, const Glow& g) {
  if (g.radius <= 1) return;
  const double outer = g.radius + rim_glow;
  const double k = g.strength;
  const Colour warm = palette::glow_warm;
  const Colour rim = palette::glow_rim;
  cairo_pattern_t* p = cairo_pattern_create_radial(middle, middle, 0, middle, middle, outer);
  add_stop(p, 0, warm, k * (0.10 + 0.02 * g.pulse));
  add_stop(p, 0.6 * g.radius / outer, warm, k * (0.14 + 0.025 * g.pulse));
  add_stop(p, (g.radius - 22) / outer, warm, k * (0.26 + 0.04 * g.pulse));
  add_stop(p, (g.radius - 3) / outer, rim, k * (0.7 + 0.1 * g.pulse));
  add_stop(p, 1, rim, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, middle, middle, outer, 0, 2 * pi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // little lights riding on the rim
  for (int i = 0; i < sparkle_count; ++i) {
    const double angle = g.turn + 2 * pi * i / sparkle_count;
    const double twinkle = 0.5 + 0.5 * std::sin(g.pulse * 2 + i * 1.7);
    const double x = middle + std::cos(angle) * (g.radius - 4),
                 y = middle + std::sin(angle) * (g.radius - 4);
    draw_sparkle(cr, x, y, (4 + 5 * twinkle) * std::min(1.0, g.radius / follow_radius + 0.3),
                 with_alpha(palette::white, k * (0.5 + 0.35 * twinkle)));
  }
}

double ease_out(double t) { return 1 - (1 - t) * (1 - t); }

void save_frame(const Pictures& images, const std::string& name, const Glow& glow) {
  Canvas canvas(images, frame_size, frame_size, Canvas::Kind::translucent);
  draw_glow(canvas.cr(), glow);
  canvas.save_png(images / name);
}

}  // namespace

void forge_spotlight(const Pictures& images) {
  const double sparkle_step = 2 * pi / sparkle_count;
  for (int k = 0; k < spotlight_frames; ++k) {
    const double cycle = static_cast<double>(k) / spotlight_frames;  // one pulse per loop, seamless
    save_frame(images, buzz::frame_file(buzz::SPOTLIGHT_LOOP, k + 1),
               {follow_radius, 1, std::sin(2 * pi * cycle), sparkle_step * cycle});
    const double grown = ease_out(static_cast<double>(k + 1) / spotlight_frames);
    save_frame(images, buzz::frame_file(buzz::SPOTLIGHT_PUSH, k + 1),
               {follow_radius * grown, 0.4 + 0.6 * grown, 0, -0.6 * (1 - grown)});
    const double left = 1 - ease_out(static_cast<double>(k + 1) / spotlight_frames);
    save_frame(images, buzz::frame_file(buzz::SPOTLIGHT_SHRINK, k + 1),
               {follow_radius * left, 0.4 + 0.6 * left, 0, 0.6 * (1 - left)});
  }
}

}  // namespace forge
