/*
 * Builds one table with an entry per client class and answers look-ups by class name from it. A
 * name goes through a binary search to an entry, and the entry's function pointers then make a new
 * object or copy an existing one, so callers need no knowledge of the concrete type. Both paths,
 * and the list handed out for enumeration, share the same table, which is sorted once when it is
 * built and constant from then on. The search depends on that sort, so the two must keep using the
 * same key and the same ordering.
 */
#include "TarvoCore/api/TarvoCoreClassRegistry.hpp"

#include "TarvoCore/api/TarvoCoreDataBuildExport.hpp"
#include "TarvoCore/api/TarvoCoreDataBuildFormat.hpp"
#include "TarvoCore/api/TarvoCoreDataBuildTask.hpp"
#include "TarvoCore/api/TarvoCoreDataBuildVariants.hpp"
#include "TarvoCore/api/TarvoCoreDataColorVariant.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataGeometryEdge.hpp"
#include "TarvoCore/api/TarvoCoreDataGeometryPath.hpp"
#include "TarvoCore/api/TarvoCoreDataGeometryVertex.hpp"
#include "TarvoCore/api/TarvoCoreDataImage.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerBuilding.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerClipping.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerCompositing.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerMasking.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerTarget.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerTransform.hpp"
#include "TarvoCore/api/TarvoCoreDataMaterial.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataPageFreeShape.hpp"
#include "TarvoCore/api/TarvoCoreDataPageGroup.hpp"
#include "TarvoCore/api/TarvoCoreDataPageInclude.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayerContentVariant.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLight.hpp"
#include "TarvoCore/api/TarvoCoreDataPageShape.hpp"
#include "TarvoCore/api/TarvoCoreDataSnippet.hpp"
#include "TarvoCore/api/TarvoCoreDataSnippetContentVariant.hpp"
#include "TarvoCore/api/TarvoCoreDataTransform.hpp"
#include "TarvoCore/api/TarvoCoreDataUserNote.hpp"
#include "TarvoCore/api/TarvoCoreInstance.hpp"

#include <algorithm>
#include <vector>

namespace {

using Entry = TarvoCoreClassRegistry::Entry;

// Owner of the table that the functions below read. Nothing adds to, removes from or reorders the
// vector once its initialiser has run, so pointers and spans into it stay valid until static
// objects are destroyed at program exit.
[[nodiscard]] const std::vector<Entry>& registered()
{
    // A function-local static is initialised by the first caller, while other threads that arrive
    // meanwhile wait for it to finish. After that the vector is const, so look-ups need no lock.
    // Building inside a lambda lets the list be sorted while it is still mutable.
    static const std::vector<Entry> entries = [] {
        // A class can be made or copied by name only if it has a row here; without one, look-ups
        // treat its name as unknown, however complete the class itself is. Adding a class takes
        // its header above and one row. The row may stand anywhere, because the order written here
        // is not relied on. Each row holds a view of the name and plain function pointers, so no
        // client object is created while the table is built.
        std::vector<Entry> list{
            Entry::of<TarvoCoreDataBuildExportImage>(),
            Entry::of<TarvoCoreDataBuildExportMipmap>(),
            Entry::of<TarvoCoreDataBuildExportSpriteSheet>(),
            Entry::of<TarvoCoreDataBuildExportVariant>(),
            Entry::of<TarvoCoreDataBuildFormatJPEG>(),
            Entry::of<TarvoCoreDataBuildFormatPNG>(),
            Entry::of<TarvoCoreDataBuildFormatTGA>(),
            Entry::of<TarvoCoreDataBuildFormatVariant>(),
            Entry::of<TarvoCoreDataBuildFormatWebP>(),
            Entry::of<TarvoCoreDataBuildGroup>(),
            Entry::of<TarvoCoreDataBuildOutput>(),
            Entry::of<TarvoCoreDataBuildTask>(),
            Entry::of<TarvoCoreDataColorVariant>(),
            Entry::of<TarvoCoreDataConstantBool>(),
            Entry::of<TarvoCoreDataConstantColor>(),
            Entry::of<TarvoCoreDataConstantSource>(),
            Entry::of<TarvoCoreDataConstantString>(),
            Entry::of<TarvoCoreDataConstantUnit>(),
            Entry::of<TarvoCoreDataConstantValue>(),
            Entry::of<TarvoCoreDataConstantVariant>(),
            Entry::of<TarvoCoreDataConstantVector>(),
            Entry::of<TarvoCoreDataDocument>(),
            Entry::of<TarvoCoreDataExpressionEquation>(),
            Entry::of<TarvoCoreDataExpressionValue>(),
            Entry::of<TarvoCoreDataExpressionVariant>(),
            Entry::of<TarvoCoreDataExpressionVector>(),
            Entry::of<TarvoCoreDataGeometryEdge>(),
            Entry::of<TarvoCoreDataGeometryPath>(),
            Entry::of<TarvoCoreDataGeometryVertex>(),
            Entry::of<TarvoCoreDataImageCubeFaces>(),
            Entry::of<TarvoCoreDataImageData>(),
            Entry::of<TarvoCoreDataImageTexture>(),
            Entry::of<TarvoCoreDataImageTiling>(),
            Entry::of<TarvoCoreDataImageTransform>(),
            Entry::of<TarvoCoreDataImageVariant>(),
            Entry::of<TarvoCoreDataLayerBuilding>(),
            Entry::of<TarvoCoreDataLayerClipping>(),
            Entry::of<TarvoCoreDataLayerCompositing>(),
            Entry::of<TarvoCoreDataLayerMasking>(),
            Entry::of<TarvoCoreDataLayerTarget>(),
            Entry::of<TarvoCoreDataLayerTransform>(),
            Entry::of<TarvoCoreDataMaterial>(),
            Entry::of<TarvoCoreDataMaterialBlurFilter>(),
            Entry::of<TarvoCoreDataMaterialCategory>(),
            Entry::of<TarvoCoreDataMaterialColorAdjustFilter>(),
            Entry::of<TarvoCoreDataMaterialColorGenerator>(),
            Entry::of<TarvoCoreDataMaterialColorMixerFilter>(),
            Entry::of<TarvoCoreDataMaterialGradientGenerator>(),
            Entry::of<TarvoCoreDataMaterialGradientMapFilter>(),
            Entry::of<TarvoCoreDataMaterialImageGenerator>(),
            Entry::of<TarvoCoreDataMaterialLambertModel>(),
            Entry::of<TarvoCoreDataMaterialLayer>(),
            Entry::of<TarvoCoreDataMaterialLayerContentVariant>(),
            Entry::of<TarvoCoreDataMaterialPhongModel>(),
            Entry::of<TarvoCoreDataPage>(),
            Entry::of<TarvoCoreDataPageDistantLight>(),
            Entry::of<TarvoCoreDataPageGridGuide>(),
            Entry::of<TarvoCoreDataPageGroup>(),
            Entry::of<TarvoCoreDataPageImageInclude>(),
            Entry::of<TarvoCoreDataPageIrradianceLight>(),
            Entry::of<TarvoCoreDataPageLayer>(),
            Entry::of<TarvoCoreDataPageLayerContentVariant>(),
            Entry::of<TarvoCoreDataPageLineGuide>(),
            Entry::of<TarvoCoreDataPageMaskGroup>(),
            Entry::of<TarvoCoreDataPagePathShape>(),
            Entry::of<TarvoCoreDataPagePointLight>(),
            Entry::of<TarvoCoreDataPagePolygonShape>(),
            Entry::of<TarvoCoreDataPageRectangleGuide>(),
            Entry::of<TarvoCoreDataPageRectangleShape>(),
            Entry::of<TarvoCoreDataPageStarShape>(),
            Entry::of<TarvoCoreDataPageSuperellipseShape>(),
            Entry::of<TarvoCoreDataPageTarvoInclude>(),
            Entry::of<TarvoCoreDataPageTextShape>(),
            Entry::of<TarvoCoreDataPageVectorGroup>(),
            Entry::of<TarvoCoreDataSnippet>(),
            Entry::of<TarvoCoreDataSnippetContentVariant>(),
            Entry::of<TarvoCoreDataTransformCenterRotate>(),
            Entry::of<TarvoCoreDataTransformCenterScale>(),
            Entry::of<TarvoCoreDataTransformCenterShear>(),
            Entry::of<TarvoCoreDataTransformRotate>(),
            Entry::of<TarvoCoreDataTransformScale>(),
            Entry::of<TarvoCoreDataTransformShear>(),
            Entry::of<TarvoCoreDataTransformTranslate>(),
            Entry::of<TarvoCoreDataTransformVariant>(),
            Entry::of<TarvoCoreDataUserNote>(),
            Entry::of<TarvoCoreInstance>(),
        };
        // Sorts by the registered name, not by the C++ type name in the rows above. Names must be
        // unique: with two equal ones the search would stop at the first of them, and since this
        // sort is not stable, which class that is would be unspecified.
        std::ranges::sort(list, {}, &Entry::className);
        return list;
    }();
    return entries;
}

} // namespace

