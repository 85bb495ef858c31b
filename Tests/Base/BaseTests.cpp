/*
 * Checks that InitBase works out g_myDocsPath afresh on each call: XDG_DOCUMENTS_DIR comes first,
 * then a Documents folder in HOME, then HOME itself.
 */
#include "Base/Base.h"
#include "Tests/Support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace
{
/// Sets or unsets an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied because the pointer from getenv may not survive the setenv
        // below.
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { m_had ? ::setenv(m_name, m_old.c_str(), 1) : ::unsetenv(m_name); }

private:
    // Kept as a pointer, so the name must outlive the scope; literals do.
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

TEST(Base, DocumentsFolderFollowsTheEnvironment)
{
    Testing::ScratchDir dir;
    const std::string home = dir.Path().string();
    ScopedEnv homeEnv("HOME", home.c_str());
    {
        ScopedEnv xdg("XDG_DOCUMENTS_DIR", "/data/docs");
        InitBase();
        EXPECT_EQ(g_myDocsPath, "/data/docs");
    }
    ScopedEnv xdg("XDG_DOCUMENTS_DIR", nullptr);
    InitBase();
    EXPECT_EQ(g_myDocsPath, home);
    // The relative path lands in HOME because the scratch folder is also the current one.
    std::filesystem::create_directory("Documents");
    InitBase();
    EXPECT_EQ(g_myDocsPath, home + "/Documents");
    DestroyBase();
}
} // namespace
