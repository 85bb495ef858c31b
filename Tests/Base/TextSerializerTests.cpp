/*
 * Checks the text format of blocks and keys from both sides: values set through a serializer must
 * survive a save and a reopen, and hand-written text must be read leniently with bad lines
 * reported. Blocks are addressed by ids that follow file order, so most tests first obtain an id
 * and then set or get keys under it. The JoinSplit tests cover the nested word lists that are
 * stored inside single values. Saving goes through a temporary file, and several tests count
 * directory entries to see that none is left over.
 */
#include "Tests/Support/TestSupport.h"
#include "Base/TextSerializer.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Words = std::vector<std::string>;

// Gives each test its own scratch folder, in which the relative file names of the tests are
// created.
class TextSerializerTest : public Testing::CheckedTest
{
protected:
    /// Saves the document and reads it back into a fresh serializer.
    void Reopen(TextSerializer& saved, TextSerializer& read)
    {
        // A fatal check in a helper leaves only the helper; the calling test goes on with whatever
        // was read.
        ASSERT_TRUE(saved.SaveFile());
        ASSERT_TRUE(read.OpenFile(saved.GetPath()));
        // The message is built only on failure, so front() is not called on an empty list.
        EXPECT_TRUE(read.GetParseErrors().empty()) << read.GetParseErrors().front();
    }

    Testing::ScratchDir m_dir;
};

TEST_F(TextSerializerTest, GettersReturnTheirDefaultForAMissingKey)
{
    TextSerializer file;
    ASSERT_TRUE(file.CreateFileA("a.txt"));
    // With true, a block that does not exist is created; with false, the answer would be -1.
    const int block = file.GetBlockId("B", true);
    file.SetInt(block, "present", 5);

    EXPECT_EQ(file.GetString(block, "missing", "def"), "def");
    EXPECT_EQ(file.GetInt(block, "missing", -7), -7);
    // Compared as bits, because -0.0f == 0.0f would hide a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(file.GetFloat(block, "missing", -0.0f)), 0x80000000u);
    EXPECT_TRUE(file.GetBool(block, "missing", true));
    EXPECT_FALSE(file.GetBool(block, "missing", false));
    Words words{"kept"};
    EXPECT_FALSE(file.GetWordList(block, "missing", words, ','));
    // A missing key leaves the caller's list as it was.
    EXPECT_EQ(words, Words{"kept"});
}

