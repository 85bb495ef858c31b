// What a model is built of: meshes with their computed tangents, skeletons in both variants,
// clips from separate files, and the upload's layout, read back without a GL context.

#include "Graphics/Graphics.h"
#include "Graphics/VAO.h"
#include "Graphics/VBO.h"
#include "Meshvault/AnimationData.h"
#include "Meshvault/AnimationDataSet.h"
#include "Meshvault/ModelMesh.h"
#include "Meshvault/Skeleton.h"
#include "Tests/Meshvault/MeshvaultTestSupport.h"
#include "Tests/Support/TestSupport.h"

#include <glm/gtc/matrix_transform.hpp>

namespace
{
using ModelWriter::Variant;

/// A triangle of vertices 0, 1 and 2 at (0, 0, 0), (1, 0, 0), (0, 1, 0) with the texture
/// coordinates given, and a vertex 3 that no triangle uses.
ModelWriter::ModelFile Triangle(bool skinned, const std::vector<glm::vec2>& uvs)
{
    ModelWriter::Mesh mesh;
    mesh.skinned = skinned;
    const glm::vec3 positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    for (int i = 0; i < 4; ++i)
    {
        ModelWriter::Vertex vertex;
        vertex.position = positions[i];
        // uvs holds only three entries, so the fourth vertex takes a fixed pair instead of reading
        // past the end.
        vertex.texCoord = i < 3 ? uvs[i] : glm::vec2(0.3f, 0.7f);
        mesh.vertices.push_back(vertex);
    }
    mesh.indices = {0, 1, 2};
    ModelWriter::ModelFile file;
    file.mesh = mesh;
    // A skinned mesh is refused without a skeleton and a static one is refused with it, so the
    // chain goes in for the skinned case alone.
    if (skinned)
        file.skeleton = ModelWriter::Chain(1, 1.0f);
    return file;
}

// Brings both vertex layouts to one list, in vertex order, so the same expectations serve static
// and skinned meshes.
std::vector<glm::vec3> Tangents(const ModelMesh& mesh)
{
    std::vector<glm::vec3> tangents;
    if (mesh.IsSkinned())
        for (const SkinnedVertex& v : mesh.GetSkinnedVertices())
            tangents.push_back(v.tangent);
    else
        for (const StaticVertex& v : mesh.GetStaticVertices())
            tangents.push_back(v.tangent);
    return tangents;
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << what << ", component " << i;
}

struct TangentCase
{
    const char* what;
    // For vertices 0 to 2 only.
    std::vector<glm::vec2> uvs;
    glm::vec3 tangent;
};

// The bool chooses the skinned layout. Combined with it, the three cases below make six tests.
class MeshTangents : public ::testing::TestWithParam<std::tuple<TangentCase, bool>>
{
};

TEST_P(MeshTangents, FollowTheTextureAndNormaliseInBothLayouts)
{
    const auto& [c, skinned] = GetParam();
    std::unique_ptr<Model> model = Testing::LoadModel(ModelWriter::EncodeModel(Triangle(skinned, c.uvs)));
    ASSERT_NE(model, nullptr);
    const ModelMesh& mesh = *model->GetMesh();
    EXPECT_EQ(mesh.triangleCount, 1);
    const std::vector<glm::vec3> tangents = Tangents(mesh);
    // Four and not three: the vertex outside the triangle keeps its record and must get a usable
    // tangent too.
    ASSERT_EQ(tangents.size(), 4u);
    for (int i = 0; i < 3; ++i)
        ExpectNear(tangents[i], c.tangent, c.what);
    // No triangle contributes to this vertex, so its sum stays zero and cannot be normalised. It
    // gets a fixed direction, different from the one for coincident coordinates.
    ExpectNear(tangents[3], glm::vec3(0, 0, 1), "a vertex that no triangle uses");
}

// The tangent points where u grows. In the quarter turn the edge to (0, 1, 0) has a uv step of
// (-1, 0), so u falls along y and the tangent is (0, -1, 0). Coincident coordinates give no
// direction at all, and each component is expected to be 1 / sqrt(3), about 0.577.
INSTANTIATE_TEST_SUITE_P(
    Triangles, MeshTangents,
    ::testing::Combine(
        ::testing::Values(TangentCase{"uvs along the edges", {{0, 0}, {1, 0}, {0, 1}}, {1, 0, 0}},
                          TangentCase{"uvs turned a quarter", {{0, 0}, {0, 1}, {-1, 0}}, {0, -1, 0}},
                          TangentCase{"coincident uvs",
                                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
                                      glm::normalize(glm::vec3(1))}),
        ::testing::Bool()));

/// A skeleton with a translated, turned and (in "ayam") scaled joint, and a clip over it.
ModelWriter::ModelFile Posed(Variant variant, const glm::vec3& scale)
{
    // Only joint 1 is changed, so joint 0 stays as the chain made it.
    ModelWriter::ModelFile file = Testing::TwoSegmentLimb({}, variant);
    (*file.skeleton)[1].translation = {0.5f, -2.0f, 3.0f};
    (*file.skeleton)[1].rotation = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3)));
    (*file.skeleton)[1].scale = scale;
    ModelWriter::Clip clip = ModelWriter::Bend(2, 1.0f, {0, 1, 0}, 60.0f, 2.0f, 4);
    // The third key of joint 1 gets the scale as well, so that keys and offsets are both tested
    // for it.
    clip.keys[1][2].scale = scale;
    file.clips = {clip};
    return file;
}

