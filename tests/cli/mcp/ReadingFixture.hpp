/*
 * Builds one fixed document in memory, bottom up: the materials and build groups come first,
 * because layers made later refer to them by key. keyedObject() gives an object a chosen key,
 * readingLayer() adds a name and content on top of that, and readingDocument() nests the layers
 * into pages and the pages into the document. Since the keys are constants, tests can name an
 * object by its key. Each call of readingDocument() makes new objects, so a test may change its
 * document without touching another's.
 */
#pragma once
// A small document for the read tools, built in code, and a store that holds
// it as doc1:
//
//   constants  margin (value 8)
//   materials  D1 "Red"
//   buildGroups C1 "Icons" (one task)
//   pages      A1 "Board": B1 group "Logo" (B2 text shape "Title",
//                           B3 rectangle "MainLogo" with the radius :=margin * 2),
//                           B4 vector group "logotype" (material D1, build group C1),
//                           B5 rectangle without a name
//              A2 "Empty"
//   size       64 x 32

#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCore/api/TarvoCoreDataBuildTask.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerBuilding.hpp"
#include "TarvoCore/api/TarvoCoreDataMaterial.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataPageGroup.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayerContentVariant.hpp"
#include "TarvoCore/api/TarvoCoreDataPageShape.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace TarvoTest {

// Works for a type that has a static init() and a setKey(). The key is set after init(), and
// nothing here checks that it is unique, so the caller has to choose a different number for each
// object.
template <typename Object>
std::shared_ptr<Object> keyedObject(std::uint64_t key)
{
    auto object = Object::init();
    object->setKey(TarvoCoreDataKey::initWithImpl(TarvoCore::Foundation::Hash::Key{key}));
    return object;
}

[[nodiscard]] inline std::shared_ptr<TarvoCoreDataPageLayer>
readingLayer(std::uint64_t key, const std::string& name,
             const std::shared_ptr<TarvoCoreDataPageLayerContentVariant>& content)
{
    auto layer = keyedObject<TarvoCoreDataPageLayer>(key);
    layer->setName(name);
    layer->setContent(content);
    return layer;
}

[[nodiscard]] inline std::shared_ptr<TarvoCoreDataDocument> readingDocument()
{
    auto document = TarvoCoreDataDocument::init();
    document->setSize({64, 32});
    // With margin at 8, the equation :=margin * 2 on the layer MainLogo stands for 16.
    document->setConstants(
        TarvoCoreArray<TarvoCoreDataConstantVariant>{TarvoCoreDataConstantVariant::initWithValueName("margin", 8)});
    auto material = keyedObject<TarvoCoreDataMaterial>(0xD1);
    material->setName("Red");
    document->setMaterials(TarvoCoreArray<TarvoCoreDataMaterial>{material});
    auto group = keyedObject<TarvoCoreDataBuildGroup>(0xC1);
    group->setName("Icons");
    auto task = TarvoCoreDataBuildTask::init();
    task->setName("png");
    group->setTasks(TarvoCoreArray<TarvoCoreDataBuildTask>{task});
    document->setBuildGroups(TarvoCoreArray<TarvoCoreDataBuildGroup>{group});

    auto title = readingLayer(0xB2, "Title", TarvoCoreDataPageLayerContentVariant::contentWithTextShape());
    auto rounded = TarvoCoreDataPageLayerContentVariant::contentWithRectangleShape();
    // The variant hands out its object under a more general type, so a cast is needed to reach the
    // setter. It must name the shape that the factory above made, since a wrong type gives a null
    // pointer. Just the top left corner gets the equation.
    std::dynamic_pointer_cast<TarvoCoreDataPageRectangleShape>(rounded->object())
        ->setTopLeftRadius(TarvoCoreDataExpressionVariant::initWithEquation(":=margin * 2"));
    auto mainLogo = readingLayer(0xB3, "MainLogo", rounded);
    auto logo = readingLayer(0xB1, "Logo", TarvoCoreDataPageLayerContentVariant::contentWithGroup());
    logo->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{title, mainLogo});
    auto vector = TarvoCoreDataPageLayerContentVariant::contentWithVectorGroup();
    // The layer refers to the material by key, not by pointer. Reading the key from the material
    // keeps the two equal if its number changes.
    std::dynamic_pointer_cast<TarvoCoreDataPageVectorGroup>(vector->object())->setMaterialKey(material->key());
    auto logotype = readingLayer(0xB4, "logotype", vector);
    auto building = TarvoCoreDataLayerBuilding::init();
    building->setBuildGroupKey(group->key());
    logotype->setBuilding(building);
    auto plain = readingLayer(0xB5, "", TarvoCoreDataPageLayerContentVariant::contentWithRectangleShape());
    auto board = keyedObject<TarvoCoreDataPage>(0xA1);
    board->setName("Board");
    board->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{logo, logotype, plain});
    // No layers are set here, which gives the tools a page with nothing to list.
    auto empty = keyedObject<TarvoCoreDataPage>(0xA2);
    empty->setName("Empty");
    document->setPages(TarvoCoreArray<TarvoCoreDataPage>{board, empty});
    return document;
}

} // namespace TarvoTest
