// The agent, scene, rendering, animation, physics and editor components (ids 45 to 58): the
// defaults that no text form shows, and what a pooled clone shares with its source.

#include "Core/Components.h"
#include "Tests/Core/CountingTask.h"
#include "Tests/Support/CoreFixtures.h"

#include <cstring>
#include <glm/glm.hpp>
#include <gtest/gtest.h>

namespace
{
// Adds nothing to the shared base; it gives the tests below a suite of their own.
class SceneComponentTest : public Testing::CheckedTest
{
};

using Testing::PooledClone;

/// Stands for an object of an outside library; never dereferenced.
template <class T> T* Fake()
{
    // Each T has its own static, so repeated calls for one type give the same address and the
    // pointer comparisons below hold. The address may only be copied and compared.
    static int storage;
    return reinterpret_cast<T*>(&storage);
}

// The settings and the target survive cloning, while everything that belongs to the running tree
// is reset. A copied task pointer would leave two agents releasing one task.
TEST_F(SceneComponentTest, ACloneOfARunningAgentStartsWithoutItsTreeState)
{
    int destroyed = 0;
    int terminated = 0;
    AIComponent* agent = AIComponent::Create();
    agent->behaviorTreeName = "Patrol";
    agent->behaviorTreeRoot = Fake<BT::Node>();
    agent->blackboard = Fake<Blackboard>();
    // The two counters are locals of this test, so the task has to end before they go out of
    // scope; releasing the agent at the end sees to that.
    agent->behavior.m_task = new Testing::CountingTask(destroyed, terminated);
    agent->behavior.m_node = Fake<BT::Node>();
    agent->behavior.m_blackboard = Fake<Blackboard>();
    // Set by hand so that the invalid status found in the copy can only come from a reset, not
    // from a copied value.
    agent->behavior.m_status = BT::BH_RUNNING;
    agent->waypoints = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    agent->waypointIndex = 1;
    agent->targetID = 7;
    agent->targetPos = {1.0f, 0.0f, -1.0f};

    auto* copy = static_cast<AIComponent*>(agent->Clone());
    EXPECT_EQ(copy->behaviorTreeName, "Patrol");
    EXPECT_EQ(copy->behaviorTreeRoot, Fake<BT::Node>());
    EXPECT_EQ(copy->waypoints, agent->waypoints);
    EXPECT_EQ(copy->waypointIndex, 1);
    EXPECT_EQ(copy->targetID, 7u);
    EXPECT_EQ(copy->targetPos, agent->targetPos);
    EXPECT_EQ(copy->behavior.m_task, nullptr);
    EXPECT_EQ(copy->behavior.m_node, nullptr);
    EXPECT_EQ(copy->behavior.m_blackboard, nullptr);
    EXPECT_EQ(copy->behavior.GetStatus(), BT::BH_INVALID);
    EXPECT_EQ(copy->blackboard, nullptr);

    // The one task ends once, with its source, and without OnTerminate.
    copy->Release();
    // The copy is released first: a count of zero proves that it held no claim on the source's
    // task.
    EXPECT_EQ(destroyed, 0);
    agent->Release();
    EXPECT_EQ(destroyed, 1);
    // The status was still running when the agent was released, and even so the task is destroyed
    // without its OnTerminate call.
    EXPECT_EQ(terminated, 0);
}

// A quaternion holds the cosine of half the angle in w and the sine times the axis in x, y and z.
// With w = 0 and z = 1 the half angle is 90 degrees, so the turn is 180 degrees about z.
TEST_F(SceneComponentTest, TransformStartsHalfTurnedAboutZStoredXYZW)
{
    const Transform transform;
    float stored[4];
    // Reading the raw bytes checks the order in memory, which the named members cannot show.
    // Stored with w first, the same rotation would read 0, 0, 0, 1.
    std::memcpy(stored, &transform.rotation, sizeof(stored));
    EXPECT_EQ(stored[0], 0.0f);
    EXPECT_EQ(stored[1], 0.0f);
    EXPECT_EQ(stored[2], 1.0f);
    EXPECT_EQ(stored[3], 0.0f);
    EXPECT_EQ(transform.rotation.z, 1.0f);
    EXPECT_EQ(transform.scale, glm::vec3(1.0f));
}

TEST_F(SceneComponentTest, UnsavedFieldsStartAtTheirDefaults)
{
    const Render render;
    EXPECT_FALSE(render.outlinedDirtyFlag || render.RenderPassDirtyFlag || render.ShadowPassDirtyFlag);
    EXPECT_TRUE(render.visibleByCamera);
    EXPECT_EQ(render.renderPrototype, nullptr);
    EXPECT_EQ(render.skinningUniform, nullptr);
    // The decal id starts at 0 inside a Render but at 1 in a Decal of its own, so the two defaults
    // must not be merged.
    EXPECT_EQ(render.decalID, 0);
    EXPECT_EQ(Decal().decalID, 1);

    const ParticleComponent particles;
    EXPECT_EQ(particles.handle, nullptr);
    EXPECT_TRUE(particles.textureFile.empty());
    EXPECT_EQ(particles.SourceBlending, 770u);
    EXPECT_EQ(particles.DstBlending, 1u);

    const AnimationComponent animation;
    EXPECT_EQ(animation.currentAnimation, 0);
    // The current index points at the first entry, while -1 is no valid index and so cannot be
    // mistaken for an animation.
    EXPECT_EQ(animation.previousAnimation, -1);
    EXPECT_EQ(animation.blendSpeed, 10.0f);
    EXPECT_EQ(animation.animationDataSet, nullptr);
    EXPECT_EQ(Animation().animationData, nullptr);

    const Collider collider;
    EXPECT_EQ(collider.reservedWord, 0u);
    EXPECT_TRUE(collider.contacts.empty());
    // 255 has all of the low eight bits set, in the mask and in the layer alike.
    EXPECT_EQ(collider.collisionMask, 255);
    EXPECT_EQ(collider.collisionLayer, 255);
    EXPECT_EQ(collider.gameLayer, e_worldLayer);
    EXPECT_EQ(collider.physShape, e_sphere);

    const AIComponent agent;
    EXPECT_EQ(agent.behaviorTreeRoot, nullptr);
    EXPECT_EQ(agent.blackboard, nullptr);
    EXPECT_EQ(agent.behavior.m_task, nullptr);
    EXPECT_EQ(agent.tempV2, glm::vec2(0.0f));

    // The editor singletons start zeroed.
    const SelectedEntity selected;
    // The comparison covers every byte, padding included, so the component has to clear the whole
    // structure and not just its members.
    const SelectionState zero{};
    EXPECT_EQ(std::memcmp(&selected.selectionState, &zero, sizeof(zero)), 0);
    const EditorWindows windows;
    EXPECT_TRUE(windows.windows.empty());
    EXPECT_EQ(windows.editorFlag, 0);
}

// Pointers to outside objects are copied as addresses, so source and clone refer to the same
// object. Lists and strings are copied by value, so each side has its own.
TEST_F(SceneComponentTest, ClonesShareOutsideObjectsAndCopyTheirLists)
{
    Render render;
    render.renderPrototype = Fake<RenderPrototype>();
    render.skinningUniform = Fake<Uniform>();
    render.prototype = {"knight", "skinned", "steel"};
    {
        // The holder lives only for this block, so each clone is finished with before the next
        // component is set up.
        PooledClone<Render> clone(render);
        EXPECT_EQ(clone.copy->renderPrototype, Fake<RenderPrototype>());
        EXPECT_EQ(clone.copy->skinningUniform, Fake<Uniform>());
        EXPECT_EQ(clone.copy->prototype.materialName, "steel");
    }

    Collider collider;
    // The default is 0, so only a value other than 0 can show that the word is copied.
    collider.reservedWord = 0xfeedu;
    // The contacts keep the addresses of these ids, not their values, so the array must outlive
    // both the collider and its clone.
    unsigned ids[2] = {4, 9};
    FtCollisionRecord contact;
    contact.userDataA = &ids[0];
    contact.userDataB = &ids[1];
    contact.isStaticB = true;
    contact.contactNormal = {0.0f, 0.0f, 1.0f};
    collider.contacts = {contact, contact};
    {
        PooledClone<Collider> clone(collider);
        EXPECT_EQ(clone.copy->reservedWord, 0xfeedu);
        ASSERT_EQ(clone.copy->contacts.size(), 2u);
        // Separate storage: a change to one collider's contact list leaves the other's alone.
        EXPECT_NE(clone.copy->contacts.data(), collider.contacts.data());
        EXPECT_EQ(clone.copy->contacts[1].userDataB, &ids[1]);
        EXPECT_TRUE(clone.copy->contacts[1].isStaticB);
        EXPECT_EQ(clone.copy->contacts[1].contactNormal, glm::vec3(0.0f, 0.0f, 1.0f));
    }

    AnimationComponent animated;
    animated.animationDataSet = Fake<AnimationDataSet>();
    animated.animations.resize(2);
    // Only the second entry is filled, so the checks below reach past the first. Its list of
    // frames is copied, while its animation data stays shared.
    animated.animations[1].currentJointPoseFrame = {3, 1, 4};
    animated.animations[1].animationData = Fake<AnimationData>();
    {
        PooledClone<AnimationComponent> clone(animated);
        EXPECT_EQ(clone.copy->animationDataSet, Fake<AnimationDataSet>());
        ASSERT_EQ(clone.copy->animations.size(), 2u);
        EXPECT_EQ(clone.copy->animations[1].currentJointPoseFrame, (std::vector<int>{3, 1, 4}));
        EXPECT_EQ(clone.copy->animations[1].animationData, Fake<AnimationData>());
    }

    // The physics body and entity are shared too: after cloning, two components hold the same
    // outside pointer.
    Body body;
    body.physicsBody = Fake<IFtBody>();
    FtEntity entity;
    entity.physicsEntity = Fake<IFtEntity>();
    {
        PooledClone<Body> bodyClone(body);
        PooledClone<FtEntity> entityClone(entity);
        EXPECT_EQ(bodyClone.copy->physicsBody, Fake<IFtBody>());
        EXPECT_EQ(entityClone.copy->physicsEntity, Fake<IFtEntity>());
    }
}
} // namespace
