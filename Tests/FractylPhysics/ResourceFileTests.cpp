/*
 * Checks how XML resource lists, material files and cloth files turn into physics data, and what
 * becomes of missing, malformed or impossible input. Tests on the fixture start from a world with
 * two materials and five shapes and load more files through the EntityManager; the others set up
 * their own scratch folder, and a world where they need one. The refused-value test runs the same
 * short simulation with and without a suspect body and compares the outcome bit for bit. Where a
 * test needs the log, it destroys the world first and reads the file afterwards.
 */
#include "Tests/FractylPhysics/PhysicsTestSupport.h"
#include "Tests/FractylPhysics/StepTestSupport.h"

#include "FractylPhysics/ClothFile.h"
#include "FractylPhysics/EntityManager.h"
#include "FractylPhysics/FtEntity.h"
#include "FractylPhysics/FtPhysics.h"
#include "FractylPhysics/Material.h"
#include "FractylPhysics/RigidBody.h"
#include "FractylPhysics/Shape.h"
#include "FractylPhysics/XMLSerializer.h"

#include <cmath>
#include <cstring>
#include <sstream>

using namespace PhysicsTesting;

namespace
{
// Loading a resource list registers these, although no list names them.
const char* kBuiltInShapes[] = {"sphere", "box", "pyramid", "cylinder", "regtet"};

class ResourceFileTest : public WorldTest
{
protected:
    static EntityManager& Manager() { return *EntityManager::Instance(); }
    /// The world's log after it is destroyed and the log closed.
    std::string LogAfterDestroy()
    {
        // TearDown destroys once more after this, so destroying without a world has to be
        // harmless. m_world must not be used from here on.
        DestroyFractylPhysics();
        return m_dir.Read("FtPhys.txt");
    }
};

TEST_F(ResourceFileTest, MaterialsTakeTheFileScalesAndDefaults)
{
    const Material* aluminium = Manager().FindMaterial("aluminium");
    ASSERT_NE(aluminium, nullptr);
    // Density and Young's modulus are divided by 1000 on loading: 2700 becomes 2.7 and 70000
    // becomes 70. The file gives no toughness, so that takes its default of 5e7, whereas the
    // values missing from water below read as 0.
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
    // Names must match in case, so "Friction" and the float without a name are passed over, and of
    // the two "friction" entries the first one counts: 0.75, not 0.1. The first material has no
    // numbers at all and must come out with the defaults.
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
    <float name="poisson's ratio"><b>3</b></float>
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
    EXPECT_EQ(lookup->poissonsRatio, 0.0f) << "a value that is not text reads as 0";
}

TEST_F(ResourceFileTest, LaterMaterialOfTheSameNameIsDroppedAndFreed)
{
    // The sanitizer's leak check covers the dropped copy.
    m_dir.Write("again.xml", R"(<Materials>
  <Material><float name="density">5000</float><string name="materialtype">aluminium</string></Material>
</Materials>)");
    Manager().LoadMaterialFile("again.xml");
    // The second file's 5000 would load as 5, so 2.7 shows that the material registered first has
    // stayed.
    EXPECT_FLOAT_EQ(Manager().FindMaterial("aluminium")->density, 2.7f);
    EXPECT_EQ(Manager().MaterialCount(), 2u);
}

TEST_F(ResourceFileTest, SecondLoadKeepsTheRegisteredShapes)
{
    Shape* box = Manager().FindShape("box");
    m_world->LoadResources("Resources.xml");
    // The very same pointer has to come back, not just an equal shape, because colliders keep a
    // plain pointer to their shape.
    EXPECT_EQ(Manager().FindShape("box"), box);
    EXPECT_EQ(Manager().ShapeCount(), 5u);
}

// A file that cannot be parsed, tried both as a material file and as a resource list, with the
// error name the log must contain.
struct BadFile
{
    const char* why;
    const char* text; ///< null: the file does not exist
    const char* logged;
};

// The malformed file has a readable density before the point where its tags stop matching; that
// material must not get in either.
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
    // This ends the world, so the checks on the materials have to come before it.
    const std::string log = LogAfterDestroy();
    for (const BadFile& bad : kBadFiles)
    {
        EXPECT_NE(log.find(std::string("\"bad-") + bad.why + ".xml\""), std::string::npos) << log;
        EXPECT_NE(log.find(bad.logged), std::string::npos) << log;
    }
}

