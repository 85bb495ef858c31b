// What routines see of entities: the checked component access, the entity notifications with
// their filter, the Singleton hand-over and the end-of-frame entity queues.

#include "Tests/Core/RoutineTestRoutine.h"

#include "Core/Components.h"
#include "Core/Design.h"
#include "Core/Entity.h"

#include <initializer_list>
#include <list>

using Testing::TestRoutine;

namespace
{
// The queues and the Design operations the scheduler reaches through its links.
std::list<unsigned> g_createIds;
std::list<unsigned> g_destroyIds;
Entity* g_singleton = nullptr;
// Ids in the order MarkEntityDestroy received them, so an entity marked twice would show up twice.
std::vector<unsigned> g_markedIds;
/// Ids that a destroy announcement queues again, once each (as a routine's handler might).
std::vector<unsigned> g_destroyAgain;

// Resolves an id to an entity that is still live. An id without an object, an object that is not
// an Entity and an entity already flagged for deletion all give null. The last case makes a
// repeated destroy request drop out, and also the creation of an entity that was destroyed just
// before.
Entity* LookUpLiveEntity(unsigned id)
{
    auto* entity = dynamic_cast<Entity*>(GameObj::LookUpGameObj(id));
    return entity && !entity->IsDestroyed() ? entity : nullptr;
}

void MarkEntityDestroy(Entity* entity)
{
    g_markedIds.push_back(entity->GetId());
    entity->FlagForDeletion();
    // Routines hear of a destruction drained from the queue through this call; without it their
    // destroyed lists would stay empty.
    RoutineManager::Get().OnEntityDestroyed(entity);
    if (!g_destroyAgain.empty())
    {
        // Takes one id per call and removes it, so the queue stops growing once g_destroyAgain is
        // empty. The append can happen while the manager is draining this same list, and std::list
        // keeps its iterators valid then.
        g_destroyIds.push_back(g_destroyAgain.back());
        g_destroyAgain.pop_back();
    }
}

// Picks the queue by the component's type name. Whatever is not a "CreateEntity" gets the destroy
// queue, so a third kind of queue would need its own branch.
std::list<unsigned>* EntityIds(Component* queue)
{
    if (queue->GetTypeName() == std::string("CreateEntity"))
        return &g_createIds;
    return &g_destroyIds;
}

// Adds real entities and the two id queues to the routine fixture. The singleton carries the
// CreateEntity and DestroyEntity components, and the links lead the manager from them to the
// file-level lists that the tests fill and inspect.
class RoutineEntities : public Testing::RoutineTest
{
protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        // The lists live at file level and outlast a test, so ids left by an earlier test would
        // otherwise be drained in this one.
        g_createIds.clear();
        g_destroyIds.clear();
        g_markedIds.clear();
        g_destroyAgain.clear();
        g_singleton = NewEntity({});
        Attach(g_singleton, CreateEntity::Create());
        Attach(g_singleton, DestroyEntity::Create());

        // Starts from the links that the base SetUp installed, so the paused flag keeps working; a
        // fresh links object would lose it.
        RoutineManagerLinks links = RoutineManager::GetLinks();
        links.singletonEntity = [] { return g_singleton; };
        links.lookUpEntity = &LookUpLiveEntity;
        links.markEntityDestroy = &MarkEntityDestroy;
        links.entityIds = &EntityIds;
        RoutineManager::SetLinks(links);
    }
    void TearDown() override
    {
        // NewEntity records the singleton too, so this loop covers it. Entities that a test
        // already destroyed are skipped and not flagged a second time. The release comes while
        // m_design, whose pool built them, still exists.
        for (Entity* entity : m_entities)
        {
            if (!entity->IsDestroyed())
                entity->FlagForDeletion();
        }
        ReleaseFlaggedGameObjs();
        g_singleton = nullptr;
        RoutineTest::TearDown();
    }

