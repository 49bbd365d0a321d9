/*
 * Keeps a table of shader definitions by name and turns them into callable functions.
 * Registrations add to the global registry; Library::makeFunction looks a name up, runs the
 * definition's factory on the constants and wraps the result in a Function. Each registry guards
 * its map with its own mutex, and find hands out copies, so factories run with no lock held.
 * Failures while making a function are logged and come back as an empty handle.
 */
#include "TarvoCore/gpu/software/ShaderLibrary.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/gpu/software/Conversions.hpp"

#include <algorithm>
#include <utility>

namespace TarvoCore::Foundation::GPU::Software
{
    // The switch has no default, so a compiler's switch warning can point out a stage added to the
    // enum but not here. A value outside the enum reaches the last return.
    std::string_view toString(FunctionStage stage) noexcept
    {
        switch (stage)
        {
        case FunctionStage::Kernel:
            return "kernel";
        case FunctionStage::Vertex:
            return "vertex";
        case FunctionStage::Fragment:
            return "fragment";
        case FunctionStage::Object:
            return "object";
        case FunctionStage::Mesh:
            return "mesh";
        }
        return "unknown";
    }

    namespace
    {
        [[nodiscard]] SourceLocation toLocation(const std::source_location& location)
        {
            return {location.file_name(), location.line(), location.column()};
        }
    } // namespace

    // A mutex cannot be copied, so the copy gets a fresh one and only the source is locked. The
    // map is assigned in the body, not in an initialiser list, because the lock must be held
    // before it is read.
    ShaderRegistry::ShaderRegistry(const ShaderRegistry& other)
    {
        const std::lock_guard lock(other.mutex);
        definitions = other.definitions;
    }

    ShaderRegistry& ShaderRegistry::global() noexcept
    {
        // Constructed on first use, so registrations from any translation
        // unit's static initialisers find it; never destroyed.
        static ShaderRegistry* const registry = new ShaderRegistry();
        return *registry;
    }

    void ShaderRegistry::add(ShaderDefinition definition)
    {
        const std::lock_guard lock(mutex);
        // The key needs its own string, since the definition, name included, is moved into the map
        // on the next line.
        std::string key = definition.name;
        // Assigning over an existing entry is what lets a kernel replace its stub: the last add
        // for a name wins.
        definitions.insert_or_assign(std::move(key), std::move(definition));
    }

    bool ShaderRegistry::addStub(std::string name, const FunctionStage stage, const std::source_location location)
    {
        const std::lock_guard lock(mutex);
        // Test and insertion share one lock, so no other registration can slip in between and be
        // lost.
        if (definitions.contains(name))
            return false;
        std::string key = name;
        definitions.emplace(std::move(key), ShaderDefinition{std::move(name), stage, {}, toLocation(location)});
        return true;
    }

    bool ShaderRegistry::remove(std::string_view name)
    {
        const std::lock_guard lock(mutex);
        // The map is keyed by std::string without a transparent hash, so the view has to become a
        // string for the lookup. Erase returns 0 or 1 here.
        return definitions.erase(std::string(name)) != 0;
    }

    std::optional<ShaderDefinition> ShaderRegistry::find(std::string_view name) const
    {
        const std::lock_guard lock(mutex);
        const auto found = definitions.find(std::string(name));
        if (found == definitions.end())
            return std::nullopt;
        // Returned by value: a reference could dangle once the lock is released and another thread
        // removes or replaces the entry.
        return found->second;
    }

    std::vector<std::string> ShaderRegistry::names() const
    {
        std::vector<std::string> result;
        {
            const std::lock_guard lock(mutex);
            result.reserve(definitions.size());
            for (const auto& [name, definition] : definitions)
                result.push_back(name);
        }
        // Map order is unspecified, so sorting gives callers a stable list. It works on the local
        // copy, after the lock is released.
        std::sort(result.begin(), result.end());
        return result;
    }

    ShaderRegistration::ShaderRegistration(std::string_view name, ComputeEntry entry, std::source_location location)
    {
        // The factory captures only the function pointer and ignores the request, so constants do
        // not change the entry of a kernel registered this way.
        ShaderRegistry::global().add(
            {std::string(name), FunctionStage::Kernel,
             [entry](const FunctionRequest&) -> std::expected<FunctionEntry, std::string> { return computeEntry(entry); },
             toLocation(location)});
    }

    ShaderRegistration::ShaderRegistration(std::string_view name, FunctionStage stage, FunctionFactory factory,
                                           std::source_location location)
    {
        ShaderRegistry::global().add({std::string(name), stage, std::move(factory), toLocation(location)});
    }

    Function Library::makeFunction(const Common::FunctionDescriptor& descriptor) const noexcept
    {
        try
        {
            // The reference stays valid for the whole call because the handle shares ownership of
            // its own registry and the global one is never destroyed.
            const ShaderRegistry& registry = held && held->registry ? *held->registry : ShaderRegistry::global();
            std::string reason;
            if (!held)
                reason = "The library is empty.";
            else if (const std::optional<ShaderDefinition> definition = registry.find(descriptor.name); !definition)
                reason = "Function '" + descriptor.name + "' is not in the library.";
            else
            {
                auto object = std::make_shared<Detail::FunctionObject>();
                object->name = descriptor.name;
                object->specialisedName = descriptor.specialisedName;
                object->stage = definition->stage;
                object->constants = makeFunctionConstants(descriptor.constantValues);
                object->options = toFunctionOptions(descriptor.options);
                object->location = definition->location;
                // A stub has an empty factory, and calling an empty std::function throws, so it
                // gets a default entry with a null pointer instead. The request only refers to the
                // name and constants, so a factory that keeps the name must copy it.
                std::expected<FunctionEntry, std::string> made =
                    definition->factory ? definition->factory({descriptor.name, object->constants})
                                        : std::expected<FunctionEntry, std::string>(FunctionEntry{});
                if (made)
                {
                    object->entry = std::move(*made);
                    return Function(std::move(object));
                }
                reason = std::move(made.error());
            }
            Debug::Error(TARVO_DEBUG_ERROR, "Failed to create function '", descriptor.name, "': ", reason);
        }
        catch (const std::exception& caught)
        {
            // Building the log message can throw as well, and an exception leaving this noexcept
            // method would end the process.
            try
            {
                Debug::Error(TARVO_DEBUG_ERROR, "Failed to create function '", descriptor.name, "': ", caught.what());
            }
            catch (...)
            {
            }
        }
        return Function();
    }

    Library Library::withRegistry(const ShaderRegistry& registry) noexcept
    {
        try
        {
            auto object = std::make_shared<Detail::LibraryObject>();
            // The library owns a snapshot: names added to or removed from the caller's registry
            // afterwards do not show up in it.
            object->registry = std::make_shared<const ShaderRegistry>(registry);
            return Library(std::move(object));
        }
        catch (...)
        {
            return Library();
        }
    }
} // namespace TarvoCore::Foundation::GPU::Software
