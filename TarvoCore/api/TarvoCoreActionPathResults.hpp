#pragma once
// What the path operations answer besides paths: a region of a division
// with the inputs that cover it, a layer turned into a path shape with its
// transform, and the per-material outlines of a vector group. Read-only
// values, set once by their initialisers, with atomic accessors.
//
//   auto region = TarvoCoreActionPathRegion::initWithPath(path, {0, 1});
//   region->covers();                        // {0, 1}: positions in the divided array
//   auto conversion = TarvoCoreActionPathConversion::initWithPathShape(shape, transform);
//   auto outlines = TarvoCoreActionPathMaterialOutlines::initWithOutlines({outline}, true);
//
// The objects given to the initialisers are kept themselves (the arrays
// and index sets are copied); nothing here reaches a document.
//
// Failure contract: nothing throws except std::bad_alloc.

#include "TarvoCore/api/TarvoCoreAtomic.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataGeometryPath.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerTransform.hpp"
#include "TarvoCore/api/TarvoCoreDataPageFreeShape.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"

#include <memory>
#include <utility>

class TarvoCoreActionPathRegion final : public TarvoCoreObject {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreActionPathRegion"; }
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionPathRegion>
    initWithPath(std::shared_ptr<TarvoCoreDataGeometryPath> path, TarvoCoreIndexSet covers)
    {
        auto region = std::make_shared<TarvoCoreActionPathRegion>();
        region->path_.set(std::move(path));
        region->covers_.set(std::move(covers));
        return region;
    }

    [[nodiscard]] std::shared_ptr<TarvoCoreDataGeometryPath> path() const { return path_.get(); }
    [[nodiscard]] TarvoCoreIndexSet covers() const { return covers_.get(); }

private:
    TarvoCoreAtomic<std::shared_ptr<TarvoCoreDataGeometryPath>> path_{};
    TarvoCoreAtomic<TarvoCoreIndexSet> covers_{};
};

class TarvoCoreActionPathConversion final : public TarvoCoreObject {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreActionPathConversion"; }
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionPathConversion>
    initWithPathShape(std::shared_ptr<TarvoCoreDataPagePathShape> pathShape,
                      std::shared_ptr<TarvoCoreDataLayerTransform> transform)
    {
        auto conversion = std::make_shared<TarvoCoreActionPathConversion>();
        conversion->pathShape_.set(std::move(pathShape));
        conversion->transform_.set(std::move(transform));
        return conversion;
    }

    [[nodiscard]] std::shared_ptr<TarvoCoreDataPagePathShape> pathShape() const { return pathShape_.get(); }
    [[nodiscard]] std::shared_ptr<TarvoCoreDataLayerTransform> transform() const { return transform_.get(); }

private:
    TarvoCoreAtomic<std::shared_ptr<TarvoCoreDataPagePathShape>> pathShape_{};
    TarvoCoreAtomic<std::shared_ptr<TarvoCoreDataLayerTransform>> transform_{};
};

class TarvoCoreActionPathMaterialOutline final : public TarvoCoreObject {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreActionPathMaterialOutline"; }
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionPathMaterialOutline>
    initWithMaterialLayerKey(std::shared_ptr<TarvoCoreDataKey> materialLayerKey,
                             std::shared_ptr<TarvoCoreDataGeometryPath> path)
    {
        auto outline = std::make_shared<TarvoCoreActionPathMaterialOutline>();
        outline->materialLayerKey_.set(std::move(materialLayerKey));
        outline->path_.set(std::move(path));
        return outline;
    }

    [[nodiscard]] std::shared_ptr<TarvoCoreDataKey> materialLayerKey() const { return materialLayerKey_.get(); }
    [[nodiscard]] std::shared_ptr<TarvoCoreDataGeometryPath> path() const { return path_.get(); }

private:
    TarvoCoreAtomic<std::shared_ptr<TarvoCoreDataKey>> materialLayerKey_{};
    TarvoCoreAtomic<std::shared_ptr<TarvoCoreDataGeometryPath>> path_{};
};

class TarvoCoreActionPathMaterialOutlines final : public TarvoCoreObject {
public:
    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreActionPathMaterialOutlines"; }
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionPathMaterialOutlines>
    initWithOutlines(TarvoCoreArray<TarvoCoreActionPathMaterialOutline> outlines, bool fillsShapes)
    {
        auto made = std::make_shared<TarvoCoreActionPathMaterialOutlines>();
        made->outlines_.set(std::move(outlines));
        made->fillsShapes_.set(fillsShapes);
        return made;
    }

    [[nodiscard]] TarvoCoreArray<TarvoCoreActionPathMaterialOutline> outlines() const { return outlines_.get(); }
    [[nodiscard]] bool fillsShapes() const { return fillsShapes_.get(); }

private:
    TarvoCoreAtomic<TarvoCoreArray<TarvoCoreActionPathMaterialOutline>> outlines_{};
    TarvoCoreAtomic<bool> fillsShapes_{};
};
