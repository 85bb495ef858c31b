#pragma once
// A fresh folder for one benchmark run, holding what the core reads when it starts: the shipped
// "Scripts/Vector.lua" and an empty tree-script folder. It is the working folder while it lives,
// so nothing a run writes (logs, levels) lands where the program was started. Main thread only.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class BenchFolder
{
public:
    BenchFolder()
        : m_previous(std::filesystem::current_path()),
          m_path(std::filesystem::temp_directory_path() / ("pt-bench-" + std::to_string(std::random_device()())))
    {
        std::filesystem::create_directories(m_path / "Scripts" / "BehaviorTrees");
        std::filesystem::create_directories(m_path / "Levels");
        std::filesystem::copy_file(std::filesystem::path(PT_DATA_DIR) / "Scripts" / "Vector.lua",
                                   m_path / "Scripts" / "Vector.lua");
        std::filesystem::current_path(m_path);
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    /// Writes a file (its folder made) relative to the folder.
    void Write(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path path = m_path / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};