TEST_F(TextSerializerTest, EveryValueKindSurvivesSaveAndReopen)
{
    const std::vector<int> ints = {INT_MIN, -1, 0, 1, INT_MAX, static_cast<int>(0xFFFFFFFFu)};
    // Covers both zeros, subnormals, the extremes, infinities and two NaNs with different bits.
    // 16777217 is one above 2^24 and has no float of its own, so the literal is already rounded to
    // 16777216.
    const std::vector<float> floats = {0.1f,
                                       -0.0f,
                                       0.0f,
                                       1e-38f,
                                       std::numeric_limits<float>::denorm_min(),
                                       FLT_MIN,
                                       FLT_MAX,
                                       -FLT_MAX,
                                       1.0f / 3.0f,
                                       16777217.0f,
                                       10.0000105f, // needs all nine digits
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::bit_cast<float>(0x7fc00001u),
                                       std::bit_cast<float>(0xffa00000u)};
    // Mostly texts that would be taken for structure if written bare: block headers, comments,
    // quotes, separators, outer blanks and line ends. The NUL case passes its length, 8, to keep
    // the part behind the NUL.
    const Words strings = {"",
                           "plain",
                           "a,b",
                           "{a,b},c",
                           "}{",
                           "[Block]",
                           "key = value",
                           "# not a comment",
                           "\"quoted\"",
                           "\"",
                           " padded ",
                           "\t",
                           "line1\nline2\r\n",
                           "back\\slash\\",
                           std::string("nul\0byte", 8),
                           "\x01\x7f",
                           "Gr\xc3\xb6\xc3\x9f"
                           "e"};

    TextSerializer saved;
    ASSERT_TRUE(saved.CreateFileA("values.txt"));
    const int block = saved.GetBlockId("Values", true);
    for (std::size_t i = 0; i < ints.size(); ++i)
        saved.SetInt(block, "int" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i)
        saved.SetFloat(block, "float" + std::to_string(i), floats[i]);
    for (std::size_t i = 0; i < strings.size(); ++i)
        saved.SetString(block, "string" + std::to_string(i), strings[i]);
    // Booleans have no setter here; they are stored as the integers 1 and 0 and read back with
    // GetBool.
    saved.SetInt(block, "yes", 1);
    saved.SetInt(block, "no", 0);
    // Keys and block names that need quoting come back too.
    const int odd = saved.GetBlockId(" [odd] name\n", true);
    // Unquoted, these keys would be split at the wrong equals sign, dropped as a comment or read
    // as a block header.
    saved.SetString(odd, "a = b", "x");
    saved.SetString(odd, "#hash", "y");
    saved.SetString(odd, "[bracket", "z");

    TextSerializer read;
    Reopen(saved, read);
    // Fatal, since the ids 0 and 1 used below follow from the two blocks being in order of
    // creation.
    ASSERT_EQ(read.GetBlockCount(), 2);
    EXPECT_EQ(read.GetBlockName(1), " [odd] name\n");
    // 12345 is not among the stored values, so a lost key shows as a mismatch.
    for (std::size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(read.GetInt(0, "int" + std::to_string(i), 12345), ints[i]) << i;
    // Comparing bits is what makes the NaNs testable, as a NaN is not equal even to itself; it
    // also tells the two zeros apart.
    for (std::size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read.GetFloat(0, "float" + std::to_string(i), 12345.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << i;
    for (std::size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(read.GetString(0, "string" + std::to_string(i), "default"), strings[i]) << i;
    // Both defaults are the opposite of the stored value, so falling back to one would fail.
    EXPECT_TRUE(read.GetBool(0, "yes", false));
    EXPECT_FALSE(read.GetBool(0, "no", true));
    EXPECT_EQ(read.GetString(1, "a = b", ""), "x");
    EXPECT_EQ(read.GetString(1, "#hash", ""), "y");
    EXPECT_EQ(read.GetString(1, "[bracket", ""), "z");
}

TEST_F(TextSerializerTest, SavedFileIsPlainTextInBlockAndKeyOrder)
{
    TextSerializer file;
    ASSERT_TRUE(file.CreateFileA("plain.txt"));
    const int knight = file.GetBlockId("PLAYER_KNIGHT", true);
    file.SetString(knight, "type", "Entity");
    file.SetWordList(knight, "Components", {"Transform", "Render"}, ',');
    const int transform = file.GetBlockId("Transform_PLAYER_KNIGHT", true);
    file.SetFloat(transform, "scale", 1.5f);
    file.SetString(transform, "name", "Sir \"Brave\"\n");
    // Setting an existing key replaces its value in place: "type" stays the first line of its
    // block although it is set last.
    file.SetString(knight, "type", "Entity(BASE)");
    ASSERT_TRUE(file.SaveFile());

    // Only the value with quotes and a newline is written in quotes; plain words, lists and
    // numbers stay bare. A blank line separates the blocks.
    EXPECT_EQ(m_dir.Read("plain.txt"), "[PLAYER_KNIGHT]\n"
                                       "type = Entity(BASE)\n"
                                       "Components = Transform,Render\n"
                                       "\n"
                                       "[Transform_PLAYER_KNIGHT]\n"
                                       "scale = 1.5\n"
                                       "name = \"Sir \\\"Brave\\\"\\n\"\n");
    // Only the target remains: the temporary file was renamed over it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), 1);
}

TEST_F(TextSerializerTest, ReadsHandWrittenFiles)
{
    // Mixes what editors and people leave behind: a byte order mark, both kinds of line end,
    // indentation, blanks around names and values, and a last line without a newline.
    m_dir.Write("Levels/hand.txt", "\xEF\xBB\xBF# written by hand\r\n"
                                   "\r\n"
                                   "  [ First Block ]  \r\n"
                                   "   count=  0x10  \r\n"
                                   "flag = true\r\n"
                                   "  # indented comment\r\n"
                                   "text = value with # inside   \r\n"
                                   "quoted = \"tab\\there\\x41\\\\\"   \r\n"
                                   "empty =\r\n"
                                   "[\"Quoted ] name\"]\n"
                                   "\"key = odd\" = 1");
    TextSerializer file;
    ASSERT_TRUE(file.OpenFile("Levels\\hand.txt"));
    EXPECT_TRUE(file.GetParseErrors().empty());
    ASSERT_EQ(file.GetBlockCount(), 2);
    EXPECT_EQ(file.GetBlockName(0), "First Block");
    EXPECT_EQ(file.GetInt(0, "count", 0), 16);
    EXPECT_TRUE(file.GetBool(0, "flag", false));
    // A # starts a comment only at the beginning of a line; inside a value it is text. The
    // trailing blanks are dropped.
    EXPECT_EQ(file.GetString(0, "text", ""), "value with # inside");
    EXPECT_EQ(file.GetString(0, "quoted", ""), "tab\thereA\\");
    // The key exists with an empty value, so the default is not used.
    EXPECT_EQ(file.GetString(0, "empty", "def"), "");
    EXPECT_EQ(file.GetBlockName(1), "Quoted ] name");
    EXPECT_EQ(file.GetInt(1, "key = odd", 0), 1);
}

TEST_F(TextSerializerTest, MalformedLinesAreReportedWithPathAndLineAndSkipped)
{
    // The numbers at the right are file lines. Errors are expected for the malformed ones, while
    // parsing goes on with the next line.
    m_dir.Write("bad.txt", "stray = 1\n"              // 1: before any block
                           "[Good]\n"                 // 2
                           "a = 1\n"                  // 3
                           "no equals sign\n"         // 4
                           "= 2\n"                    // 5
                           "s = \"unterminated\n"     // 6
                           "t = \"bad \\q escape\"\n" // 7
                           "u = \"x\" trailing\n"     // 8
                           "a = 3\n"                  // 9: duplicate key
                           "b = 4\n"                  // 10
                           "[Broken\n"                // 11: the block is skipped
                           "c = 5\n"                  // 12
                           "[]\n"                     // 13: skipped as well
                           "d = 6\n"                  // 14
                           "[After]\n"                // 15
                           "e = 7\n");                // 16
    TextSerializer file;
    ASSERT_TRUE(file.OpenFile("bad.txt"));

    const std::vector<int> badLines = {1, 4, 5, 6, 7, 8, 9, 11, 13};
    ASSERT_EQ(file.GetParseErrors().size(), badLines.size());
    // rfind with position 0 tests for a prefix, so the wording after "path:line: " is free to
    // change.
    for (std::size_t i = 0; i < badLines.size(); ++i)
        EXPECT_EQ(file.GetParseErrors()[i].rfind("bad.txt:" + std::to_string(badLines[i]) + ": ", 0), 0u)
            << file.GetParseErrors()[i];

    ASSERT_EQ(file.GetBlockCount(), 2);
    EXPECT_EQ(file.GetBlockName(0), "Good");
    EXPECT_EQ(file.GetInt(0, "a", 0), 1);
    EXPECT_EQ(file.GetInt(0, "b", 0), 4);
    // A value that could not be read leaves no key at all, so the getter falls back to its
    // default.
    EXPECT_EQ(file.GetString(0, "s", "none"), "none");
    EXPECT_EQ(file.GetBlockName(1), "After");
    EXPECT_EQ(file.GetInt(1, "e", 0), 7);
    EXPECT_EQ(file.GetBlockId("Broken", false), -1);
}

TEST_F(TextSerializerTest, UnreadableNumbersGiveTheDefault)
{
    // The text is well formed; what fails is reading the values as numbers, so the problem appears
    // in the getter and not on opening.
    m_dir.Write("n.txt", "[N]\nword = abc\ntail = 12abc\nhuge = 99999999999\nbig = 1e99\nhalf = 0.5\n");
    TextSerializer file;
    ASSERT_TRUE(file.OpenFile("n.txt"));
    EXPECT_EQ(file.GetInt(0, "word", 9), 9);
    testing::internal::CaptureStderr();
    // The whole value must be a number; the leading 12 is not accepted on its own.
    EXPECT_EQ(file.GetInt(0, "tail", 9), 9);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "n.txt:3: [N] tail = '12abc' is not an integer; the default is used\n");
    // 99999999999 does not fit an int, and below 1e99 does not fit a float; neither is clamped.
    EXPECT_EQ(file.GetInt(0, "huge", 9), 9);
    EXPECT_EQ(file.GetFloat(0, "word", 2.0f), 2.0f);
    EXPECT_EQ(file.GetFloat(0, "big", 2.0f), 2.0f);
    // GetBool reads an integer, so 0.5 is unreadable for it and gives the default, although
    // GetFloat reads the same value.
    EXPECT_TRUE(file.GetBool(0, "half", true));
    EXPECT_EQ(file.GetInt(0, "half", 9), 9);
    EXPECT_EQ(file.GetFloat(0, "half", 0.0f), 0.5f);
}

struct HexCase
{
    const char* text;
    bool read;
    // Counts only when read is true; otherwise the default is expected.
    int value;
};

// Hex is refused like decimal when it is not a plain 32-bit number.
TEST_F(TextSerializerTest, HexIntegersReadOnlyWhenTheyFit32Bits)
{
    // Size is judged by value, not by digits: 0x00000000FF has ten digits and reads as 255, while
    // 0x100000000 needs 33 bits and is refused. 0xFFFFFFFF is taken as a bit pattern and gives -1.
    // Signs and blanks behind the prefix are refused too, although the C library's conversions
    // would skip them at the start of a number.
    const HexCase cases[] = {
        {"0x10", true, 16},
        {"0X1f", true, 31},
        {"0xFFFFFFFF", true, -1},
        {"0x00000000FF", true, 255},
        {"0x0", true, 0},
        {"0x100000000", false, 0},
        {"0xFFFFFFFFFFFFFFFF", false, 0},
        {"0x1FFFFFFFFFFFFFFFFFFFF", false, 0},
        {"0x-1", false, 0},
        {"0x+1", false, 0},
        {"0x", false, 0},
        {"0x 1", false, 0},
        {"0x1g", false, 0},
    };
    TextSerializer file;
    ASSERT_TRUE(file.CreateFileA("hex.txt"));
    const int block = file.GetBlockId("H", true);
    for (const HexCase& c : cases)
    {
        // One key is overwritten in each round, so the cases share a block without affecting each
        // other.
        file.SetString(block, "v", c.text);
        testing::internal::CaptureStderr();
        // The default 7 is not the value of a readable case, so the two outcomes cannot be
        // confused.
        EXPECT_EQ(file.GetInt(block, "v", 7), c.read ? c.value : 7) << c.text;
        const std::string err = testing::internal::GetCapturedStderr();
        // The message must appear exactly when the text is refused, and not for a number that was
        // read.
        EXPECT_EQ(err.find("is not an integer") != std::string::npos, !c.read) << c.text << ": " << err;
    }
}

TEST_F(TextSerializerTest, HasKeyTellsAnEmptyValueFromNone)
{
    m_dir.Write("k.txt", "[K]\nempty = \"\"\nword = x\n");
    TextSerializer file;
    ASSERT_TRUE(file.OpenFile("k.txt"));
    // GetString with an empty default could not tell these two situations apart.
    EXPECT_TRUE(file.HasKey(0, "empty"));
    EXPECT_TRUE(file.HasKey(0, "word"));
    EXPECT_FALSE(file.HasKey(0, "missing"));
    // Keys are case-sensitive.
    EXPECT_FALSE(file.HasKey(0, "Word"));
}

TEST_F(TextSerializerTest, BlocksOfOneNameAreFoundAsTheFirst)
{
    m_dir.Write("d.txt", "[A]\nv = 1\n[B]\n[A]\nv = 2\n");
    TextSerializer file;
    ASSERT_TRUE(file.OpenFile("d.txt"));
    ASSERT_EQ(file.GetBlockCount(), 3);
    // Even with true, the existing first block is returned and no new one is made, as the
    // unchanged count confirms.
    EXPECT_EQ(file.GetBlockId("A", true), 0);
    EXPECT_EQ(file.GetBlockId("B", false), 1);
    EXPECT_EQ(file.GetBlockCount(), 3);
    // The second "A" keeps its own keys but can be reached only by its id, 2.
    EXPECT_EQ(file.GetInt(2, "v", 0), 2);

    // A new document forgets the old names.
    ASSERT_TRUE(file.CreateFileA("e.txt"));
    // Names are looked up through state that must be cleared with the old blocks, or this would
    // still return 1.
    EXPECT_EQ(file.GetBlockId("B", false), -1);
    EXPECT_EQ(file.GetBlockId("B", true), 0);
}

TEST_F(TextSerializerTest, GetBoolReadsIntegers)
{
    TextSerializer file;
    ASSERT_TRUE(file.CreateFileA("b.txt"));
    const int block = file.GetBlockId("B", true);
    // Positive numbers are true; zero and negative ones are false, unlike a C++ conversion, where
    // -1 would be true.
    const std::vector<std::pair<int, bool>> cases = {
        {1, true}, {0, false}, {2, true}, {-1, false}, {INT_MIN, false}};
    for (const auto& [value, expected] : cases)
    {
        file.SetInt(block, "v", value);
        // The default is the opposite of the expected answer, so the stored value must really have
        // been read.
        EXPECT_EQ(file.GetBool(block, "v", !expected), expected) << value;
    }
}

TEST_F(TextSerializerTest, BlocksKeepFileOrderAndIds)
{
    TextSerializer file;
    ASSERT_TRUE(file.CreateFileA("o.txt"));
    EXPECT_EQ(file.GetBlockId("Z", false), -1);
    EXPECT_EQ(file.GetBlockCount(), 0);
    // Ids count up in order of creation and are not sorted by name: "Z" is 0 and "A" is 1.
    EXPECT_EQ(file.GetBlockId("Z", true), 0);
    EXPECT_EQ(file.GetBlockId("A", true), 1);
    EXPECT_EQ(file.GetBlockId("Z", true), 0);
    EXPECT_EQ(file.GetBlockName(1), "A");
    // An id past the end or below zero gives an empty name.
    EXPECT_EQ(file.GetBlockName(2), "");
    EXPECT_EQ(file.GetBlockName(-1), "");

    TextSerializer read;
    // Neither block has a key, so this also shows that empty blocks are written and read back.
    Reopen(file, read);
    EXPECT_EQ(read.GetBlockName(0), "Z");
    EXPECT_EQ(read.GetBlockName(1), "A");
    EXPECT_EQ(read.GetBlockId("A", false), 1);

    read.CloseFile();
    EXPECT_EQ(read.GetBlockCount(), 0);
    // After closing, there is no document left to save.
    EXPECT_FALSE(read.SaveFile());
}

TEST_F(TextSerializerTest, ABadBlockIdIsReportedAndChangesNothing)
{
    TextSerializer file;
    ASSERT_TRUE(file.CreateFileA("x.txt"));
    // A read with a bad id still returns the caller's default after the report.
    EXPECT_EQ(file.GetInt(-1, "k", 4), 4);
    // Matches the text of the asserted condition, so rewording that condition means changing it
    // here as well.
    EXPECT_TRUE(Expect("block >= 0 && block < GetBlockCount()"));
    // A write with an unknown id does not create the block.
    file.SetInt(3, "k", 1);
    EXPECT_TRUE(Expect("block >= 0 && block < GetBlockCount()"));
    EXPECT_EQ(file.GetBlockCount(), 0);
}

TEST_F(TextSerializerTest, FailedOpenOrCreateKeepsTheDocument)
{
    TextSerializer file;
    ASSERT_TRUE(file.CreateFileA("keep.txt"));
    file.SetInt(file.GetBlockId("B", true), "k", 1);

    // These calls fail for different reasons: a missing file, a missing parent folder, and a
    // folder where a file is needed. The document must be replaced only once the new one is
    // certain.
    EXPECT_FALSE(file.OpenFile("missing.txt"));
    EXPECT_FALSE(file.CreateFileA("no/such/folder/x.txt"));
    std::filesystem::create_directory("folder");
    EXPECT_FALSE(file.OpenFile("folder"));
    EXPECT_FALSE(file.CreateFileA("folder"));
    // The path is kept along with the content, so a later save would still go to the old target.
    EXPECT_EQ(file.GetPath(), "keep.txt");
    EXPECT_EQ(file.GetInt(0, "k", 0), 1);
}

TEST_F(TextSerializerTest, AFailedSaveLeavesTheTargetAndNoTemporaryFile)
{
    TextSerializer file;
    ASSERT_TRUE(file.CreateFileA("target.txt"));
    file.SetInt(file.GetBlockId("B", true), "k", 1);
    // The target became a folder with content: the rename over it must fail.
    m_dir.Write("target.txt/inside", "x");
    EXPECT_FALSE(file.SaveFile());
    EXPECT_EQ(m_dir.Read("target.txt/inside"), "x");
    // The folder "target.txt" is the one entry; a temporary file left by the failed save would be
    // a second.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), 1);
}

// A save that was killed leaves "<target>.tmp<pid>"; the next save of the target removes it,
// but not a temporary of a process that may be saving now, nor other files.
TEST_F(TextSerializerTest, ASaveRemovesTheTemporariesThatInterruptedSavesLeft)
{
    // Produces a process id that is known to be dead. The child leaves with _exit, so it runs no
    // exit handlers and does not flush output buffers copied from the test program.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    // Waiting also reaps the child; until then its id would still belong to an existing process.
    ASSERT_EQ(waitpid(child, nullptr, 0), child);

    const std::string dead = "target.txt.tmp" + std::to_string(child);
    // The parent is running while the test runs, so its id stands for a process that may be saving
    // now.
    const std::string live = "target.txt.tmp" + std::to_string(getppid());
    // Near misses for the cleanup: a suffix that is not a number, and a temporary of another
    // target.
    for (const char* other : {"target.txt.tmpx", "other.txt.tmp1"})
        m_dir.Write(other, "half");
    m_dir.Write(dead, "half");
    m_dir.Write(live, "half");

    TextSerializer file;
    ASSERT_TRUE(file.CreateFileA("target.txt"));
    file.SetInt(file.GetBlockId("B", true), "k", 1);
    ASSERT_TRUE(file.SaveFile());
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / dead));
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / live));
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "target.txt.tmpx"));
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "other.txt.tmp1"));
    // The saved target plus the three files that had to stay.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), 4);
}

