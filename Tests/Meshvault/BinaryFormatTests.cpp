// The chunk walk of model and animation files, and the files it refuses: every count is checked
// against its chunk before anything is sized by it, and a model is never built from a broken body.

#include "Meshvault/AnimationDataSet.h"
#include "Meshvault/ModelMesh.h"
#include "Meshvault/Skeleton.h"
#include "Tests/Meshvault/MeshvaultTestSupport.h"
#include "Tests/Support/TestSupport.h"

#include <functional>

namespace
{
using ModelWriter::ChunkWriter;
using ModelWriter::Variant;

// Limb, chain and clip are all made for two segments so that they fit together: the clip carries
// one key list for each joint of the chain, and that count is checked when clips are added to a
// model.
const ModelWriter::Mesh kLimbMesh = ModelWriter::Limb(2, 1.0f, 0.25f);
const std::vector<ModelWriter::Joint> kChain = ModelWriter::Chain(2, 1.0f);
const ModelWriter::Clip kBend = ModelWriter::Bend(2, 1.0f, {1, 0, 0}, 90.0f, 1.0f, 3);

// The limb's mesh is skinned, so a model file holding this chunk loads only if it holds a skeleton
// as well.
void Mesh(ChunkWriter& w)
{
    w.Begin("hsem");
    w.MeshBody(kLimbMesh);
    w.End();
}
// Written in the "ayam" variant, which stores a scale that "2mpd" leaves out. Keep it in step with
// the header the tests write first, since the two variants differ in the size of their records.
void Skeleton(ChunkWriter& w)
{
    w.Begin("leks");
    w.SkeletonBody(kChain, Variant::e_ayam);
    w.End();
}
// A clip counts only once a skeleton has been read. Placed ahead of it in a model file, the clip
// is dropped with a report and the model still loads.
void Clip(ChunkWriter& w)
{
    w.Begin("mina");
    w.ClipBody(kBend, Variant::e_ayam);
    w.End();
}
void Unknown12(ChunkWriter& w)
{
    // Header is used here for an ordinary chunk head of tag and size. The three 4-byte words below
    // make up the 12 bytes it states; with another number of words the walk would resume at the
    // wrong byte and misread the chunks that follow.
    w.Header("xtra", 12);
    for (int i = 0; i < 3; ++i)
        w.U32(0xDEADBEEF);
}

struct WalkCase
{
    const char* what;
    std::function<void(ChunkWriter&)> build;
    // When false, the test ends after checking for a null model, and the fields below are not
    // compared.
    bool loads;
    bool mesh;
    // Expected both of the data set's presence and of IsSkinned(), which have to agree in a loaded
    // model.
    bool skeleton;
    int clips;
};

// WithParamInterface adds only the parameter, because CheckedTest already brings the gtest fixture
// base that TestWithParam would bring a second time.
class ModelChunkWalk : public Testing::CheckedTest, public ::testing::WithParamInterface<WalkCase>
{
};

TEST_P(ModelChunkWalk, ReadsTheChunksUpToTheEnd)
{
    const WalkCase& c = GetParam();
    ChunkWriter writer;
    c.build(writer);
    std::unique_ptr<Model> model;
    // Reports runs the load and returns what was reported. The text is dropped here, as this suite
    // judges the model alone.
    Testing::Reports([&] { model = Testing::LoadModel(writer.Bytes()); });
    ASSERT_EQ(model != nullptr, c.loads);
    if (!model)
        return;
    EXPECT_EQ(model->GetMesh() != nullptr, c.mesh);
    EXPECT_EQ(model->GetAnimationDataSet() != nullptr, c.skeleton);
    EXPECT_EQ(model->IsSkinned(), c.skeleton);
    EXPECT_EQ(model->TotalAnimations(), c.clips);
}

// Ways for the walk to end without spoiling what was read before: a tag of 0 hides the clip behind
// it, so 0 clips are expected; a single byte is too short for an 8-byte chunk header; and an
// unknown chunk claiming 1 << 30 bytes with none behind it still leaves the mesh and skeleton in
// place.
INSTANTIATE_TEST_SUITE_P(
    Files, ModelChunkWalk,
    ::testing::Values(
        WalkCase{"an 8-byte ayam file", [](ChunkWriter& w) { w.Header("ayam"); }, true, false, false, 0},
        WalkCase{"a whole model",
                 [](ChunkWriter& w) { w.Header("ayam"), Mesh(w), Skeleton(w), Clip(w), Clip(w); }, true, true,
                 true, 2},
        WalkCase{"an unknown chunk of 12 between known ones",
                 [](ChunkWriter& w)
                 { w.Header("ayam"), Mesh(w), Unknown12(w), Skeleton(w), Unknown12(w), Clip(w); },
                 true, true, true, 1},
        WalkCase{"tag 0 mid-file ends the reading",
                 [](ChunkWriter& w) { w.Header("ayam"), Mesh(w), Skeleton(w), w.ChunkHeader(0, 0), Clip(w); },
                 true, true, true, 0},
        WalkCase{"a few bytes after the last chunk",
                 [](ChunkWriter& w) { w.Header("ayam"), Mesh(w), Skeleton(w), w.U8(7); }, true, true, true,
                 0},
        WalkCase{"an unknown chunk reaching past the file's end",
                 [](ChunkWriter& w)
                 { w.Header("ayam"), Mesh(w), Skeleton(w), w.ChunkHeader(0x12345678, 1 << 30); },
                 true, true, true, 0},
        WalkCase{"the header's size is not read",
                 [](ChunkWriter& w) { w.Header("ayam", -77), Mesh(w), Skeleton(w); }, true, true, true, 0},
        WalkCase{"an unknown header", [](ChunkWriter& w) { w.Header("abcd"), Mesh(w); }, false, false, false,
                 0},
        WalkCase{"an empty file", [](ChunkWriter&) {}, false, false, false, 0}),
    Testing::CaseName<WalkCase>);

TEST(AnimationChunkWalk, PassesOverUnknownChunksAndStopsAtTagZero)
{
    // The limb brings one clip of its own, which is the 1 in the total of 3 expected at the end.
    const std::vector<unsigned char> limb = ModelWriter::EncodeModel(Testing::TwoSegmentLimb({kBend}));
    std::unique_ptr<Model> model = Testing::LoadModel(limb);
    ASSERT_NE(model, nullptr);

    // The header of a separate animation file is not examined.
    ChunkWriter clips;
    clips.Header("none");
    Clip(clips);
    Unknown12(clips);
    Clip(clips);
    clips.ChunkHeader(0, 0);
    // Behind the tag 0, so it must not be read; if the walk went on, the total would be 4.
    Clip(clips);
    Testing::LoadAnimation(*model, clips.Bytes());
    EXPECT_EQ(model->TotalAnimations(), 3) << "its own clip, then the two before the tag 0";
}

struct BrokenCase
{
    const char* what;
    std::function<void(ChunkWriter&)> build;
    /// A piece of the report's reason.
    const char* reason;
};

// Separate from ModelChunkWalk because a refused file is judged by its report, where a loaded one
// is judged by its parts.
class BrokenModelFile : public Testing::CheckedTest, public ::testing::WithParamInterface<BrokenCase>
{
};

TEST_P(BrokenModelFile, GivesNoModelAndOneReportNamingTheFile)
{
    const BrokenCase& c = GetParam();
    ChunkWriter writer;
    c.build(writer);
    std::unique_ptr<Model> model;
    const std::string reports =
        Testing::Reports([&] { model = Testing::LoadModel(writer.Bytes(), "Assets/bad.bin"); });
    EXPECT_EQ(model, nullptr);
    EXPECT_NE(reports.find("Assets/bad.bin: "), std::string::npos) << reports;
    EXPECT_NE(reports.find(c.reason), std::string::npos) << reports;
    // Each report ends in one newline, so counting them shows that reading stopped at the first
    // fault and that no follow-up report was added.
    EXPECT_EQ(std::count(reports.begin(), reports.end(), '\n'), 1) << reports;
}

/// A mesh chunk of the given fields with that many static vertex records of zeros.
std::function<void(ChunkWriter&)> MeshHeader(int type, int indexCount, std::vector<std::uint32_t> indices,
                                             int vertexCount, int writtenVertices = -1)
{
    // By default as many records are written as the count claims. A smaller number makes the count
    // lie: with vertexCount 4 and writtenVertices 3 the chunk has 96 bytes of vertices where 128
    // are claimed.
    if (writtenVertices < 0)
        writtenVertices = vertexCount;
    // Captured by value, since the writer runs long after the parameters of this call are gone.
    return [=](ChunkWriter& w)
    {
        w.Header("ayam");
        w.Begin("hsem");
        w.I32(type);
        w.I32(indexCount);
        for (std::uint32_t index : indices)
            w.U32(index);
        w.I32(vertexCount);
        // A static record is 8 floats in the file, 32 bytes. The tangent is not among them, as it
        // is computed on loading.
        for (int i = 0; i < writtenVertices * 8; ++i)
            w.F32(0.0f);
        w.End();
    };
}

/// A skeleton chunk whose joint i has the given parent.
std::function<void(ChunkWriter&)> Parents(std::vector<int> parents)
{
    return [=](ChunkWriter& w)
    {
        // Only the parents are set. The other joint fields keep their defaults, so the parent is
        // the one thing left to refuse.
        std::vector<ModelWriter::Joint> joints(parents.size());
        for (std::size_t i = 0; i < parents.size(); ++i)
            joints[i].parent = parents[i];
        w.Header("ayam");
        w.Begin("leks");
        w.SkeletonBody(joints, Variant::e_ayam);
        w.End();
    };
}

// The counts are picked to pass one check and fail the next. With 3 vertices the highest valid
// index is 2, so {0, 1, 3} fails on 3. Parents {-1, 2, 0} fail at joint 1, whose parent 2 comes
// later. 1 << 29 key lists, at 4 bytes for each list's own count, would need 2147483648 bytes, one
// more than a signed 32-bit size can hold. The mesh of stated size 400 really ends after its type
// and index count, so not one of its 3 indices is there.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenModelFile,
    ::testing::Values(
        BrokenCase{"mesh type 2", MeshHeader(2, 0, {}, 0), "mesh type 2"},
        BrokenCase{"a negative index count", MeshHeader(0, -3, {}, 0), "-3 indices do not fit"},
        BrokenCase{"more indices than the chunk holds", MeshHeader(0, 3000000, {0, 1, 2}, 3),
                   "3000000 indices"},
        BrokenCase{"an index count no multiple of 3", MeshHeader(0, 4, {0, 1, 2, 0}, 3), "no multiple of 3"},
        BrokenCase{"an index not below the vertex count", MeshHeader(0, 3, {0, 1, 3}, 3),
                   "index 3 is not below"},
        BrokenCase{"more vertices than the chunk holds", MeshHeader(0, 3, {0, 1, 2}, 4, 3),
                   "4 vertices do not fit"},
        BrokenCase{"a skinned mesh without skeleton", [](ChunkWriter& w) { w.Header("ayam"), Mesh(w); },
                   "skinned mesh comes without a skeleton"},
        BrokenCase{"a static mesh with a skeleton",
                   [](ChunkWriter& w)
                   {
                       // Box and skeleton are both well formed; it is the pair that is refused.
                       // This can be decided only after both chunks are read.
                       w.Header("ayam");
                       w.Begin("hsem");
                       w.MeshBody(ModelWriter::Box(glm::vec3(1.0f)));
                       w.End();
                       Skeleton(w);
                   },
                   "static mesh comes with a skeleton"},
        BrokenCase{"a parent after its child", Parents({-1, 2, 0}), "joint 1 names the parent 2"},
        BrokenCase{"a joint its own parent", Parents({-1, 1}), "joint 1 names the parent 1"},
        BrokenCase{"a parent of -2", Parents({-2}), "joint 0 names the parent -2"},
        BrokenCase{"more joints than the chunk holds",
                   [](ChunkWriter& w) { w.Header("ayam"), w.Begin("leks"), w.U32(0xFFFFFFFFu), w.End(); },
                   "4294967295 joints"},
        BrokenCase{"a joint name past the chunk",
                   [](ChunkWriter& w)
                   {
                       // One joint whose name claims 200 bytes, with 60 behind it. The joint count
                       // itself is accepted, so the expected reason is the cut inside the record
                       // and not a number of joints.
                       w.Header("ayam"), w.Begin("leks"), w.U32(1), w.U8(200);
                       for (int i = 0; i < 60; ++i)
                           w.U8(0);
                       w.End();
                   },
                   "cut short"},
        BrokenCase{"more key lists than the clip holds",
                   [](ChunkWriter& w)
                   { w.Header("ayam"), Skeleton(w), w.Begin("mina"), w.F32(1), w.I32(1 << 29), w.End(); },
                   "536870912 key lists"},
        BrokenCase{"more keys than the clip holds",
                   [](ChunkWriter& w)
                   { w.Header("ayam"), Skeleton(w), w.Begin("mina"), w.F32(1), w.I32(1), w.I32(2), w.End(); },
                   "2 keys"},
        BrokenCase{"a chunk of negative size",
                   [](ChunkWriter& w) { w.Header("ayam"), w.ChunkHeader(0x11, -8); }, "negative size -8"},
        BrokenCase{"a mesh cut short by the file's end",
                   [](ChunkWriter& w)
                   { w.Header("ayam"), w.ChunkHeader(MakeChunkTag("hsem"), 400), w.I32(0), w.I32(3); },
                   "3 indices do not fit"},
        BrokenCase{"an unknown header", [](ChunkWriter& w) { w.Header("MAYA"); },
                   "neither \"2mpd\" nor \"ayam\""}),
    Testing::CaseName<BrokenCase>);

