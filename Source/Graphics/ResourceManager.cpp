/*
 * Keeps resources in two tables: an owning list that deletes them and a name map of plain pointers
 * for lookup. A resource list file loads nothing by itself; its names are only checked against
 * what is registered already, so registration has to come first. The names found replace those of
 * the previous list, even when the new file cannot be opened.
 */
#include "Graphics/ResourceManager.h"

#include "Graphics/Graphics.h"
#include "Base/Log.h"
#include "Base/Platform.h"
#include "Graphics/Resource.h"

#include <fstream>

namespace
{
void WriteLog(const std::string& text)
{
    if (Log* log = GetGraphicsLog())
        log->Write("%s", text.c_str());
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}
} // namespace

ResourceManager& ResourceManager::Get()
{
    static ResourceManager manager;
    return manager;
}

bool ResourceManager::RegisterResource(Resource* resource, const std::string& name)
{
    if (!resource)
        return false;

    // Callers do not look at the result, so the manager keeps what it is given either way and
    // nothing leaks; a taken name stays with its first resource.
    m_owned.emplace_back(resource);
    return m_byName.emplace(name, resource).second;
}

Resource* ResourceManager::GetResource(const std::string& name) const
{
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : found->second;
}

bool ResourceManager::Load_Resource(const std::string& file)
{
    m_listed.clear();
    const std::string path = NormalizePath(file);
    std::ifstream in(path);
    if (!in)
    {
        WriteLog(path + ": no resource list; nothing to load");
        return false;
    }

    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        // Without a '#', find gives npos and substr keeps the whole line. "orc # boss" becomes
        // "orc"; a line with only a comment becomes empty and is skipped, but still counts in the
        // logged line number.
        const std::string name = Trimmed(line.substr(0, line.find('#')));
        if (name.empty())
            continue;
        if (GetResource(name))
            m_listed.push_back(name);
        else
            WriteLog(path + ":" + std::to_string(number) + ": no resource named \"" + name + "\"");
    }
    return true;
}

void ResourceManager::ReleaseAll()
{
    // The names go before the objects, so the map holds no pointer to a deleted resource while the
    // destructors run.
    m_byName.clear();
    m_listed.clear();
    m_owned.clear();
}