TEST_F(TextSerializerTest, WordListsSurviveSaveAndReopen)
{
    // Contains the separator, both braces and an empty word, so the list needs its own marking on
    // top of the quoting of values.
    const Words words = {"Transform", "a,b", "", "{", "x}y", "1.5,2,3"};
    TextSerializer file;
    ASSERT_TRUE(file.CreateFileA("w.txt"));
    file.SetWordList(file.GetBlockId("B", true), "list", words, ',');
    TextSerializer read;
    Reopen(file, read);
    // GetWordList replaces the old content on success, whereas SplitString appends to it.
    Words got{"replaced"};
    ASSERT_TRUE(read.GetWordList(0, "list", got, ','));
    EXPECT_EQ(got, words);
}

// Join and split of nested word lists.

TEST(JoinSplit, PlainWordsKeepTheirForm)
{
    std::string text;
    TextSerializer::JoinString({"1", "2.500000", "name with spaces"}, text, ',');
    EXPECT_EQ(text, "1,2.500000,name with spaces");
    // A word that contains the separator or is empty is put in braces. The output is replaced, not
    // extended, so the earlier text is gone.
    TextSerializer::JoinString({"1,2", "", "x"}, text, ',');
    EXPECT_EQ(text, "{1,2},{},x");
    // No words give empty text, while a single empty word has to give something else, or the two
    // could not be told apart when split.
    TextSerializer::JoinString({}, text, ',');
    EXPECT_EQ(text, "");
}

