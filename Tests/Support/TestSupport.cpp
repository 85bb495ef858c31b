/*
 * Gives a test a private working folder for its lifetime, and at its end turns every check still
 * on record into a test failure, so a check that was meant to fire has to be taken out through
 * Expect before then.
 */
#include "Tests/Support/TestSupport.h"

#include <fstream>
#include <random>
#include <sstream>

namespace Testing
{
ScratchDir::ScratchDir()
{
    std::random_device random;
    m_previous = std::filesystem::current_path();
    m_path = std::filesystem::temp_directory_path() / ("pt-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(m_path);
    std::filesystem::current_path(m_path);
}

ScratchDir::~ScratchDir()
{
    // The folder is left before it is removed, since some platforms refuse to delete the current
    // directory; the error code keeps filesystem errors from being thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void ScratchDir::Write(const std::string& relative, const std::string& text) const
{
    auto path = m_path / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ScratchDir::Read(const std::string& relative) const
{
    std::ifstream in(m_path / relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void CheckedTest::TearDown()
{
    for (const auto& report : m_asserts.Reports())
        ADD_FAILURE() << "unexpected check: " << report.expression << " (" << report.file << ":" << report.line << ")";
}

bool CheckedTest::Expect(const std::string& expression)
{
    return m_asserts.Take(expression);
}
} // namespace Testing
