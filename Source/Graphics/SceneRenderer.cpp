/*
 * Draws models with one scene program built in two variants, picked by whether a model's vertex
 * layout carries bone data. BuildShaders has to succeed first; GetPrototype then ties a named
 * resource to its variant and caches the pair. BeginFrame clears the target and stores projection
 * times view, which the Draw calls after it upload, and DrawOverlay goes last so that it lands on
 * top. Release empties the cache along with the shaders, because the cache is keyed by their
 * addresses.
 */
#include "Graphics/SceneRenderer.h"

#include "Base/AssertHandler.h"
#include "Graphics/GLSLShader.h"
#include "Graphics/Graphics.h"
#include "Graphics/RenderPrototype.h"
#include "Graphics/RenderableObject.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/Uniform.h"

#include <GL/glew.h>
#include <array>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace
{
constexpr float kFieldOfViewDegrees = 45.0f;
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 1000.0f;
constexpr glm::vec4 kClearColor{0.1f, 0.1f, 0.15f, 1.0f};
/// The one directional light, the direction its rays travel.
const glm::vec3 kLightDirection = glm::normalize(glm::vec3(0.3f, 0.6f, -1.0f));

// The scene program. Attributes 0 to 5 are the model vertex layout: position, normal, texture
// coordinates, tangent, bone weights and bone indices; the skinned variant blends up to four
// skinning matrices per vertex.
const char* const kVertexSource = R"(
layout(location = 0) in vec3 vertexPosition;
layout(location = 1) in vec3 vertexNormal;
#ifdef SKINNED
layout(location = 4) in vec4 boneWeights;
layout(location = 5) in uvec4 boneIndices;
uniform mat4 skinningMatrices[MAX_SKINNING_MATRICES];

mat4 SkinningMatrix(uint joint)
{
    return skinningMatrices[min(joint, uint(MAX_SKINNING_MATRICES - 1))];
}
#endif
uniform mat4 worldMatrix;
uniform mat3 normalMatrix;
uniform mat4 viewProjection;
out vec3 worldNormal;

void main()
{
    vec4 position = vec4(vertexPosition, 1.0);
    vec3 normal = vertexNormal;
#ifdef SKINNED
    mat4 skin = boneWeights.x * SkinningMatrix(boneIndices.x) + boneWeights.y * SkinningMatrix(boneIndices.y) +
                boneWeights.z * SkinningMatrix(boneIndices.z) + boneWeights.w * SkinningMatrix(boneIndices.w);
    position = skin * position;
    normal = mat3(skin) * normal;
#endif
    worldNormal = normalMatrix * normal;
    gl_Position = viewProjection * (worldMatrix * position);
}
)";

const char* const kFragmentSource = R"(
in vec3 worldNormal;
uniform vec3 lightDirection;
uniform vec3 tintColor;
out vec4 fragmentColor;

const vec3 kAlbedo = vec3(0.6);
const vec3 kAmbient = vec3(0.3);
const vec3 kLightColor = vec3(0.7);

void main()
{
    float diffuse = max(dot(normalize(worldNormal), -lightDirection), 0.0);
    vec3 color = kAlbedo * (kAmbient + kLightColor * diffuse) + tintColor;
    fragmentColor = vec4(min(color, vec3(1.0)), 1.0);
}
)";

// GLSL wants #version ahead of everything but comments and white space, so this text goes in front
// of the source. The array size comes from the C++ constant, which keeps the shader's array as
// long as the bind pose uploaded in Draw; with 96 matrices the shader clamps joint 120 to matrix
// 95.
std::string Prelude(bool skinned)
{
    std::string text = "#version 330 core\n";
    if (skinned)
        text +=
            "#define SKINNED\n#define MAX_SKINNING_MATRICES " + std::to_string(kMaxSkinningMatrices) + "\n";
    return text;
}

// Identity matrices, made once at the first call. Blending them with weights that sum to 1 gives
// the identity again, so the vertices stay where the model file put them.
const std::array<glm::mat4, kMaxSkinningMatrices>& BindPose()
{
    static const auto identities = []
    {
        std::array<glm::mat4, kMaxSkinningMatrices> matrices;
        matrices.fill(glm::mat4(1.0f));
        return matrices;
    }();
    return identities;
}
} // namespace

SceneRenderer& SceneRenderer::Get()
{
    static SceneRenderer renderer;
    return renderer;
}

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::BuildShaders()
{
    // Each variant needs its own set of locations, as the linker may number the same uniform
    // differently in two programs. A failed build returns null and leaves the locations as they
    // were.
    auto build = [](bool skinned, Locations& at)
    {
        auto shader = std::make_unique<GLSLShader>(skinned ? "scene (skinned)" : "scene (static)");
        if (!shader->Build(Prelude(skinned) + kVertexSource, Prelude(skinned) + kFragmentSource))
            return std::unique_ptr<GLSLShader>();
        at.world = shader->GetUniformLocation("worldMatrix");
        at.normalMatrix = shader->GetUniformLocation("normalMatrix");
        at.viewProjection = shader->GetUniformLocation("viewProjection");
        at.lightDirection = shader->GetUniformLocation("lightDirection");
        at.tint = shader->GetUniformLocation("tintColor");
        at.skinning = shader->GetUniformLocation("skinningMatrices");
        return shader;
    };
    m_staticShader = build(false, m_staticLocations);
    m_skinnedShader = build(true, m_skinnedLocations);
    // One failed variant keeps the whole renderer from drawing, although GetShader still hands out
    // the one that did build.
    m_ready = m_staticShader && m_skinnedShader;
    return m_ready;
}

