// What the game world's physics routine adds to a frame: 1,000 boxes resting on a floor, stepped
// by the routine (placing what does not move, the step, poses back to the Transforms, contacts to
// both colliders), against a bare IFtPhysics::Update of the same scene built through the exports.
// The scene settles for two seconds before the timing starts. The routine's own share is timed
// apart too, in frames of no time that run no step and hand out the last step's records again.

#include "Bench/Game/BenchSupport.h"
#include "Core/Components.h"
#include "Core/GameObj.h"
#include "Core/Routine.h"
#include "Core/RoutineManager.h"
#include "FractylPhysics/FractylPhysics.h"
#include "Physics/CollisionLayers.h"
#include "Physics/Physics.h"
#include "Physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kBoxes = 1000;
constexpr int kColumns = 32;
constexpr float kSpacing = 1.5f;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kSettleFrames = 120;

const char* const kDesign = R"([BOX]
type = Entity
Components = Transform,Body,Collider,FtEntity
[Transform_BOX]
type = Transform
rotation = 0,0,0,1
[Body_BOX]
type = Body
[Collider_BOX]
type = Collider
gameLayer = 3
scale = 0.5,0.5,0.5
physShape = 1
[FtEntity_BOX]
type = FtEntity
physMaterial = 3
[FLOOR]
type = Entity
Components = Transform,Body,Collider,FtEntity
[Transform_FLOOR]
type = Transform
pos = 0,0,-1
rotation = 0,0,0,1
[Body_FLOOR]
type = Body
isStatic = 1
[Collider_FLOOR]
type = Collider
gameLayer = 2
scale = 40,40,1
physShape = 1
[FtEntity_FLOOR]
type = FtEntity
physMaterial = 2
)";

glm::vec3 BoxPosition(int i)
{
    const float half = kColumns * kSpacing / 2.0f;
    return {static_cast<float>(i % kColumns) * kSpacing - half,
            static_cast<float>(i / kColumns) * kSpacing - half, 0.5f};
}

/// One physics entity made through the exports, as the routine makes it.
void MakeBox(unsigned* id, bool isStatic, const glm::vec3& scale, const glm::vec3& position,
             CollisionLayer layer, const char* material)
{
    const auto filter = *CollisionLayers::FilterOf(layer);
    IFtCollider* collider = CreateFractylCollider();
    collider->SetShape("box");
    collider->SetScale(scale);
    collider->SetCollisionLayer(filter.layer);
    collider->SetCollisionMask(filter.mask);
    collider->SetUserData(id);
    IFtEntity* entity = CreateFractylEntity();
    entity->SetMaterial(material);
    entity->SetBody(CreateFractylBody(isStatic));
    entity->SetCollider(collider);
    entity->SetPosition(position);
    entity->SetOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    entity->Finalize();
}

void BareUpdate(benchmark::State& state)
{
    Bench::Scratch scratch("");
    InitPhysics();
    IFtPhysics& world = *PhysicsWorld::Get();
    std::vector<unsigned> ids(kBoxes + 1);
    MakeBox(&ids[kBoxes], true, glm::vec3(40.0f, 40.0f, 1.0f), glm::vec3(0.0f, 0.0f, -1.0f), e_worldLayer,
            "stone");
    for (int i = 0; i < kBoxes; ++i)
        MakeBox(&ids[i], false, glm::vec3(0.5f), BoxPosition(i), e_enemyLayer, "steel");
    for (int frame = 0; frame < kSettleFrames; ++frame)
        world.Update(kDt);

    for (auto _ : state)
        world.Update(kDt);
    unsigned records = 0;
    GetFtCollisionRecords(records);
    state.counters["records"] = records;
    DestroyPhysics();
}

void RoutineUpdate(benchmark::State& state)
{
    Bench::Scratch scratch(kDesign);
    InitPhysics();
    Routine* routine = nullptr;
    for (Routine* candidate : RoutineManager::Get().GetRoutines())
        if (candidate->GetName() == "PhysicsRoutine")
            routine = candidate;
    routine->OnInitApp();

    Design& design = scratch.D();
    routine->OnEntityCreated(design.CloneEntity("FLOOR"));
    for (int i = 0; i < kBoxes; ++i)
    {
        Entity* box = design.CloneEntity("BOX");
        box->GetComponent<Transform>()->pos = BoxPosition(i);
        routine->OnEntityCreated(box);
    }
    for (int frame = 0; frame < kSettleFrames; ++frame)
        routine->Update(kDt);

    const float dt = state.range(0) ? kDt : 0.0f;
    for (auto _ : state)
        routine->Update(dt);
    unsigned records = 0;
    GetFtCollisionRecords(records);
    state.counters["records"] = records;

    while (!design.GetAllEntities().empty())
    {
        Entity* entity = design.GetAllEntities().begin()->second;
        routine->OnEntityDestroyed(entity);
        design.MarkEntityDestroy(entity);
    }
    ReleaseFlaggedGameObjs();
    routine->OnDestroyApp();
    DestroyPhysics();
}
} // namespace

BENCHMARK(BareUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoutineUpdate)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
