// 1,000 knight weapons ticking the light attack's timing and animation leaves as the weapon
// routine ticks them (the attack held, so each run starts over at once), against a hand-written
// state machine with the same timing and the same animation requests; and the same tree with one
// Lua leaf at the head of each run, whose extra cost per call compares with a Lua leaf's figure.

#include "Bench/Core/TreeBenchScene.h"
#include "Core/BTManager.h"
#include "Core/Components.h"
#include "Core/TreeAgents.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kWeaponCount = 1000;
constexpr float kDt = 0.125f;
/// Ticks per run of the light attack at kDt: two of start-up, one to end it and start the
/// cooldown, two more of cooldown and one to end the run.
constexpr int kTicksPerRun = 6;

const char* const kDesign = "[SWORD]\ntype = Entity\nComponents = Weapon\n"
                            "[Weapon_SWORD]\ntype = Weapon\nrateOfFire = 0.5,0.25,0.375\n"
                            "[KNIGHT]\ntype = Entity\nComponents = AnimationController\n"
                            "[AnimationController_KNIGHT]\ntype = AnimationController\n";

const char* const kTrees =
    "function Ready(lb) lb:Set('status', Status.BH_SUCCESS) end\n"
    "local light = { 'SetRateOfFireStart', 'PerformAnimationAttack', 'WaitForCooldown',\n"
    "  'SetRateOfFireCooldown', 'WaitForCooldown', 'SetWeaponShootingDone' }\n"
    "local function Tree(name, lua)\n"
    "  BeginBT(name) AddCompositeNode('Sequence')\n"
    "  if lua then AddLuaNode('Ready') end\n"
    "  for _, leaf in ipairs(light) do AddLeafNode(leaf) end\n"
    "  EndNode() EndBT()\n"
    "end\n"
    "function Create() Tree('Light', false) Tree('LightWithLua', true) end\n";

// 1,000 knights with a sword each, in a scene whose stand-in declares what the light attack's
// leaves reach, as the weapon routine does.
class Armoury
{
public:
    Armoury()
        : m_scene(kDesign, kTrees,
                  {{e_ctWeapon, e_caWrite, 2}, {e_ctAnimationController, e_caWrite | e_caOptional, 1}},
                  "LightWithLua")
    {
        for (int i = 0; i < kWeaponCount; ++i)
        {
            Entity* knight = m_scene.D().CloneEntity("KNIGHT");
            Weapon* weapon = m_scene.D().CloneEntity("SWORD")->GetComponent<Weapon>();
            weapon->owner = knight;
            m_weapons.push_back({weapon, knight->GetComponent<AnimationController>()});
        }
    }
    Armoury(const Armoury&) = delete;
    Armoury& operator=(const Armoury&) = delete;

    struct Arm
    {
        Weapon* weapon;
        AnimationController* animation;
    };

    /// False, with the reason given to the benchmark, when the scene could not be built.
    bool Ready(benchmark::State& state) const
    {
        if (!m_scene.Ready(state))
            return false;
        if (m_weapons.empty() || !m_weapons[0].animation)
        {
            state.SkipWithError("the knights did not build");
            return false;
        }
        return true;
    }
    std::vector<Arm>& Weapons() { return m_weapons; }
    Routine& WeaponRoutine() { return m_scene.StandInRoutine(); }

    /// The animation routine takes the requests every frame; both benchmarks do it too.
    void TakeRequests()
    {
        for (Arm& arm : m_weapons)
            arm.animation->requests.clear();
    }

private:
    TreeBenchScene m_scene;
    std::vector<Arm> m_weapons;
};

// The light attack written out by hand: load the start-up and queue the swing, wait it out, load
// the cooldown, wait it out, end the shot. A wait counts from the tick after the one that loaded it.
class LightAttackMachine
{
public:
    void Tick(Weapon& weapon, AnimationController& animation, float dt)
    {
        switch (m_phase)
        {
        case Phase::e_begin:
            weapon.cooldownLeft = weapon.rateOfFire[e_wsStart];
            animation.requests.push_back({e_attackSwing,
                                          weapon.rateOfFire[e_wsCooldown] + weapon.rateOfFire[e_wsStart],
                                          false, false, 1.0f});
            Wait(weapon, Phase::e_startUp);
            return;
        case Phase::e_startUp:
            if (!CountDown(weapon, dt))
                return;
            weapon.cooldownLeft = weapon.rateOfFire[e_wsCooldown];
            Wait(weapon, Phase::e_cooldown);
            return;
        case Phase::e_cooldown:
            if (!CountDown(weapon, dt))
                return;
            weapon.shooting = false;
            m_phase = Phase::e_begin;
            return;
        }
    }

private:
    enum class Phase
    {
        e_begin,
        e_startUp,
        e_cooldown,
    };

