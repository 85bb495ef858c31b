// The shipped data, read as the game reads it: the design file and every level through the
// Design without a report; the prototypes the game clones by name; what each prototype carries
// for its routines to take it up; the models every Render names, with their clips in the order of
// the animation types; the trees every agent names; and the script files every script names.

#include "AI/AIComponent.h"
#include "Core/BTManager.h"
#include "Core/Components.h"
#include "Core/Design.h"
#include "Core/GameObj.h"
#include "Core/LuaStateManager.h"
#include "Core/RoutineManager.h"
#include "Game/AnimationRequests.h"
#include "Graphics/ResourceManager.h"
#include "Meshvault/AnimationDataSet.h"
#include "Meshvault/Meshvault.h"
#include "Meshvault/Model.h"
#include "Tests/Support/CoreFixtures.h"

#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <map>
#include <set>
#include <sstream>

namespace
{
namespace fs = std::filesystem;

/// The names of the shipped levels, from their files.
std::vector<std::string> ShippedLevels()
{
    std::vector<std::string> levels;
    for (const fs::directory_entry& file : fs::directory_iterator(fs::path(PT_SHIPPED_DATA) / "Levels"))
        if (file.path().extension() == ".level")
            levels.push_back(file.path().stem().string());
    // Directory iteration has no set order, so the sort makes each run visit the levels in the
    // same sequence. The names are file stems, without folder or extension, which is the form
    // LoadLevel takes.
    std::sort(levels.begin(), levels.end());
    return levels;
}

/// What the function writes to standard output (Lua's errors) and standard error (reports).
template <class Function> std::string Output(Function&& function)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // GoogleTest allows one capture of each stream at a time, so the function passed in must not
    // itself call Output.
    function();
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Standard output comes first and standard error after it, whatever order they were written
    // in. The result is empty only when both streams stayed silent, which is what the tests
    // compare against.
    return out + ::testing::internal::GetCapturedStderr();
}

// A copy of the shipped data in a scratch folder with the design loaded, as the core starts.
class ShippedDataTest : public Testing::CheckedTest
{
protected:
    void SetUp() override
    {
        Testing::RegisterMissingComponentTypes();
        // The tests below open "Assets/" and "Scripts/" by relative path, so the copies keep the
        // shipped folder names.
        for (const char* folder : {"Levels", "Scripts", "Assets"})
            fs::copy(fs::path(PT_SHIPPED_DATA) / folder, m_dir.Path() / folder, fs::copy_options::recursive);
        m_log = std::make_unique<Testing::CoreLog>();
        // The data alone: no routine of the loaded libraries is told of the levels' entities.
        RoutineManager::Get();
        RoutineManager::Destroy();
        RoutineManager::Get();
        m_designOutput = Output(
            [&]
            {
                // The Design is built inside the captured call so that output from its constructor
                // counts too. Output and result are only stored here; the first test judges them,
                // and the other tests still run when they are bad.
                m_design = std::make_unique<Design>();
                m_loaded = m_design->LoadDesign();
            });
    }
    // The order matters: the live entities are cleared while the design still exists, then the
    // design goes before the routine manager, and the base class finishes last. The scratch folder
    // is a member, so it outlives all of this.
    void TearDown() override
    {
        ClearLevel();
        m_design.reset();
        RoutineManager::Destroy();
        m_log.reset();
        CheckedTest::TearDown();
    }

    void ClearLevel()
    {
        // GoogleTest calls TearDown even when SetUp failed, for example on a folder that could not
        // be copied, and then there is no design yet.
        if (m_design)
            Testing::DestroyLiveEntities(*m_design);
    }

    /// Every definition that holds a component of the class, by name.
    template <class C> std::map<std::string, C*> With()
    {
        // The map sorts by definition name, so failures come out in a steady order. The component
        // pointers are borrowed from the design's definitions and must not be used after m_design
        // is reset.
        std::map<std::string, C*> found;
        for (const auto& [name, definition] : m_design->GetAllEntityDefs())
            if (C* component = definition->template GetComponent<C>())
                found.emplace(name, component);
        return found;
    }

