// One frame of the gameplay routines that move characters, ground them and apply their buffs,
// for N characters on fake bodies, against a plain loop doing the same work on a vector of the
// same components. Each character walks, stands on one floor contact and carries one repeating
// damage buff; the routines without entities of their kind run too, doing nothing.

#include "Bench/Game/BenchSupport.h"
#include "Core/Components.h"
#include "Core/GameObj.h"
#include "Core/Routine.h"
#include "Core/RoutineManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

namespace
{
// Characters fetches Body, Collider, ResourceStore, CharacterController and AnimationController
// from every CHARACTER clone and dereferences them unchecked, so the component list has to keep
// all five. FLOOR needs only a Collider, whose entityID the contacts point to.
const char* const kDesign = R"([CHARACTER]
type = Entity
Components = Transform,CharacterController,Body,Collider,ResourceStore,AnimationController
[Transform_CHARACTER]
type = Transform
[CharacterController_CHARACTER]
type = CharacterController
speed = 5
[Body_CHARACTER]
type = Body
[Collider_CHARACTER]
type = Collider
[ResourceStore_CHARACTER]
type = ResourceStore
resources = {1000000,0,0,1},{0,0,0,0}
[AnimationController_CHARACTER]
type = AnimationController
[FLOOR]
type = Entity
Components = Transform,Collider
[Transform_FLOOR]
type = Transform
[Collider_FLOOR]
type = Collider
)";

// The routines of players, characters, grounding, resources, explosions, deaths, scans,
// inventories and player spawning, in their load order.
const char* const kRoutines[] = {"CharacterControllerRoutine",
                                 "CreatePlayerRoutine",
                                 "DeathRoutine",
                                 "ExplodeManager",
                                 "GroundingRoutine",
                                 "InventoryManager",
                                 "PlayerControllerRoutine",
                                 "ResourceManager",
                                 "ScanRoutine"};
// The routines and Buffs both step by this, so a buff interval of 0.5 s comes round about every 30
// frames in either run.
constexpr float kDt = 1.0f / 60.0f;

// The buff takes 1 every half second and outlasts the run: 1e9 s is 6e10 frames of 1/60 s, so each
// character's list keeps its single buff and the work per frame stays constant.
ResourceBuff RepeatingDamage()
{
    ResourceBuff buff;
    buff.amount = -1;
    buff.interval = 0.5f;
    buff.expireTime = 1e9f;
    return buff;
}

// Both benchmarks share this body so that their characters, contacts and buffs are set up
// identically; the flag only picks what runs as the frame.
void Characters(benchmark::State& state, bool routines);

void GameRoutines(benchmark::State& state)
{
    Characters(state, true);
}

void PlainLoop(benchmark::State& state)
{
    Characters(state, false);
}

/// The same components as one character's, side by side.
struct PlainCharacter
{
    // Same value as the entity's id, which Ground compares with the ids in the contacts to tell
    // the character from what it touches.
    unsigned id;
    CharacterController controller;
    Bench::VelocityBody body;
    Collider collider;
    ResourceStore store;
    AnimationController animation;
};

// Turns the move input into a velocity of length speed and writes it to the body. It runs before
// Ground, so grounded and the collision flags it reads are those of the previous frame.
void Walk(PlainCharacter& p)
{
    CharacterController& c = p.controller;
    glm::vec2 v = c.forward * c.moveForward + c.right * c.moveRight;
    const AnimationType clip = p.animation.currAnim.requestedAnim;
    if (v != glm::vec2(0.0f))
    {
        // The test for zero input guards this division, which would give NaN. Without input,
        // direction keeps the last heading.
        c.direction = v / glm::length(v);
        v = c.direction * c.speed;
        // The scene starts every character on e_walk, so no request is pushed; nothing in this
        // loop empties the list, and it would otherwise grow each frame.
        if (clip == e_idle || (clip == e_jumpAnim && c.grounded))
            p.animation.requests.push_back(AnimationRequest{e_walk, -1.0f, false, true, 0.0f});
    }
    // Only the blocked axis is cleared, so motion along the other one continues.
    if ((v.x > 0.0f && c.xCollisionFlag == e_posCFlag) || (v.x < 0.0f && c.xCollisionFlag == e_negCFlag))
        v.x = 0.0f;
    if ((v.y < 0.0f && c.yCollisionFlag == e_posCFlag) || (v.y > 0.0f && c.yCollisionFlag == e_negCFlag))
        v.y = 0.0f;
    IFtBody& body = p.body;
    // velocityMod is added after the blocking tests, so the flags don't stop it, and it is cleared
    // below so that it acts for one frame. Writing x and y apart leaves the z velocity to the next
    // test.
    body.SetLinearVelocityX(c.velocityMod.x + v.x);
    body.SetLinearVelocityY(c.velocityMod.y + v.y);
    if (!c.jumping && c.grounded)
        body.SetLinearVelocityZ(0.0f);
    c.jump = false;
    body.SetAngularVelocity(glm::vec3(0.0f));
    body.LockRotation();
    c.velocityMod = glm::vec3(0.0f);
}

// Rebuilds grounded from this frame's contacts alone: with no contacts the character counts as in
// the air.
void Ground(PlainCharacter& p, const Design& design)
{
    CharacterController& c = p.controller;
    c.grounded = false;
    c.xCollisionFlag = c.yCollisionFlag = e_neutralCFlag;
    const float rise = static_cast<IFtBody&>(p.body).GetLinearVelocity()->z;
    for (const FtCollisionRecord& contact : p.collider.contacts)
    {
        const unsigned first = *static_cast<const unsigned*>(contact.userDataA);
        // A contact may name the character on either side, so the id that isn't its own is taken.
        // In this scene A is the character and B the floor, so the floor's id results.
        const unsigned other = first != p.id ? first : *static_cast<const unsigned*>(contact.userDataB);
        // The normal may point either way, hence fabs; for a unit normal, 0.6 admits slopes up to
        // about 53 degrees. A character rising at 5.5 or faster isn't grounded, so a jump isn't
        // cancelled while the floor contact is still listed.
        if (design.LookUpEntity(other) && std::fabs(contact.contactNormal.z) >= 0.6f && rise < 5.5f)
        {
            c.grounded = true;
            c.jumping = false;
        }
    }
}

