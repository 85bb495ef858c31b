/*
 * Exercises how game objects are born, flagged, freed and reported. Objects come from the pools of
 * a per-test Design or from new, are flagged for deletion, and are normally freed by a later call
 * to ReleaseFlaggedGameObjs. The tests then read the last id, the live count and the lookup by id,
 * and use the address handed out by the next construction as evidence that a slot was returned.
 * Ids and counts are shared by the whole process, so a test that leaves an object alive disturbs
 * later ones that expect a count of zero.
 */
#include "Core/Components.h"
#include "Core/CoreLog.h"
#include "Core/Design.h"
#include "Core/Entity.h"
#include "Core/GameObj.h"
#include "Base/Log.h"
#include "Tests/Support/TestSupport.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A heap game object that flags another one while it is destroyed.
class Chained : public GameObj
{
public:
    explicit Chained(GameObj* next = nullptr) : m_next(next) {}
    ~Chained() override
    {
        if (m_next)
            m_next->FlagForDeletion();
    }
    // Not owned. The object must still be alive when this one is destroyed, because the destructor
    // calls into it.
    GameObj* m_next;
};

class GameObjTest : public Testing::CheckedTest
{
protected:
    Entity* NewEntity(const std::string& name = "")
    {
        Entity* entity = m_design.m_entityPool.Construct();
        entity->m_name = name;
        return entity;
    }
    // Flags and frees in one step. The release covers whatever else is flagged at that moment, not
    // just this object.
    void Destroy(GameObj* object)
    {
        object->FlagForDeletion();
        ReleaseFlaggedGameObjs();
    }

    Design m_design;
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A newline at the end of the text adds no empty line: "a\nb\n" gives two entries. The exact
    // line count in the leak report test relies on this.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
} // namespace

TEST_F(GameObjTest, IdsStartAtOneAndCopiesGetTheirOwn)
{
    // The literal ids 1 and 2, and the live count of 2 below, hold only if this process has made
    // no game object before.
    if (GameObj::GetLastObjectId() != 0)
        GTEST_SKIP() << "ids were handed out earlier in this process";

    Entity* first = NewEntity("A");
    EXPECT_EQ(first->GetId(), 1u);
    // Copying takes over the name but not the identity: id, reference count and deletion flag
    // start afresh.
    Entity* copy = m_design.m_entityPool.Construct(*first);
    EXPECT_EQ(copy->GetId(), 2u);
    EXPECT_EQ(copy->m_name, "A");
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_FALSE(copy->IsDestroyed());
    EXPECT_EQ(GameObj::LookUpGameObj(1), first);
    EXPECT_EQ(GameObj::LookUpGameObj(2), copy);
    EXPECT_EQ(GameObj::GetLiveObjectCount(), 2);
    Destroy(copy);
    Destroy(first);
    EXPECT_EQ(GameObj::GetLiveObjectCount(), 0);
}

TEST_F(GameObjTest, FlaggedObjectStaysUntilTheRelease)
{
    Entity* entity = NewEntity("Crate");
    const unsigned id = entity->GetId();
    entity->FlagForDeletion();
    EXPECT_TRUE(entity->IsDestroyed());
    EXPECT_EQ(GameObj::LookUpGameObj(id), entity);
    EXPECT_EQ(entity->m_name, "Crate");

    ReleaseFlaggedGameObjs();
    EXPECT_EQ(GameObj::LookUpGameObj(id), nullptr);
    // The slot is back in the pool: the next entity takes it.
    Entity* next = NewEntity();
    EXPECT_EQ(next, entity);
    Destroy(next);
}

TEST_F(GameObjTest, SecondFlagIsReportedAndReleasesOnce)
{
    // Taken as a baseline, so the test does not depend on what else is alive.
    const int live = GameObj::GetLiveObjectCount();
    Entity* entity = NewEntity("Twice");
    entity->FlagForDeletion();
    entity->FlagForDeletion();
    // The argument is the text of the failed condition, so the exclamation mark and inner quotes
    // belong to it.
    EXPECT_TRUE(Expect("!\"Already Flagged for deletion\""));
    ReleaseFlaggedGameObjs();
    EXPECT_EQ(GameObj::GetLiveObjectCount(), live);
    // One free only: the slot is on the free list once.
    Entity* a = NewEntity();
    Entity* b = NewEntity();
    // A slot freed twice could be handed out twice, and both entities would share one address.
    EXPECT_NE(a, b);
    Destroy(a);
    Destroy(b);
}