void SceneRenderer::Release()
{
    m_prototypes.clear();
    m_unknownNames.clear();
    m_staticShader.reset();
    m_skinnedShader.reset();
    m_ready = false;
}

const GLSLShader* SceneRenderer::GetShader(bool skinned) const
{
    return skinned ? m_skinnedShader.get() : m_staticShader.get();
}

RenderPrototype* SceneRenderer::GetPrototype(const std::string& modelName)
{
    // The cast gives null both for a name without a resource and for a resource that is not
    // renderable, so the two cases are reported alike.
    auto* object = dynamic_cast<RenderableObject*>(ResourceManager::Get().GetResource(modelName));
    if (!object)
    {
        // insert tells whether the name is new, which limits the report to the first miss until
        // Release clears the set. The lookup above still runs each time, so a model registered
        // later is found.
        if (m_unknownNames.insert(modelName).second)
            Base::ReportProblem("Graphics: no model named \"" + modelName + "\"; what shows it is not drawn");
        return nullptr;
    }

    const GLSLShader* shader = GetShader(object->HasSkinnedLayout());
    // operator[] makes an empty slot for a new pair, filled just below. The prototype lives on the
    // heap, so the returned pointer survives later insertions and holds until Release. Before the
    // shaders are built the key has a null shader; a request after that gets a prototype of its
    // own.
    std::unique_ptr<RenderPrototype>& prototype = m_prototypes[{object, shader}];
    if (!prototype)
        prototype = std::make_unique<RenderPrototype>(object, shader);
    return prototype.get();
}

void SceneRenderer::BeginFrame(int width, int height)
{
    if (!IsGlReady())
        return;
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClearColor(kClearColor.r, kClearColor.g, kClearColor.b, kClearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The field of view is the vertical angle, so a wider window shows more at the sides. 1280 by
    // 720 gives an aspect of 1.78, where integer division would give 1; a height of 0 falls back
    // to 1 instead of dividing by zero.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    m_viewProjection = glm::perspective(glm::radians(kFieldOfViewDegrees), aspect, kNearPlane, kFarPlane) *
                       m_camera.GetViewMatrix();
}

void SceneRenderer::Draw(const RenderPrototype& prototype, const glm::mat4& world, const glm::vec3& tint,
                         const Uniform* skinning)
{
    const GLSLShader* shader = prototype.GetShader();
    RenderableObject* object = prototype.GetRenderableObject();
    // Only the scene program's variants know the uniforms set here.
    const bool skinned = shader && shader == m_skinnedShader.get();
    // m_ready also rules out a null shader, which would otherwise equal the static variant's
    // pointer while nothing is built.
    if (!m_ready || !object || !IsGlReady() || !(skinned || shader == m_staticShader.get()))
        return;
    const Locations& at = skinned ? m_skinnedLocations : m_staticLocations;

    // The glUniform calls below, and Uniform::Upload, write to the program in use, so this has to
    // come before them.
    glUseProgram(shader->GetProgram());
    // The inverse transpose keeps normals perpendicular under uneven scaling: a world scale of (2,
    // 1, 1) multiplies the normal's x by 0.5, not 2. The world matrix must be invertible, so no
    // axis may be scaled to 0.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(world));
    glUniformMatrix4fv(at.viewProjection, 1, GL_FALSE, glm::value_ptr(m_viewProjection));
    glUniformMatrix4fv(at.world, 1, GL_FALSE, glm::value_ptr(world));
    glUniformMatrix3fv(at.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform3fv(at.lightDirection, 1, glm::value_ptr(kLightDirection));
    glUniform3fv(at.tint, 1, glm::value_ptr(tint));
    if (skinned)
    {
        // A location is only meaningful in the program it came from, so a uniform made for another
        // shader is passed over. The bind pose is then sent explicitly, because a program keeps
        // its uniform values between draws and the model would otherwise take the pose of the one
        // drawn before it.
        if (skinning && skinning->GetShader() == shader)
            skinning->Upload();
        else
            glUniformMatrix4fv(at.skinning, kMaxSkinningMatrices, GL_FALSE, glm::value_ptr(BindPose()[0]));
    }
    object->Draw();
}

void SceneRenderer::DrawOverlay(int width, int height) const
{
    if (m_overlay && IsGlReady())
        m_overlay(width, height);
}