// Ticks each buff and drops the expired ones in place: kept never passes i, so a write only lands
// on a slot already read, and the order survives.
void Buffs(PlainCharacter& p)
{
    std::vector<ResourceBuff>& buffs = p.store.resourceBuffs;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < buffs.size(); ++i)
    {
        ResourceBuff& buff = buffs[i];
        buff.intervalLeft -= kDt;
        if (buff.intervalLeft <= 0.0f)
        {
            ResourceEntry& entry = p.store.resources[buff.type];
            entry.current = std::max(std::min(entry.current + buff.amount, entry.total), 0);
            // Adding the interval instead of setting it carries the overshoot on: 0.01 s left
            // becomes -0.0067 after a frame, then 0.4933. A buff applies at most once per frame,
            // even if its interval is shorter than the step.
            buff.intervalLeft += buff.interval;
        }
        buff.expireTime -= kDt;
        if (buff.expireTime > 0.0f)
            buffs[kept++] = buff;
    }
    buffs.resize(kept);
    for (const ResourceEntry& entry : p.store.resources)
        if (entry.destroyOnEmpty && entry.current <= 0)
            break;
}

void Characters(benchmark::State& state, bool routines)
{
    Bench::Scratch scratch(kDesign);
    Design& design = scratch.D();
    Entity* floor = design.CloneEntity("FLOOR");
    floor->GetComponent<Collider>()->entityID = floor->GetId();

    // A deque, because emplace_back leaves its existing elements where they are; the physicsBody
    // pointers would dangle if a vector grew.
    std::deque<Bench::VelocityBody> bodies;
    std::vector<Entity*> characters;
    for (int i = 0; i < state.range(0); ++i)
    {
        Entity* e = design.CloneEntity("CHARACTER");
        Collider& collider = *e->GetComponent<Collider>();
        collider.entityID = e->GetId();
        FtCollisionRecord contact;
        // The record holds the addresses of the entityID fields, not their values, so both
        // entities must live as long as the contact is read.
        contact.userDataA = &collider.entityID;
        contact.userDataB = &floor->GetComponent<Collider>()->entityID;
        contact.contactNormal = glm::vec3(0.0f, 0.0f, 1.0f);
        collider.contacts.push_back(contact);
        e->GetComponent<ResourceStore>()->resourceBuffs.push_back(RepeatingDamage());
        e->GetComponent<ResourceStore>()->resources[0].current = 1000000;
        CharacterController& c = *e->GetComponent<CharacterController>();
        c.moveForward = 1.0f;
        c.moveRight = 0.5f;
        e->GetComponent<AnimationController>()->currAnim.requestedAnim = e_walk;
        e->GetComponent<Body>()->physicsBody = &bodies.emplace_back();
        characters.push_back(e);
    }

    if (routines)
    {
        std::vector<Routine*> list;
        // The list follows the manager's order, not that of kRoutines, because the names are the
        // inner loop.
        for (Routine* routine : RoutineManager::Get().GetRoutines())
            for (const char* name : kRoutines)
                if (routine->GetName() == name)
                    list.push_back(routine);
        for (Routine* routine : list)
        {
            routine->OnSingletonEntityCreated(design.GetSingletonEntity());
            // A routine is told only of entities that have every component bit it requires; the
            // others still run their Update.
            for (Entity* e : characters)
                if ((e->m_componentMask & routine->GetRequiredMask()) == routine->GetRequiredMask())
                    routine->OnEntityCreated(e);
        }
        for (auto _ : state)
        {
            for (Routine* routine : list)
                routine->Update(kDt);
            benchmark::ClobberMemory();
        }
        // The routines belong to the manager and outlive this call, so they are told the game is
        // over before the characters and bodies go.
        for (Routine* routine : list)
            routine->OnDestroyGame();
    }
    else
    {
        // The copied contacts still point to the ids in the original colliders, so the entities
        // stay alive until the loop ends. Each copy gets its own new body.
        std::vector<PlainCharacter> plain;
        for (Entity* e : characters)
            plain.push_back(PlainCharacter{e->GetId(),
                                           *e->GetComponent<CharacterController>(),
                                           {},
                                           *e->GetComponent<Collider>(),
                                           *e->GetComponent<ResourceStore>(),
                                           *e->GetComponent<AnimationController>()});
        for (auto _ : state)
        {
            // One pass per kind of work, as routines run one after another, instead of all three
            // for one character at a time.
            for (PlainCharacter& p : plain)
                Walk(p);
            for (PlainCharacter& p : plain)
                Ground(p, design);
            for (PlainCharacter& p : plain)
                Buffs(p);
            benchmark::ClobberMemory();
        }
    }
    // Counts characters times frames, so the rates at 64 and 1,024 characters compare directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));

    // Takes the first entity anew each time, since marking one is expected to remove it from the
    // map, which would upset a running iterator.
    while (!design.GetAllEntities().empty())
        design.MarkEntityDestroy(design.GetAllEntities().begin()->second);
    ReleaseFlaggedGameObjs();
}
} // namespace

BENCHMARK(GameRoutines)->Arg(64)->Arg(1024);
BENCHMARK(PlainLoop)->Arg(64)->Arg(1024);