    // Sets the parent, the component entry and the mask bit together, because an entity whose mask
    // and components disagree would give the tests a false picture. The type comes from the
    // component's own type name.
    static void Attach(Entity* entity, Component* component)
    {
        const ComponentType type = GetComponentType(component->GetTypeName());
        component->m_parent = entity;
        entity->m_components[type] = component;
        entity->m_componentMask.set(type);
    }
    // Builds an entity and records it for TearDown, but does not announce it to the manager.
    // Transform, Move and Weapon are the types handled; another type needs a branch here, as it
    // would be left out silently.
    Entity* NewEntity(std::initializer_list<ComponentType> types)
    {
        Entity* entity = m_design.m_entityPool.Construct();
        m_entities.push_back(entity);
        for (ComponentType type : types)
        {
            if (type == e_ctTransform)
                Attach(entity, Transform::Create());
            else if (type == e_ctMove)
                Attach(entity, Move::Create());
            else if (type == e_ctWeapon)
                Attach(entity, Weapon::Create());
        }
        return entity;
    }

    Design m_design;
    std::vector<Entity*> m_entities;
};

TEST_F(RoutineEntities, ComponentAccessIsCheckedAgainstTheDeclarations)
{
    auto& routine =
        Add("Mover").Writes(e_ctMove, 1).Reads(e_ctTransform).Declare(e_ctWeapon, e_caRead | e_caOptional);
    ASSERT_TRUE(Manager().Initialize());
    Entity* entity = NewEntity({e_ctMove, e_ctTransform});
    const Entity* readOnly = entity;

    // Declared access: no report.
    EXPECT_EQ(routine.GetComponent(entity, e_ctMove, false), entity->m_components[e_ctMove]);
    EXPECT_EQ(routine.GetComponent(entity, e_ctTransform, true), entity->m_components[e_ctTransform]);
    // The const entity selects the read-only form. Move is declared for writing alone, so this
    // also shows that write access includes reading.
    EXPECT_EQ(routine.GetComponent(readOnly, e_ctMove), entity->m_components[e_ctMove]);
    // Declared but absent: null, and the map stays as it was.
    EXPECT_EQ(routine.GetComponent(entity, e_ctWeapon, true), nullptr);
    // A lookup that inserted a null entry for the absent Weapon would make this 3.
    EXPECT_EQ(entity->m_components.size(), 2u);
    EXPECT_TRUE(m_asserts.Reports().empty());

    // Writing a type that is only read: reported, and the access still happens.
    EXPECT_EQ(routine.GetComponent(entity, e_ctTransform, false), entity->m_components[e_ctTransform]);
    EXPECT_TRUE(Expect("RoutineManager::Get().CheckComponentRoutineRegistration(this, type, isConst)"));

    // An undeclared type through the read-only form.
    EXPECT_EQ(routine.GetComponent(readOnly, e_ctInventory), nullptr);
    // The Expect above has already taken the first report, so just the one from the Inventory
    // access is left.
    ASSERT_EQ(m_asserts.Reports().size(), 1u);
    // This is the source line of the check itself, so code that shifts the check has to update the
    // number here.
    EXPECT_EQ(m_asserts.Reports()[0].line, 94);
    EXPECT_TRUE(Expect("RoutineManager::Get().CheckComponentRoutineRegistration(this, type, true)"));
}

TEST_F(RoutineEntities, NotificationsReachRoutinesWhoseRequiredTypesTheEntityHolds)
{
    auto& transformReader = Add("TransformReader").Reads(e_ctTransform);
    auto& needsBoth = Add("NeedsBoth").Reads(e_ctTransform).Writes(e_ctMove, 2);
    // An optional type is not required, which leaves this routine without any required type. Even
    // the entity with no components passes its filter.
    auto& optionalOnly = Add("OptionalOnly").Declare(e_ctWeapon, e_caWrite | e_caOptional, 1);
    ASSERT_TRUE(Manager().Initialize());

    Entity* plain = NewEntity({});
    Entity* placed = NewEntity({e_ctTransform});
    Entity* moving = NewEntity({e_ctTransform, e_ctMove, e_ctWeapon});
    for (Entity* entity : {plain, placed, moving})
        Manager().OnEntityCreated(entity);
    Manager().OnEntityDestroyed(placed);

    EXPECT_EQ(transformReader.created, (std::vector<Entity*>{placed, moving}));
    EXPECT_EQ(needsBoth.created, (std::vector<Entity*>{moving}));
    EXPECT_EQ(optionalOnly.created, (std::vector<Entity*>{plain, placed, moving}));
    EXPECT_EQ(transformReader.destroyed, (std::vector<Entity*>{placed}));
    EXPECT_TRUE(needsBoth.destroyed.empty());
    EXPECT_EQ(optionalOnly.destroyed, (std::vector<Entity*>{placed}));
}

