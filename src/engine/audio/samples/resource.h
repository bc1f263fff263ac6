// A cache of resources by name. Within a registration window resources are only declared; its end frees those that
// were not declared again and then loads the new ones, so the old set and the new one are never in memory together.
#pragma once

#include "core/error.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Resource {

class Resource {
public:
    explicit Resource(std::string name) : name(std::move(name)) {}
    virtual ~Resource() = default;

    // Registers what this resource needs. One for which it fails is never cached.
    virtual bool TagDependencies() { return true; }
    virtual bool Load() = 0;
    virtual void Cleanup() = 0;

    const std::string& GetName() const { return name; }
    bool IsLoaded() const { return loaded; }

private:
    template <typename T>
    friend class Manager;

    const std::string name;
    bool loaded = false;
    bool keep = true; // registered since the window opened
};

// T derives from Resource, is constructed from its name, and has a TYPE_NAME.
template <typename T>
class Manager {
public:
    // The default resource comes from the packages in use, so one that cannot load is a drop: the start gives up a
    // newer package that lacks it or holds it damaged and runs again on the version below.
    explicit Manager(std::string_view defaultName)
    {
        defaultResource = RegisterInternal(defaultName);
        if (!defaultResource) {
            Sys::Drop("Couldn't load the default resource for %s\n", T::TYPE_NAME);
        }
    }

    const std::shared_ptr<T>& GetDefaultResource() const { return defaultResource; }

    // A resource that fails is not cached, and the default one is returned in its place.
    std::shared_ptr<T> RegisterInternal(std::string_view name)
    {
        if (const auto cached = resources.find(name); cached != resources.end()) {
            cached->second->keep = true;
            return cached->second;
        }
        const auto resource = std::make_shared<T>(std::string(name));
        if (!resource->TagDependencies() || (!inRegistration && !Load(*resource))) {
            return defaultResource;
        }
        resources.emplace(resource->GetName(), resource);
        return resource;
    }

    void BeginRegistration()
    {
        for (const auto& [name, resource] : resources) {
            resource->keep = false;
        }
        inRegistration = true;
    }

    // Returns the resources that failed to load, which have left the cache.
    std::vector<std::shared_ptr<T>> EndRegistration()
    {
        RemoveIf([](const std::shared_ptr<T>& resource) { return !resource->keep && resource.use_count() == 1; });

        std::vector<std::shared_ptr<T>> failed;
        RemoveIf([&failed](const std::shared_ptr<T>& resource) {
            if (!resource->loaded && !Load(*resource)) {
                failed.push_back(resource);
            }
            return !resource->loaded;
        });
        inRegistration = false;
        return failed;
    }

    // In ascending byte order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& [name, resource] : resources) {
            names.emplace_back(name);
        }
        return names;
    }

private:
    static bool Load(T& resource) { return resource.loaded = resource.Load(); }

    template <typename Predicate>
    void RemoveIf(Predicate predicate)
    {
        for (auto entry = resources.begin(); entry != resources.end();) {
            if (predicate(entry->second)) {
                entry->second->Cleanup();
                entry = resources.erase(entry);
            } else {
                ++entry;
            }
        }
    }

    bool inRegistration = false;
    std::shared_ptr<T> defaultResource;
    std::map<std::string_view, std::shared_ptr<T>> resources; // each key views its resource's name
};

} // namespace Resource
