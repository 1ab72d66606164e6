// Which OpenGL drivers draw on the CPU, where the game takes SDL's software renderer instead.
#include <gtest/gtest.h>

#include "draw/platform.hpp"

namespace buzz {
namespace {

TEST(RendererChoice, MesasRasterisersOnTheCpuAreToldFromRealGpus) {
  struct Case {
    const char* gl_renderer;
    bool on_the_cpu;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer (swrast)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"", false},  // not OpenGL at all
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_software_rasteriser(c.gl_renderer), c.on_the_cpu) << c.gl_renderer;
  }
}

}  // namespace
}  // namespace buzz
