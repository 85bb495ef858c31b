#include "BehaviorTreeTestNodes.h"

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
struct LuaBlackboardTypes
{
    std::vector<std::unique_ptr<meta::Type>> owned;
    std::unique_ptr<meta::EnumType> status;
    std::unique_ptr<meta::StructType> luaBlackboard;
    std::unique_ptr<meta::StructType> blackboard;

    LuaBlackboardTypes()
    {
        const LuaTest::Types& basic = LuaTest::GetTypes();
        if (!meta::Instance::Get<BT::Status>())
        {
            status = std::make_unique<meta::EnumType>("Status", 4, Lua::ValuePushToLua<char>,
                                                      Lua::ValueSetFromLua<char>, nullptr, nullptr, nullptr,
                                                      nullptr, nullptr, nullptr);
            status->AddMember(new meta::MemberEnum("BH_INVALID", 0, status.get()));
            status->AddMember(new meta::MemberEnum("BH_SUCCESS", 1, status.get()));
            status->AddMember(new meta::MemberEnum("BH_FAILURE", 2, status.get()));
            status->AddMember(new meta::MemberEnum("BH_RUNNING", 3, status.get()));
            meta::Instance::Set<BT::Status>(status.get());
        }
        if (!meta::Instance::Get<Blackboard>())
        {
            blackboard = std::make_unique<meta::StructType>(
                "Blackboard", sizeof(Blackboard), Lua::StructLuaGetter<Blackboard>,
                Lua::StructLuaSetter<Blackboard>, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr);
            meta::Instance::Set<Blackboard>(blackboard.get());
            Pointer<Blackboard>("Blackboard *");
        }
        if (!meta::Instance::Get<LuaBlackboard>())
        {
            luaBlackboard = std::make_unique<meta::StructType>(
                "LuaBlackboard", sizeof(LuaBlackboard), Lua::StructLuaGetter<LuaBlackboard>,
                Lua::StructLuaSetter<LuaBlackboard>, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr);
            meta::StructType* type = luaBlackboard.get();
            type->AddMember(new meta::Member("blackboard", offsetof(LuaBlackboard, blackboard), type,
                                             meta::Instance::Get<Blackboard*>(), false));
            type->AddMember(new meta::Member("deltaTime", offsetof(LuaBlackboard, deltaTime), type,
                                             basic.floatType, false));
            type->AddMember(new meta::Member("status", offsetof(LuaBlackboard, status), type,
                                             meta::Instance::Get<BT::Status>(), false));
            meta::Instance::Set<LuaBlackboard>(type);
            Pointer<LuaBlackboard>("LuaBlackboard *");
        }
    }

    template <class T> void Pointer(const char* name)
    {
        owned.emplace_back(new meta::Type(name, sizeof(T*), Lua::PointerPushToLua<T>,
                                          Lua::PointerSetFromLua<T>, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr));
        meta::Instance::Set<T*>(owned.back().get());
    }
};
} // namespace

void EnsureLuaBlackboardTypes()
{
    static LuaBlackboardTypes types;
}
} // namespace BTTest
