// Saves what an X display shows as a PNG file, from outside the program that draws it, so the
// end-to-end runs can keep pictures of the game without the game knowing.
//   ScreenCapture <file.png>        (the display is $DISPLAY)

#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <vector>

namespace
{
/// The shift that moves a channel of the visual's mask down to the bits 0 to 7.
int ChannelShift(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1ul))
    {
        mask >>= 1;
        ++shift;
    }
    int bits = 0;
    while (mask & 1ul)
    {
        mask >>= 1;
        ++bits;
    }
    return shift + bits - 8;
}

unsigned char Channel(unsigned long pixel, unsigned long mask, int shift)
{
    const unsigned long value = pixel & mask;
    return static_cast<unsigned char>(shift >= 0 ? value >> shift : value << -shift);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: ScreenCapture <file.png>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::fprintf(stderr, "ScreenCapture: cannot open the display \"%s\"\n", XDisplayName(nullptr));
        return 1;
    }

    // The whole screen, as the root window holds it.
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
    {
        std::fprintf(stderr, "ScreenCapture: the screen could not be read\n");
        XCloseDisplay(display);
        return 1;
    }

    // Bytes R, G, B, A in memory, whatever the server's pixel layout.
    const int width = image->width;
    const int height = image->height;
    const int redShift = ChannelShift(image->red_mask);
    const int greenShift = ChannelShift(image->green_mask);
    const int blueShift = ChannelShift(image->blue_mask);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            unsigned char* out = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            out[0] = Channel(pixel, image->red_mask, redShift);
            out[1] = Channel(pixel, image->green_mask, greenShift);
            out[2] = Channel(pixel, image->blue_mask, blueShift);
            out[3] = 255;
        }
    XDestroyImage(image);
    XCloseDisplay(display);

    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    const bool saved = surface && IMG_SavePNG(surface, argv[1]) == 0;
    if (!saved)
        std::fprintf(stderr, "ScreenCapture: %s not saved: %s\n", argv[1], surface ? IMG_GetError() : SDL_GetError());
    SDL_FreeSurface(surface);
    return saved ? 0 : 1;
}