// Values no material or collider can have: each is refused with one line in the log, and the
// body that would have used it touches nothing, so its neighbours move as if it were not there.
struct RefusedValue
{
    const char* why;
    const char* key;  ///< material value of the suspect, or null for a refused scale
    const char* text; ///< as written in the file
    glm::vec3 scale;  ///< the suspect's scale
};

// The box shape reaches from -1 to 1 at scale 1, so this scale makes a box with edges of length 1.
const glm::vec3 kHalf(0.5f);
// A row spoils either one material value or the scale, never both. 1e39 is too large for a float
// and reads as infinity. "1,5e3" begins with a valid 1 but is refused because of what follows it.
const RefusedValue kRefusedValues[] = {
    {"NaN restitution", "restitution", "nan", kHalf},
    {"infinite friction", "friction", "inf", kHalf},
    {"huge friction", "friction", "1e39", kHalf},
    {"negative friction", "friction", "-0.5", kHalf},
    {"zero density", "density", "0", kHalf},
    {"negative density", "density", "-1000", kHalf},
    {"NaN density", "density", "NaN", kHalf},
    {"text for a number", "restitution", "abc", kHalf},
    {"a comma in a number", "density", "1,5e3", kHalf},
    {"NaN scale", nullptr, nullptr, {NAN, 0.5f, 0.5f}},
    {"infinite scale", nullptr, nullptr, {0.5f, INFINITY, 0.5f}},
    {"zero scale", nullptr, nullptr, {0.5f, 0.5f, 0.0f}},
    {"negative scale", nullptr, nullptr, {-0.5f, 0.5f, 0.5f}},
};

// Holds nothing but floats, thirteen in all, because two of these are compared with memcmp:
// padding between the members could make equal states differ.
struct BodyState
{
    glm::vec3 position, linear, angular;
    glm::quat orientation;
};

/// A world from the given material file: a stone ground, a suspect box on it when asked for, and
/// a stone box dropped onto the suspect's place. The log is read after the world is gone.
class SuspectScene
{
public:
    explicit SuspectScene(const std::string& materials)
    {
        m_dir.Write("Materials/suspect.xml", materials);
        m_dir.Write("Resources.xml", R"(<Resources><Resource type="MaterialFile">
  <string name="file">Materials/suspect.xml</string></Resource></Resources>)");
        m_world = CreateFractylPhysics();
        m_world->Init();
        m_world->LoadResources("Resources.xml");
    }
    // Runs before m_dir is destroyed, so the world ends while its folder still exists. After
    // LogAfterDestroy this is the second call, which must do nothing.
    ~SuspectScene() { DestroyFractylPhysics(); }

    /// Steps two seconds and returns the stone box's state; every body stays finite.
    BodyState Run(const char* suspectMaterial, const glm::vec3& suspectScale)
    {
        // The ground's top lies at z = -1 + 1 = 0. A suspect of scale 0.5 at z = 0.5 would stand
        // on it with its top at 1, exactly where the stone box dropped from 1.5 has its underside.
        // The stone box reaches the ground only if the suspect is not in its way.
        Add("stone", {10, 10, 1}, {0, 0, -1}, true);
        RigidBody* suspect =
            suspectMaterial ? Add(suspectMaterial, suspectScale, {0, 0, 0.5f}, false) : nullptr;
        RigidBody* box = Add("stone", kHalf, {0.1f, 0, 1.5f}, false);
        for (int step = 0; step < 240; ++step)
            m_world->Update(1.0f / 120.0f);
        for (RigidBody* body = FtPhysics::Current()->bodies.first; body; body = body->next)
            EXPECT_TRUE(StepTesting::Finite(body->position) && StepTesting::Finite(body->linearVelocity));
        if (suspect)
        {
            EXPECT_EQ(-1, suspect->collider->proxyId) << "the suspect touches nothing";
        }
        return {box->position, box->linearVelocity, box->angularVelocity, box->orientation};
    }

