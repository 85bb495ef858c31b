/*
 * Ties the life of each scripted entity to calls into one Lua state that all of them share. At
 * start-up the binding table is fed to the state and the start script runs. From then on an
 * entity's creation, each frame's update and its destruction all go through CallScript, which
 * builds a function name from the script's name and a suffix. References on the script's targets
 * are taken at creation and given back at destruction, or all together when the game is torn down.
 * The argument packs and the name buffer are members shared by the calls, so each caller fills its
 * pack just before calling.
 */
#include "Game/ScriptRoutine.h"

#include "Base/AssertHandler.h"
#include "Core/MetaManager.h"

#include <algorithm>
#include <cctype>

namespace
{
using Kind = ScriptRoutine::BindingKind;

// Joined around the script name to form the path: "door_1" becomes Scripts\door_1.lua.
constexpr const char* kScriptFolder = "Scripts\\";
constexpr const char* kScriptExtension = ".lua";
} // namespace

// Each group binds a class or enums, then the functions that hand them out.
const std::array<ScriptRoutine::Binding, 57> ScriptRoutine::kBindings = {{
    {Kind::Class, "ScriptComponent"},
    {Kind::Function, "GetScriptComponent"},
    {Kind::Class, "PassiveTrigger"},
    {Kind::Function, "GetPassiveTrigger"},
    {Kind::Function, "GetScriptEntityByIndex"},
    {Kind::Function, "GetScriptEntityCount"},
    {Kind::Class, "Transform"},
    {Kind::Function, "GetTransformComponent"},
    {Kind::Enum, "ResourceType"},
    {Kind::Class, "ResourceStore"},
    {Kind::Class, "ResourceEntry"},
    {Kind::Function, "GetResourceStoreComponent"},
    {Kind::Function, "GetResourceEntry"},
    {Kind::Enum, "TranslatorMode"},
    {Kind::Class, "TranslatorComponent"},
    {Kind::Function, "GetTranslatorComponent"},
    {Kind::Enum, "RotatorMode"},
    {Kind::Class, "RotatorComponent"},
    {Kind::Function, "GetRotatorComponent"},
    {Kind::Class, "BossComponent"},
    {Kind::Function, "GetBossComponent"},
    {Kind::Class, "Render"},
    {Kind::Function, "GetRenderComponent"},
    {Kind::Class, "CharacterController"},
    {Kind::Function, "GetCharacterControllerComponent"},
    {Kind::Enum, "CameraBehaviorType"},
    {Kind::Enum, "CameraTargetType"},
    {Kind::Class, "CameraBehavior"},
    {Kind::Function, "NewCameraBehavior"},
    {Kind::Function, "GetDefaultCameraBehavior"},
    {Kind::Function, "ResetCameraBehaviorToDefault"},
    {Kind::Function, "PopCameraBehavior"},
    {Kind::Enum, "SFX_Event"},
    {Kind::Enum, "BGM_Event"},
    {Kind::Function, "PostSFXEvent"},
    {Kind::Function, "PostBGMEvent"},
    {Kind::Class, "CameraShakeComponent"},
    {Kind::Function, "GetCameraShakeComponent"},
    {Kind::Class, "BossUIComponent"},
    {Kind::Function, "GetBossUIComponent"},
    {Kind::Function, "CreateEntityFromLua"},
    {Kind::Function, "CreateEntityFromLuaWithOrientationDeg"},
    {Kind::Function, "DestroyEntityFromLuaFromID"},
    {Kind::Function, "DestroyEntityFromLua"},
    {Kind::Function, "WinGameFromLua"},
    {Kind::Function, "GetEntityIDFromLua"},
    {Kind::Function, "SetAllPlayerInputActive"},
    {Kind::Function, "GetActivePlayer"},
    {Kind::Function, "SetTaggedEntityInGlobalBlackboard"},
    {Kind::Function, "SetTaggedValueInGlobalBlackboard"},
    {Kind::Function, "GetTaggedEntityInGlobalBlackboard"},
    {Kind::Function, "GetTaggedValueInGlobalBlackboard"},
    {Kind::Function, "GetNumActivePlayers"},
    {Kind::Function, "GetClosestPlayer"},
    {Kind::Function, "RespawnAllDeadPlayers"},
    {Kind::Function, "SetMaxPlayerDistance"},
    {Kind::Function, "SetShadowcasterPosition"},
}};