    Design& D() { return *m_design; }

    // Declared first and so destroyed last, after the log and the design.
    Testing::ScratchDir m_dir;
    std::unique_ptr<Testing::CoreLog> m_log;
    std::unique_ptr<Design> m_design;
    std::string m_designOutput;
    bool m_loaded = false;
};

TEST_F(ShippedDataTest, TheDesignAndEveryLevelLoadWithoutAReport)
{
    EXPECT_TRUE(m_loaded);
    EXPECT_EQ(m_designOutput, "");

    const std::vector<std::string> levels = ShippedLevels();
    // One level known by name proves that the folder was really read; with an empty list the loop
    // below would pass without loading anything.
    EXPECT_NE(std::find(levels.begin(), levels.end(), "LevelA"), levels.end());
    for (const std::string& level : levels)
    {
        bool loaded = false;
        // Output hands back only the text, so the load's own result leaves the lambda through the
        // captured flag.
        EXPECT_EQ(Output([&] { loaded = D().LoadLevel(level); }), "") << level;
        EXPECT_TRUE(loaded) << level;
        EXPECT_FALSE(D().GetAllEntities().empty()) << level;
        // Without this, entities left from one level could satisfy the next level's check that it
        // is not empty.
        ClearLevel();
    }
}

TEST_F(ShippedDataTest, EveryPrototypeTheGameClonesByNameHoldsWhatItsCloneIsGiven)
{
    // The components the code that clones each one writes to.
    const std::map<std::string, std::vector<const char*>> prototypes = {
        {"PLAYER_KNIGHT", {"PlayerController", "Transform", "Render"}},
        {"PLAYER_ARCHER", {"PlayerController", "Transform", "Render"}},
        {"PLAYER_NINJA", {"PlayerController", "Transform", "Render"}},
        {"STUN_PARTICLE_ATTACHMENT", {"Transform", "Attachable", "Explode"}},
        {"EMITTER_HEALTH_BURST", {"Transform"}},
        {"EMITTER_DUCK_SLAM_DUST", {"Transform"}},
        {"EMITTER_WATER_BURST_MEDIUM", {"Transform"}},
        {"EMITTER_WATER_BURST_LARGE", {"Transform"}},
        {"EMITTER_SLAM_DUST", {"Transform"}},
        {"DUCK_BOSS_STAGE2_SLAM_COLLIDER", {"Transform"}},
        {"FROG_BOSS_HAND_SLAM_COLLIDER", {"Transform"}},
        {"DUCK_BOSS_STAGE2_WAVE", {"Transform", "TranslatorComponent"}},
        {"DUCK_BOSS_STAGE3_WAVE", {"Transform", "TranslatorComponent"}},
        {"FROG_BOSS_WAVE", {"Transform", "TranslatorComponent"}},
    };
    for (const auto& [name, components] : prototypes)
    {
        // A missing prototype ends the test, as there is no definition to ask about components. A
        // missing component is only recorded, so one run lists all the gaps of the prototypes it
        // reaches.
        const EntityDef* definition = D().GetEntityDef(name);
        ASSERT_NE(definition, nullptr) << name;
        for (const char* component : components)
            EXPECT_TRUE(D().HasComponent(definition, component)) << name << " has no " << component;
    }
}

