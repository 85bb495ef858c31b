// A corpus of broken files made from valid ones (cut short, counts and sizes overwritten, tags
// swapped) loads nothing that breaks the model's invariants; the sanitizers watch every read.

#include "Meshvault/AnimationData.h"
#include "Meshvault/AnimationDataSet.h"
#include "Meshvault/ModelMesh.h"
#include "Meshvault/Skeleton.h"
#include "Tests/Meshvault/MeshvaultTestSupport.h"
#include "Tests/Meshvault/PoseEveryClip.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace
{
using Bytes = std::vector<unsigned char>;

// The order matters to the test below: it takes the first file as the intact limb for separate
// clips and the last one as the only animation file. New model files belong between them.
std::vector<Bytes> ValidFiles()
{
    // Made for 3 joints like the limbs below, so the uncorrupted clips fit their skeleton.
    const std::vector<ModelWriter::Clip> clips = {ModelWriter::Bend(3, 1.0f, {1, 0, 0}, 60.0f, 1.0f, 4),
                                                  ModelWriter::Pose(3, 1.0f, {})};
    ModelWriter::ModelFile box;
    box.mesh = ModelWriter::Box(glm::vec3(1.0f));
    return {
        ModelWriter::EncodeModel(ModelWriter::LimbModel(3, 1.0f, 0.2f, clips, ModelWriter::Variant::e_ayam)),
        ModelWriter::EncodeModel(ModelWriter::LimbModel(3, 1.0f, 0.2f, clips, ModelWriter::Variant::e_2mpd)),
        ModelWriter::EncodeModel(box), ModelWriter::EncodeAnimations(clips)};
}

/// Broken copies of a file: every cut, then seeded overwrites of 4-byte words with counts and
/// sizes that lie, and of known tags with others.
std::vector<Bytes> Corrupted(const Bytes& file, std::mt19937& random)
{
    std::vector<Bytes> corpus;
    // The step grows with the length: each cut from 0 to 64 is taken, then 66, 68 and so on, and
    // from 128 every third. Headers at the front are cut at each byte while the corpus stays
    // small. The whole file is not among the cuts.
    for (std::size_t length = 0; length < file.size(); length += 1 + length / 64)
        corpus.emplace_back(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));

    // Small counts, negative ones, the edges of a byte and of a signed 32-bit integer, and
    // products that overflow: 1 << 28 records of 16 bytes come to 2^32, which is 0 in 32 bits.
    const std::int32_t lies[] = {0, 1, 2, 3, -1, -8, 255, 256, 0x7FFFFFFF, INT32_MIN, 0x10000, 1 << 28};
    const char* const tags[] = {"hsem", "leks", "mina", "2mpd", "ayam", "\0\0\0\0", "zzzz"};
    for (int i = 0; i < 600; ++i)
    {
        Bytes copy = file;
        // The last start is size - 4, so four bytes always fit. A file must have at least 4 bytes,
        // or the divisor would be 0 or wrap around.
        const std::size_t at = random() % (copy.size() - 3);
        // Every third copy gets a tag, at an offset rounded down to a multiple of 4; the others
        // get a number at any byte. Copying bytes keeps the unaligned writes valid.
        if (i % 3 == 2)
            std::memcpy(copy.data() + (at & ~std::size_t(3)), tags[random() % std::size(tags)], 4);
        else
            std::memcpy(copy.data() + at, &lies[random() % std::size(lies)], 4);
        corpus.push_back(std::move(copy));
    }
    return corpus;
}

/// Every index inside the vertices, every parent before its joint, every array of its count.
void ExpectWellFormed(const Model& model)
{
    // An ASSERT here leaves only this function. The test goes on to pose the model even after a
    // failure.
    if (const ModelMesh* mesh = model.GetMesh())
    {
        ASSERT_EQ(mesh->indices.size(), static_cast<std::size_t>(mesh->indexCount));
        ASSERT_EQ(mesh->indexCount % 3, 0);
        ASSERT_EQ(mesh->IsSkinned(), model.IsSkinned());
        // Only the vector of the mesh's own layout is filled, so the count has to be compared with
        // that one.
        const std::size_t vertices =
            mesh->IsSkinned() ? mesh->GetSkinnedVertices().size() : mesh->GetStaticVertices().size();
        ASSERT_EQ(vertices, static_cast<std::size_t>(mesh->vertexCount));
        for (std::uint32_t index : mesh->indices)
            ASSERT_LT(index, vertices);
    }
    if (const AnimationDataSet* dataSet = model.GetAnimationDataSet())
    {
        const Skeleton& skeleton = dataSet->GetSkeleton();
        ASSERT_EQ(skeleton.joints.size(), skeleton.GetNumberOfJoints());
        // With each parent before its joint, one pass from front to back always finds the parent's
        // pose done. Joint 0 can therefore only be a root.
        for (std::size_t i = 0; i < skeleton.joints.size(); ++i)
            ASSERT_TRUE(skeleton.joints[i].parentIndex == -1 ||
                        (skeleton.joints[i].parentIndex >= 0 &&
                         skeleton.joints[i].parentIndex < static_cast<int>(i)));
    }
}

TEST(CorruptFiles, LoadNothingBadAndReadNothingOutsideTheirBuffers)
{
    Base::AssertRecorder asserts;
    // A fixed seed makes a failure repeatable. One generator serves all files in turn, so changing
    // one file also changes the overwrites of those after it.
    std::mt19937 random(20240611);
    const std::vector<Bytes> valid = ValidFiles();
    const Bytes& limb = valid.front();
    int loaded = 0;
    int refused = 0;

    Testing::Reports(
        [&]
        {
            for (std::size_t f = 0; f < valid.size(); ++f)
            {
                const bool animationFile = f == valid.size() - 1;
                for (const Bytes& bytes : Corrupted(valid[f], random))
                {
                    // A broken animation file is added to a fresh limb, so no clips pile up from
                    // one copy to the next. Such a copy counts as loaded whether or not its clips
                    // were taken.
                    std::unique_ptr<Model> model = Testing::LoadModel(animationFile ? limb : bytes);
                    if (animationFile && model)
                        Testing::LoadAnimation(*model, bytes);
                    if (!model)
                    {
                        ++refused;
                        continue;
                    }
                    ++loaded;
                    ExpectWellFormed(*model);
                    model->Initialize();
                    Testing::PoseEveryClip(*model);
                }
            }
        });
    EXPECT_GT(loaded, 100) << "cuts after whole chunks and harmless overwrites still load";
    EXPECT_GT(refused, 100);
}
} // namespace