TEST_F(GameObjTest, ObjectsFlaggedDuringTheWalkGoInTheSameWalk)
{
    const int live = GameObj::GetLiveObjectCount();
    auto* last = new Chained();
    auto* middle = new Chained(last);
    auto* first = new Chained(middle);
    const unsigned lastId = last->GetId();
    // Only the head is flagged here. Its destructor flags middle, whose destructor flags last, so
    // the list grows while it is being released.
    first->FlagForDeletion();
    ReleaseFlaggedGameObjs();
    EXPECT_EQ(GameObj::LookUpGameObj(lastId), nullptr);
    EXPECT_EQ(GameObj::GetLiveObjectCount(), live);
    ReleaseFlaggedGameObjs();
}

TEST_F(GameObjTest, ObjectWithMoreReferencesOutlivesTheRelease)
{
    auto* object = new Chained();
    // The count goes from 1 to 2, and the release takes one away. The 1 that remains keeps the
    // object alive and registered although it is flagged.
    object->AddRef();
    object->FlagForDeletion();
    ReleaseFlaggedGameObjs();
    EXPECT_EQ(GameObj::LookUpGameObj(object->GetId()), object);
    EXPECT_EQ(object->GetRefCount(), 1);
    // The last reference has to go before the object deletes itself, because destruction checks
    // that m_ref <= 0.
    object->RemoveRef();
    object->DeleteSelf();
}

TEST_F(GameObjTest, DeletingWithoutFlagIsReported)
{
    auto* object = new Chained();
    const unsigned id = object->GetId();
    // Skips both steps of an orderly end, so two checks fire: the object was not flagged, and its
    // count is still 1. It is unregistered all the same.
    delete object;
    EXPECT_TRUE(Expect("!\"Deleted without Flagging of Deletion\""));
    EXPECT_TRUE(Expect("m_ref <= 0"));
    EXPECT_EQ(GameObj::LookUpGameObj(id), nullptr);
}

TEST_F(GameObjTest, RewoundIdDoesNotUnregisterTheNewerObject)
{
    Entity* older = NewEntity();
    // Makes the next id collide on purpose: if older has id 5, the counter goes back to 4 and
    // newer gets 5 too. Destroying older must then leave the entry for 5 alone, since it now leads
    // to newer.
    GameObj::SetLastObjectId(older->GetId() - 1);
    Entity* newer = NewEntity();
    ASSERT_EQ(newer->GetId(), older->GetId());
    Destroy(older);
    EXPECT_EQ(GameObj::LookUpGameObj(newer->GetId()), newer);
    Destroy(newer);
}

TEST_F(GameObjTest, EntityReleasesItsComponents)
{
    Entity* entity = NewEntity("Knight");
    Transform* transform = Transform::Create();
    // Attaching by hand takes three steps: the parent pointer, the component map and the mask.
    // With the parent set, the component answers with the entity's id.
    transform->m_parent = entity;
    entity->m_components[e_ctTransform] = transform;
    entity->m_componentMask.set(e_ctTransform);
    EXPECT_EQ(transform->GetId(), entity->GetId());

    Destroy(entity);
    // Back in its pool, first in line.
    Transform* next = Transform::Create();
    EXPECT_EQ(next, transform);
    // This component was never attached to an entity, so nothing else would give it back.
    next->Release();
}

