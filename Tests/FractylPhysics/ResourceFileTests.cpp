#include "Tests/FractylPhysics/PhysicsTestSupport.h"

#include "FractylPhysics/ClothFile.h"
#include "FractylPhysics/EntityManager.h"
#include "FractylPhysics/FtPhysics.h"
#include "FractylPhysics/Material.h"
#include "FractylPhysics/Shape.h"
#include "FractylPhysics/XMLSerializer.h"

using namespace PhysicsTesting;

namespace
{
const char* kBuiltInShapes[] = {"sphere", "box", "pyramid", "cylinder", "regtet"};

class ResourceFileTest : public WorldTest
{
protected:
    static EntityManager& Manager() { return *EntityManager::Instance(); }
    /// The world's log after it is destroyed and the log closed.
    std::string LogAfterDestroy()
    {
        DestroyFractylPhysics();
        return m_dir.Read("FtPhys.txt");
    }
};

TEST_F(ResourceFileTest, MaterialsTakeTheFileScalesAndDefaults)
{
    const Material* aluminium = Manager().FindMaterial("aluminium");
    ASSERT_NE(aluminium, nullptr);
    EXPECT_FLOAT_EQ(aluminium->density, 2.7f);
    EXPECT_FLOAT_EQ(aluminium->youngsModulus, 70.0f);
    EXPECT_FLOAT_EQ(aluminium->restitution, 0.25f);
    EXPECT_FLOAT_EQ(aluminium->friction, 0.5f);
    EXPECT_FLOAT_EQ(aluminium->poissonsRatio, 0.33f);
    EXPECT_FLOAT_EQ(aluminium->toughness, 5e7f);

    const Material* water = Manager().FindMaterial("water");
    ASSERT_NE(water, nullptr);
    EXPECT_FLOAT_EQ(water->density, 1.0f);
    EXPECT_EQ(water->restitution, 0.0f);
    EXPECT_EQ(water->friction, 0.0f);
    EXPECT_EQ(water->plasticYield, 0.0f);

    // The list's lower-case "materialfile" entry is not a material file.
    EXPECT_EQ(Manager().FindMaterial("ignored"), nullptr);
    EXPECT_EQ(Manager().MaterialCount(), 2u);
    for (const char* name : kBuiltInShapes)
        EXPECT_NE(Manager().FindShape(name), nullptr) << name;
}

TEST_F(ResourceFileTest, ValueLookupIsExactAndFirstWins)
{
    m_dir.Write("lookup.xml", R"(<Materials>
  <Material>
    <string name="materialtype">only type</string>
  </Material>
  <Material>
    <float name="Friction">9</float>
    <float>8</float>
    <float name="friction">0.75</float>
    <float name="friction">0.1</float>
    <float name="restitution"></float>
    <float name="density"><b>3</b></float>
    <string name="materialtype">lookup</string>
  </Material>
</Materials>)");
    Manager().LoadMaterialFile("lookup.xml");

    const Material* onlyType = Manager().FindMaterial("only type");
    ASSERT_NE(onlyType, nullptr);
    EXPECT_EQ(onlyType->restitution, 0.0f);
    EXPECT_EQ(onlyType->friction, 0.0f);
    EXPECT_EQ(onlyType->density, 0.0f);
    EXPECT_EQ(onlyType->toughness, 5e7f);

    const Material* lookup = Manager().FindMaterial("lookup");
    ASSERT_NE(lookup, nullptr);
    EXPECT_FLOAT_EQ(lookup->friction, 0.75f);
    EXPECT_EQ(lookup->restitution, 0.0f) << "an empty value reads as 0";
    EXPECT_EQ(lookup->density, 0.0f) << "a value that is not text reads as 0";
}

TEST_F(ResourceFileTest, LaterMaterialOfTheSameNameIsDroppedAndFreed)
{
    // The sanitizer's leak check covers the dropped copy.
    m_dir.Write("again.xml", R"(<Materials>
  <Material><float name="density">5000</float><string name="materialtype">aluminium</string></Material>
</Materials>)");
    Manager().LoadMaterialFile("again.xml");
    EXPECT_FLOAT_EQ(Manager().FindMaterial("aluminium")->density, 2.7f);
    EXPECT_EQ(Manager().MaterialCount(), 2u);
}

TEST_F(ResourceFileTest, SecondLoadKeepsTheRegisteredShapes)
{
    Shape* box = Manager().FindShape("box");
    m_world->LoadResources("Resources.xml");
    EXPECT_EQ(Manager().FindShape("box"), box);
    EXPECT_EQ(Manager().ShapeCount(), 5u);
}

struct BadFile
{
    const char* why;
    const char* text; ///< null: the file does not exist
    const char* logged;
};

const BadFile kBadFiles[] = {
    {"missing", nullptr, "XML_ERROR_FILE_NOT_FOUND"},
    {"malformed", "<Materials><Material><float name=\"density\">1</float></Materials>",
     "XML_ERROR_MISMATCHED_ELEMENT"},
    {"empty", "", "XML_ERROR_EMPTY_DOCUMENT"},
};

TEST_F(ResourceFileTest, BadMaterialFileChangesNothingAndIsLogged)
{
    for (const BadFile& bad : kBadFiles)
    {
        const std::string name = std::string("bad-") + bad.why + ".xml";
        if (bad.text)
            m_dir.Write(name, bad.text);
        Manager().LoadMaterialFile(name);
        EXPECT_EQ(Manager().MaterialCount(), 2u) << bad.why;
        EXPECT_FLOAT_EQ(Manager().FindMaterial("aluminium")->density, 2.7f) << bad.why;
    }
    const std::string log = LogAfterDestroy();
    for (const BadFile& bad : kBadFiles)
    {
        EXPECT_NE(log.find(std::string("\"bad-") + bad.why + ".xml\""), std::string::npos) << log;
        EXPECT_NE(log.find(bad.logged), std::string::npos) << log;
    }
}

TEST(ResourceList, BadListStillRegistersTheShapes)
{
    for (const BadFile& bad : kBadFiles)
    {
        Testing::ScratchDir dir;
        if (bad.text)
            dir.Write("list.xml", bad.text);
        IFtPhysics* world = CreateFractylPhysics();
        world->Init();
        world->LoadResources("list.xml");
        for (const char* name : kBuiltInShapes)
            EXPECT_NE(EntityManager::Instance()->FindShape(name), nullptr) << bad.why << " " << name;
        EXPECT_EQ(EntityManager::Instance()->MaterialCount(), 0u);
        DestroyFractylPhysics();
    }
}

TEST(ResourceList, BackslashesInPathsAreFolderSeparators)
{
    Testing::ScratchDir dir;
    dir.Write("Materials/one.xml", R"(<M><Material><string name="materialtype">one</string></Material></M>)");
    dir.Write(
        "list.xml",
        R"(<R><Resource type="MaterialFile"><string name="file">Materials\one.xml</string></Resource></R>)");
    IFtPhysics* world = CreateFractylPhysics();
    world->Init();
    world->LoadResources("list.xml");
    EXPECT_NE(EntityManager::Instance()->FindMaterial("one"), nullptr);
    DestroyFractylPhysics();
}

TEST(XMLSerializer, WalksTheElementsUnderTheRoot)
{
    Testing::ScratchDir dir;
    dir.Write("walk.xml", R"(<Root>
  <First type="A"><int name="n">42</int><string name="s">text</string></First>
  <!-- a comment is not an element -->
  <Second/>
</Root>)");
    XMLSerializer reader;
    ASSERT_TRUE(reader.Open("walk.xml"));
    std::string tag, type, text = "unchanged";
    int n = -1, absent = 5;
    reader.ReadTag(tag);
    reader.ReadType(type);
    reader.ReadInt("n", &n);
    reader.ReadInt("absent", &absent);
    reader.ReadString("s", text);
    EXPECT_EQ(tag, "First");
    EXPECT_EQ(type, "A");
    EXPECT_EQ(n, 42);
    EXPECT_EQ(absent, 5);
    EXPECT_EQ(text, "text");
    ASSERT_TRUE(reader.Next());
    reader.ReadTag(tag);
    reader.ReadType(type);
    EXPECT_EQ(tag, "Second");
    EXPECT_EQ(type, "");
    EXPECT_FALSE(reader.Next());
    EXPECT_FALSE(reader.IsValid());

    dir.Write("bare.xml", "<Root/>");
    EXPECT_FALSE(reader.Open("bare.xml"));
}

TEST(ClothFile, ReadsTheFirstElementAndKeepsWhatIsAbsent)
{
    Testing::ScratchDir dir;
    dir.Write("cloth.xml", R"(<Cloths>
  <Cloth type="soft">
    <int name="height">12</int>
    <float name="distance">0.5</float>
    <float name="dampingRatio">0.3</float>
    <float name="frequency">4</float>
  </Cloth>
  <Cloth><int name="width">99</int></Cloth>
</Cloths>)");
    ClothFile cloth;
    cloth.columns = 8;
    cloth.density = 7;
    ASSERT_TRUE(cloth.Load("cloth.xml"));
    EXPECT_EQ(cloth.columns, 8) << "no width: unchanged";
    EXPECT_EQ(cloth.rows, 12);
    EXPECT_FLOAT_EQ(cloth.distance, 0.5f);
    EXPECT_FLOAT_EQ(cloth.bendRestLength, 1.0f);
    EXPECT_FLOAT_EQ(cloth.shearRestLength, std::sqrt(0.5f));
    EXPECT_EQ(cloth.density, 0.0f) << "no density: 0";
    EXPECT_FLOAT_EQ(cloth.dampingRatio, 0.3f);
    EXPECT_FLOAT_EQ(cloth.frequency, 4.0f);

    dir.Write("dense.xml", R"(<C><Cloth><float name="density">1500</float></Cloth></C>)");
    ASSERT_TRUE(cloth.Load("dense.xml"));
    EXPECT_FLOAT_EQ(cloth.density, 1.5f);
    EXPECT_EQ(cloth.rows, 12);

    EXPECT_FALSE(cloth.Load("missing.xml"));
    EXPECT_FLOAT_EQ(cloth.density, 1.5f) << "an unreadable file changes nothing";
}
} // namespace
