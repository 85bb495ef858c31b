#include "Graphics/PresentRoutine.h"

#include "Core/Design.h"
#include "Core/Transform.h"
#include "Graphics/CameraComponent.h"
#include "Graphics/Graphics.h"
#include "Graphics/Render.h"
#include "Graphics/SceneRenderer.h"
#include "Windows/WinSettings.h"

#include <GL/glew.h>
#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>

namespace
{
PresentRoutine s_presentRoutine;

glm::mat4 WorldMatrix(const Transform& transform)
{
    return glm::translate(glm::mat4(1.0f), transform.pos) * glm::mat4_cast(transform.rotation) *
           glm::scale(glm::mat4(1.0f), transform.scale);
}
} // namespace

PresentRoutine::PresentRoutine() : Routine(-1, true)
{
    // Singletons are declared optional: they take no part in the entity filter.
    m_singletonEntries.resize(e_singletonEntryCount);
    RegisterSingletonComponent(GetComponentType("WindowEventData const"), e_windowEventsEntry,
                               e_caRead | e_caOptional, -1);
    RegisterSingletonComponent(GetComponentType("CameraComponent const"), e_cameraEntry,
                               e_caRead | e_caOptional, -1);

    // The animation component is declared for the order only: the matrices its Render's uniform
    // points at are complete once every writer of it has run.
    m_componentEntries.resize(e_componentEntryCount);
    RegisterComponent(GetComponentType("Render const"), e_renderEntry, e_caRead, -1);
    RegisterComponent(GetComponentType("Transform const"), e_transformEntry, e_caRead, -1);
    RegisterComponent(GetComponentType("AnimationComponent const"), e_animationEntry, e_caRead | e_caOptional,
                      -1);
}

void PresentRoutine::OnSingletonEntityCreated(Entity* singleton)
{
    // Set once before any routine starts, so the camera routines find the camera from their
    // OnInitApp on; this is no write of the frame, which only reads the singleton.
    if (auto* camera = singleton ? singleton->GetComponent<CameraComponent>() : nullptr)
        camera->camera = &SceneRenderer::Get().GetCamera();
}

void PresentRoutine::OnInitAppPrivate()
{
    // Every clone and level entity copies its Render, prototype included, from its definition,
    // so each definition is given its prototype before any entity exists.
    Design* design = Design::GetInstance();
    if (!design)
        return;
    for (const auto& [name, definition] : design->GetAllEntityDefs())
    {
        auto* render = definition->GetComponent<Render>();
        if (!render || render->prototype.modelName.empty())
            continue;
        render->renderPrototype = SceneRenderer::Get().GetPrototype(render->prototype.modelName);
    }
}

void PresentRoutine::OnEntityCreated(Entity* entity)
{
    Record& record = m_records[entity->GetId()];
    record.render =
        static_cast<const Render*>(GetComponent(entity, m_componentEntries[e_renderEntry].type, true));
    record.transform =
        static_cast<const Transform*>(GetComponent(entity, m_componentEntries[e_transformEntry].type, true));
}

void PresentRoutine::OnEntityDestroyed(Entity* entity)
{
    m_records.erase(entity->GetId());
}

void PresentRoutine::OnDestroyGame()
{
    m_records.clear();
    Routine::OnDestroyGame();
}

void PresentRoutine::Update(float)
{
    const WinSettings* windows = WinSettings::Get();
    SDL_Window* window = windows ? windows->GetWindow() : nullptr;
    if (!window || !IsGlReady())
        return;

    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    SceneRenderer::Get().BeginFrame(width, height);
    DrawEntities();
    SceneRenderer::Get().DrawOverlay(width, height);
    SDL_GL_SwapWindow(window);
    ++m_presentedFrames;
}

void PresentRoutine::DrawEntities()
{
    SceneRenderer& renderer = SceneRenderer::Get();
    m_drawnEntities = 0;
    for (const auto& [id, record] : m_records)
    {
        if (!record.render || !record.transform || !record.render->renderPrototype)
            continue;
        renderer.Draw(*record.render->renderPrototype, WorldMatrix(*record.transform),
                      record.render->TintColor, record.render->skinningUniform);
        ++m_drawnEntities;
    }
    glUseProgram(0);
}