TEST_F(GameObjTest, ComponentLookUpAddsNothing)
{
    Entity* entity = NewEntity();
    Move* move = Move::Create();
    entity->m_components[e_ctMove] = move;
    entity->m_componentMask.set(e_ctMove);

    // Reads through a const reference. Asking for an absent type must give null without leaving an
    // empty entry in the map, which the size check below would show.
    const Entity& reader = *entity;
    EXPECT_EQ(reader.GetComponent(e_ctMove), move);
    EXPECT_EQ(reader.GetComponent<Move>(), move);
    EXPECT_EQ(reader.GetComponent(e_ctTransform), nullptr);
    EXPECT_EQ(reader.GetComponent<Transform>(), nullptr);
    EXPECT_EQ(reader.GetComponent(e_ctUnknown), nullptr);
    EXPECT_EQ(reader.m_components.size(), 1u);
    EXPECT_TRUE(reader.HasComponentType(e_ctMove));
    EXPECT_FALSE(reader.HasComponentType(e_ctUnknown));
    Destroy(entity);
}

TEST_F(GameObjTest, EntityCopySharesComponentsUntilReplaced)
{
    Entity* source = NewEntity("Knight_2");
    Body* body = Body::Create();
    source->m_components[e_ctBody] = body;
    source->m_componentMask.set(e_ctBody);

    Entity* copy = m_design.m_entityPool.Construct(*source);
    EXPECT_NE(copy->GetId(), source->GetId());
    EXPECT_EQ(copy->m_name, "Knight_2");
    EXPECT_EQ(copy->m_components.at(e_ctBody), body);
    EXPECT_EQ(copy->m_componentMask, source->m_componentMask);

    // The copy holds the same Body pointer as its source, and a destroyed entity releases its
    // components. Without a Body of its own here, the shared one would be released twice.
    copy->m_components[e_ctBody] = body->Clone();
    Destroy(copy);
    Destroy(source);
}

TEST_F(GameObjTest, DefinitionsGoBackToTheirOwnPool)
{
    EntityDef* definition = m_design.m_entityDefPool.Construct();
    definition->m_name = "PLAYER_KNIGHT";
    Destroy(definition);
    EXPECT_EQ(m_design.m_entityDefPool.Construct(), definition);
    Destroy(definition);
}

TEST_F(GameObjTest, LeakReportNamesEveryLeakedObject)
{
    ASSERT_EQ(GameObj::GetLiveObjectCount(), 0);
    Testing::ScratchDir folder;
    Log* log = Log::CreateLog("Log_Core.txt");
    SetCoreLog(log);

    EXPECT_TRUE(ReportLeakedGameObjs());

    Entity* entity = NewEntity();
    EntityDef* definition = m_design.m_entityDefPool.Construct();
    // The extra reference lets the definition survive Destroy, so it is reported as flagged with a
    // count of 1, while the entity is reported as not flagged.
    definition->AddRef();
    Destroy(definition);
    EXPECT_FALSE(ReportLeakedGameObjs());
    EXPECT_TRUE(Expect("!\"Game objects leaked\""));
    EXPECT_TRUE(ReportLeakedGameObjs());
    EXPECT_EQ(GameObj::LookUpGameObj(entity->GetId()), nullptr);

    // Detached first, so that the core log never points to a destroyed log.
    SetCoreLog(nullptr);
    Log::DestroyLog(log);

    const std::vector<std::string> lines = Lines(folder.Read("Log_Core.txt"));
    // One headline plus two blocks of five lines.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "2 Game objects leaked");
    std::vector<std::vector<std::string>> blocks = {{lines.begin() + 1, lines.begin() + 6},
                                                    {lines.begin() + 6, lines.end()}};
    // The order of the blocks is not relied on. Sorting by the type line puts Entity first, since
    // it is a prefix of EntityDef.
    std::sort(blocks.begin(), blocks.end(), [](const auto& a, const auto& b) { return a[3] < b[3]; });
    const std::vector<std::string> entityBlock = {"This object's memory was not release:", "IsDestroyed: 0",
                                                  "Ref count:   1", "Type:        Entity",
                                                  "Description: GameObj"};
    const std::vector<std::string> definitionBlock = {
        "This object's memory was not release:", "IsDestroyed: 1", "Ref count:   1", "Type:        EntityDef",
        "Description: GameObj"};
    EXPECT_EQ(blocks[0], entityBlock);
    EXPECT_EQ(blocks[1], definitionBlock);
}