TEST(JoinSplit, EveryWordListRoundTrips)
{
    // Braces and backslashes are the hard part: unbalanced ones, and backslashes right before a
    // brace or at the end of a word, must not change where the word ends.
    const std::vector<Words> cases = {{},           {""},
                                      {"", ""},     {"a"},
                                      {"a", "b"},   {"a,b"},
                                      {"{"},        {"}"},
                                      {"\\"},       {"{a}"},
                                      {" x "},      {"\\{"},
                                      {"}{"},       {"a\\"},
                                      {"{{}"},      {"{\\}"},
                                      {"a", "{,}"}, {"\t", "\n"},
                                      {",", ",,"},  {"{a,b},{c}"},
                                      {"x}y{z"},    {"\\\\}", "{\\"},
                                      {"q\"uote"},  {"a\\", "b"}};
    for (const Words& words : cases)
    {
        std::string text;
        TextSerializer::JoinString(words, text, ',');
        // Starts empty in each round because SplitString appends.
        Words back;
        TextSerializer::SplitString(text, back, ',');
        EXPECT_EQ(back, words) << "joined: " << text;
    }
}

TEST(JoinSplit, SplitAppendsAndReadsHandWrittenLists)
{
    Words words{"old"};
    TextSerializer::SplitString("", words, ',');
    EXPECT_EQ(words, Words{"old"});
    // Blanks around a bare word or around braces are dropped, but those inside braces are kept, so
    // "{ x }" gives " x ". Two commas in a row give an empty word.
    TextSerializer::SplitString("1, 2 , {3,4} ,,{ x }", words, ',');
    EXPECT_EQ(words, (Words{"old", "1", "2", "3,4", "", " x "}));

    // Unbalanced braces: no crash, the rest is one item.
    words.clear();
    TextSerializer::SplitString("a,{b,c", words, ',');
    EXPECT_EQ(words, (Words{"a", "{b,c"}));
    words.clear();
    // A closing brace without an opening one is ordinary text, so the comma after it still
    // separates.
    TextSerializer::SplitString("a}b,c", words, ',');
    EXPECT_EQ(words, (Words{"a}b", "c"}));
}