    /// Starts a wait in the tick that loaded it; the count begins at the next tick.
    void Wait(const Weapon& weapon, Phase phase)
    {
        m_timeLeft = weapon.cooldownLeft;
        m_phase = phase;
    }
    /// True once the wait is over.
    bool CountDown(Weapon& weapon, float dt)
    {
        m_timeLeft -= dt;
        weapon.cooldownLeft = m_timeLeft;
        if (m_timeLeft > 0.0f)
            return false;
        weapon.cooldownLeft = 0.0f;
        return true;
    }

    Phase m_phase = Phase::e_begin;
    float m_timeLeft = 0.0f;
};

void TickTrees(benchmark::State& state, const char* tree)
{
    Armoury armoury;
    if (!armoury.Ready(state))
        return;
    BT::Node& root = *BTManager::Get().GetBTNode(tree);
    std::vector<std::unique_ptr<Blackboard>> blackboards;
    std::vector<std::unique_ptr<BT::Behavior>> behaviors;
    for (Armoury::Arm& arm : armoury.Weapons())
    {
        blackboards.push_back(std::make_unique<Blackboard>());
        blackboards.back()->routine = &armoury.WeaponRoutine();
        blackboards.back()->owner = arm.weapon->owner;
        blackboards.back()->weapon = arm.weapon;
        behaviors.push_back(std::make_unique<BT::Behavior>());
        TreeAgents::Start(*behaviors.back(), blackboards.back().get(), root);
    }

    // The attack is held: the inventory switches the weapon on again every frame
    std::vector<Armoury::Arm>& weapons = armoury.Weapons();
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < weapons.size(); ++i)
        {
            weapons[i].weapon->shooting = true;
            TreeAgents::Tick(*behaviors[i], root, kDt);
        }
        armoury.TakeRequests();
    }
    state.counters["weapons"] = kWeaponCount;
    state.counters["lua calls per tick"] = std::string(tree) == "LightWithLua" ? 1.0 / kTicksPerRun : 0.0;
    state.SetItemsProcessed(state.iterations() * kWeaponCount);
}

void BM_LightAttackTree(benchmark::State& state)
{
    TickTrees(state, "Light");
}
BENCHMARK(BM_LightAttackTree)->Unit(benchmark::kMicrosecond);

void BM_LightAttackTreeWithLuaLeaf(benchmark::State& state)
{
    TickTrees(state, "LightWithLua");
}
BENCHMARK(BM_LightAttackTreeWithLuaLeaf)->Unit(benchmark::kMicrosecond);

/// Whether the machine times the attack and queues its requests as the tree does, over two runs.
bool MachineMatchesTree(Armoury& armoury)
{
    Armoury::Arm tree = armoury.Weapons()[0];
    Armoury::Arm machine = armoury.Weapons()[1];
    Blackboard blackboard;
    blackboard.routine = &armoury.WeaponRoutine();
    blackboard.owner = tree.weapon->owner;
    blackboard.weapon = tree.weapon;
    BT::Behavior behavior;
    BT::Node& root = *BTManager::Get().GetBTNode("Light");
    TreeAgents::Start(behavior, &blackboard, root);
    LightAttackMachine written;
    bool same = true;
    for (int tick = 0; tick < 2 * kTicksPerRun; ++tick)
    {
        tree.weapon->shooting = machine.weapon->shooting = true;
        TreeAgents::Tick(behavior, root, kDt);
        written.Tick(*machine.weapon, *machine.animation, kDt);
        same = same && tree.weapon->cooldownLeft == machine.weapon->cooldownLeft &&
               tree.weapon->shooting == machine.weapon->shooting &&
               tree.animation->requests.size() == machine.animation->requests.size();
    }
    behavior.Terminate();
    armoury.TakeRequests();
    return same;
}

void BM_LightAttackStateMachine(benchmark::State& state)
{
    Armoury armoury;
    if (!armoury.Ready(state))
        return;
    if (!MachineMatchesTree(armoury))
    {
        state.SkipWithError("the state machine does not time the attack as the tree does");
        return;
    }
    std::vector<Armoury::Arm>& weapons = armoury.Weapons();
    std::vector<LightAttackMachine> machines(weapons.size());
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < weapons.size(); ++i)
        {
            weapons[i].weapon->shooting = true;
            machines[i].Tick(*weapons[i].weapon, *weapons[i].animation, kDt);
        }
        armoury.TakeRequests();
    }
    state.counters["weapons"] = kWeaponCount;
    state.SetItemsProcessed(state.iterations() * kWeaponCount);
}
BENCHMARK(BM_LightAttackStateMachine)->Unit(benchmark::kMicrosecond);
} // namespace