TEST(SkeletonFile, BothVariantsGiveTheSameOffsetsAndKeysWithUnitScaleIn2mpd)
{
    // The scale of 3 has no place in a "2mpd" file. If it leaked into the offsets or keys, they
    // would differ from those of the second model, which is written with a scale of 1.
    std::unique_ptr<Model> first =
        Testing::LoadModel(ModelWriter::EncodeModel(Posed(Variant::e_2mpd, glm::vec3(3.0f))));
    std::unique_ptr<Model> second =
        Testing::LoadModel(ModelWriter::EncodeModel(Posed(Variant::e_ayam, glm::vec3(1.0f))));
    ASSERT_TRUE(first && second);
    const std::vector<Joint>& a = first->GetAnimationDataSet()->GetSkeleton().GetJoints();
    const std::vector<Joint>& b = second->GetAnimationDataSet()->GetSkeleton().GetJoints();
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].parentIndex, b[i].parentIndex);
        // Compared exactly, since both offsets are computed from the same stored numbers.
        EXPECT_EQ(a[i].offset, b[i].offset) << "joint " << i;
    }

    const auto& keysA = *first->GetAnimationDataSet()->GetAnimationMap()[0]->GetBonePoseSets();
    const auto& keysB = *second->GetAnimationDataSet()->GetAnimationMap()[0]->GetBonePoseSets();
    ASSERT_EQ(keysA.size(), keysB.size());
    for (std::size_t j = 0; j < keysA.size(); ++j)
    {
        // Bend was asked for 4 keys. Checking the number keeps the loop below from passing on
        // empty lists.
        ASSERT_EQ(keysA[j].size(), 4u);
        ASSERT_EQ(keysA[j].size(), keysB[j].size());
        for (std::size_t k = 0; k < keysA[j].size(); ++k)
        {
            EXPECT_EQ(keysA[j][k].time, keysB[j][k].time);
            EXPECT_EQ(keysA[j][k].translation, keysB[j][k].translation);
            EXPECT_EQ(keysA[j][k].rotation, keysB[j][k].rotation);
            EXPECT_EQ(keysA[j][k].scale, glm::vec3(1.0f)) << "the first variant stores no scale";
        }
    }
}

TEST(SkeletonFile, AnOffsetIsTranslateTimesRotateTimesScale)
{
    // Uneven scales, one of them negative, make the order visible: with a uniform scale, rotating
    // and scaling could be swapped without changing the result.
    std::unique_ptr<Model> model =
        Testing::LoadModel(ModelWriter::EncodeModel(Posed(Variant::e_ayam, {2.0f, 0.5f, -3.0f})));
    ASSERT_NE(model, nullptr);
    const Joint& joint = model->GetAnimationDataSet()->GetSkeleton().GetJoints()[1];
    const glm::mat4 expected = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, -2.0f, 3.0f)) *
                               glm::mat4_cast(glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3)))) *
                               glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 0.5f, -3.0f));
    // glm indexes the column first, then the row.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_FLOAT_EQ(joint.offset[c][r], expected[c][r]) << "column " << c << ", row " << r;
}

