// Checks a screenshot of an end-to-end run by the colours in bands of it:
//   fixture  the red fixture crate fills part of the left half and the green fixture limb part of
//            the right half, and neither colour shows on the other side
//   prompt   a waiting screen: its name in white and its prompt in yellow across the middle
//   level    "LevelA" under way: a knight (blue) and an enemy (red) in the scene
//   boss     a boss fight under way: the boss's name (white) over its health bar (red) across
//            the bottom
// The top band, where the players' health bars are painted, is left out of the scene checks.
//   ScreenshotCheck fixture|prompt|level|boss <file.png>

#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstring>

namespace
{
/// At least this many pixels of a colour make a thing seen.
constexpr long kSeen = 300;

/// One channel stands clear of the other two by the margin.
bool Dominates(const unsigned char* pixel, int channel, int margin)
{
    const int value = pixel[channel];
    return value > pixel[(channel + 1) % 3] + margin && value > pixel[(channel + 2) % 3] + margin;
}

bool Red(const unsigned char* pixel) { return Dominates(pixel, 0, 80); }
bool Green(const unsigned char* pixel) { return Dominates(pixel, 1, 80); }
/// The knight's tint: blue well above red, a little above green.
bool Blue(const unsigned char* pixel) { return pixel[2] > pixel[0] + 60 && pixel[2] > pixel[1] + 40; }
bool White(const unsigned char* pixel) { return pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200; }
bool Yellow(const unsigned char* pixel) { return pixel[0] > 150 && pixel[1] > 150 && pixel[2] < 130; }

/// Pixels of the colour in a band of rows and a span of columns, both as shares of the image.
long Count(const SDL_Surface* image, bool (*colour)(const unsigned char*), double top, double bottom,
           double left = 0.0, double right = 1.0)
{
    long count = 0;
    for (int y = static_cast<int>(image->h * top); y < static_cast<int>(image->h * bottom); ++y)
    {
        const auto* row = static_cast<const unsigned char*>(image->pixels) + static_cast<long>(y) * image->pitch;
        for (int x = static_cast<int>(image->w * left); x < static_cast<int>(image->w * right); ++x)
            count += colour(row + x * 4) ? 1 : 0;
    }
    return count;
}

bool CheckFixture(const SDL_Surface* image)
{
    const long red[2] = {Count(image, Red, 0.15, 1.0, 0.0, 0.5), Count(image, Red, 0.15, 1.0, 0.5, 1.0)};
    const long green[2] = {Count(image, Green, 0.15, 1.0, 0.0, 0.5), Count(image, Green, 0.15, 1.0, 0.5, 1.0)};
    std::printf("red %ld left / %ld right, green %ld left / %ld right\n", red[0], red[1], green[0], green[1]);
    const bool shown = red[0] >= kSeen && green[1] >= kSeen && red[1] == 0 && green[0] == 0;
    if (!shown)
        std::fprintf(stderr, "the static crate (red, left) and the animated limb (green, right) are not both shown\n");
    return shown;
}

/// Two things a screen must both show, each a colour in a band of rows.
struct Sight
{
    const char* what;
    const char* colourName;
    bool (*colour)(const unsigned char*);
    double top, bottom;
};

bool CheckBoth(const SDL_Surface* image, const Sight (&sights)[2])
{
    long counts[2];
    for (int i = 0; i < 2; ++i)
        counts[i] = Count(image, sights[i].colour, sights[i].top, sights[i].bottom);
    std::printf("%s %ld %s pixels, %s %ld %s pixels\n", sights[0].what, counts[0], sights[0].colourName, sights[1].what,
                counts[1], sights[1].colourName);
    const bool shown = counts[0] >= kSeen && counts[1] >= kSeen;
    if (!shown)
        std::fprintf(stderr, "the %s (%s) and the %s (%s) are not both shown\n", sights[0].what, sights[0].colourName,
                     sights[1].what, sights[1].colourName);
    return shown;
}

/// A waiting screen's name across the middle, its prompt below it.
bool CheckPrompt(const SDL_Surface* image)
{
    return CheckBoth(image, {{"name", "white", White, 0.34, 0.5}, {"prompt", "yellow", Yellow, 0.5, 0.62}});
}

/// Below the health bars, the knight and an enemy.
bool CheckLevel(const SDL_Surface* image)
{
    return CheckBoth(image, {{"knight", "blue", Blue, 0.15, 1.0}, {"enemies", "red", Red, 0.15, 1.0}});
}

/// The boss's name card and health bar, painted over the bottom of the scene.
bool CheckBoss(const SDL_Surface* image)
{
    return CheckBoth(image, {{"boss's name", "white", White, 0.85, 0.895}, {"boss's health", "red", Red, 0.895, 0.94}});
}

struct Check
{
    const char* name;
    bool (*check)(const SDL_Surface*);
};
const Check kChecks[] = {
    {"fixture", CheckFixture}, {"prompt", CheckPrompt}, {"level", CheckLevel}, {"boss", CheckBoss}};
} // namespace

int main(int argc, char** argv)
{
    const Check* check = nullptr;
    for (const Check& candidate : kChecks)
        if (argc == 3 && std::strcmp(argv[1], candidate.name) == 0)
            check = &candidate;
    if (!check)
    {
        std::fprintf(stderr, "usage: ScreenshotCheck fixture|prompt|level|boss <file.png>\n");
        return 2;
    }
    SDL_Surface* loaded = IMG_Load(argv[2]);
    if (!loaded)
    {
        std::fprintf(stderr, "%s: %s\n", argv[2], IMG_GetError());
        return 1;
    }
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    std::printf("%s: %dx%d, ", argv[2], image->w, image->h);
    const bool passed = check->check(image);
    SDL_FreeSurface(image);
    return passed ? 0 : 1;
}
