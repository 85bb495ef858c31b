#pragma once
// The scaffold every routine of the gameplay library shares. A routine's declarations are one
// table, in declaration order, singletons first:
//
//     #define PT_DECLARATIONS_InventoryManager(S, C)              (rows continue with a backslash)
//         S(DestroyEntity, destroyEntity, e_caWrite | e_caOptional, 1)
//         C(Inventory, inventory, e_caWrite, 1)
//         C(Weapon, weapon, e_caWrite | e_caOptional, 1)
//     PT_ROUTINE_DECLARATIONS(InventoryManager)
//
//     class GAME_API InventoryManager : public GameRoutine<InventoryManagerDeclarations> ...
//
// A row is S or C(type, member, access flags, priority): S declares a singleton component, C a
// component of the processed entities. The type is declared by its text ("Collider const" for a
// read-only declaration) and the member is its pointer, const for a const type, in the
// routine's Singletons or in each entity's Record. A priority of -1 asks for the default.
//
// Declaration indices count down: the first declaration of a kind takes the last entry of its
// entry vector and the last one entry 0. Look-ups read the type back from the entry.

#include "Core/Entity.h"
#include "Core/Routine.h"
#include "Game/EntityRecords.h"

#include <string>

// Table expansion: each macro is handed a table's rows of one kind and ignores the other kind.
#define PT_ROUTINE_SKIP(Type, member, flags, priority)
#define PT_ROUTINE_POINTER(Type, member, flags, priority) Type* member = nullptr;
#define PT_ROUTINE_COUNT(Type, member, flags, priority) +1
#define PT_ROUTINE_ROW(Type, member, flags, priority) member,
#define PT_ROUTINE_DECLARE_SINGLETON(Type, member, flags, priority)                                          \
    routine.RegisterSingletonComponent(GetComponentType(#Type), --index, flags, priority);
#define PT_ROUTINE_DECLARE_COMPONENT(Type, member, flags, priority)                                          \
    routine.RegisterComponent(GetComponentType(#Type), --index, flags, priority);
#define PT_ROUTINE_FILL(Type, member, flags, priority)                                                       \
    target.member = static_cast<Type*>(entity->GetComponent(entries[--index].type));

/// Defines `Name`Declarations from the table PT_DECLARATIONS_`Name`: the routine's name, its
/// Singletons and Record structs, the counts, and the declaring and filling steps.
#define PT_ROUTINE_DECLARATIONS(Name)                                                                        \
    struct Name##Declarations                                                                                \
    {                                                                                                        \
        static constexpr const char* kName = #Name;                                                          \
        struct Singletons                                                                                    \
        {                                                                                                    \
            PT_DECLARATIONS_##Name(PT_ROUTINE_POINTER, PT_ROUTINE_SKIP)                                      \
        };                                                                                                   \
        struct Record                                                                                        \
        {                                                                                                    \
            PT_DECLARATIONS_##Name(PT_ROUTINE_SKIP, PT_ROUTINE_POINTER)                                      \
        };                                                                                                   \
        static constexpr int kSingletonCount = 0 PT_DECLARATIONS_##Name(PT_ROUTINE_COUNT, PT_ROUTINE_SKIP);  \
        static constexpr int kComponentCount = 0 PT_DECLARATIONS_##Name(PT_ROUTINE_SKIP, PT_ROUTINE_COUNT);  \
        /** The component declarations in table order; the entry index counts down. */                       \
        enum class ComponentRow                                                                              \
        {                                                                                                    \
            PT_DECLARATIONS_##Name(PT_ROUTINE_SKIP, PT_ROUTINE_ROW)                                          \
        };                                                                                                   \
        static constexpr int EntryIndex(ComponentRow row)                                                    \
        {                                                                                                    \
            return kComponentCount - 1 - static_cast<int>(row);                                              \
        }                                                                                                    \
        static void DeclareSingletons([[maybe_unused]] Routine& routine)                                     \
        {                                                                                                    \
            [[maybe_unused]] int index = kSingletonCount;                                                    \
            PT_DECLARATIONS_##Name(PT_ROUTINE_DECLARE_SINGLETON, PT_ROUTINE_SKIP)                            \
        }                                                                                                    \
        static void DeclareComponents([[maybe_unused]] Routine& routine)                                     \
        {                                                                                                    \
            [[maybe_unused]] int index = kComponentCount;                                                    \
            PT_DECLARATIONS_##Name(PT_ROUTINE_SKIP, PT_ROUTINE_DECLARE_COMPONENT)                            \
        }                                                                                                    \
        static void FillSingletons([[maybe_unused]] Singletons& target,                                      \
                                   [[maybe_unused]] const Entity* entity,                                    \
                                   [[maybe_unused]] const std::vector<CommponentEntry>& entries)             \
        {                                                                                                    \
            [[maybe_unused]] int index = kSingletonCount;                                                    \
            PT_DECLARATIONS_##Name(PT_ROUTINE_FILL, PT_ROUTINE_SKIP)                                         \
        }                                                                                                    \
        static void FillRecord([[maybe_unused]] Record& target, [[maybe_unused]] const Entity* entity,       \
                               [[maybe_unused]] const std::vector<CommponentEntry>& entries)                 \
        {                                                                                                    \
            [[maybe_unused]] int index = kComponentCount;                                                    \
            PT_DECLARATIONS_##Name(PT_ROUTINE_SKIP, PT_ROUTINE_FILL)                                         \
        }                                                                                                    \
    };

// The part of a gameplay routine that its declarations decide: the cached singletons, the
// per-entity records and the notifications that keep them, the name and the library "Game"
// (so it stands still while the game is paused). Notifications run on the main thread, Update on
// any thread; the scheduler never runs the two at once, so nothing here takes a lock.
template <class Declarations> class GameRoutine : public Routine
{
public:
    using Singletons = typename Declarations::Singletons;
    using Record = typename Declarations::Record;
    using Records = EntityRecords<Record>;
    using ComponentRow = typename Declarations::ComponentRow;

    std::string GetName() const override { return Declarations::kName; }
    const char* GetLibraryName() const override { return "Game"; }

    void OnSingletonEntityCreated(Entity* singleton) override
    {
        m_singletons = Singletons{};
        if (singleton)
            Declarations::FillSingletons(m_singletons, singleton, m_singletonEntries);
    }
    void OnEntityCreated(Entity* entity) override
    {
        Declarations::FillRecord(m_records.Insert(entity->GetId()), entity, m_componentEntries);
    }
    void OnEntityDestroyed(Entity* entity) override { m_records.Erase(entity->GetId()); }
    void OnDestroyGame() override
    {
        m_records.Clear();
        Routine::OnDestroyGame();
    }

    const Singletons& GetSingletons() const { return m_singletons; }
    const Records& GetRecords() const { return m_records; }

protected:
    /// The type of a component declaration, read back from its entry.
    ComponentType DeclaredType(ComponentRow row) const
    {
        return m_componentEntries[Declarations::EntryIndex(row)].type;
    }

    /// Not bound to the main thread; the manager numbers it.
    GameRoutine() : Routine(-1, false)
    {
        DeclareSingletons();
        DeclareComponents();
    }

    void RegisterComponents() override { DeclareComponents(); }
    void RegisterSingletons() override { DeclareSingletons(); }

    Singletons m_singletons;
    Records m_records;

private:
    void DeclareSingletons()
    {
        m_singletonEntries.assign(Declarations::kSingletonCount, CommponentEntry{});
        Declarations::DeclareSingletons(*this);
    }
    void DeclareComponents()
    {
        m_componentEntries.assign(Declarations::kComponentCount, CommponentEntry{});
        Declarations::DeclareComponents(*this);
    }
};
