#pragma once
// Tests that draw: Graphics started on a private X server, so the game's window, its GL context
// and the scene program exist, and a way to read back what was drawn.

#include "Base/Log.h"
#include "Graphics/Graphics.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Windows/XvfbDisplay.h"

#include <GL/glew.h>
#include <cstdlib>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace Testing
{
class GlTest : public CheckedTest
{
protected:
    static void SetUpTestSuite() { s_display = new XvfbDisplay(); }
    static void TearDownTestSuite()
    {
        delete s_display;
        s_display = nullptr;
    }

    void SetUp() override
    {
        if (!s_display->Usable())
            GTEST_SKIP() << "drawing test skipped: " << s_display->Problem();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        InitGraphics();
        ASSERT_TRUE(IsGlReady()) << GraphicsLog();
    }
    void TearDown() override
    {
        DestroyGraphics();
        unsetenv("SDL_VIDEODRIVER");
        CheckedTest::TearDown();
    }

    /// What "Log_Graphics.txt" holds so far.
    std::string GraphicsLog()
    {
        if (Log* log = GetGraphicsLog())
            log->Write();
        return m_dir.Read("Log_Graphics.txt");
    }

    /// The drawn frame's pixels, bottom row first.
    std::vector<unsigned char> ReadFrame(int width, int height)
    {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    /// Whether the world point, seen through the projection, lands on a pixel of another colour
    /// than the clear colour.
    static bool Drawn(const std::vector<unsigned char>& pixels, int width, int height,
                      const glm::mat4& viewProjection, const glm::vec3& point)
    {
        const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
        const int x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width));
        const int y = static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height));
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        const unsigned char* pixel = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return pixel[0] > 40 || pixel[1] > 40;
    }

    static inline XvfbDisplay* s_display = nullptr;
    ScratchDir m_dir;
};
} // namespace Testing