TEST_F(ShippedDataTest, EveryPrototypeCarriesWhatItsRoutinesTakeItUpBy)
{
    const std::vector<const char*> character = {
        "Transform",     "Render",     "Body",          "Collider", "FtEntity",      "CharacterController",
        "AnimationController", "AnimationComponent", "ResourceStore", "Inventory", "AudioComponent"};
    // One line of the table: a definition that holds the component `when` must also hold each one
    // in `needs`, and `what` is the reason shown on failure. Rules chain: PlayerController asks
    // only for CharacterController, whose own rule then asks for the whole character list.
    struct Rule
    {
        const char* what;
        const char* when;
        std::vector<const char*> needs;
    };
    const Rule rules[] = {
        {"the physics gives colliders a place", "Collider", {"Transform", "FtEntity"}},
        {"the translator drives waves through their bodies", "TranslatorComponent", {"Body"}},
        {"characters move, act, animate and take damage", "CharacterController", character},
        {"players are characters", "PlayerController", {"CharacterController"}},
        {"agents are characters", "AIComponent", {"CharacterController"}},
        {"animated models are drawn", "AnimationComponent", {"Render"}},
        {"what is drawn has a place", "Render", {"Transform"}},
        {"triggers start scripts", "PassiveTrigger", {"Collider", "ScriptComponent"}},
    };
    int checked = 0;
    for (const auto& [name, definition] : D().GetAllEntityDefs())
        for (const Rule& rule : rules)
        {
            if (!D().HasComponent(definition, rule.when))
                continue;
            // Counts matches of a rule and a definition, not definitions. A complete player
            // matches five rules: Collider, CharacterController, PlayerController,
            // AnimationComponent and Render.
            ++checked;
            for (const char* component : rule.needs)
                EXPECT_TRUE(D().HasComponent(definition, component))
                    << name << " has no " << component << ": " << rule.what;
        }
    // Keeps the test from passing when the design is empty or the rules match next to nothing.
    EXPECT_GT(checked, 50);
}

TEST_F(ShippedDataTest, EveryRenderNamesAListedModelAndAnimatedModelsHaveTheirClipsInOrder)
{
    ASSERT_EQ(Output(InitMeshvault), "");
    ResourceManager& resources = ResourceManager::Get();
    const std::vector<std::string>& listed = resources.GetListedResources();
    const std::set<std::string> listedNames(listed.begin(), listed.end());

    // The clips of an animated model are numbered by the animation types.
    const std::vector<std::string> types = {
#define PT_ANIMATION_TYPE_NAME(name, value) #name,
        PT_VALUES_AnimationType(PT_ANIMATION_TYPE_NAME)
#undef PT_ANIMATION_TYPE_NAME
    };
    std::vector<std::string> clipNames;
    // The labels are derived from the enumerator names by dropping their first two characters, so
    // renaming an animation type also changes the label expected in the config files. The invalid
    // type has no clip and is left out.
    for (const std::string& type : types)
        if (type != "e_animInvald")
            clipNames.push_back(type.substr(2));
    // The same eight is expected of each animated model below: its own clip plus seven config
    // lines. A new animation type therefore needs a new line in each config and a change to both
    // numbers.
    ASSERT_EQ(clipNames.size(), 8u);

    for (const auto& [name, render] : With<Render>())
    {
        const std::string& modelName = render->prototype.modelName;
        EXPECT_EQ(listedNames.count(modelName), 1u) << name << " draws \"" << modelName << "\", which the list lacks";
        // The cast gives null both for a name that is not registered and for a resource that is
        // not a Model.
        const auto* model = dynamic_cast<const Model*>(resources.GetResource(modelName));
        ASSERT_NE(model, nullptr) << name << " draws \"" << modelName << "\", which is not registered";

        const bool animated = D().HasComponent(D().GetEntityDef(name), "AnimationComponent");
        // This works both ways: a skinned model without an AnimationComponent fails just like an
        // animated prototype whose model has no skin.
        EXPECT_EQ(model->IsSkinned(), animated) << name << " draws " << modelName;
        if (!animated)
            continue;
        const AnimationDataSet* clips = model->GetAnimationDataSet();
        ASSERT_NE(clips, nullptr) << modelName;
        EXPECT_EQ(clips->TotalAnimations(), 8) << modelName;

        // The model's own clip is the first; each config line adds the next, labelled with its type.
        std::ifstream config("Assets/" + modelName + ".config");
        std::string keyword, label, file;
        // Starts at 1 because clip 0 is the model's own. A config that cannot be opened yields no
        // lines, leaves this at 1 and fails the count after the loop.
        std::size_t next = 1;
        for (std::string line; std::getline(config, line); ++next)
        {
            std::istringstream(line) >> keyword >> label >> file;
            // Guards the index in the next check: an eighth config line would arrive with next at
            // 8, past the last label.
            ASSERT_LT(next, clipNames.size()) << modelName << ": " << line;
            EXPECT_EQ(label, clipNames[next]) << modelName << ": " << line;
        }
        EXPECT_EQ(next, clipNames.size()) << modelName;
    }
    // The opposite direction: listed resources must be registered even if no prototype draws them.
    for (const std::string& name : listed)
        EXPECT_NE(resources.GetResource(name), nullptr) << name;
    resources.ReleaseAll();
}

