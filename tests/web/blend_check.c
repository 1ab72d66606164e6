/* The browser's SDL blends a picture with its own alpha onto the game's surface to the same bits
 * as SDL's plain C loop, whichever loop its build uses: every pixel of a table of cases (rows
 * shorter and longer than four pixels, rows that start off the four-pixel grid, alphas of 0, 255
 * and between, mixed in every group of four) is compared with the C loop's arithmetic.
 * Built with emcc against the browser's SDL and run by Node.js (scripts/test-node.sh). Says each
 * case, and exits 1 with the first pixel that differs. */
#include <SDL.h>
#include <stdio.h>

static Uint32 state = 12345;
static Uint32 next(void) {
  state = state * 1664525u + 1013904223u;
  return state >> 8 | (state << 24);
}

/* SDL's C loop for one pixel (SDL_blit_A.c, BlitRGBtoRGBPixelAlpha). */
static Uint32 blended(Uint32 s, Uint32 d) {
  Uint32 alpha = s >> 24, dalpha, s1, d1;
  if (alpha == 0) return d;
  if (alpha == 255) return s;
  dalpha = d >> 24;
  s1 = s & 0xff00ff;
  d1 = d & 0xff00ff;
  d1 = (d1 + ((s1 - d1) * alpha >> 8)) & 0xff00ff;
  s &= 0xff00;
  d &= 0xff00;
  d = (d + ((s - d) * alpha >> 8)) & 0xff00;
  dalpha = alpha + (dalpha * (alpha ^ 0xFF) >> 8);
  return d1 | d | (dalpha << 24);
}

enum Alphas { NONE, OPAQUE, BETWEEN, MIXED };

static Uint32 source_pixel(enum Alphas kind) {
  Uint32 colour = next() & 0xffffff, a;
  switch (kind) {
    case NONE: a = 0; break;
    case OPAQUE: a = 255; break;
    case BETWEEN: a = 1 + next() % 254; break;
    default: {
      Uint32 pick = next() % 4;
      a = pick == 0 ? 0 : pick == 1 ? 255 : pick == 2 ? 1 + next() % 254 : (next() & 1) ? 1 : 254;
    }
  }
  return colour | a << 24;
}

int main(void) {
  static const struct { int w, h, sx, dx; enum Alphas alphas; const char *what; } cases[] = {
      {1, 3, 0, 0, MIXED, "one pixel a row"},
      {3, 5, 1, 2, MIXED, "three, off the grid"},
      {4, 6, 0, 0, BETWEEN, "one group of four"},
      {5, 4, 3, 1, MIXED, "four and one"},
      {7, 9, 2, 5, BETWEEN, "four and three, off the grid"},
      {64, 16, 0, 0, NONE, "all transparent"},
      {64, 16, 1, 3, OPAQUE, "all opaque"},
      {61, 33, 3, 7, MIXED, "mixed groups"},
      {1000, 40, 0, 0, MIXED, "a window's width"},
  };
  int failures = 0;
  if (SDL_Init(0) != 0) {
    fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  for (size_t c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
    const int w = cases[c].w, h = cases[c].h, sx = cases[c].sx, dx = cases[c].dx;
    SDL_Surface *src = SDL_CreateRGBSurfaceWithFormat(0, w + sx + 3, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface *dst = SDL_CreateRGBSurfaceWithFormat(0, w + dx + 5, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface *before = SDL_CreateRGBSurfaceWithFormat(0, dst->w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect from = {sx, 0, w, h}, to = {dx, 0, w, h};
    int x, y, wrong = 0;
    for (y = 0; y < h; ++y) {
      Uint32 *s = (Uint32 *)((Uint8 *)src->pixels + y * src->pitch);
      Uint32 *d = (Uint32 *)((Uint8 *)dst->pixels + y * dst->pitch);
      Uint32 *b = (Uint32 *)((Uint8 *)before->pixels + y * before->pitch);
      for (x = 0; x < src->w; ++x) s[x] = source_pixel(cases[c].alphas);
      for (x = 0; x < dst->w; ++x) b[x] = d[x] = next();
    }
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    if (SDL_BlitSurface(src, &from, dst, &to) != 0) {
      fprintf(stderr, "SDL_BlitSurface: %s\n", SDL_GetError());
      return 1;
    }
    for (y = 0; y < h && !wrong; ++y) {
      const Uint32 *s = (const Uint32 *)((const Uint8 *)src->pixels + y * src->pitch);
      const Uint32 *d = (const Uint32 *)((const Uint8 *)dst->pixels + y * dst->pitch);
      const Uint32 *b = (const Uint32 *)((const Uint8 *)before->pixels + y * before->pitch);
      for (x = 0; x < dst->w; ++x) {
        const int inside = x >= dx && x < dx + w;
        const Uint32 want = inside ? blended(s[x - dx + sx], b[x]) : b[x];
        if (d[x] != want) {
          printf("FAIL: %s (%dx%d): pixel (%d, %d) is %08x, the C loop gives %08x "
                 "(source %08x over %08x)\n", cases[c].what, w, h, x, y, (unsigned)d[x],
                 (unsigned)want, inside ? (unsigned)s[x - dx + sx] : 0u, (unsigned)b[x]);
          wrong = 1;
          break;
        }
      }
    }
    if (!wrong) printf("ok: %s (%dx%d)\n", cases[c].what, w, h);
    failures += wrong;
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    SDL_FreeSurface(before);
  }
  SDL_Quit();
  return failures ? 1 : 0;
}
