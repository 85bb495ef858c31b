// Pose evaluation: key interpolation, the walk down the joint chain, skinning and the blend of
// two clips, on skeletons and clips built in memory.

#include "Meshvault/AnimationComponent.h"
#include "Meshvault/AnimationData.h"
#include "Meshvault/AnimationDataSet.h"
#include "Meshvault/Skeleton.h"
#include "Tests/Meshvault/MeshvaultTestSupport.h"
#include "Tests/Support/TestSupport.h"

#include <glm/gtc/matrix_transform.hpp>

namespace
{
// The default rotation is the identity, as the quaternion constructor takes w first. Scale is left
// at what BonePose starts with, and the tests below expect that to be one.
BonePose Key(float time, const glm::vec3& translation, const glm::quat& rotation = glm::quat(1, 0, 0, 0))
{
    BonePose key;
    key.time = time;
    key.translation = translation;
    key.rotation = rotation;
    return key;
}

/// A skeleton of joints with these parents and identity offsets.
std::unique_ptr<Skeleton> MakeSkeleton(const std::vector<int>& parents)
{
    auto skeleton = std::make_unique<Skeleton>();
    skeleton->numberOfJoints = static_cast<std::uint32_t>(parents.size());
    skeleton->joints.resize(parents.size());
    for (std::size_t i = 0; i < parents.size(); ++i)
        skeleton->joints[i].parentIndex = parents[i];
    // Runs last, once the count and the parent indices are in place; a parent of -1 marks a root.
    skeleton->Initialize();
    return skeleton;
}

/// The playback state of a clip with these key numbers.
Animation Playing(const AnimationData& clip, std::vector<int> frames)
{
    Animation animation;
    // The playback state holds a plain, non-owning pointer to a mutable clip, so the const is cast
    // away. The clip must outlive the returned state.
    animation.animationData = const_cast<AnimationData*>(&clip);
    animation.currentJointPoseFrame = std::move(frames);
    return animation;
}

void ExpectMatrix(const glm::mat4& actual, const glm::mat4& expected, const std::string& what)
{
    // glm stores matrices by column, so the first index is the column. The tolerance is absolute
    // and absorbs the rounding of the multiplied-out expectations.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], 1e-5f) << what << ", column " << c << ", row " << r;
}

// One row of the interpolation table: the keys of a single joint, the key number held by the
// playback state, and the time asked for. The keys move along x alone, so one expected number
// describes the pose.
struct KeyCase
{
    const char* what;
    std::vector<BonePose> keys;
    // May lie outside the key list, below zero as well as past the end.
    int keyNumber;
    float time;
    float expectedX;
};

class KeyInterpolation : public Testing::CheckedTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(KeyInterpolation, GivesThePoseAtTheTime)
{
    const KeyCase& c = GetParam();
    std::unique_ptr<Skeleton> skeleton = MakeSkeleton({-1});
    AnimationData clip;
    // One key list per joint, and the skeleton has one joint.
    clip.bonePoseSets = {c.keys};
    glm::quat rotation;
    glm::vec3 translation, scale;
    skeleton->InterpolateKeyFrame(Playing(clip, {c.keyNumber}), 0, c.time, rotation, translation, scale);
    EXPECT_FLOAT_EQ(translation.x, c.expectedX);
    EXPECT_EQ(scale, glm::vec3(1.0f));
}

// x grows by 2 per unit of time: at 0.5 the weight is 0.5 / 2 = 0.25, and 0.25 x 4 gives 1.
const std::vector<BonePose> kTwoKeys = {Key(0.0f, {0, 0, 0}), Key(2.0f, {4, 0, 0})};

// Times outside the keys hold the nearest key: 0.5 before a first key at 1 gives its 2, where
// extrapolating would give 1. Two keys at one time leave a span of 0 to divide by, and the later
// key's 9 is expected. Key number 5 counts as the last key, so it gives 4 even though time 1 lies
// midway between the keys; -3 counts as key 0 and gives 1 / 2 x 4 = 2.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyInterpolation,
    ::testing::Values(
        KeyCase{"between two keys", kTwoKeys, 0, 0.5f, 1.0f},
        KeyCase{"before key k", {Key(1.0f, {2, 0, 0}), Key(3.0f, {6, 0, 0})}, 0, 0.5f, 2.0f},
        KeyCase{"exactly at key k plus 1", kTwoKeys, 0, 2.0f, 4.0f},
        KeyCase{"past the last key", kTwoKeys, 1, 9.0f, 4.0f},
        KeyCase{"a single key", {Key(0.5f, {7, 0, 0})}, 0, 5.0f, 7.0f},
        KeyCase{"two keys at one time", {Key(1.0f, {1, 0, 0}), Key(1.0f, {9, 0, 0})}, 0, 1.0f, 9.0f},
        KeyCase{"a key number past its list", kTwoKeys, 5, 1.0f, 4.0f},
        KeyCase{"a negative key number", kTwoKeys, -3, 1.0f, 2.0f}),
    Testing::CaseName<KeyCase>);

