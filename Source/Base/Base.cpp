/*
 * Picks the documents folder from the environment and the file system, and keeps it in
 * g_myDocsPath from InitBase until DestroyBase.
 */
#include "Base/Base.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

std::string g_myDocsPath;

namespace
{
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and an empty one look the same to the callers.
    return value ? value : "";
}

std::string HomeFolder()
{
    std::string home = Environment("HOME");
    if (!home.empty())
        return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir)
        return user->pw_dir;
    return ".";
}
} // namespace

void InitBase()
{
    std::string documents = Environment("XDG_DOCUMENTS_DIR");
    if (documents.empty())
    {
        const std::string home = HomeFolder();
        std::error_code error;
        // With an error code a failed lookup does not throw; it counts as no folder and home is
        // used.
        documents = std::filesystem::is_directory(home + "/Documents", error) ? home + "/Documents" : home;
    }
    g_myDocsPath = documents;
}

void DestroyBase()
{
    g_myDocsPath.clear();
}