// Unlike a broken chunk, a clip that comes too early costs only itself. Two stand before the
// skeleton, one of them after the mesh, which shows that a mesh alone is not enough; the third is
// kept.
TEST(ModelFile, AClipBeforeAnySkeletonIsDroppedWithAReport)
{
    ChunkWriter writer;
    writer.Header("ayam");
    Clip(writer);
    Mesh(writer);
    Clip(writer);
    Skeleton(writer);
    Clip(writer);
    std::unique_ptr<Model> model;
    const std::string reports =
        Testing::Reports([&] { model = Testing::LoadModel(writer.Bytes(), "early.bin"); });
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->TotalAnimations(), 1);
    EXPECT_NE(reports.find("early.bin: 2 clip(s) before any skeleton dropped"), std::string::npos) << reports;
}

class AnimationFile : public Testing::CheckedTest
{
protected:
    // Built anew for each test, so each one starts from a limb with exactly one clip, and a total
    // of 1 afterwards means that nothing was added.
    std::unique_ptr<Model> m_limb =
        Testing::LoadModel(ModelWriter::EncodeModel(Testing::TwoSegmentLimb({kBend})));
};

TEST_F(AnimationFile, ABrokenFileAddsNoneOfItsClips)
{
    ChunkWriter writer;
    writer.Header("ayam");
    // A good clip first, so that the test can tell adding nothing from adding what came before the
    // fault.
    Clip(writer);
    writer.Begin("mina");
    // A duration, one key list and a claim of 5 keys, with no key behind it.
    writer.F32(1.0f);
    writer.I32(1);
    writer.I32(5);
    writer.End();
    const std::string reports =
        Testing::Reports([&] { Testing::LoadAnimation(*m_limb, writer.Bytes(), "Assets/walk.bin"); });
    EXPECT_EQ(m_limb->TotalAnimations(), 1);
    EXPECT_NE(reports.find("Assets/walk.bin: 5 keys do not fit"), std::string::npos) << reports;
    EXPECT_NE(reports.find("no clips added"), std::string::npos) << reports;
}

