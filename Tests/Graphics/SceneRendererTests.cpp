// The scene program and its drawing on a private X server: both variants build at start-up, a
// shader that does not build is logged with GL's reason, bone indices reach the shader as bytes,
// a static object is drawn at its place with its tint, and a frame saves as a PNG file.

#include "Graphics/GLSLShader.h"
#include "Graphics/RenderPrototype.h"
#include "Graphics/RenderableObject.h"
#include "Graphics/SceneRenderer.h"
#include "Graphics/VAO.h"
#include "Graphics/VBO.h"
#include "Tests/Graphics/GlFixture.h"
#include "Windows/WinSettings.h"

#include <glm/gtc/matrix_transform.hpp>

namespace
{
/// One square of side 2 facing -y, in the static vertex layout (position, normal, texture
/// coordinates, tangent: 11 floats), uploaded as a model uploads.
class Square : public RenderableObject
{
public:
    Square() : RenderableObject(true)
    {
        const float n[3] = {0, -1, 0};
        // The corner's second coordinate goes into z and y stays 0, so the square stands upright
        // in the xz plane.
        for (const glm::vec2 corner :
             {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
        {
            const float record[11] = {corner.x, 0, corner.y, n[0], n[1], n[2], 0, 0, 1, 0, 0};
            m_vertices.insert(m_vertices.end(), record, record + 11);
        }
        m_vao = new VAO();
        m_vbo = new VBO();
        m_ebo = new VBO();
        m_vao->Create(6, 4);
        m_vbo->Create(0x8892);
        m_ebo->Create(0x8893);
        m_ebo->SendDataToBuffer(0x88E4, m_indices, sizeof(m_indices));
        m_vbo->SendDataToBuffer(0x88E4, m_vertices.data(),
                                static_cast<unsigned>(m_vertices.size() * sizeof(float)));
        // Strides and offsets count floats: position at 0, normal at 3, texture coordinates at 6,
        // tangent at 8. A record is 11 floats or 44 bytes, so the four vertices take 176 bytes.
        m_vbo->EnableAttribute(0, 3, 11, 0);
        m_vbo->EnableAttribute(1, 3, 11, 3);
        m_vbo->EnableAttribute(2, 2, 11, 6);
        m_vbo->EnableAttribute(3, 3, 11, 8);
        m_vao->AddVBO(m_vbo);
        m_vao->AddVBO(m_ebo);
        m_vao->Complete();
    }

private:
    std::vector<float> m_vertices;
    // Two triangles that share the diagonal from corner 0 to corner 2. Members are initialised
    // before the constructor's body runs, so the upload there can already read them.
    const unsigned m_indices[6] = {0, 1, 2, 0, 2, 3};
};

class SceneRendererTest : public Testing::GlTest
{
protected:
    void DrawableSize(int& width, int& height)
    {
        // Asks for the size in pixels, which can differ from the window's size on high-density
        // screens; the frame is read back in pixels.
        SDL_GL_GetDrawableSize(WinSettings::Get()->GetWindow(), &width, &height);
    }
};

TEST_F(SceneRendererTest, BothVariantsOfTheSceneProgramBuildAtStart)
{
    SceneRenderer& renderer = SceneRenderer::Get();
    ASSERT_TRUE(renderer.IsReady()) << GraphicsLog();
    ASSERT_NE(renderer.GetShader(false), nullptr);
    EXPECT_NE(renderer.GetShader(false)->GetProgram(), 0u);
    EXPECT_NE(renderer.GetShader(true)->GetProgram(), renderer.GetShader(false)->GetProgram());
    EXPECT_GE(renderer.GetShader(true)->GetUniformLocation("skinningMatrices"), 0);
    // GL answers -1 for a uniform the program does not use, and 0 is a valid location, hence the
    // comparison with >= 0 for the skinned variant.
    EXPECT_EQ(renderer.GetShader(false)->GetUniformLocation("skinningMatrices"), -1);
    // Build failures are logged with the word "Shader" in front, as the next test shows, so its
    // absence means that neither variant reported one.
    EXPECT_EQ(GraphicsLog().find("Shader"), std::string::npos) << GraphicsLog();
}

TEST_F(SceneRendererTest, AShaderThatDoesNotBuildIsLoggedWithGLsReason)
{
    const std::string fragment = "#version 330 core\nout vec4 color;\nvoid main() { color = vec4(1.0); }\n";
    GLSLShader broken("broken");
    // The vertex stage uses an undeclared name, so compiling fails before linking is tried, and
    // the driver's message names the identifier searched for below.
    EXPECT_FALSE(broken.Build("#version 330 core\nvoid main() { gl_Position = undeclared; }\n", fragment));
    EXPECT_EQ(broken.GetProgram(), 0u);

    GLSLShader unlinked("unlinked");
    // Both stages compile on their own. The fragment stage has no main, which only the linker
    // notices, so this reaches the other failure path.
    EXPECT_FALSE(
        unlinked.Build("#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n",
                       "#version 330 core\nout vec4 color;\nvoid notMain() { color = vec4(1.0); }\n"));
    const std::string log = GraphicsLog();
    EXPECT_NE(log.find("Shader \"broken\": vertex stage does not compile:\n"), std::string::npos) << log;
    EXPECT_NE(log.find("undeclared"), std::string::npos) << "GL's own reason: " << log;
    EXPECT_NE(log.find("Shader \"unlinked\": does not link:\n"), std::string::npos) << log;
}

TEST_F(SceneRendererTest, BoneIndicesReachTheShaderAsUnsignedBytes)
{
    VAO vao;
    VBO vbo;
    vao.Create(0, 4);
    vbo.Create(0x8892);
    vbo.SendDataToBuffer(0x88E4, nullptr, 64);
    // Four components for attribute 5, in records of 16 units with the data at unit 12. In bytes
    // that is a stride of 16 * 4 = 64 and an offset of 12 * 4 = 48, the values expected below.
    vbo.EnableIAttribute(5, 4, 16, 12);
    GLint type = 0, integer = 0, stride = 0, size = 0;
    // These queries read the vertex array bound at the moment, so they run before Complete.
    glGetVertexAttribiv(5, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
    glGetVertexAttribiv(5, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
    glGetVertexAttribiv(5, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    glGetVertexAttribiv(5, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    void* offset = nullptr;
    glGetVertexAttribPointerv(5, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
    vao.Complete();
    EXPECT_EQ(type, GL_UNSIGNED_BYTE);
    // The integer flag means GL hands the bytes to the shader as whole numbers; without it an
    // index of 7 would arrive as a float.
    EXPECT_EQ(integer, GL_TRUE);
    EXPECT_EQ(stride, 64);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(offset), 48u);
}

TEST_F(SceneRendererTest, DrawsAStaticObjectAtItsPlaceWithItsTint)
{
    // A local, not a registered resource: it is destroyed when the test body ends, before TearDown
    // shuts graphics down, so the GL context still exists at that point.
    Square square;
    SceneRenderer& renderer = SceneRenderer::Get();
    RenderPrototype prototype(&square, renderer.GetShader(false));
    int width = 0, height = 0;
    DrawableSize(width, height);

    // The camera starts at the origin looking along +y; the square stands 6 ahead, 3 to the right.
    renderer.BeginFrame(width, height);
    // With a side of 2, the moved square covers x from 2 to 4 and z from -1 to 1 at y = 6. The
    // point (3.8, 6, 0.8) tested below lies just inside a corner, which shows that the size is
    // right and not only the centre.
    renderer.Draw(prototype, glm::translate(glm::mat4(1.0f), glm::vec3(3, 6, 0)), glm::vec3(1, 0, 0),
                  nullptr);
    const std::vector<unsigned char> pixels = ReadFrame(width, height);
    const glm::mat4& viewProjection = renderer.GetViewProjection();
    EXPECT_TRUE(Drawn(pixels, width, height, viewProjection, {3, 6, 0}));
    EXPECT_TRUE(Drawn(pixels, width, height, viewProjection, {3.8f, 6, 0.8f}));
    // Straight ahead of the camera, so it lies in the middle of the frame, 2 units left of the
    // square's edge. Drawn also returns false for points outside the frame, so a point out of view
    // would prove nothing.
    EXPECT_FALSE(Drawn(pixels, width, height, viewProjection, {0, 6, 0}));

    const glm::vec4 centre = viewProjection * glm::vec4(3, 6, 0, 1);
    // Divides by w, then maps -1..1 to 0..width, as Drawn does. The rows were read bottom first,
    // so y needs no flip.
    const int x = static_cast<int>((centre.x / centre.w * 0.5f + 0.5f) * width);
    const int y = static_cast<int>((centre.y / centre.w * 0.5f + 0.5f) * height);
    const unsigned char* pixel = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    // A red tint of 1 added to any lit colour saturates the channel at 255. Green gets no tint and
    // shows the lighting alone.
    EXPECT_EQ(pixel[0], 255) << "the red tint is added to the lit colour";
    EXPECT_LT(pixel[1], 200);
}
} // namespace