// The parameterized tests run under the suite name Keys/KeyInterpolation, so this plain test can
// share the bare name without mixing two fixtures in one suite.
TEST(KeyInterpolation, TurnsBySphericalInterpolation)
{
    std::unique_ptr<Skeleton> skeleton = MakeSkeleton({-1});
    AnimationData clip;
    clip.bonePoseSets = {
        {Key(0.0f, {}), Key(1.0f, {}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)))}};
    glm::quat rotation;
    glm::vec3 translation, scale;
    skeleton->InterpolateKeyFrame(Playing(clip, {0}), 0, 0.5f, rotation, translation, scale);
    // Half the time gives half of the 90 degrees. The angle alone would also fit a turn about -z,
    // hence the check of the axis.
    EXPECT_NEAR(glm::degrees(glm::angle(rotation)), 45.0f, 1e-3f);
    EXPECT_NEAR(glm::axis(rotation).z, 1.0f, 1e-5f);
}

// Fixes the order of the products: translation, rotation, scale within a joint, the parent on the
// left and the offset on the right. The child's origin shows it: (1, 0, 0) turned a quarter about
// z is (0, 1, 0), and the parent's translation takes it to (1, 3, 3).
TEST(JointMatrices, AChildIsItsParentTimesItsLocalPose)
{
    std::unique_ptr<Skeleton> skeleton = MakeSkeleton({-1, 0});
    // Takes the point (0, 0, 1) to the joint's own origin, so after skinning that point lands
    // where the joint stands.
    skeleton->joints[1].offset = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -1));
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    auto clip = std::make_unique<AnimationData>();
    clip->bonePoseSets = {{Key(0.0f, {1, 2, 3}, quarter)}, {Key(0.0f, {1, 0, 0})}};
    clip->bonePoseSets[1][0].scale = glm::vec3(2.0f);
    const Animation animation = Playing(*clip, {0, 0});

    std::vector<glm::mat4> buffer(2);
    skeleton->ComputeJointMatrixBuffer(animation, buffer, 0.0f);
    const glm::mat4 parent = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)) * glm::mat4_cast(quarter);
    const glm::mat4 local =
        glm::translate(glm::mat4(1.0f), glm::vec3(1, 0, 0)) * glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
    ExpectMatrix(buffer[0], parent, "root");
    ExpectMatrix(buffer[1], parent * local, "child");

    // Multiplies the offsets into the buffer in place, so the plain joint matrices have to be
    // checked before this call.
    skeleton->ComputeSkinningMatrixBuffer(buffer);
    ExpectMatrix(buffer[1], parent * local * skeleton->joints[1].offset, "child's skinning matrix");

    // The data set applies the same two steps to a buffer of its own.
    AnimationDataSet dataSet(skeleton.release());
    // The clip now belongs to the data set, while the playback state still points at it; the pose
    // stays usable as long as the data set lives.
    dataSet.AddAnimationData(clip.release(), "");
    dataSet.ProcessJointMatrixBuffer(animation, 0.0f);
    dataSet.ProcessSkinningMatrixBuffer();
    ExpectMatrix(dataSet.GetJointMatrixBuffer()[1], buffer[1], "the data set's buffer");
}

