// One broad-phase step (box refresh and pair list) for N boxes that drift and bounce inside a
// cube, in this library and in Bullet's btDbvtBroadphase, with the same boxes in the same places.
// Moving the boxes is not timed. Bullet's run also reports the ratio of the two thread times per
// step (FractylPhysics / Bullet).

#include "FractylPhysics/Collider.h"
#include "FractylPhysics/DynamicTreeBroadPhase.h"
#include "FractylPhysics/ShapeBox.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace Fractyl;

constexpr float kHalfSize = 0.5f;

/// The calling thread's processor time in microseconds.
double ThreadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec * 1e-3;
}

/// Thread microseconds per step of the latest run of this library's broad phase, by box count.
std::map<int, double> s_fractylMicroseconds;
constexpr float kStep = 1.0f / 120.0f;

/// The boxes' centres and velocities; the same seed gives both engines the same scene.
struct Scene
{
    explicit Scene(int count) : extent(std::cbrt(static_cast<float>(count)) * 1.5f)
    {
        std::mt19937 random(2024);
        std::uniform_real_distribution<float> place(-extent, extent), speed(-3.0f, 3.0f);
        for (int i = 0; i < count; ++i)
        {
            positions.emplace_back(place(random), place(random), place(random));
            velocities.emplace_back(speed(random), speed(random), speed(random));
        }
    }

    void Advance()
    {
        for (std::size_t i = 0; i < positions.size(); ++i)
            for (int axis = 0; axis < 3; ++axis)
            {
                positions[i][axis] += velocities[i][axis] * kStep;
                if (std::abs(positions[i][axis]) > extent)
                    velocities[i][axis] = -velocities[i][axis];
            }
    }

    float extent;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> velocities;
};

void FractylBroadPhase(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    ShapeBox box;
    DynamicTreeBroadPhase broadPhase;
    std::vector<std::unique_ptr<Collider>> colliders;
    for (const glm::vec3& position : scene.positions)
    {
        auto collider = std::make_unique<Collider>(false);
        collider->shape = &box;
        collider->SetScale(glm::vec3(kHalfSize));
        collider->SetPosition(position);
        collider->UpdateTransform(0.0f);
        broadPhase.AddCollider(collider.get());
        colliders.push_back(std::move(collider));
    }

    std::size_t pairs = 0;
    double timed = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Advance();
        for (std::size_t i = 0; i < colliders.size(); ++i)
        {
            colliders[i]->SetPosition(scene.positions[i]);
            colliders[i]->UpdateTransform(0.0f);
        }
        state.ResumeTiming();

        const double begin = ThreadMicroseconds();
        broadPhase.Update(kStep);
        pairs = broadPhase.ComputePairs().size();
        timed += ThreadMicroseconds() - begin;
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    s_fractylMicroseconds[static_cast<int>(state.range(0))] = timed / static_cast<double>(state.iterations());
}

void BulletBroadPhase(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadPhase;
    btBoxShape box(btVector3(kHalfSize, kHalfSize, kHalfSize));
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btBroadphaseProxy*> proxies;
    for (const glm::vec3& position : scene.positions)
    {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&box);
        object->getWorldTransform().setOrigin(btVector3(position.x, position.y, position.z));
        btVector3 min, max;
        box.getAabb(object->getWorldTransform(), min, max);
        proxies.push_back(
            broadPhase.createProxy(min, max, box.getShapeType(), object.get(), 1, -1, &dispatcher));
        objects.push_back(std::move(object));
    }

    int pairs = 0;
    double timed = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Advance();
        for (std::size_t i = 0; i < objects.size(); ++i)
        {
            const glm::vec3& p = scene.positions[i];
            objects[i]->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
        }
        state.ResumeTiming();

        const double begin = ThreadMicroseconds();
        for (std::size_t i = 0; i < objects.size(); ++i)
        {
            btVector3 min, max;
            box.getAabb(objects[i]->getWorldTransform(), min, max);
            broadPhase.setAabb(proxies[i], min, max, &dispatcher);
        }
        broadPhase.calculateOverlappingPairs(&dispatcher);
        pairs = broadPhase.getOverlappingPairCache()->getNumOverlappingPairs();
        timed += ThreadMicroseconds() - begin;
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = pairs;
    const int count = static_cast<int>(state.range(0));
    if (s_fractylMicroseconds.contains(count))
        state.counters["ratio"] =
            s_fractylMicroseconds[count] / (timed / static_cast<double>(state.iterations()));
    for (btBroadphaseProxy* proxy : proxies)
        broadPhase.destroyProxy(proxy, &dispatcher);
}
} // namespace

// Each size in both engines before the next, so the ratio compares runs made side by side.
BENCHMARK(FractylBroadPhase)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BulletBroadPhase)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FractylBroadPhase)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BulletBroadPhase)->Arg(10000)->Unit(benchmark::kMicrosecond);