TEST(SkeletonFile, RootsAndChildrenFollowTheParents)
{
    ModelWriter::ModelFile file = Testing::TwoSegmentLimb({});
    // Replaces the limb's two joints by five. The file has no clips, so no number of key lists has
    // to follow.
    file.skeleton = std::vector<ModelWriter::Joint>(5);
    // Two trees: joint 0 with the children 1 and 2, and joint 3 with the child 4. The second root
    // in the middle shows that a root need not come first.
    const int parents[] = {-1, 0, 0, -1, 3};
    for (int i = 0; i < 5; ++i)
        (*file.skeleton)[i].parent = parents[i];
    std::unique_ptr<Model> model = Testing::LoadModel(ModelWriter::EncodeModel(file));
    ASSERT_NE(model, nullptr);
    const Skeleton& skeleton = model->GetAnimationDataSet()->GetSkeleton();
    const std::vector<Joint>& joints = skeleton.GetJoints();
    ASSERT_EQ(skeleton.GetNumberOfJoints(), 5u);
    // Roots and children are compared by address, so they must point into the skeleton's own joint
    // array. Moving or resizing that array after linking would leave them dangling. The const_cast
    // only matches the element type; nothing is written.
    EXPECT_EQ(skeleton.GetRoots(),
              (std::vector<Joint*>{const_cast<Joint*>(&joints[0]), const_cast<Joint*>(&joints[3])}));
    EXPECT_EQ(joints[0].children,
              (std::vector<Joint*>{const_cast<Joint*>(&joints[1]), const_cast<Joint*>(&joints[2])}));
    EXPECT_EQ(joints[3].children, (std::vector<Joint*>{const_cast<Joint*>(&joints[4])}));
    EXPECT_TRUE(joints[4].children.empty());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(joints[i].index, i);
}

class SeparateClips : public Testing::CheckedTest
{
};

TEST_F(SeparateClips, AreAppendedAfterTheModelsOwnAndAWrongCountIsReported)
{
    ModelWriter::Clip own = ModelWriter::Bend(2, 1.0f, {1, 0, 0}, 30.0f, 1.0f, 2);
    std::unique_ptr<Model> model =
        Testing::LoadModel(ModelWriter::EncodeModel(Testing::TwoSegmentLimb({own})));
    ASSERT_NE(model, nullptr);

    ModelWriter::Clip fits = ModelWriter::Bend(2, 1.0f, {1, 0, 0}, 30.0f, 2.0f, 2);
    // One key list for a skeleton of two joints.
    ModelWriter::Clip tooShort = ModelWriter::Bend(1, 1.0f, {1, 0, 0}, 30.0f, 3.0f, 2);
    Testing::LoadAnimation(*model, ModelWriter::EncodeAnimations({fits, tooShort}));
    // The text has to match the condition in the model's source character for character, so
    // rewording that check means changing it here too.
    EXPECT_TRUE(Expect("anim->GetBonePoseSets()->size() == "
                       "this->m_animationDataSet->GetSkeleton().GetNumberOfJoints()"));
    // The first Expect used up the one record, so a second would mean that the fitting clip had
    // raised the check as well.
    EXPECT_FALSE(Expect("anim->GetBonePoseSets()->size() == "
                        "this->m_animationDataSet->GetSkeleton().GetNumberOfJoints()"))
        << "only the clip of one key list";

    const auto& clips = model->GetAnimationDataSet()->GetAnimationMap();
    ASSERT_EQ(model->TotalAnimations(), 3);
    EXPECT_EQ(clips[0]->duration, 1.0f);
    EXPECT_EQ(clips[1]->duration, 2.0f);
    EXPECT_EQ(clips[2]->duration, 3.0f) << "kept despite its count";
}

struct LayoutCase
{
    const char* what;
    ModelWriter::ModelFile file;
    // Size of the whole vertex buffer, not of one record.
    unsigned vertexBytes;
    unsigned indexBytes;
    // Compared pairwise, so the order in which they are added counts too.
    std::vector<VBO::Attribute> attributes;
};

class Upload : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(Upload, DescribesTheRecordsWithoutAContext)
{
    // The test needs no context: the buffers keep their description on the CPU side. With a live
    // context it would be testing something else, so it stops.
    ASSERT_FALSE(IsGlReady());
    const LayoutCase& c = GetParam();
    std::unique_ptr<Model> model = Testing::LoadModel(ModelWriter::EncodeModel(c.file));
    ASSERT_NE(model, nullptr);
    model->Initialize();
    // Called twice on purpose. A repeated upload would add the attributes again and double their
    // number, which the size check below would catch.
    model->Initialize();

