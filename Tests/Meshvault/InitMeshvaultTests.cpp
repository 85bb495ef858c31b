// Start-up loading over a scratch "Assets/" tree: which files load, under which names, with which
// extra clips, and what is reported.

#include "Graphics/ResourceManager.h"
#include "Meshvault/AnimationData.h"
#include "Meshvault/AnimationDataSet.h"
#include "Meshvault/Meshvault.h"
#include "Tests/Meshvault/MeshvaultTestSupport.h"
#include "Tests/Support/TestSupport.h"

namespace
{
/// A clip told apart by its duration.
ModelWriter::Clip ClipOf(float duration)
{
    // Two key lists of 2 keys, to fit the two joints of TwoSegmentLimb. Only the duration differs
    // between clips.
    return ModelWriter::Bend(2, 1.0f, {1, 0, 0}, 30.0f, duration, 2);
}

class InitMeshvaultTest : public Testing::CheckedTest
{
protected:
    void TearDown() override
    {
        // The manager is shared by the whole process, so models left in it would be found under
        // the same names by the next test.
        ResourceManager::Get().ReleaseAll();
        CheckedTest::TearDown();
    }

    void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
    {
        // Built from a pair of iterators, so zero bytes inside the file do not end the string.
        m_dir.Write(path, std::string(bytes.begin(), bytes.end()));
    }

    static Model* Registered(const std::string& name)
    {
        // Null both when the name is unknown and when the resource under it is no Model. The
        // manager keeps ownership, so the pointer is good only until ReleaseAll.
        return dynamic_cast<Model*>(ResourceManager::Get().GetResource(name));
    }

    // The clips in the order they were added. The model must have a skeleton, since the data set
    // is used without a check.
    static std::vector<float> Durations(const Model& model)
    {
        std::vector<float> durations;
        for (const auto& clip : model.GetAnimationDataSet()->GetAnimationMap())
            durations.push_back(clip->duration);
        return durations;
    }

    // Made before each test body. InitMeshvault takes no path and looks up "Assets/" and "Levels/"
    // relative to this directory.
    Testing::ScratchDir m_dir;
};

TEST_F(InitMeshvaultTest, LoadsEveryBinFileWithTheClipsOfItsConfigThenTheResourceList)
{
    WriteBytes("Assets/sub/Knight.bin", ModelWriter::EncodeModel(Testing::TwoSegmentLimb({ClipOf(1.0f)})));
    // Named by the config and, through its extension, also loaded as a model of its own. That
    // second reading is where the report of 2 dropped clips comes from.
    WriteBytes("Assets/walk.bin", ModelWriter::EncodeAnimations({ClipOf(2.0f), ClipOf(3.0f)}));
    WriteBytes("Assets/jump.anim", ModelWriter::EncodeAnimations({ClipOf(4.0f)}));
    // A valid model, so nothing but the spelling of its extension can keep it out.
    WriteBytes(
        "Assets/Rock.BIN",
        ModelWriter::EncodeModel({ModelWriter::Variant::e_ayam, ModelWriter::Box(glm::vec3(1)), {}, {}}));
    // Mixes line endings, letter case, a comment, an empty line, tabs and trailing words. Two
    // lines name walk.bin, yet its clips of 2 and 3 seconds are expected once; the 4 comes from
    // the line split by a tab.
    m_dir.Write("Assets/Knight.config", "animation walk walk.bin\r\n"
                                        "Animation swing walk.bin\n"
                                        "# a comment\n"
                                        "\n"
                                        "animation\tjump   jump.anim  and more words\n");
    // Rock is listed but was never registered, so it has to be missing from the listed resources
    // checked below.
    m_dir.Write("Levels/ResourceFile.txt", "Knight\nwalk\nRock\n");

    const std::string reports = Testing::Reports(InitMeshvault);

    Model* knight = Registered("Knight");
    ASSERT_NE(knight, nullptr) << "found in a subfolder, named without folder and extension";
    EXPECT_EQ(Durations(*knight), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}))
        << "its own clip, then the config's files in line order";
    EXPECT_NE(knight->GetVAO(), nullptr) << "uploaded";

    Model* walk = Registered("walk");
    ASSERT_NE(walk, nullptr) << "an animation-only file is registered";
    EXPECT_EQ(walk->GetMesh(), nullptr);
    EXPECT_EQ(walk->GetVAO(), nullptr) << "and never uploaded";
    EXPECT_NE(reports.find("Assets/walk.bin: 2 clip(s) before any skeleton dropped"), std::string::npos)
        << reports;

    EXPECT_EQ(ResourceManager::Get().GetResource("Rock"), nullptr) << "the extension is compared exactly";
    EXPECT_EQ(ResourceManager::Get().GetResource("jump"), nullptr);
    EXPECT_EQ(ResourceManager::Get().GetListedResources(), (std::vector<std::string>{"Knight", "walk"}))
        << "the resource list is read once the models are registered";
}

TEST_F(InitMeshvaultTest, ReportsConfigLinesThatNameNoFileAndModelsOfOneName)
{
    WriteBytes("Assets/a/Knight.bin", ModelWriter::EncodeModel(Testing::TwoSegmentLimb({ClipOf(1.0f)})));
    WriteBytes("Assets/b/Knight.bin", ModelWriter::EncodeModel(Testing::TwoSegmentLimb({ClipOf(9.0f)})));
    // A valid 8-byte file header, then a mesh chunk that states 4 bytes and has one.
    WriteBytes("Assets/broken.bin", {'a', 'y', 'a', 'm', 0, 0, 0, 0, 'h', 's', 'e', 'm', 4, 0, 0, 0, 1});
    // A sound animation file, so its place outside Assets/ is the only ground for refusing it.
    WriteBytes("outside.bin", ModelWriter::EncodeAnimations({ClipOf(5.0f)}));
    std::filesystem::create_directories("Assets/folder");
    // One fault to a line, in the order of the numbers 1 to 3 in the expected reports. The fourth
    // line is well formed and fails only when its file is opened.
    m_dir.Write("Assets/Knight.config", "animation lonely\n"
                                        "animation up ../outside.bin\n"
                                        "animation dir folder\n"
                                        "animation gone missing.bin\n");

    const std::string reports = Testing::Reports(InitMeshvault);
    // The config of a name is read for each model of the name.
    EXPECT_TRUE(Expect("false")) << "the reader's check on missing.bin";
    EXPECT_TRUE(Expect("false"));

    Model* knight = Registered("Knight");
    ASSERT_NE(knight, nullptr);
    // A 9 here would mean that b/ was taken first. The order in which a directory lists its
    // entries is unspecified, so the loader must not rely on it for the choice between two models
    // of one name.
    EXPECT_EQ(Durations(*knight), (std::vector<float>{1.0f})) << "the first model of the name, no clip added";
    // For broken.bin only the prefix is compared, which leaves the wording of the reason to the
    // format tests.
    for (const char* report : {"Assets/Knight.config:1: an animation line names no file",
                               "Assets/Knight.config:2: \"../outside.bin\" is no file inside Assets/",
                               "Assets/Knight.config:3: \"folder\" is no file inside Assets/",
                               "Assets/missing.bin: cannot be opened", "Assets/broken.bin: ",
                               "Assets/b/Knight.bin: a second model named \"Knight\"; the first one is used"})
        EXPECT_NE(reports.find(report), std::string::npos) << report << "\nin:\n" << reports;
    EXPECT_EQ(ResourceManager::Get().GetResource("broken"), nullptr);
}
} // namespace