TEST_F(ShippedDataTest, EveryAgentWeaponShotAndBossNamesATreeTheScriptsBuilt)
{
    std::map<std::string, std::string> trees;
    for (const auto& [name, agent] : With<AIComponent>())
        trees.emplace(name, agent->behaviorTreeName);
    for (const auto& [name, weapon] : With<Weapon>())
        trees.emplace(name, weapon->behaviorTreeName);
    // Agents, weapons and shots are entered even with an empty tree name, so a forgotten one is
    // looked up and reported; only bosses may go without.
    for (const auto& [name, shot] : With<Projectile>())
        trees.emplace(name, shot->behaviorTreeName);
    // A boss without a tree is a part that only counts towards the boss's health.
    for (const auto& [name, boss] : With<BossComponent>())
        if (!boss->behaviorTreeName.empty())
            trees.emplace(name, boss->behaviorTreeName);
    // Ensures that the lookups below have something to check, since an empty map would pass.
    EXPECT_GT(trees.size(), 15u);
    for (const auto& [name, tree] : trees)
        EXPECT_NE(BTManager::Get().GetBTNode(tree), nullptr) << name << " names the tree \"" << tree << "\"";
}

TEST_F(ShippedDataTest, EveryScriptNameNamesAFileThatRunsAndDefinesItsThreeFunctions)
{
    // Named by prototypes and by the levels' own entities
    std::set<std::string> scripts;
    // A prototype may leave its script name empty for the level to fill in. The entities of a
    // loaded level get no such allowance: an empty name goes into the set and fails the check
    // after the loop.
    for (const auto& [name, script] : With<ScriptComponent>())
        if (!script->scriptName.empty())
            scripts.insert(script->scriptName);
    for (const std::string& level : ShippedLevels())
    {
        ASSERT_TRUE(D().LoadLevel(level));
        for (const auto& [id, entity] : D().GetAllEntities())
            if (const auto* script = entity->GetComponent<ScriptComponent>())
                scripts.insert(script->scriptName);
        // The set holds copies of the names, so the entities can go before the next level loads.
        ClearLevel();
    }
    EXPECT_EQ(scripts.count(""), 0u) << "a script component names no script";
    EXPECT_GE(scripts.size(), 3u);

    for (const std::string& script : scripts)
    {
        const std::string path = "Scripts/" + script + ".lua";
        ASSERT_TRUE(fs::exists(path)) << path;
        // Each script gets its own Lua state, so functions defined by one script cannot make
        // another look complete.
        Lua::LuaStateManager state;
        EXPECT_EQ(Output([&] { state.Run(path.c_str()); }), "") << path;
        lua_State* lua = state.GetLuaState();
        for (const char* entry : {"Initialize", "Update", "Destroy"})
        {
            // The script's name is the prefix of its functions, as in LevelFrogInitialize. An
            // undefined global is pushed as nil, which fails the check, and the pop keeps the
            // stack level either way.
            lua_getglobal(lua, (script + entry).c_str());
            EXPECT_TRUE(lua_isfunction(lua, -1)) << path << " defines no " << script << entry;
            lua_pop(lua, 1);
        }
    }
}
} // namespace