TEST(SkinningMatrices, IdentityKeysAndOffsetsGiveIdentities)
{
    // A chain of joints 0, 1 and 2, with joint 3 as a second branch from the root.
    std::unique_ptr<Skeleton> skeleton = MakeSkeleton({-1, 0, 1, 0});
    AnimationData clip;
    clip.bonePoseSets.assign(4, {Key(0.0f, {}), Key(1.0f, {})});
    // Filled with 3s so that an entry left unwritten cannot pass for an identity.
    std::vector<glm::mat4> buffer(4, glm::mat4(3.0f));
    skeleton->ComputeJointMatrixBuffer(Playing(clip, {0, 0, 0, 0}), buffer, 0.5f);
    skeleton->ComputeSkinningMatrixBuffer(buffer);
    for (std::size_t i = 0; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], glm::mat4(1.0f)) << "joint " << i;
}

// The mean of (2, 0, 0) and (0, 0, 4) is (1, 0, 2), and +90 and -90 degrees meet at no turn.
// Averaging the two matrices would fail here: the cosines are 0 and the sines cancel, which
// flattens y and z.
TEST(Blend, HalfwayBetweenOppositeQuarterTurnsIsNoTurn)
{
    std::unique_ptr<Skeleton> skeleton = MakeSkeleton({-1});
    const glm::vec3 axis(1, 0, 0);
    AnimationData plus, minus;
    plus.bonePoseSets = {{Key(0.0f, {2, 0, 0}, glm::angleAxis(glm::radians(90.0f), axis))}};
    minus.bonePoseSets = {{Key(0.0f, {0, 0, 4}, glm::angleAxis(glm::radians(-90.0f), axis))}};
    std::vector<glm::mat4> buffer(1);
    skeleton->ComputeBlendJointMatrixBuffer(Playing(plus, {0}), Playing(minus, {0}), 0.5f, buffer, 0.0f,
                                            0.0f);
    ExpectMatrix(buffer[0], glm::translate(glm::mat4(1.0f), glm::vec3(1, 0, 2)),
                 "no turn, the mean translation");

    // Reuses the buffer, so the result of the first blend has to be overwritten completely.
    skeleton->ComputeBlendJointMatrixBuffer(Playing(plus, {0}), Playing(minus, {0}), 0.0f, buffer, 0.0f,
                                            0.0f);
    ExpectMatrix(buffer[0],
                 glm::translate(glm::mat4(1.0f), glm::vec3(2, 0, 0)) *
                     glm::mat4_cast(plus.bonePoseSets[0][0].rotation),
                 "a factor of 0 is the first clip");
}

class BrokenPoseData : public Testing::CheckedTest
{
};

TEST_F(BrokenPoseData, NeverReadsOutsideTheKeyListsOrTheBuffer)
{
    // A clip of one key list for three joints: the others rest at their parent's matrix.
    std::unique_ptr<Skeleton> skeleton = MakeSkeleton({-1, 0, 1});
    AnimationData clip;
    clip.bonePoseSets = {{Key(0.0f, {1, 0, 0})}};
    std::vector<glm::mat4> buffer(3);
    // One key number for three joints trips the size check expected below. Joints 1 and 2 have no
    // keys and add nothing of their own, so the root's translation passes down the chain
    // unchanged.
    skeleton->ComputeJointMatrixBuffer(Playing(clip, {0}), buffer, 0.0f);
    EXPECT_TRUE(Expect("anim.currentJointPoseFrame.size() == numberOfJoints"));
    for (const glm::mat4& matrix : buffer)
        EXPECT_EQ(matrix, glm::translate(glm::mat4(1.0f), glm::vec3(1, 0, 0)));

    // A buffer shorter than the skeleton is filled as far as it goes.
    std::vector<glm::mat4> shortBuffer(1);
    skeleton->ComputeJointMatrixBuffer(Playing(clip, {0, 0, 0}), shortBuffer, 0.0f);
    skeleton->ComputeSkinningMatrixBuffer(shortBuffer);
    // The buffer keeps its single entry: it is not grown to fit the skeleton.
    EXPECT_EQ(shortBuffer.size(), 1u);

    // A parent outside the buffer counts as none.
    skeleton->joints[2].parentIndex = 7;
    skeleton->ComputeJointMatrixBuffer(Playing(clip, {0, 0, 0}), buffer, 0.0f);
    EXPECT_TRUE(
        Expect("joints[i].parentIndex >= 0 && joints[i].parentIndex < (int)jointMatrixbuffer.size()"));
    EXPECT_EQ(buffer[2], glm::mat4(1.0f));
}
} // namespace
