// Which OpenGL and WebGL drivers draw on the CPU, where the game takes SDL's software renderer
// instead, and how the renderer is chosen on the desktop and on a page.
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
      // WebGL's unmasked renderers: Chromium's own rasteriser through ANGLE, Mesa's through it.
      {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
       true},
      {"Google SwiftShader", true},
      {"ANGLE (Mesa, llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5)", true},
      {"ANGLE (Intel, Mesa Intel(R) UHD Graphics 620 (KBL GT2), OpenGL 4.6)", false},
      {"Apple M1", false},
      {"WebKit WebGL", false},  // the masked name says nothing
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"", false},  // not OpenGL at all
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_software_rasteriser(c.gl_renderer), c.on_the_cpu) << c.gl_renderer;
  }
}

TEST(RendererChoice, EachPlaceGetsItsRenderer) {
  constexpr const char* swiftshader = "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device))";
  constexpr const char* gpu = "ANGLE (NVIDIA, NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2, OpenGL 4.5)";
  struct Case {
    const char* where;
    bool named;
    bool page;
    const char* webgl;
    bool device;
    bool software;
    bool check_gl;
    const char* why;  // a part of it
  };
  const Case cases[] = {
      {"desktop with a device: OpenGL, then its name read", false, false, "", true, false, true, ""},
      {"desktop without a device: software, no context made", false, false, "", false, true, false,
       "no graphics device"},
      {"the player's named renderer is kept", true, false, "", false, false, false, ""},
      {"page on SwiftShader: software into the canvas", false, true, swiftshader, true, true,
       false, "WebGL here is ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device)), drawn on the CPU"},
      // The page's verdict holds whatever the machine's device nodes say (the browser's sandbox
      // has none of its own).
      {"page on SwiftShader, no device", false, true, swiftshader, false, true, false, "SwiftShader"},
      {"page on a GPU: WebGL, and no second look (the canvas keeps its context)", false, true, gpu,
       false, false, false, ""},
      {"page whose browser does not say: WebGL", false, true, "", true, false, false, ""},
      {"page with a named renderer", true, true, swiftshader, true, false, false, ""},
  };
  for (const Case& c : cases) {
    const RendererChoice choice = choose_renderer(c.named, c.page, c.webgl, c.device);
    EXPECT_EQ(choice.software, c.software) << c.where;
    EXPECT_EQ(choice.check_gl, c.check_gl) << c.where;
    EXPECT_NE(choice.why.find(c.why), std::string::npos) << c.where << ": " << choice.why;
    if (!c.software) {
      EXPECT_EQ(choice.why, "") << c.where;
    }
  }
}

}  // namespace
}  // namespace buzz
