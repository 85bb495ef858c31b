#include "BehaviorTreeTestNodes.h"

#include "Components.h"
#include "LuaBinding.h"
#include "LuaTestTypes.h"
#include "MetaManager.h"

#include <memory>

namespace BTTest
{
std::string& Events()
{
    static std::string events;
    return events;
}

char StatusLetter(BT::Status status)
{
    switch (status)
    {
    case BT::BH_SUCCESS:
        return 'S';
    case BT::BH_FAILURE:
        return 'F';
    case BT::BH_RUNNING:
        return 'R';
    default:
        return 'I';
    }
}

std::string TakeEvents()
{
    std::string events = std::move(Events());
    Events().clear();
    if (!events.empty() && events.back() == ' ')
        events.pop_back();
    return events;
}

namespace
{
void Note(const std::string& event)
{
    Events() += event + " ";
}

BT::Status FromLetter(char letter)
{
    switch (letter)
    {
    case 'S':
        return BT::BH_SUCCESS;
    case 'F':
        return BT::BH_FAILURE;
    case 'R':
        return BT::BH_RUNNING;
    default:
        return BT::BH_INVALID;
    }
}
} // namespace

BT::Task* ScriptedNode::Create(Blackboard* blackboard)
{
    return new ScriptedTask(this, blackboard);
}

BT::Status ScriptedNode::Next()
{
    if (m_script.empty())
        return BT::BH_INVALID;
    const size_t at = m_calls < m_script.size() ? m_calls : m_script.size() - 1;
    ++m_calls;
    return FromLetter(m_script[at]);
}

ScriptedTask::~ScriptedTask()
{
    Note("~" + Name());
}

BT::Status ScriptedTask::Update(float /*dt*/)
{
    const BT::Status status = static_cast<ScriptedNode*>(m_node)->Next();
    Note(Name() + "=" + StatusLetter(status));
    return status;
}

void ScriptedTask::OnInitialize()
{
    Note("+" + Name());
}

void ScriptedTask::OnTerminate(BT::Status /*status*/)
{
    Note("-" + Name());
}

namespace
{
// Registered under its name as the library's registration would, unless that already happened.
template <class T> meta::StructType* EnsureStruct(const char* name)
{
    // Only searches: a look-up by name would leave an entry that registering then reports
    if (meta::IsRegsiteredStruct(name))
    {
        meta::Instance::Set<T>(meta::GetStruct(name));
        return nullptr;
    }
    auto* type = new meta::StructType(name, sizeof(T), Lua::StructLuaGetter<T>, Lua::StructLuaSetter<T>,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    meta::Register(type);
    meta::RegisterStruct(type);
    meta::Instance::Set<T>(type);
    return type;
}

template <class T> void EnsurePointer(const char* name)
{
    if (meta::Instance::Get<T*>())
        return;
    auto* type = new meta::Type(name, sizeof(T*), Lua::PointerPushToLua<T>, Lua::PointerSetFromLua<T>,
                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    meta::Register(type);
    meta::Instance::Set<T*>(type);
}

template <class E> meta::EnumType* EnsureEnum(const char* name, unsigned size)
{
    if (meta::IsRegisteredEnum(name))
    {
        meta::Instance::Set<E>(meta::GetEnum(name));
        return nullptr;
    }
    auto* type = new meta::EnumType(name, size, Lua::ValuePushToLua<char>, Lua::ValueSetFromLua<char>,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    meta::Register(type);
    meta::RegisterEnum(type);
    meta::Instance::Set<E>(type);
    return type;
}

template <class T> void EnsureComponent(const char* name, const char* pointerName)
{
    EnsurePointer<T>(pointerName);
    EnsureStruct<T>(name);
}

void Add(meta::StructType* type, const char* name, unsigned offset, const meta::Type* memberType)
{
    type->AddMember(new meta::Member(name, offset, type, memberType, false));
}

struct ScriptTypes
{
    ScriptTypes()
    {
        const LuaTest::Types& basic = LuaTest::GetTypes();
        if (meta::EnumType* status = EnsureEnum<BT::Status>("Status", 4))
        {
            status->AddMember(new meta::MemberEnum("BH_INVALID", 0, status));
            status->AddMember(new meta::MemberEnum("BH_SUCCESS", 1, status));
            status->AddMember(new meta::MemberEnum("BH_FAILURE", 2, status));
            status->AddMember(new meta::MemberEnum("BH_RUNNING", 3, status));
        }
        if (meta::EnumType* sfx = EnsureEnum<SFX_Event>("SFX_Event", 1))
        {
            sfx->AddMember(new meta::MemberEnum("PLAY_NOTHING", 0, sfx));
            sfx->AddMember(new meta::MemberEnum("PLAY_BOSS_DUCK_ATTACK", 29, sfx));
        }
        EnsurePointer<Blackboard>("Blackboard *");
        if (meta::StructType* type = EnsureStruct<Blackboard>("Blackboard"))
            Add(type, "owner", offsetof(Blackboard, owner), meta::Instance::Get<Entity*>());
        EnsurePointer<LuaBlackboard>("LuaBlackboard *");
        if (meta::StructType* type = EnsureStruct<LuaBlackboard>("LuaBlackboard"))
        {
            Add(type, "blackboard", offsetof(LuaBlackboard, blackboard), meta::Instance::Get<Blackboard*>());
            Add(type, "deltaTime", offsetof(LuaBlackboard, deltaTime), basic.floatType);
            Add(type, "status", offsetof(LuaBlackboard, status), meta::Instance::Get<BT::Status>());
        }
#define PT_TEST_COMPONENT(C) EnsureComponent<C>(#C, #C " *");
        PT_TEST_COMPONENT(CharacterController)
        PT_TEST_COMPONENT(PlayerController)
        PT_TEST_COMPONENT(Weapon)
        PT_TEST_COMPONENT(ResourceStore)
        PT_TEST_COMPONENT(Inventory)
        PT_TEST_COMPONENT(Explode)
        PT_TEST_COMPONENT(Projectile)
        PT_TEST_COMPONENT(Attachable)
        PT_TEST_COMPONENT(AIComponent)
        PT_TEST_COMPONENT(AILink)
        PT_TEST_COMPONENT(Transform)
        PT_TEST_COMPONENT(Body)
        PT_TEST_COMPONENT(Collider)
#undef PT_TEST_COMPONENT
    }
};
} // namespace

void EnsureLuaBlackboardTypes()
{
    static ScriptTypes types;
}
} // namespace BTTest