// Hands out a view of the shared table without copying it, so the entries are seen in sorted order
// and the span may be kept as long as the table lives.
std::span<const Entry> TarvoCoreClassRegistry::entries()
{
    return registered();
}

// Finds the entry by binary search, about seven name comparisons for a table of this size. The
// result points into the shared table: the caller does not own it and must not delete it.
const Entry* TarvoCoreClassRegistry::entry(std::string_view className) noexcept
{
    const std::vector<Entry>& list = registered();
    // Gives the first entry whose name is not less than the one asked for, which is not yet a
    // match. The default comparison and the className projection must mirror those of the sort, or
    // the search could miss names that are present.
    const auto found = std::ranges::lower_bound(list, className, {}, &Entry::className);
    // The end means that every registered name is smaller. Otherwise the names must still be
    // compared: a search for "TarvoCoreDataPag" stops at a longer name that merely follows it in
    // order, and has to count as not found. The end test comes first because the end iterator must
    // not be dereferenced.
    if (found == list.end() || found->className != className) {
        return nullptr;
    }
    return &*found;
}

// Goes from name to entry to the class's own init, and returns the result as a pointer to the
// common base. Every entry built by Entry::of has a make function, so only the entry itself is
// tested for null.
std::shared_ptr<TarvoCoreObject> TarvoCoreClassRegistry::make(std::string_view className)
{
    const Entry* found = entry(className);
    return found != nullptr ? found->make() : nullptr;
}

// Picks the class by the name the object reports, so a caller holding only a base reference need
// not know which class to copy.
std::shared_ptr<TarvoCoreObject> TarvoCoreClassRegistry::copy(const TarvoCoreObject& object)
{
    const Entry* found = entry(object.className());
    // Two different cases end here: a name without an entry, and a class whose entry has no copy
    // function because its copy does not yield an object. The entry must be tested before its
    // member is read.
    if (found == nullptr || found->copy == nullptr) {
        return nullptr;
    }
    // The stored function downcasts with static_cast and no run-time check. This is valid only
    // because the entry was chosen by the object's own class name, so a class must not report the
    // registered name of an unrelated one.
    return found->copy(object);
}
