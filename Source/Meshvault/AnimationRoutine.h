#pragma once

#include "Core/Routine.h"
#include "Meshvault/MeshvaultAPI.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

class AnimationComponent;
class Model;
class Render;
class Uniform;

// Plays skeletal animation for every entity with an AnimationComponent and a Render: it advances
// and cross-fades the clips and writes the entity's skinning matrices, which the renderer uploads
// through the "skinningMatrices" uniform it gives the entity's Render. Update runs on a worker;
// set-up and release run in the entity notifications on the main thread, never during Update.
class MESHVAULT_API AnimationRoutine : public Routine
{
public:
    /// Entry indices of the declarations, counted down in declaration order.
    enum Entry : int
    {
        e_animationEntry = 1,
        e_renderEntry = 0,
        e_entryCount = 2,
    };

    AnimationRoutine();
    ~AnimationRoutine() override;

    std::string GetName() const override { return "AnimationRoutine"; }
    const char* GetLibraryName() const override { return "Meshvault"; }
    void Update(float dt) override;

    void OnEntityCreated(Entity* entity) override;
    void OnEntityDestroyed(Entity* entity) override;
    void OnDestroyGame() override;

    /// Entities announced and not destroyed since.
    std::size_t GetEntityCount() const { return m_records.size(); }

protected:
    void RegisterComponents() override;

private:
    /// The component pointers of one entity, and the uniform this routine made for it.
    struct Record
    {
        AnimationComponent* animation = nullptr;
        Render* render = nullptr;
        /// Null until set-up succeeded; the entity is animated only with one.
        std::unique_ptr<Uniform> uniform;
    };

    /// Binds the entity to its model's clips and gives its Render a uniform over its own matrices.
    void SetUp(Record& record);
    /// One frame of one entity's playback; an entity whose clips cannot be played is left alone.
    void Animate(AnimationComponent& animation, float dt) const;
    /// Releases the uniform and, if the Render still holds it, clears the Render's pointer.
    static void ReleaseUniform(Record& record);
    void ReportModelWithoutClips(const Model* model, const std::string& name);

    /// Entity id to its record.
    std::unordered_map<unsigned, Record> m_records;
    /// Models without a skeleton that were reported already, so each is named once.
    std::unordered_set<const Model*> m_reportedModels;
};
