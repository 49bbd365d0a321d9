// The input of the path operations: read-only views of subpaths, either over
// storage the caller keeps alive or over subpaths the input owns in shared
// constant storage.
//
//   std::vector<Path::Subpath> local = ...;
//   Path::PathInput borrowed(local);             // views into `local`; keep it alive
//   Path::PathInput owned(std::move(local));     // moves into shared storage
//   Path::PathInput copy = owned;                // shares the storage
//
// Callers that view other storage (document geometry) fill `views` themselves
// and keep that storage alive alongside. Nothing ever writes through an input.
//
// Failure contract: the constructors throw only std::bad_alloc. Nothing
// checks that a borrowed input's storage outlives it: a view into freed
// subpaths is undefined behaviour, so hand over subpaths whose lifetime is
// not plainly longer (the moving constructor). The moving constructor leaves
// `subpaths` empty when it succeeds and untouched when it throws.
#pragma once

#include "TarvoCore/math/Subpath.hpp"

#include <memory>
#include <vector>

namespace TarvoCore::Foundation::Path {

struct PathInput {
    std::vector<SubpathView> views;
    // Owner of the viewed subpaths, or null when someone else owns them.
    std::shared_ptr<std::vector<Subpath> const> storage;

    PathInput() = default;
    // Views into the caller's subpaths (storage stays null).
    explicit PathInput(std::vector<Subpath> const& subpaths);
    // Moves the subpaths into new shared constant storage and views them there.
    explicit PathInput(std::vector<Subpath>&& subpaths);
};

} // namespace TarvoCore::Foundation::Path
