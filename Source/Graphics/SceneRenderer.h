#pragma once

#include "Graphics/FreeCamera.h"
#include "Graphics/GraphicsAPI.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

class GLSLShader;
class RenderPrototype;
class RenderableObject;
class Uniform;

/// The skinning matrices the skinned shader holds; a joint beyond them is drawn with the last.
constexpr unsigned kMaxSkinningMatrices = 96;

// What the present routine draws with: the scene program in a static and a skinned variant, the
// game's one camera, and one render prototype per model and shader. Owned by Graphics from start
// to stop. Main thread only.
class GRAPHICS_API SceneRenderer
{
public:
    static SceneRenderer& Get();

    /// Builds both variants of the scene program; needs a ready context. False when one does not
    /// build; GL's log is then in "Log_Graphics.txt" and nothing is drawn.
    bool BuildShaders();
    /// Deletes the shaders and the prototypes, while the context still exists.
    void Release();
    bool IsReady() const { return m_ready; }
    /// The variant for a vertex layout; null before the shaders are built.
    const GLSLShader* GetShader(bool skinned) const;

    /// The camera the scene is seen from, steered by the gameplay camera routines.
    FreeCamera& GetCamera() { return m_camera; }

    /// The prototype of the registered renderable object of that name, with the variant its
    /// vertex layout needs; made at the first request. Null, reported once per name in
    /// "Log_Graphics.txt", when no renderable object is registered under the name.
    RenderPrototype* GetPrototype(const std::string& modelName);

    /// Clears a frame of that size and sets up the camera's perspective view of it.
    void BeginFrame(int width, int height);
    /// Projection times view of the frame begun last.
    const glm::mat4& GetViewProjection() const { return m_viewProjection; }
    /// Draws the prototype's object at the world matrix with its tint added to the colour, posed
    /// by the skinning uniform (or in its bind pose without one).
    void Draw(const RenderPrototype& prototype, const glm::mat4& world, const glm::vec3& tint,
              const Uniform* skinning);

    /// What is drawn over a finished scene before the window shows it, given the frame's size in
    /// pixels: the user interface's texts and bars.
    using Overlay = std::function<void(int width, int height)>;
    /// The one overlay; an empty function removes it.
    void SetOverlay(Overlay overlay) { m_overlay = std::move(overlay); }
    /// Draws the overlay over the frame begun last; nothing without one.
    void DrawOverlay(int width, int height) const;

    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

private:
    SceneRenderer();
    ~SceneRenderer();

    /// The uniform locations of one variant, looked up once after linking.
    struct Locations
    {
        int world = -1;
        int normalMatrix = -1;
        int viewProjection = -1;
        int lightDirection = -1;
        int tint = -1;
        int skinning = -1;
    };

    std::unique_ptr<GLSLShader> m_staticShader;
    std::unique_ptr<GLSLShader> m_skinnedShader;
    Locations m_staticLocations;
    Locations m_skinnedLocations;
    bool m_ready = false;
    FreeCamera m_camera;
    std::map<std::pair<const RenderableObject*, const GLSLShader*>, std::unique_ptr<RenderPrototype>>
        m_prototypes;
    /// Names reported as unknown, so each is named once.
    std::unordered_set<std::string> m_unknownNames;
    glm::mat4 m_viewProjection{1.0f};
    Overlay m_overlay;
};
