// Checks the end-to-end run's screenshot: the red fixture crate fills part of the left half and
// the green fixture limb part of the right half, and neither colour shows on the other side.
//   ScreenshotCheck <file.png>

#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>

namespace
{
/// Pixels in which one channel stands clear of the other two.
constexpr int kDominance = 80;
/// At least this many such pixels make a model seen.
constexpr long kSeen = 500;

bool Dominates(const unsigned char* pixel, int channel)
{
    const int value = pixel[channel];
    return value > pixel[(channel + 1) % 3] + kDominance && value > pixel[(channel + 2) % 3] + kDominance;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: ScreenshotCheck <file.png>\n");
        return 2;
    }
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (!loaded)
    {
        std::fprintf(stderr, "%s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);

    // red and green pixels in the left and the right half
    long counts[2][2] = {};
    for (int y = 0; y < image->h; ++y)
    {
        const auto* row =
            static_cast<const unsigned char*>(image->pixels) + static_cast<long>(y) * image->pitch;
        for (int x = 0; x < image->w; ++x)
        {
            const unsigned char* pixel = row + x * 4;
            const int half = x < image->w / 2 ? 0 : 1;
            counts[0][half] += Dominates(pixel, 0);
            counts[1][half] += Dominates(pixel, 1);
        }
    }
    std::printf("%s: %dx%d, red %ld left / %ld right, green %ld left / %ld right\n", argv[1], image->w,
                image->h, counts[0][0], counts[0][1], counts[1][0], counts[1][1]);
    SDL_FreeSurface(image);
    const bool shown =
        counts[0][0] >= kSeen && counts[1][1] >= kSeen && counts[0][1] == 0 && counts[1][0] == 0;
    if (!shown)
        std::fprintf(
            stderr, "the static crate (red, left) and the animated limb (green, right) are not both shown\n");
    return shown ? 0 : 1;
}