/// A tree of words: a leaf is text, an inner node joins its children.
struct Tree
{
    std::string leaf;
    // A vector may hold the type that is still being defined, as long as the type is complete
    // before the vector is used.
    std::vector<Tree> children;
    // Cannot be derived from the other members: an empty leaf and a node without children both
    // have no text and no children.
    bool isLeaf = true;
};

// Works from the leaves upwards. The text of a child becomes one word of its parent, so the
// child's commas are protected by braces at the next join: a node of (a, b) beside c gives
// "{a,b},c".
std::string Encode(const Tree& tree)
{
    if (tree.isLeaf)
        return tree.leaf;
    Words parts;
    for (const Tree& child : tree.children)
        parts.push_back(Encode(child));
    std::string text;
    TextSerializer::JoinString(parts, text, ',');
    return text;
}

/// Reads text back in the shape of the model tree; true when every node matches.
bool DecodeMatches(const std::string& text, const Tree& model)
{
    // The text does not say whether it is a leaf or a list, so the model decides whether to split
    // further.
    if (model.isLeaf)
        return text == model.leaf;
    Words parts;
    TextSerializer::SplitString(text, parts, ',');
    // Checked first so that the loop can index both lists with one counter.
    if (parts.size() != model.children.size())
        return false;
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        if (!DecodeMatches(parts[i], model.children[i]))
            return false;
    }
    return true;
}

