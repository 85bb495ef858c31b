#pragma once

#include "Graphics/GraphicsAPI.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Resource;

// Graphics' store of named resources: it owns every resource handed to it and deletes them when
// Graphics stops. Main thread only.
class GRAPHICS_API ResourceManager
{
public:
    static ResourceManager& Get();

    /// Takes ownership of the resource and keeps it under the name. False (and the resource is
    /// still owned, but not reachable by the name) when the name is taken or the resource is null.
    bool RegisterResource(Resource* resource, const std::string& name);
    /// Null when no resource has that name.
    Resource* GetResource(const std::string& name) const;
    /// Reads a resource list: one resource name a line, '#' starts a comment. Each name must be
    /// registered already; an unknown one is logged with its line. False when the file is missing.
    bool Load_Resource(const std::string& file);
    /// The names the last list gave that were found.
    const std::vector<std::string>& GetListedResources() const { return m_listed; }
    /// Deletes every resource.
    void ReleaseAll();

    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

private:
    ResourceManager() = default;
    ~ResourceManager() = default;

    std::unordered_map<std::string, Resource*> m_byName;
    std::vector<std::unique_ptr<Resource>> m_owned;
    std::vector<std::string> m_listed;
};
