#pragma once

#include "Core/Routine.h"
#include "Graphics/GraphicsAPI.h"

#include <unordered_map>

class Render;
class Transform;

// Draws the scene and presents the window once a frame: every announced entity whose Render has
// a prototype, at its Transform, seen from the game's camera, then the renderer's overlay. It
// gives the Render of every entity definition its prototype when the application starts and puts
// the camera into the CameraComponent singleton. A main-thread routine, as the GL context belongs to the main thread;
// as a reader of Render, Transform, AnimationComponent and CameraComponent it runs after every
// writer of them.
class GRAPHICS_API PresentRoutine : public Routine
{
public:
    /// Entry indices of the declarations, counted down in declaration order.
    enum SingletonEntry : int
    {
        e_windowEventsEntry = 1,
        e_cameraEntry = 0,
        e_singletonEntryCount = 2,
    };
    enum ComponentEntry : int
    {
        e_renderEntry = 2,
        e_transformEntry = 1,
        e_animationEntry = 0,
        e_componentEntryCount = 3,
    };

    PresentRoutine();

    std::string GetName() const override { return "PresentRoutine"; }
    const char* GetLibraryName() const override { return "Graphics"; }
    void Update(float dt) override;

    void OnSingletonEntityCreated(Entity* singleton) override;
    void OnEntityCreated(Entity* entity) override;
    void OnEntityDestroyed(Entity* entity) override;
    void OnDestroyGame() override;

    /// Frames presented since start-up.
    unsigned GetPresentedFrames() const { return m_presentedFrames; }
    /// Entities announced and not destroyed since.
    std::size_t GetEntityCount() const { return m_records.size(); }
    /// Entities drawn in the last presented frame.
    unsigned GetDrawnEntities() const { return m_drawnEntities; }

protected:
    void OnInitAppPrivate() override;

private:
    /// What one announced entity is drawn from.
    struct Record
    {
        const Render* render = nullptr;
        const Transform* transform = nullptr;
    };

    void DrawEntities();
    /// Entity id to its record.
    std::unordered_map<unsigned, Record> m_records;
    unsigned m_presentedFrames = 0;
    unsigned m_drawnEntities = 0;
};