Tree Leaf(std::string text)
{
    return {std::move(text), {}, true};
}

Tree Node(std::vector<Tree> children)
{
    return {"", std::move(children), false};
}

TEST(JoinSplit, TreeOfDepthFourRoundTrips)
{
    // A camera-like struct holding vectors, inside an array of structs, inside a component.
    const Tree vec = Node({Leaf("1.000000"), Leaf("2.000000"), Leaf("3.000000")});
    // Words that need braces or escapes, to be wrapped again at each level above.
    const Tree awkward = Node({Leaf("a,b"), Leaf("{"), Leaf(""), Leaf("\\}"), Leaf(" pad")});
    // A node without children and a node with one empty leaf sit side by side; they encode
    // differently, as "" and "{}", and must not be mixed up.
    const Tree level3 = Node({vec, awkward, Node({}), Node({Leaf("")}), Leaf("7")});
    const Tree level2 = Node({level3, Node({vec}), Leaf("name, with comma")});
    // Reuses the smaller trees at different depths, so the same words are wrapped a different
    // number of times. The chain around "deep" has nodes with a single child, where no comma shows
    // the nesting.
    const Tree root = Node({level2, Node({level3, level2}), Leaf("x"), Node({Node({Node({Leaf("deep")})})})});

    const std::string text = Encode(root);
    EXPECT_TRUE(DecodeMatches(text, root)) << text;
    // Inner values are marked by braces only, not by piling up escapes.
    EXPECT_NE(text.find("{{1.000000,2.000000,3.000000}"), std::string::npos) << text;
}

TEST(JoinSplit, OverriddenStringGivesTheBaseAndTheNames)
{
    struct Case
    {
        std::string text;
        std::string base;
        Words names;
    };
    // Blanks around the base and the names are trimmed, so " Transform ( Transform_A , B ) " gives
    // "Transform" and two names. Empty parentheses give no names, and a missing closing one is
    // tolerated: "A(B" still gives "B".
    const std::vector<Case> cases = {
        {"PLAYER(Transform,Render)", "PLAYER", {"Transform", "Render"}},
        {"Entity", "Entity", {}},
        {"Entity(PLAYER_KNIGHT)", "Entity", {"PLAYER_KNIGHT"}},
        {" Transform ( Transform_A , B ) ", "Transform", {"Transform_A", "B"}},
        {"A()", "A", {}},
        {"A(B", "A", {"B"}},
        {"", "", {}},
    };
    for (const Case& c : cases)
    {
        // Both outputs start with old content to show that they are overwritten, even when the
        // text is empty or has no names.
        std::string base = "stale";
        Words names{"stale"};
        TextSerializer::GetOverriddenString(c.text, base, names, ',');
        EXPECT_EQ(base, c.base) << c.text;
        EXPECT_EQ(names, c.names) << c.text;
    }
}
} // namespace
