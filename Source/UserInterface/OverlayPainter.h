#pragma once

#include "UserInterface/UserInterfaceAPI.h"

#include <glm/vec4.hpp>
#include <map>
#include <string>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

// Paints flat rectangles and lines of text over a finished scene, in pixels from the top left of
// the frame: the user interface's own 2D layer on GL. Texts are set by SDL_ttf in a font of the
// system's, and each line stays a texture while it is shown. Main thread only, with the GL
// context current; Release frees the GL objects while the context exists.
class UI_API OverlayPainter
{
public:
    enum class Align
    {
        e_left,
        e_center,
        e_right,
    };

    /// The font texts are set in; a missing one is reported once and texts are left out.
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    OverlayPainter() = default;
    ~OverlayPainter();
    OverlayPainter(const OverlayPainter&) = delete;
    OverlayPainter& operator=(const OverlayPainter&) = delete;

    /// Starts painting a frame of that size. False, and nothing is painted until the next Begin,
    /// when the painter's program cannot be built.
    bool Begin(int width, int height);
    void FillRect(float x, float y, float width, float height, const glm::vec4& color);
    /// One line of text whose top is at y, placed at x by the alignment; its width in pixels, 0
    /// when it is not drawn.
    float Text(const std::string& text, float x, float y, int pixelHeight, const glm::vec4& color, Align align);
    /// Ends the frame: the state the scene is drawn with again, and the textures of lines not
    /// shown for a while freed.
    void End();
    /// Frees every GL object and font; the next Begin makes them again.
    void Release();

    /// Lines kept as textures.
    std::size_t GetCachedTexts() const { return m_texts.size(); }
    /// Whether the font has opened at least once; false before any text or when it is missing.
    bool HasFont() const { return !m_fonts.empty(); }

private:
    /// One line set in the font, as a texture.
    struct TextTexture
    {
        unsigned texture = 0;
        int width = 0;
        int height = 0;
        unsigned lastFrame = 0;
    };

    bool BuildProgram();
    TTF_Font* Font(int pixelHeight);
    const TextTexture* TextureOf(const std::string& text, int pixelHeight);
    void Quad(float x, float y, float width, float height, unsigned texture, const glm::vec4& color);

    unsigned m_program = 0;
    int m_frameSizeLocation = -1;
    int m_colorLocation = -1;
    unsigned m_vao = 0;
    unsigned m_vbo = 0;
    /// A white texel: rectangles are drawn as text is, through it.
    unsigned m_white = 0;
    bool m_broken = false;
    bool m_fontMissing = false;
    bool m_ttfStarted = false;
    int m_width = 0;
    int m_height = 0;
    unsigned m_frame = 0;
    std::map<int, TTF_Font*> m_fonts;
    /// Keyed by the pixel height and the text.
    std::unordered_map<std::string, TextTexture> m_texts;
    std::string m_key;
};