    std::string LogAfterDestroy()
    {
        DestroyFractylPhysics();
        return m_dir.Read("FtPhys.txt");
    }

private:
    // Builds a finalised box entity and returns its body. The pointer is good only until the world
    // is destroyed, and the caller must not free it.
    RigidBody* Add(const char* material, const glm::vec3& scale, const glm::vec3& position, bool isStatic)
    {
        IFtEntity* entity = CreateFractylEntity();
        IFtCollider* collider = CreateFractylCollider();
        collider->SetShape("box");
        collider->SetScale(scale);
        entity->SetMaterial(material);
        entity->SetBody(CreateFractylBody(isStatic));
        entity->SetCollider(collider);
        entity->SetPosition(position);
        entity->Finalize();
        return static_cast<FtEntity*>(entity)->body;
    }

    Testing::ScratchDir m_dir;
    IFtPhysics* m_world = nullptr;
};

// Writes a good "stone" material and a "suspect" one that is good except for the value named by
// key. For example, "density" with "-1000" leaves restitution at 0 and friction at 0.5. A null key
// leaves the suspect good too, as the reference run and the scale rows need.
std::string MaterialFile(const char* key, const char* text)
{
    // The good material's values carry white space around them, which a number may have.
    std::string file = R"(<Materials>
  <Material><float name="restitution"> 0.1 </float><float name="friction">0.5
  </float><float name="density">1000</float><string name="materialtype">stone</string></Material>
  <Material>)";
    const std::pair<const char*, const char*> values[] = {
        {"restitution", "0"}, {"friction", "0.5"}, {"density", "1000"}};
    for (const auto& [name, good] : values)
    {
        // The key is tested first because strcmp must not be given null. The text is used only on
        // a match, so it may be null together with the key.
        const bool suspect = key && std::strcmp(key, name) == 0;
        file += std::string("<float name=\"") + name + "\">" + (suspect ? text : good) + "</float>";
    }
    return file + R"(<string name="materialtype">suspect</string></Material>
</Materials>)";
}

TEST(RefusedValues, AreLoggedOnceAndLeaveTheNeighboursAlone)
{
    BodyState alone;
    {
        // The inner block destroys the reference world before the loop creates the next one.
        SuspectScene scene(MaterialFile(nullptr, nullptr));
        alone = scene.Run(nullptr, kHalf);
    }
    for (const RefusedValue& value : kRefusedValues)
    {
        SCOPED_TRACE(value.why);
        SuspectScene scene(MaterialFile(value.key, value.text));
        EXPECT_NE(EntityManager::Instance()->FindMaterial("stone"), nullptr);
        // One refused value drops the whole suspect material, while stone from the same file still
        // loads. In the scale rows nothing is wrong with the material, so it has to be there.
        EXPECT_EQ(EntityManager::Instance()->FindMaterial("suspect") != nullptr, value.key == nullptr);
        // The scale rows use the good stone material, so that only the scale can be the reason for
        // the refusal.
        const BodyState next = scene.Run(value.key ? "suspect" : "stone", value.scale);
        // Asks for equal bits, not for nearness: the suspect must not change even the rounding of
        // its neighbour's motion.
        EXPECT_EQ(0, std::memcmp(&alone, &next, sizeof(BodyState)));

        const std::string log = scene.LogAfterDestroy();
        size_t lines = 0;
        std::string line;
        for (std::istringstream in(log); std::getline(in, line);)
        {
            // The log holds other text as well, such as the timer report written when the world is
            // destroyed.
            if (line.find("refused") == std::string::npos)
                continue;
            ++lines;
            // One line has to name the file, the material, the key and the text as written. For
            // negative friction these are "Materials/suspect.xml", "suspect", friction and "-0.5".
            if (value.key)
                for (const std::string& part :
                     {std::string("\"Materials/suspect.xml\""), std::string("\"suspect\""),
                      std::string(value.key), "\"" + std::string(value.text) + "\""})
                    EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
            else
                EXPECT_NE(line.find("scale"), std::string::npos) << line;
        }
        // Exactly one line, although the run takes 240 steps: a refusal must not be logged again
        // in each step.
        EXPECT_EQ(1u, lines) << log;
    }
}

