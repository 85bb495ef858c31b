/*
 * Checks directory listing, file existence and the splitting of file names against real files in a
 * scratch folder. Both kinds of slash are accepted as input, while listed paths come back with
 * forward slashes. The name functions work on text alone and need no file.
 */
#include "Base/FileSystem.h"
#include "Tests/Support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

namespace
{
TEST(FileSystem, ListsFilesSortedAndRecursivelyWithBackslashFolders)
{
    Testing::ScratchDir dir;
    for (const char* file : {"Scripts/BehaviorTrees/Knight.lua", "Scripts/BehaviorTrees/Boss/Duck.lua",
                             "Scripts/BehaviorTrees/Archer.lua", "Scripts/BehaviorTrees/b.lua",
                             "Scripts/BehaviorTrees/Boss/Frog.lua", "Scripts/other.lua"})
        dir.Write(file, "-- script");
    std::filesystem::create_directories("Scripts/BehaviorTrees/Empty");

    // The existing entry shows that the listing appends and sorts only what it adds.
    std::vector<std::string> files{"kept"};
    GetAllFilesInDirectory(files, "Scripts\\BehaviorTrees", true);
    // Order is by character code over the whole path: "Boss/Duck.lua" falls between "Archer.lua"
    // and "Knight.lua", and lower-case "b.lua" comes last. The empty folder adds nothing.
    EXPECT_EQ(files, (std::vector<std::string>{
                         "kept", "Scripts/BehaviorTrees/Archer.lua", "Scripts/BehaviorTrees/Boss/Duck.lua",
                         "Scripts/BehaviorTrees/Boss/Frog.lua", "Scripts/BehaviorTrees/Knight.lua",
                         "Scripts/BehaviorTrees/b.lua"}));
    for (std::size_t i = 1; i < files.size(); ++i)
        EXPECT_TRUE(std::ifstream(files[i]).good()) << files[i];

    files.clear();
    // The trailing slash must not be doubled in the result, and the files in subfolders are left
    // out.
    GetAllFilesInDirectory(files, "Scripts/", false);
    EXPECT_EQ(files, std::vector<std::string>{"Scripts/other.lua"});

    files.clear();
    GetAllFilesInDirectory(files, "Missing", true);
    EXPECT_TRUE(files.empty());
}

TEST(FileSystem, FileExistsOnlyForFiles)
{
    Testing::ScratchDir dir;
    dir.Write("Levels/one.level", "");
    EXPECT_TRUE(FileExists("Levels/one.level"));
    EXPECT_TRUE(FileExists("Levels\\one.level"));
    EXPECT_FALSE(FileExists("Levels/two.level"));
    EXPECT_FALSE(FileExists("Levels"));
    EXPECT_FALSE(FileExists(""));
}

TEST(FileSystem, ExtensionAndNameWithoutExtension)
{
    struct Case
    {
        const char* path;
        const char* extension;
        const char* name;
    };
    // The extension starts after the last dot of the last path component, so the dot in
    // "dir.d/file" does not count. A leading dot belongs to the name, and a trailing dot gives an
    // empty extension.
    const Case cases[] = {
        {"Assets/Knight.mesh", "mesh", "Knight"},
        {"Assets\\Models\\Duck.anim.bin", "bin", "Duck.anim"},
        {"plain", "", "plain"},
        {"dir.d/file", "", "file"},
        {".hidden", "", ".hidden"},
        {"name.", "", "name"},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(getFileExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(getFileNameWithoutExtention(c.path), c.name) << c.path;
    }
}

} // namespace