    ASSERT_TRUE(model->GetVAO() && model->GetVBO() && model->GetEBO());
    EXPECT_EQ(model->GetVAO()->GetCount(), static_cast<unsigned>(model->GetMesh()->indexCount));
    // GL_TRIANGLES; the targets below are GL_ARRAY_BUFFER for the vertices and
    // GL_ELEMENT_ARRAY_BUFFER for the indices.
    EXPECT_EQ(model->GetVAO()->GetMode(), 4u);
    EXPECT_TRUE(model->GetVAO()->IsComplete());
    // Vertex buffer first, then index buffer.
    EXPECT_EQ(model->GetVAO()->GetVBOs(), (std::vector<VBO*>{model->GetVBO(), model->GetEBO()}));
    EXPECT_EQ(model->GetVBO()->GetTarget(), 0x8892u);
    EXPECT_EQ(model->GetEBO()->GetTarget(), 0x8893u);
    EXPECT_EQ(model->GetVBO()->GetByteCount(), c.vertexBytes);
    EXPECT_EQ(model->GetEBO()->GetByteCount(), c.indexBytes);
    // Indices are not read as vertex attributes, so this buffer describes none.
    EXPECT_TRUE(model->GetEBO()->GetAttributes().empty());

    const std::vector<VBO::Attribute>& attributes = model->GetVBO()->GetAttributes();
    ASSERT_EQ(attributes.size(), c.attributes.size()) << "a second Initialize uploads nothing more";
    for (std::size_t i = 0; i < attributes.size(); ++i)
    {
        EXPECT_EQ(attributes[i].index, c.attributes[i].index);
        EXPECT_EQ(attributes[i].components, c.attributes[i].components) << "attribute " << i;
        EXPECT_EQ(attributes[i].stride, c.attributes[i].stride) << "attribute " << i;
        EXPECT_EQ(attributes[i].offset, c.attributes[i].offset) << "attribute " << i;
        EXPECT_EQ(attributes[i].integer, c.attributes[i].integer) << "attribute " << i;
    }
    EXPECT_GT(model->GetRadius(), 0.0f) << "the bounding sphere comes from the records";
}

ModelWriter::ModelFile BoxFile()
{
    ModelWriter::ModelFile file;
    file.mesh = ModelWriter::Box(glm::vec3(1.0f));
    return file;
}

// Each attribute lists index, components, stride, offset and the integer flag, with stride and
// offset in 4-byte units: 11 units are 44 bytes, 16 are 64. The static record is 3 + 3 + 2 floats
// from the file and 3 for the tangent at offset 8. In the skinned one the tangent moves to 13,
// behind four floats at 8 and four integers at 12. Those integers fill a single unit, 12 to 13, so
// each is one byte.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Upload,
    ::testing::Values(
        LayoutCase{"static box: 24 records of 44 bytes, attributes 0 to 3",
                   BoxFile(),
                   24 * 44,
                   36 * 4,
                   {{0, 3, 11, 0, false}, {1, 3, 11, 3, false}, {2, 2, 11, 6, false}, {3, 3, 11, 8, false}}},
        LayoutCase{"skinned limb: 48 records of 64 bytes, attributes 0 to 5",
                   Testing::TwoSegmentLimb({}),
                   48 * 64,
                   72 * 4,
                   {{0, 3, 16, 0, false},
                    {1, 3, 16, 3, false},
                    {2, 2, 16, 6, false},
                    {3, 3, 16, 13, false},
                    {4, 4, 16, 8, false},
                    {5, 4, 16, 12, true}}}),
    Testing::CaseName<LayoutCase>);

TEST(Upload, AModelWithoutMeshIsNeverUploaded)
{
    ModelWriter::ModelFile file = Testing::TwoSegmentLimb({ModelWriter::Pose(2, 1.0f, {})});
    // Leaves skeleton and clip in place, which is what an animation-only file looks like to the
    // loader.
    file.mesh.reset();
    std::unique_ptr<Model> model = Testing::LoadModel(ModelWriter::EncodeModel(file));
    ASSERT_NE(model, nullptr);
    // Must do nothing without a mesh, neither fail nor create empty buffers. The clip is still
    // there afterwards.
    model->Initialize();
    EXPECT_EQ(model->GetVAO(), nullptr);
    EXPECT_EQ(model->TotalAnimations(), 1);

    // The opposite case, a mesh without a skeleton: the data set is null, and TotalAnimations()
    // has to give 0 without one.
    std::unique_ptr<Model> box = Testing::LoadModel(ModelWriter::EncodeModel(BoxFile()));
    EXPECT_FALSE(box->IsSkinned());
    EXPECT_EQ(box->GetAnimationDataSet(), nullptr);
    EXPECT_EQ(box->TotalAnimations(), 0);
}
} // namespace