TEST_F(RoutineEntities, SingletonIsHandedToEveryRoutineBeforeItStarts)
{
    // Registered first but called second: neither routine depends on the other, and within a level
    // the worker routine comes before the main-thread one.
    auto& first = Add("First", true);
    auto& second = Add("Second");
    first.calls = second.calls = &m_calls;
    ASSERT_TRUE(Manager().Initialize());
    EXPECT_EQ(first.singletons, (std::vector<Entity*>{g_singleton}));
    EXPECT_EQ(second.singletons, (std::vector<Entity*>{g_singleton}));
    // In run order, and all before the first OnInitApp.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"Second:Singleton", "First:Singleton", "Second:InitApp",
                                                 "First:InitApp"}));
}

TEST_F(RoutineEntities, EndOfFrameDrainsDestroyRequestsThenCreations)
{
    auto& watcher = Add("Watcher").Reads(e_ctTransform);
    ASSERT_TRUE(Manager().Initialize());
    Entity* survivor = NewEntity({e_ctTransform});
    Entity* doomed = NewEntity({e_ctTransform});
    Entity* flash = NewEntity({e_ctTransform});
    const unsigned doomedId = doomed->GetId();

    // Requests made during the frame, by a routine.
    watcher.onUpdate = [&](TestRoutine&)
    {
        // Drained after the destroy requests. The survivor is announced, flash is already flagged
        // by then and resolves to null, and 999999 has no object.
        g_createIds = {survivor->GetId(), flash->GetId(), 999999u};
        // The first two ids are marked. The repeated doomedId finds an entity that is already
        // flagged, and 999998 finds nothing, so two marks come from four requests.
        g_destroyIds = {doomedId, flash->GetId(), doomedId, 999998u};
    };
    Manager().Update(0.01f);

    // Each live entity is destroyed once; the one created and destroyed in one frame is never
    // announced as created; ids without an entity are dropped.
    EXPECT_EQ(g_markedIds, (std::vector<unsigned>{doomedId, flash->GetId()}));
    EXPECT_EQ(watcher.destroyed, (std::vector<Entity*>{doomed, flash}));
    EXPECT_EQ(watcher.created, (std::vector<Entity*>{survivor}));
    EXPECT_TRUE(g_createIds.empty());
    EXPECT_TRUE(g_destroyIds.empty());
}

TEST_F(RoutineEntities, IdsQueuedWhileTheQueueDrainsAreDrainedTooAndNewGameDropsDestroys)
{
    Add("Watcher").Reads(e_ctTransform);
    ASSERT_TRUE(Manager().Initialize());
    Entity* first = NewEntity({e_ctTransform});
    Entity* second = NewEntity({e_ctTransform});

    g_destroyIds = {first->GetId()};
    // Marking the first entity moves this id into the queue being drained, so a single Update has
    // to mark both.
    g_destroyAgain = {second->GetId()};
    Manager().Update(0.01f);
    EXPECT_EQ(g_markedIds, (std::vector<unsigned>{first->GetId(), second->GetId()}));

    Entity* pending = NewEntity({e_ctTransform});
    g_destroyIds = {pending->GetId()};
    g_createIds = {pending->GetId()};
    Manager().OnNewGame();
    EXPECT_TRUE(g_destroyIds.empty());
    // A new game empties the destroy queue but leaves pending creations in place.
    EXPECT_EQ(g_createIds, (std::list<unsigned>{pending->GetId()}));
}
} // namespace
