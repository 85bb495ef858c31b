/*
 * Draws rectangles and lines of text as tinted, textured quads, all through one shader program and
 * one four-corner buffer. Begin builds the GL objects on first use, then binds them and sets the
 * blend state that Quad relies on, so FillRect and Text belong between a successful Begin and End.
 * Text gets its texture from TextureOf, which sets a line once in the font of that height and
 * keeps the result for later frames. End puts the scene's state back and drops lines that have
 * gone unshown.
 */
#include "UserInterface/OverlayPainter.h"

#include "Base/AssertHandler.h"

#include <GL/glew.h>
#include <SDL_ttf.h>

namespace
{
/// Frames a line may go unshown before its texture is freed.
constexpr unsigned kUnusedFrames = 120;

// Positions in pixels from the top left; each quad samples its texture, tinted by the colour.
const char* const kVertexSource = R"(#version 330 core
layout(location = 0) in vec2 pixel;
layout(location = 1) in vec2 texel;
uniform vec2 frameSize;
out vec2 texCoord;

void main()
{
    texCoord = texel;
    gl_Position = vec4(pixel.x / frameSize.x * 2.0 - 1.0, 1.0 - pixel.y / frameSize.y * 2.0, 0.0, 1.0);
}
)";

const char* const kFragmentSource = R"(#version 330 core
in vec2 texCoord;
uniform sampler2D image;
uniform vec4 color;
out vec4 fragmentColor;

void main()
{
    fragmentColor = color * texture(image, texCoord);
}
)";

// Returns 0 after reporting a failure; GL never gives 0 to a real shader, so the caller can test
// for it. A shader that compiles is the caller's to delete.
unsigned CompileStage(unsigned stage, const char* source)
{
    const unsigned shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    int compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled)
    {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        Base::ReportProblem(std::string("UserInterface: the overlay's shader does not compile: ") + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The new texture stays bound to the active unit, and the caller owns its name. Rows are read with
// whatever row length is set at the time.
unsigned MakeTexture(int width, int height, const void* rgba)
{
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // There are no mipmaps, and GL's default minifying filter needs them; without this line the
    // texture would be incomplete and would not sample its image.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return texture;
}
} // namespace

OverlayPainter::~OverlayPainter()
{
    // GL objects are freed by Release while the context exists; the fonts need no context.
    for (auto& [size, font] : m_fonts)
        TTF_CloseFont(font);
    // Comes after the fonts are closed, as closing one needs the library still running.
    if (m_ttfStarted)
        TTF_Quit();
}

bool OverlayPainter::Begin(int width, int height)
{
    // A failed build is remembered, so it is not tried and reported again every frame. Sizes of 0
    // are refused because the vertex shader divides by them.
    if (m_broken || width <= 0 || height <= 0)
        return false;
    if (!m_program && !BuildProgram())
    {
        m_broken = true;
        return false;
    }
    m_width = width;
    m_height = height;
    ++m_frame;

    // The quads lie at one fixed depth, so the scene's depth values could hide them if the test
    // stayed on.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m_program);
    glUniform2f(m_frameSizeLocation, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao);
    // The array-buffer binding is not part of the vertex array, and Quad writes its corners to
    // whichever buffer is bound here.
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    return true;
}

void OverlayPainter::FillRect(float x, float y, float width, float height, const glm::vec4& color)
{
    // The white texel multiplied by the colour gives the colour itself, so a rectangle needs no
    // shader of its own.
    Quad(x, y, width, height, m_white, color);
}

float OverlayPainter::Text(const std::string& text, float x, float y, int pixelHeight, const glm::vec4& color,
                           Align align)
{
    const TextTexture* line = text.empty() ? nullptr : TextureOf(text, pixelHeight);
    if (!line)
        return 0.0f;
    const auto width = static_cast<float>(line->width);
    if (align == Align::e_center)
        x -= width * 0.5f;
    else if (align == Align::e_right)
        x -= width;
    Quad(x, y, width, static_cast<float>(line->height), line->texture, color);
    return width;
}

void OverlayPainter::End()
{
    // These are fixed values, not a saved state: whatever Begin found, blending ends up off and
    // depth testing on.
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);

    // Changing texts (a health count) leave lines that are no longer shown.
    for (auto line = m_texts.begin(); line != m_texts.end();)
    {
        // A line last shown in frame 10 is kept through frame 130 and freed in 131. The unsigned
        // difference stays right when the counter wraps.
        if (m_frame - line->second.lastFrame > kUnusedFrames)
        {
            glDeleteTextures(1, &line->second.texture);
            line = m_texts.erase(line);
        }
        else
            ++line;
    }
}