TEST(RefusedValues, ANumberReadsAsAtofWouldAndSaysWhetherItWasOnlyANumber)
{
    struct Case
    {
        const char* text;
        bool number;
        float value;
    };
    // The result tells whether the text was only a number with white space around it; the value
    // receives the leading number in either case, so "7 kg" gives false and 7. Empty text counts
    // as the number 0, which is why an empty element is not refused. 1e39 is a number in form and
    // becomes infinity.
    const Case cases[] = {
        {"2.5", true, 2.5f},  {" -3e2\n ", true, -300.0f}, {"", true, 0.0f},      {"  ", true, 0.0f},
        {"abc", false, 0.0f}, {"1,5e3", false, 1.0f},      {"7 kg", false, 7.0f}, {"1e39", true, INFINITY},
    };
    for (const Case& c : cases)
    {
        // No case expects -1, so a value that was never written shows up.
        float value = -1.0f;
        EXPECT_EQ(c.number, ParseFloat(c.text, value)) << '"' << c.text << '"';
        EXPECT_EQ(c.value, value) << '"' << c.text << '"';
    }
    int n = -1;
    EXPECT_TRUE(ParseInt(" 12 ", n));
    EXPECT_EQ(12, n);
    EXPECT_FALSE(ParseInt("12.5", n));
    EXPECT_EQ(12, n);
}

TEST(ResourceList, BadListStillRegistersTheShapes)
{
    // Each list gets a fresh world, because the fixture's world has its shapes from a good list
    // already and would prove nothing.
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
    // Where a backslash is an ordinary character in file names, the unchanged path would name a
    // single file that does not exist, and the material would be missing. The roots M and R also
    // show that the root's name does not matter.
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
    // Open stands on the first element under the root, and the reads apply to that element until
    // Next moves on. A value that is absent leaves its variable alone, so absent keeps its 5.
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
    // A missing type clears the string; the "A" read from the first element must not remain.
    EXPECT_EQ(type, "");
    // Running off the end makes the reader invalid, yet it can be opened again, as below.
    EXPECT_FALSE(reader.Next());
    EXPECT_FALSE(reader.IsValid());

    dir.Write("bare.xml", "<Root/>");
    // Well-formed, but with no element under the root there is nothing to read, so Open fails.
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
    // Both presets are missing from the file and follow different rules: columns keeps its 8,
    // while density falls back to 0. The width of 99 belongs to the second Cloth element, which is
    // not read.
    cloth.columns = 8;
    cloth.density = 7;
    ASSERT_TRUE(cloth.Load("cloth.xml"));
    EXPECT_EQ(cloth.columns, 8) << "no width: unchanged";
    EXPECT_EQ(cloth.rows, 12);
    EXPECT_FLOAT_EQ(cloth.distance, 0.5f);
    // The rest lengths follow from the distance of 0.5: bending spans two cells, 2 * 0.5 = 1, and
    // shearing the diagonal of one, sqrt(0.25 + 0.25) = sqrt(0.5).
    EXPECT_FLOAT_EQ(cloth.bendRestLength, 1.0f);
    EXPECT_FLOAT_EQ(cloth.shearRestLength, std::sqrt(0.5f));
    EXPECT_EQ(cloth.density, 0.0f) << "no density: 0";
    EXPECT_FLOAT_EQ(cloth.dampingRatio, 0.3f);
    EXPECT_FLOAT_EQ(cloth.frequency, 4.0f);

    dir.Write("dense.xml", R"(<C><Cloth><float name="density">1500</float></Cloth></C>)");
    ASSERT_TRUE(cloth.Load("dense.xml"));
    // Divided by 1000 as for materials, so 1500 becomes 1.5. The height is absent this time and
    // rows keeps the 12 from the first file.
    EXPECT_FLOAT_EQ(cloth.density, 1.5f);
    EXPECT_EQ(cloth.rows, 12);

    EXPECT_FALSE(cloth.Load("missing.xml"));
    EXPECT_FLOAT_EQ(cloth.density, 1.5f) << "an unreadable file changes nothing";
}
} // namespace