// Stops at the first character outside the set, so "doors/open" is refused at the slash and
// "../door" at its first dot.
bool ScriptRoutine::IsPlainName(const std::string& name)
{
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold for bytes above 127.
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The bindings go in before the start script runs, so that script's top-level code can already use
// them.
void ScriptRoutine::OnInitAppPrivate()
{
    // A type of another kind than the binding expects goes as null, which the state reports.
    for (const Binding& binding : kBindings)
    {
        switch (binding.kind)
        {
        case BindingKind::Class:
            m_scriptState.BindClass(meta::Cast<meta::StructType>(meta::GetName(binding.name)));
            break;
        case BindingKind::Enum:
            m_scriptState.BindEnum(meta::Cast<meta::EnumType>(meta::GetName(binding.name)));
            break;
        case BindingKind::Function:
            m_scriptState.BindFunction(meta::GetFunction(binding.name));
            break;
        }
    }
    m_scriptState.Run(kStartScript);
}

// Emptying the set lets the insert in OnEntityCreated succeed again, so the next entity naming a
// script reruns its file.
void ScriptRoutine::OnNewGamePrivate()
{
    // Globals that the scripts defined stay in the state; only their files run again.
    m_loadedScripts.clear();
}

void ScriptRoutine::OnDestroyGamePrivate()
{
    // ReleaseTargets erases the entry it is given, which would invalidate the iterator of a range
    // loop, so the first entry is fetched afresh until none is left.
    while (!m_heldTargets.empty())
        ReleaseTargets(m_heldTargets.begin()->first);
}

void ScriptRoutine::OnEntityCreated(Entity* entity)
{
    // The base class goes first because the record looked up next is dereferenced without a null
    // check.
    GameRoutine::OnEntityCreated(entity);
    const ScriptComponent& script = *m_records.Find(entity->GetId())->script;
    // Done before the name is checked, so an entity whose script is refused holds its targets too,
    // until it is destroyed.
    HoldTargets(entity->GetId(), script);

    // A name that is no plain name is turned away once, here, and never run.
    const std::string& name = script.scriptName;
    if (!IsPlainName(name))
    {
        Base::ReportProblem("Entity \"" + Base::ReportName(entity->m_name) + "\" (id " +
                            std::to_string(entity->GetId()) + ") names the script \"" +
                            Base::ReportName(name) +
                            "\", which is not a plain name of letters, digits and '_': it is not run");
        return;
    }

    // A file that fails to load or run keeps its name, so it is not tried again every clone.
    if (m_loadedScripts.insert(name).second)
        m_scriptState.Run((kScriptFolder + name + kScriptExtension).c_str());
    m_entityArgs[0] = meta::Any(entity);
    CallScript(script, "Initialize", m_entityArgs);
}

void ScriptRoutine::OnEntityDestroyed(Entity* entity)
{
    const unsigned id = entity->GetId();
    // Destroy is called whether or not the script is active or complete. The targets are released
    // only afterwards, so they still exist as objects while that function runs.
    if (const Record* record = m_records.Find(id))
    {
        m_entityArgs[0] = meta::Any(entity);
        CallScript(*record->script, "Destroy", m_entityArgs);
        ReleaseTargets(id);
    }
    GameRoutine::OnEntityDestroyed(entity);
}

void ScriptRoutine::Update(float dt)
{
    for (auto& [id, record] : m_records)
    {
        ScriptComponent& script = *record.script;
        // Both flags are read anew each frame, so a script that marks itself complete during its
        // update is skipped from the next frame on.
        if (!script.scriptActive || script.scriptComplete)
            continue;
        m_updateArgs[0] = meta::Any(script.GetParent());
        m_updateArgs[1] = meta::Any(dt);
        CallScript(script, "Update", m_updateArgs);
    }

    // Every pointer handed to a script was a new userdata; they go all at once, every frame.
    m_scriptState.RunLuaGarbageCollect();
}

void ScriptRoutine::CallScript(const ScriptComponent& script, const char* suffix, meta::Arguments& args)
{
    // Needed here as well as at creation: an entity with a refused name keeps its record, so
    // Update and OnEntityDestroyed still arrive with it.
    if (!IsPlainName(script.scriptName))
        return;
    // "Door" with the suffix "Update" gives "DoorUpdate". Assigning into the member lets its
    // storage be reused from call to call.
    m_functionName.assign(script.scriptName).append(suffix);
    m_scriptState.CallFunction(m_functionName.c_str(), args, false);
}

void ScriptRoutine::HoldTargets(unsigned id, const ScriptComponent& script)
{
    // Drops what an earlier call for the same id took, so holding twice doesn't leave references
    // that nobody gives back.
    ReleaseTargets(id);
    std::vector<Entity*>& held = m_heldTargets[id];
    for (Entity* target : script.scriptTargets)
        if (target)
        {
            target->AddRef();
            // A target listed twice is stored twice with two references, which keeps the releases
            // equal to the references taken.
            held.push_back(target);
        }
}

void ScriptRoutine::ReleaseTargets(unsigned id)
{
    const auto found = m_heldTargets.find(id);
    if (found == m_heldTargets.end())
        return;
    // The last reference of a target released at the end of its frame is this one.
    for (Entity* target : found->second)
        if (target->RemoveRef() <= 0)
            target->DeleteSelf();
    // Erased only after the loop, which walks the vector stored in this entry.
    m_heldTargets.erase(found);
}