TEST_F(AnimationFile, AModelWithoutSkeletonTakesNoClips)
{
    // The box is static and has neither skeleton nor clips, so there are no joints for the keys to
    // move.
    std::unique_ptr<Model> box = Testing::LoadModel(
        ModelWriter::EncodeModel({Variant::e_ayam, ModelWriter::Box(glm::vec3(1.0f)), {}, {}}));
    ASSERT_NE(box, nullptr);
    const std::string reports = Testing::Reports(
        [&] { Testing::LoadAnimation(*box, ModelWriter::EncodeAnimations({kBend}), "Assets/idle.bin"); });
    EXPECT_EQ(box->TotalAnimations(), 0);
    EXPECT_NE(reports.find("Assets/idle.bin: the model has no skeleton"), std::string::npos) << reports;
}

TEST_F(AnimationFile, AFileThatCannotBeOpenedRaisesTheReadersCheck)
{
    // The relative names below are looked up in this directory, so it must be made before the
    // first of them is used.
    Testing::ScratchDir dir;
    const std::string reports = Testing::Reports([&] { m_limb->LoadAnimation("missing.bin"); });
    // Expect answers whether a check with this text was raised and uses up that one record, so the
    // folder below needs its own call.
    EXPECT_TRUE(Expect("false"));
    EXPECT_EQ(m_limb->TotalAnimations(), 1);
    EXPECT_NE(reports.find("missing.bin: cannot be opened"), std::string::npos) << reports;

    // Some platforms let a directory be opened for reading and fail only at the read, so a folder
    // is tried apart from a missing file.
    std::filesystem::create_directories("folder.bin");
    Testing::Reports([&] { EXPECT_EQ(Model::LoadFile("folder.bin"), nullptr); });
    EXPECT_TRUE(Expect("false")) << "a folder is no file";
}
} // namespace