void OverlayPainter::Release()
{
    for (auto& [key, line] : m_texts)
        glDeleteTextures(1, &line.texture);
    m_texts.clear();
    if (m_white)
        glDeleteTextures(1, &m_white);
    if (m_vbo)
        glDeleteBuffers(1, &m_vbo);
    if (m_vao)
        glDeleteVertexArrays(1, &m_vao);
    if (m_program)
        glDeleteProgram(m_program);
    // A zero program makes the next Begin build everything again, and clearing the flag gives a
    // failed build another try.
    m_white = m_vbo = m_vao = m_program = 0;
    m_broken = false;
}

bool OverlayPainter::BuildProgram()
{
    // The two stages, linked
    const unsigned vertex = CompileStage(GL_VERTEX_SHADER, kVertexSource);
    const unsigned fragment = CompileStage(GL_FRAGMENT_SHADER, kFragmentSource);
    if (!vertex || !fragment)
    {
        // GL ignores a delete of 0, so both can be passed whichever stage failed.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vertex);
    glAttachShader(m_program, fragment);
    glLinkProgram(m_program);
    // Shaders attached to a program are only marked here and go when the program does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    int linked = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        Base::ReportProblem("UserInterface: the overlay's shader does not link");
        glDeleteProgram(m_program);
        m_program = 0;
        return false;
    }
    m_frameSizeLocation = glGetUniformLocation(m_program, "frameSize");
    m_colorLocation = glGetUniformLocation(m_program, "color");
    // A uniform is set on the program in use, so this has to precede the sampler's assignment to
    // texture unit 0.
    glUseProgram(m_program);
    glUniform1i(glGetUniformLocation(m_program, "image"), 0);

    // One quad's four corners, rewritten for every quad
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // Four corners of four floats each: pixel x and y, then texel x and y. The stride is thus 16
    // bytes, with the texel at byte 8.
    glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glBindVertexArray(0);

    const unsigned char white[4] = {255, 255, 255, 255};
    m_white = MakeTexture(1, 1, white);
    return true;
}

// Opens each height once and keeps it. One failure, at any height, stops further lookups for all
// heights, so it is reported a single time.
TTF_Font* OverlayPainter::Font(int pixelHeight)
{
    if (m_fontMissing)
        return nullptr;
    const auto found = m_fonts.find(pixelHeight);
    if (found != m_fonts.end())
        return found->second;

    if (!m_ttfStarted)
    {
        if (TTF_Init() != 0)
        {
            Base::ReportProblem(std::string("UserInterface: SDL_ttf does not start (") + TTF_GetError() +
                                "); the screens show no text");
            m_fontMissing = true;
            return nullptr;
        }
        m_ttfStarted = true;
    }
    TTF_Font* font = TTF_OpenFont(kFontPath, pixelHeight);
    if (!font)
    {
        Base::ReportProblem(std::string("UserInterface: the font ") + kFontPath + " cannot be opened (" +
                            TTF_GetError() + "); the screens show no text");
        m_fontMissing = true;
        return nullptr;
    }
    m_fonts.emplace(pixelHeight, font);
    return font;
}

const OverlayPainter::TextTexture* OverlayPainter::TextureOf(const std::string& text, int pixelHeight)
{
    // The space keeps height and text apart: without it, height 2 with "4x" and height 24 with "x"
    // would both give "24x".
    m_key.assign(std::to_string(pixelHeight)).append(1, ' ').append(text);
    auto found = m_texts.find(m_key);
    if (found != m_texts.end())
    {
        found->second.lastFrame = m_frame;
        return &found->second;
    }

    TTF_Font* font = Font(pixelHeight);
    if (!font)
        return nullptr;
    // White on clear: the quad's colour tints it.
    SDL_Surface* set = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    // This format has its bytes in the order R, G, B, A on either endianness, as the upload
    // expects.
    SDL_Surface* rgba = set ? SDL_ConvertSurfaceFormat(set, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(set);
    if (!rgba)
        return nullptr;

    TextTexture line;
    line.width = rgba->w;
    line.height = rgba->h;
    line.lastFrame = m_frame;
    // Surface rows may be padded: with a width of 50 and a pitch of 256 bytes, GL must step 64
    // pixels per row. It goes back to 0 afterwards so other uploads read unpadded rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    line.texture = MakeTexture(rgba->w, rgba->h, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    SDL_FreeSurface(rgba);
    // Map elements keep their address when the table grows, so the pointer holds until End or
    // Release removes the line.
    return &m_texts.emplace(m_key, line).first->second;
}

void OverlayPainter::Quad(float x, float y, float width, float height, unsigned texture, const glm::vec4& color)
{
    // Top left, top right, bottom left, bottom right: the order a triangle strip needs. Texel row
    // 0 is the image's first row, so it goes with the top edge.
    const float corners[16] = {x,         y,          0.0f, 0.0f, x + width, y,          1.0f, 0.0f,
                               x,         y + height, 0.0f, 1.0f, x + width, y + height, 1.0f, 1.0f};
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform4f(m_colorLocation, color.r, color.g, color.b, color.a);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(corners), corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
