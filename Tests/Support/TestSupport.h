#pragma once
// Helpers shared by the tests: a scratch folder that is the working folder while a test runs, a
// fixture that fails a test when a check fired that it did not expect, and the names of table
// cases. What needs the core is in CoreFixtures.h.

#include "Base/AssertHandler.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace Testing
{
/// Makes a fresh folder, enters it, and on destruction returns and removes it.
class ScratchDir
{
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    /// Writes a file (parents made) relative to the folder.
    void Write(const std::string& relative, const std::string& text) const;
    std::string Read(const std::string& relative) const;

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

/// Records every check that fires; by default a test fails when any fired that it did not Expect.
class CheckedTest : public ::testing::Test
{
protected:
    void TearDown() override;
    /// True (and forgotten) when a check with this expression text fired.
    bool Expect(const std::string& expression);

    Base::AssertRecorder m_asserts;
};

/// The test name of a case of a table whose rows start with `const char* what`.
template <class Case> std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.what;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}
} // namespace Testing
