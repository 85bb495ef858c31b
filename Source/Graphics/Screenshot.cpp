/*
 * Reads the back buffer into memory, turns its rows over and writes them as a PNG through
 * SDL_image. It has to run after the frame is drawn and before the buffers are swapped, since the
 * back buffer's content is undefined afterwards. Each failure goes through Fail, which logs the
 * reason and returns false.
 */
#include "Graphics/Screenshot.h"

#include "Base/Log.h"
#include "Base/Platform.h"
#include "Graphics/Graphics.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <cstring>
#include <vector>

namespace
{
bool Fail(const std::string& path, const std::string& why)
{
    if (Log* log = GetGraphicsLog())
        log->Write("Screenshot %s not saved: %s", path.c_str(), why.c_str());
    return false;
}
} // namespace

bool SaveScreenshot(const std::string& path, int width, int height)
{
    if (!IsGlReady() || width <= 0 || height <= 0)
        return Fail(path, "nothing is drawn");

    // GL's rows run bottom to top; the image's top to bottom.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // The product is taken in std::size_t, so large sizes do not overflow int; 1920 by 1080 needs
    // 8,294,400 bytes.
    std::vector<unsigned char> pixels(rowBytes * static_cast<std::size_t>(height));
    std::vector<unsigned char> image(pixels.size());
    // Packs the rows without padding, as the buffer expects: an alignment of 8 would stretch a
    // 3-pixel row from 12 to 16 bytes and write past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // With a height of 3, image row 0 is copied from GL row 2.
    for (int row = 0; row < height; ++row)
        std::memcpy(image.data() + static_cast<std::size_t>(row) * rowBytes,
                    pixels.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes, rowBytes);

    // Bytes R, G, B, A in memory.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        image.data(), width, height, 32, static_cast<int>(rowBytes), SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return Fail(path, SDL_GetError());
    const bool saved = IMG_SavePNG(surface, NormalizePath(path).c_str()) == 0;
    // The surface only borrows the pixels, so freeing it leaves them to the vector, which has to
    // outlive it.
    SDL_FreeSurface(surface);
    if (!saved)
        return Fail(path, IMG_GetError());
    if (Log* log = GetGraphicsLog())
        log->Write("Screenshot saved: %s", path.c_str());
    return true;
}
