#pragma once

#include "Audio/AudioComponent.h"
#include "Core/AnyType.h"
#include "Core/CreateEntity.h"
#include "Core/DestroyEntity.h"
#include "Core/GameSettings.h"
#include "Core/LuaStateManager.h"
#include "Core/Transform.h"
#include "Game/BossComponent.h"
#include "Game/CameraShakeComponent.h"
#include "Game/GameAPI.h"
#include "Game/GameRoutine.h"
#include "Game/Movement.h"
#include "Game/PlayerData.h"
#include "Game/Resources.h"
#include "Game/RotatorComponent.h"
#include "Game/Scripting.h"
#include "Graphics/CameraComponent.h"
#include "Graphics/Render.h"
#include "Graphics/ShadowBufferComponent.h"

#include <array>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#define PT_DECLARATIONS_ScriptRoutine(S, C)                                                                  \
    S(CameraComponent, camera, e_caWrite | e_caOptional, 4)                                                  \
    S(CreateEntity, createEntity, e_caWrite | e_caOptional, 2)                                               \
    S(DestroyEntity, destroyEntity, e_caWrite | e_caOptional, 3)                                             \
    S(TransitionSettings, transition, e_caWrite | e_caOptional, 4)                                           \
    S(PlayerDataComponent, playerData, e_caWrite | e_caOptional, 4)                                          \
    S(CameraShakeComponent, cameraShake, e_caWrite | e_caOptional, 0)                                        \
    S(GlobalAudio, globalAudio, e_caWrite | e_caOptional, 4)                                                 \
    S(BossUIComponent, bossUI, e_caWrite | e_caOptional, 0)                                                  \
    S(ShadowBufferComponent, shadowBuffer, e_caWrite | e_caOptional, 0)                                      \
    C(ScriptComponent, script, e_caWrite, 28)                                                                \
    C(Transform, transform, e_caWrite | e_caOptional, 8)                                                     \
    C(ResourceStore, resources, e_caWrite | e_caOptional, 1)                                                 \
    C(TranslatorComponent, translator, e_caWrite | e_caOptional, 1)                                          \
    C(RotatorComponent, rotator, e_caWrite | e_caOptional, 1)                                                \
    C(BossComponent, boss, e_caWrite | e_caOptional, 0)                                                      \
    C(Render, render, e_caWrite | e_caOptional, 4)                                                           \
    C(CharacterController, controller, e_caWrite | e_caOptional, 5)                                          \
    C(PassiveTrigger, trigger, e_caWrite | e_caOptional, -1)
PT_ROUTINE_DECLARATIONS(ScriptRoutine)

// Runs the Lua script that an entity's ScriptComponent names, in a Lua state of its own that holds
// the gameplay script functions: each script file once per game, the script's initialise function
// when its entity is announced, its update function every frame while it is active and not
// complete, its destroy function when the entity goes. The declarations stand for what the script
// functions touch. Update runs on any thread, the notifications on the main one; the scheduler
// never runs the two at once, which is all the Lua state needs.
class GAME_API ScriptRoutine : public GameRoutine<ScriptRoutineDeclarations>
{
public:
    enum class BindingKind
    {
        Class,
        Enum,
        Function,
    };
    struct Binding
    {
        BindingKind kind;
        const char* name;
    };
    /// What the scripts' Lua state is given before the start-up script runs, in this order.
    static const std::array<Binding, 57> kBindings;

    static constexpr const char* kStartScript = "Scripts\\LuaScriptRoutineInit.lua";

    /// A name that may name a script file: letters, digits and '_' only. A name from a level or a
    /// save that held anything else could reach any file by a relative path.
    static bool IsPlainName(const std::string& name);

    void Update(float dt) override;
    void OnEntityCreated(Entity* entity) override;
    void OnEntityDestroyed(Entity* entity) override;

    const Lua::LuaStateManager& GetScriptState() const { return m_scriptState; }
    /// The script names whose file ran since the last new game.
    const std::set<std::string>& GetLoadedScripts() const { return m_loadedScripts; }

protected:
    void OnInitAppPrivate() override;
    void OnNewGamePrivate() override;
    void OnDestroyGamePrivate() override;

private:
    /// Calls the script's function of that suffix with the pack; nothing for a name that is not
    /// plain.
    void CallScript(const ScriptComponent& script, const char* suffix, meta::Arguments& args);
    /// Keeps every target of the script alive as an object until its entity goes.
    void HoldTargets(unsigned id, const ScriptComponent& script);
    void ReleaseTargets(unsigned id);

    /// Built when the library loads and kept for the whole run.
    Lua::LuaStateManager m_scriptState;
    std::set<std::string> m_loadedScripts;
    /// Per script entity, its targets, each with one reference of this routine: a target
    /// destroyed since still answers IsDestroyed.
    std::unordered_map<unsigned, std::vector<Entity*>> m_heldTargets;
    /// Reused by every call, so that an update allocates no pack.
    meta::Arguments m_entityArgs{1};
    meta::Arguments m_updateArgs{2};
    std::string m_functionName;
};
