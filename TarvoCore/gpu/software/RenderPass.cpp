// Running a render pass: the geometry phase (vertex, object and mesh stages,
// triangle set-up, binning) and the tile phase (load, rasterise, fragment,
// blend, store).
//
// Sections: triangle set-up; the geometry of vertex draws; the geometry of
// mesh draws; binning; the tile phase.

#include "TarvoCore/gpu/software/RenderPass.hpp"

#include "TarvoCore/gpu/software/Blending.hpp"
#include "TarvoCore/gpu/software/PassGraph.hpp"
#include "TarvoCore/gpu/software/RenderPassRoute.hpp"
#include "TarvoCore/gpu/software/RenderStages.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"
#include "TarvoCore/gpu/software/kernels/SpanBlending.hpp"
#include "TarvoCore/image/ParallelRunner.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <string>

namespace TarvoCore::Foundation::GPU::Software
{
    // Kernels, and render functions whose entry carries no state, get default-constructed traits,
    // so callers such as drawVertices and runTile can ask without checking first.
    RenderFunctionTraits Detail::traitsOf(const FunctionObject& function) noexcept
    {
        if (function.stage == FunctionStage::Kernel || !function.entry.state)
            return {};
        // The state is held untyped, so this cast relies on a rule kept elsewhere: the entry state
        // of a function that is not a kernel must be a RenderFunctionTraits. Storing another type
        // there would be misread without any error.
        return *static_cast<const RenderFunctionTraits*>(function.entry.state.get());
    }

    // Hands out the four floats of vertex i in the worker's scratch. The bound is checked before
    // the pointer is formed, and the highest index asked for is remembered: emitGroup uses
    // touchedVertices to know how much scratch to zero before the next group. A write that
    // bypasses these accessors would therefore leak into later groups.
    float* MeshCall::position(std::uint32_t i) const
    {
        if (i >= maximumMeshVertices)
            throw KernelFault("A mesh threadgroup emits at most " + std::to_string(maximumMeshVertices) + " vertices.");
        touchedVertices = std::max(touchedVertices, i + 1);
        return positions + 4 * i;
    }

    // Varyings are packed varyingCount floats per vertex, not at the maximum stride, so vertex 5
    // of a mesh with 3 varyings starts at float 15. emitGroup reads them back with the same
    // varyingCount.
    float* MeshCall::varyings(std::uint32_t i) const
    {
        if (i >= maximumMeshVertices)
            throw KernelFault("A mesh threadgroup emits at most " + std::to_string(maximumMeshVertices) + " vertices.");
        touchedVertices = std::max(touchedVertices, i + 1);
        return varyingValues + varyingCount * i;
    }

    // Stores the three vertex indices as given. They are not checked here but in emitGroup, when
    // the triangle is read. Setting a triangle does not raise primitiveCount, so it is drawn only
    // if setPrimitiveCount covers it.
    void MeshCall::setTriangle(std::uint32_t i, std::uint32_t a, std::uint32_t b, std::uint32_t c) const
    {
        if (i >= maximumMeshPrimitives)
            throw KernelFault("A mesh threadgroup emits at most " + std::to_string(maximumMeshPrimitives) +
                              " primitives.");
        indices[3 * i] = a;
        indices[3 * i + 1] = b;
        indices[3 * i + 2] = c;
    }

    // In an unlayered pass layers is null and the value is dropped, but the index is still checked
    // and counted as touched, so a function faults on a bad index in either kind of pass.
    void MeshCall::setLayer(std::uint32_t i, std::uint32_t layer) const
    {
        if (i >= maximumMeshVertices)
            throw KernelFault("A mesh threadgroup emits at most " + std::to_string(maximumMeshVertices) + " vertices.");
        touchedVertices = std::max(touchedVertices, i + 1);
        if (layers != nullptr)
            layers[i] = layer;
    }

    // The count may equal maximumMeshPrimitives, whereas an index passed to setTriangle must stay
    // below it. emitGroup reads this many index triples once the entry returns.
    void MeshCall::setPrimitiveCount(std::uint32_t count)
    {
        if (count > maximumMeshPrimitives)
            throw KernelFault("A mesh threadgroup emits at most " + std::to_string(maximumMeshPrimitives) +
                              " primitives.");
        primitiveCount = count;
    }
} // namespace TarvoCore::Foundation::GPU::Software

namespace TarvoCore::Foundation::GPU::Software::Detail
{
    namespace
    {
        // Division that rounds towards minus infinity, where the built-in one truncates towards
        // zero. For n = -7 and d = 256 the quotient is 0 with remainder -7, so the result is
        // corrected to -1. Pixel bounds left of or above the target depend on this.
        [[nodiscard]] std::int64_t floorDivide(std::int64_t n, std::int64_t d) noexcept // d > 0
        {
            const std::int64_t q = n / d;
            return (n % d != 0 && n < 0) ? q - 1 : q;
        }

        // Rounds up by negating twice: for n = 7 and d = 256, floorDivide(-7, 256) is -1 and the
        // result is 1; for n = -7 it is 0.
        [[nodiscard]] std::int64_t ceilDivide(std::int64_t n, std::int64_t d) noexcept // d > 0
        {
            return -floorDivide(-n, d);
        }

        // Rounds up without forming threads + perGroup - 1, which could wrap in 32 bits. 100
        // threads in groups of 64 need 2 groups, and 128 also need 2. A group size of zero gives
        // zero groups instead of a division by zero.
        [[nodiscard]] std::uint32_t groupsAlong(std::uint32_t threads, std::uint32_t perGroup) noexcept
        {
            return perGroup == 0 ? 0 : threads / perGroup + (threads % perGroup != 0 ? 1u : 0u);
        }

        [[nodiscard]] std::string sizeText(const UInt3& size)
        {
            return std::to_string(size.x) + "x" + std::to_string(size.y) + "x" + std::to_string(size.z);
        }

        /// Stages of at most this many groups run on the calling thread.
        constexpr std::size_t serialStageLimit = 64;

        /// Runs work(i) for i in [0, count) on the pass's workers; turns any
        /// failure into a fault of `function`.
        template <typename Work>
        void runStage(std::size_t count, const std::shared_ptr<FunctionObject>& function, Work& work)
        {
            try
            {
                // A few groups run on the calling thread: waking the workers
                // costs more than they do (a pass of many small draws).
                Concurrency::Detail::runParallel(count, count <= serialStageLimit ? 1 : workerCount(), work);
            }
            catch (const PassFault&)
            {
                // A PassFault already names its function and message, so it passes through
                // unchanged; this handler has to come before the general ones, which would replace
                // or wrap it.
                throw;
            }
            catch (const std::exception& caught)
            {
                throw PassFault{"Function '" + function->name + "' failed: " + caught.what(), function};
            }
            catch (...)
            {
                throw PassFault{"Function '" + function->name + "' failed.", function};
            }
        }

        /// Joins the slots in order into the pass's triangle and plane
        /// arrays, numbering primitives from `primitiveBase`; the slots are
        /// left empty with their memory. Many slots are copied on the
        /// workers, each into its own place.
        void joinSlots(std::span<GeometrySlot> slots, std::vector<Triangle>& triangles, std::vector<float>& planes)
        {
            // New entries go after those of earlier draws, which keeps the pass's triangles in
            // submission order. Only the sizes are summed here; the copying waits until both
            // arrays have their final length, because a later resize would move the memory the
            // workers write to.
            const std::size_t triangleStart = triangles.size();
            const std::size_t planeStart = planes.size();
            std::size_t triangleCount = triangleStart;
            std::size_t planeCount = planeStart;
            for (const GeometrySlot& slot : slots)
            {
                triangleCount += slot.triangles.size();
                planeCount += slot.planes.size();
            }
            // Grown geometrically: a pass of many draws joins once per draw.
            if (triangles.capacity() < triangleCount)
                triangles.reserve(std::max(triangleCount, 2 * triangles.capacity()));
            if (planes.capacity() < planeCount)
                planes.reserve(std::max(planeCount, 2 * planes.capacity()));
            triangles.resize(triangleCount);
            planes.resize(planeCount);
            struct Place
            {
                std::size_t triangle;
                std::size_t plane;
                // Starts at 0 for every call, so primitives are numbered afresh in each draw.
                std::uint32_t primitiveBase;
            };
            std::vector<Place> places;
            places.reserve(slots.size());
            Place next{triangleStart, planeStart, 0};
            // A running sum fixes every slot's place before any copy runs, since copying empties
            // the slots. If slot 0 holds 3 triangles from 4 primitives, slot 1 starts 3 triangles
            // further on but adds 4 to its primitive numbers. primitiveCount is used for that
            // because a primitive may give no triangle, or several after clipping.
            for (const GeometrySlot& slot : slots)
            {
                places.push_back(next);
                next.triangle += slot.triangles.size();
                next.plane += slot.planes.size();
                next.primitiveBase += slot.primitiveCount;
            }
            auto copy = [&](std::size_t index)
            {
                GeometrySlot& slot = slots[index];
                const Place place = places[index];
                const auto planeBase = static_cast<std::uint32_t>(place.plane);
                Triangle* out = triangles.data() + place.triangle;
                // Each triangle is taken by value and its two slot-relative numbers are rebased:
                // planes becomes an index into the pass's plane array, and primitive becomes a
                // number within the draw.
                for (Triangle triangle : slot.triangles)
                {
                    triangle.planes += planeBase;
                    triangle.primitive += place.primitiveBase;
                    *out++ = triangle;
                }
                std::copy(slot.planes.begin(), slot.planes.end(), planes.begin() + static_cast<std::ptrdiff_t>(place.plane));
                slot.triangles.clear();
                slot.planes.clear();
                slot.primitiveCount = 0;
            };
            // Copying a few slots costs less than waking the workers.
            constexpr std::size_t parallelTriangles = 16384;
            // Only the triangles added by this call count towards the threshold, not those of
            // earlier draws. The result is the same with one thread or many, as each slot has its
            // own range.
            const std::size_t threads = triangleCount - triangleStart >= parallelTriangles ? workerCount() : 1;
            Concurrency::Detail::runParallel(slots.size(), threads, copy);
        }
    } // namespace

    // ------------------------------------------------------------------
    // Triangle set-up

    namespace
    {
        /// A corner of a triangle clipped to the raster range.
        struct ClipCorner
        {
            double x = 0.0;
            double y = 0.0;
            float varyings[maximumVaryings] = {};
        };

        /// Clips a polygon to the half-plane where sign * (coordinate axis)
        /// stays within maximumRasterCoordinate, interpolating the varyings.
        [[nodiscard]] std::size_t clipPolygon(const ClipCorner* in, std::size_t count, ClipCorner* out, bool alongX,
                                              double sign, std::uint32_t varyingCount) noexcept
        {
            const auto inside = [&](const ClipCorner& c) { return sign * (alongX ? c.x : c.y) <= maximumRasterCoordinate; };
            std::size_t written = 0;
            for (std::size_t i = 0; i < count; ++i)
            {
                const ClipCorner& a = in[i];
                const ClipCorner& b = in[(i + 1) % count];
                if (inside(a))
                    out[written++] = a;
                if (inside(a) != inside(b))
                {
                    // Signed distances past the limit, of opposite kinds here because one end is
                    // inside and the other is not, so da - db cannot be zero. With da = -10 and db
                    // = 30, t is -10 / -40 = 0.25, a quarter of the way from a to b.
                    const double da = sign * (alongX ? a.x : a.y) - maximumRasterCoordinate;
                    const double db = sign * (alongX ? b.x : b.y) - maximumRasterCoordinate;
                    const double t = da / (da - db);
                    ClipCorner& c = out[written++];
                    c.x = a.x + (b.x - a.x) * t;
                    c.y = a.y + (b.y - a.y) * t;
                    for (std::uint32_t k = 0; k < varyingCount; ++k)
                        c.varyings[k] = static_cast<float>(a.varyings[k] + (b.varyings[k] - a.varyings[k]) * t);
                }
            }
            return written;
        }

        void setUpScreenTriangle(const RenderDraw& draw, std::uint32_t drawIndex, std::uint32_t primitive,
                                 const double px[3], const double py[3], const float* const varyings[3],
                                 std::uint32_t varyingCount, GeometrySlot& slot);
    } // namespace

    // Maps one primitive from clip space to pixels and passes it on as zero, one or several screen
    // triangles, all carrying the same primitive number. Callers that need to know what was added
    // compare the slot's triangle count before and after, as they do for layers.
    void setUpTriangle(const RenderDraw& draw, std::uint32_t drawIndex, std::uint32_t primitive,
                       const float* const positions[3], const float* const varyings[3], std::uint32_t varyingCount,
                       GeometrySlot& slot)
    {
        const Viewport& v = draw.viewport;
        double px[3];
        double py[3];
        bool within = true;
        for (int i = 0; i < 3; ++i)
        {
            const double w = positions[i][3];
            // Written as a negation so that a NaN w is rejected too. One such corner drops the
            // whole primitive. Vertices a function left unwritten are zeroed, so they have w = 0
            // and end here.
            if (!(w > 0.0))
                return;
            const double nx = positions[i][0] / w;
            const double ny = positions[i][1] / w;
            // Normalised -1 to 1 becomes the viewport's extent: with origin 0 and width 200, nx =
            // 0.5 lands at pixel 150. The vertical axis is flipped, so ny = 1 is the top row and
            // ny = -1 the bottom edge.
            px[i] = v.originX + (nx + 1.0) * 0.5 * v.width;
            py[i] = v.originY + (1.0 - ny) * 0.5 * v.height;
            // Infinite or NaN positions are dropped before snapping, because converting such a
            // value to an integer would be undefined.
            if (!std::isfinite(px[i]) || !std::isfinite(py[i]))
                return;
            within = within && std::fabs(px[i]) <= maximumRasterCoordinate && std::fabs(py[i]) <= maximumRasterCoordinate;
        }
        if (within)
        {
            setUpScreenTriangle(draw, drawIndex, primitive, px, py, varyings, varyingCount, slot);
            return;
        }
        // Far corners: clip to the raster range and fan the polygon; the
        // cut edges lie far outside every target.
        ClipCorner polygon[2][8];
        // Three corners clipped against four half-planes grow to at most seven, which the eight
        // places of each polygon hold. The two arrays take turns as input and output, and current
        // names the one written last.
        std::size_t count = 3;
        for (int i = 0; i < 3; ++i)
        {
            polygon[0][i].x = px[i];
            polygon[0][i].y = py[i];
            std::copy(varyings[i], varyings[i] + varyingCount, polygon[0][i].varyings);
        }
        int current = 0;
        for (const auto& [alongX, sign] : {std::pair{true, 1.0}, std::pair{true, -1.0}, std::pair{false, 1.0},
                                           std::pair{false, -1.0}})
        {
            count = clipPolygon(polygon[current], count, polygon[1 - current], alongX, sign, varyingCount);
            current = 1 - current;
        }
        const ClipCorner* corners = polygon[current];
        // Fans the clipped polygon from corner 0: five corners give the triangles 0-1-2, 0-2-3 and
        // 0-3-4. With fewer than three corners left the loop does not run and the primitive
        // vanishes.
        for (std::size_t i = 1; i + 1 < count; ++i)
        {
            const double x[3] = {corners[0].x, corners[i].x, corners[i + 1].x};
            const double y[3] = {corners[0].y, corners[i].y, corners[i + 1].y};
            const float* const values[3] = {corners[0].varyings, corners[i].varyings, corners[i + 1].varyings};
            setUpScreenTriangle(draw, drawIndex, primitive, x, y, values, varyingCount, slot);
        }
    }

    namespace
    {
        // Works on corners already within the raster range. It snaps them to the subpixel grid,
        // orients the triangle, finds its pixel bounds and computes its varying planes. Everything
        // after the snap uses the snapped positions, so coverage and interpolation agree on the
        // shape.
        void setUpScreenTriangle(const RenderDraw& draw, std::uint32_t drawIndex, std::uint32_t primitive,
                                 const double px[3], const double py[3], const float* const varyings[3],
                                 std::uint32_t varyingCount, GeometrySlot& slot)
        {
            Triangle t;
            int order[3] = {0, 1, 2};
            for (int i = 0; i < 3; ++i)
            {
                // Snapping to whole subpixels makes the edge tests exact integer arithmetic. With
                // 256 steps, x = 10.3 becomes 2636.8 and is stored as 2637. Corners with equal
                // pixel positions snap to the same integers, so neighbouring triangles share their
                // edge exactly.
                t.x[i] = static_cast<std::int64_t>(std::nearbyint(px[i] * static_cast<double>(subpixelSteps)));
                t.y[i] = static_cast<std::int64_t>(std::nearbyint(py[i] * static_cast<double>(subpixelSteps)));
            }
            // Twice the signed area, positive when the corners run clockwise on screen with y
            // pointing down. Zero means the snapped triangle has collapsed to a line or point;
            // returning here also keeps the determinant below from being zero.
            const std::int64_t area = (t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.x[2] - t.x[0]) * (t.y[1] - t.y[0]);
            if (area == 0)
                return;
            if (area < 0)
            {
                // Swapping two corners turns the triangle to positive area, so both windings are
                // drawn and rowSpan can treat the inside as non-negative on all three edges. order
                // records the swap, because the varyings still lie in the caller's order.
                std::swap(t.x[1], t.x[2]);
                std::swap(t.y[1], t.y[2]);
                std::swap(order[1], order[2]);
            }
            for (int i = 0; i < 3; ++i)
            {
                const int j = (i + 1) % 3;
                const std::int64_t dx = t.x[j] - t.x[i];
                const std::int64_t dy = t.y[j] - t.y[i];
                // In this orientation a horizontal edge running right is a top edge, and an edge
                // running up (dy below 0) is a left edge. Bit i marks edge i as owning the centres
                // that lie exactly on it, so a centre on an edge shared by two triangles is drawn
                // by one of them, not both.
                if ((dy == 0 && dx > 0) || dy < 0)
                    t.topLeft = static_cast<std::uint8_t>(t.topLeft | (1u << i));
            }
            // Pixel x has its centre at x * 256 + 128, so the first pixel is the smallest x whose
            // centre is not left of the triangle. A leftmost corner at 2637 gives (2637 - 128) /
            // 256 = 9.8, rounded up to 10, whose centre 2688 lies inside. The bounds are
            // inclusive, and rowSpan settles centres that fall on an edge.
            const std::int64_t half = subpixelSteps / 2;
            const std::int64_t minX = ceilDivide(std::min({t.x[0], t.x[1], t.x[2]}) - half, subpixelSteps);
            const std::int64_t maxX = floorDivide(std::max({t.x[0], t.x[1], t.x[2]}) - half, subpixelSteps);
            const std::int64_t minY = ceilDivide(std::min({t.y[0], t.y[1], t.y[2]}) - half, subpixelSteps);
            const std::int64_t maxY = floorDivide(std::max({t.y[0], t.y[1], t.y[2]}) - half, subpixelSteps);
            // The clip is half-open, hence the - 1 on its ends, and the clamp comes before the
            // narrowing to 32 bits. binTriangles casts these bounds to unsigned and indexes tiles
            // with them, so the clip must lie within the target.
            t.minX = static_cast<std::int32_t>(std::max<std::int64_t>(minX, draw.clip.x0));
            t.maxX = static_cast<std::int32_t>(std::min<std::int64_t>(maxX, draw.clip.x1 - 1));
            t.minY = static_cast<std::int32_t>(std::max<std::int64_t>(minY, draw.clip.y0));
            t.maxY = static_cast<std::int32_t>(std::min<std::int64_t>(maxY, draw.clip.y1 - 1));
            // Nothing has been pushed yet, so a triangle that covers no pixel centre within the
            // clip leaves neither a record nor planes behind.
            if (t.minX > t.maxX || t.minY > t.maxY)
                return;
            t.draw = drawIndex;
            t.primitive = primitive;
            // Relative to this slot for now; joinSlots adds the slot's place in the pass.
            t.planes = static_cast<std::uint32_t>(slot.planes.size());
            // Planes of the varyings, referred to vertex 0 of the oriented
            // triangle, from the snapped positions.
            const double step = static_cast<double>(subpixelSteps);
            const double x0 = static_cast<double>(t.x[0]) / step;
            const double y0 = static_cast<double>(t.y[0]) / step;
            const double x1 = static_cast<double>(t.x[1]) / step - x0;
            const double y1 = static_cast<double>(t.y[1]) / step - y0;
            const double x2 = static_cast<double>(t.x[2]) / step - x0;
            const double y2 = static_cast<double>(t.y[2]) / step - y0;
            // Equals the snapped area in pixel units, which was checked to be non-zero, so the
            // divisions below are defined.
            const double determinant = x1 * y2 - x2 * y1;
            t.originX = static_cast<float>(x0);
            t.originY = static_cast<float>(y0);
            // Solves each varying as a plane over the screen: value at corner 0, change per pixel
            // in x, change per pixel in y. For corners (0,0), (4,0), (0,2) with values 1, 5, 3,
            // the determinant is 8, d1 = 4 and d2 = 2, so both slopes are 1 and (4,0) gives 1 + 4
            // = 5. Positions and w are not used beyond this, so interpolation is linear in screen
            // space.
            for (std::uint32_t k = 0; k < varyingCount; ++k)
            {
                const double value0 = varyings[order[0]][k];
                const double d1 = static_cast<double>(varyings[order[1]][k]) - value0;
                const double d2 = static_cast<double>(varyings[order[2]][k]) - value0;
                slot.planes.push_back(static_cast<float>(value0));
                slot.planes.push_back(static_cast<float>((d1 * y2 - d2 * y1) / determinant));
                slot.planes.push_back(static_cast<float>((d2 * x1 - d1 * x2) / determinant));
            }
            slot.triangles.push_back(t);
        }
    } // namespace

    namespace
    {
        /// Sets up the triangles (a, b, c) and (b, d, c) of the corners as one
        /// rectangle record when they make an axis-aligned rectangle in
        /// snapped pixels, within the raster range, whose corners carry one
        /// bit-identical, finite, non-zero value per varying (so the planes
        /// of either triangle give exactly that value at every pixel).
        /// False when they do not; the caller sets them up as triangles.
        [[nodiscard]] bool setUpRectangle(const RenderDraw& draw, std::uint32_t drawIndex, std::uint32_t primitive,
                                          const float* const positions[4], const float* const varyings[4],
                                          std::uint32_t varyingCount, GeometrySlot& slot)
        {
            // Compares bit patterns rather than values, so corners differing only in the last bit
            // stay triangles. With no varyings the loop is empty and the shape alone decides.
            for (std::uint32_t k = 0; k < varyingCount; ++k)
            {
                const float value = varyings[0][k];
                // Zero is refused because it may be -0.0, and adding a zero slope to that yields
                // +0.0, a different bit pattern. Infinite values are refused because their
                // differences are NaN.
                if (!std::isfinite(value) || value == 0.0f)
                    return false;
                const auto bits = std::bit_cast<std::uint32_t>(value);
                for (int i = 1; i < 4; ++i)
                    if (std::bit_cast<std::uint32_t>(varyings[i][k]) != bits)
                        return false;
            }
            const Viewport& v = draw.viewport;
            std::int64_t sx[4];
            std::int64_t sy[4];
            for (int i = 0; i < 4; ++i)
            {
                // As setUpTriangle maps and snaps a corner.
                const double w = positions[i][3];
                // Where setUpTriangle drops a primitive, this returns false: the two triangles may
                // differ, since each uses only three of the four corners, so the caller lets
                // setUpTriangle judge them one by one.
                if (!(w > 0.0))
                    return false;
                const double nx = positions[i][0] / w;
                const double ny = positions[i][1] / w;
                const double px = v.originX + (nx + 1.0) * 0.5 * v.width;
                const double py = v.originY + (1.0 - ny) * 0.5 * v.height;
                // Also false for NaN, as the comparison is negated. Corners beyond the range need
                // clipping, which only the triangle path does.
                if (!(std::fabs(px) <= maximumRasterCoordinate && std::fabs(py) <= maximumRasterCoordinate))
                    return false;
                sx[i] = static_cast<std::int64_t>(std::nearbyint(px * static_cast<double>(subpixelSteps)));
                sy[i] = static_cast<std::int64_t>(std::nearbyint(py * static_cast<double>(subpixelSteps)));
            }
            // Corners a and d opposite, b and c opposite: the diagonal b-c is
            // shared.
            if (sx[0] != sx[2] || sx[1] != sx[3] || sy[0] != sy[1] || sy[2] != sy[3] || sx[0] == sx[1] ||
                sy[0] == sy[2])
                return false;
            // Pixel centres c with low <= c < high on both axes: left and top
            // edges hold their centres, right and bottom ones do not.
            const std::int64_t half = subpixelSteps / 2;
            const std::int64_t left = std::min(sx[0], sx[1]);
            const std::int64_t right = std::max(sx[0], sx[1]);
            const std::int64_t top = std::min(sy[0], sy[2]);
            const std::int64_t bottom = std::max(sy[0], sy[2]);
            // For edges at x = 10 and x = 74 the snapped values are 2560 and 18944. minX is 9.5
            // rounded up to 10, and maxX is (18944 - 129) / 256 = 73.5 rounded down to 73. The
            // extra - 1 excludes a centre exactly on the right or bottom edge; triangles need no
            // such step, as rowSpan applies their edge rule.
            const std::int64_t minX = ceilDivide(left - half, subpixelSteps);
            const std::int64_t maxX = floorDivide(right - half - 1, subpixelSteps);
            const std::int64_t minY = ceilDivide(top - half, subpixelSteps);
            const std::int64_t maxY = floorDivide(bottom - half - 1, subpixelSteps);
            Triangle t;
            // The flag makes runTile take each row straight from the bounds, without rowSpan.
            // Corners, edge bits and origin are therefore not filled in, and the bounds must be
            // exact rather than merely enclosing.
            t.rectangle = 1;
            t.minX = static_cast<std::int32_t>(std::max<std::int64_t>(minX, draw.clip.x0));
            t.maxX = static_cast<std::int32_t>(std::min<std::int64_t>(maxX, draw.clip.x1 - 1));
            t.minY = static_cast<std::int32_t>(std::max<std::int64_t>(minY, draw.clip.y0));
            t.maxY = static_cast<std::int32_t>(std::min<std::int64_t>(maxY, draw.clip.y1 - 1));
            // True although nothing was recorded: the pair is fully dealt with, as it covers no
            // pixel centre within the clip, and the caller should skip both triangles.
            if (t.minX > t.maxX || t.minY > t.maxY)
                return true;
            t.draw = drawIndex;
            t.primitive = primitive;
            t.planes = static_cast<std::uint32_t>(slot.planes.size());
            // Keeps the layout of three floats per varying that triangles use, so runTile finds
            // the value at planes[3 * v] for either kind of record.
            for (std::uint32_t k = 0; k < varyingCount; ++k)
            {
                slot.planes.push_back(varyings[0][k]);
                slot.planes.push_back(0.0f);
                slot.planes.push_back(0.0f);
            }
            slot.triangles.push_back(t);
            return true;
        }

        // The tiles' triangle lists packed into one array: tile i owns the entries from starts[i]
        // up to, but not including, starts[i + 1]. Equal neighbours mean an empty tile.
        struct Bins
        {
            std::uint32_t columns = 0;
            std::uint32_t rows = 0;
            std::uint32_t layers = 1;
            std::vector<std::uint32_t> starts;    ///< per tile of each layer, into `triangles`; one more at the end
            std::vector<std::uint32_t> triangles; ///< triangle indices, tile after tile, in order
        };

        /// A mesh group of a draw: its object group and its place in that
        /// group's mesh grid.
        struct MeshGroup
        {
            std::uint32_t objectGroup;
            UInt3 position;
        };

        // All geometry of one pass plus the scratch that builds it. Draws append to triangles and
        // planes one after another, then binning reads them, and during the tile phase they are
        // only read. Keeping it in one object lets GeometryStore hand the whole allocation to a
        // later pass.
        struct Geometry
        {
            std::vector<Triangle> triangles;
            std::vector<float> planes;
            /// Scratch of the draw being set up and of the binning, kept
            /// with their memory.
            std::vector<std::byte> payloads;
            std::vector<UInt3> meshGrids;
            std::vector<MeshGroup> meshGroups;
            Bins bins;
            /// The per-chunk slots of the draw being set up: empty between
            /// draws, kept with their memory.
            std::vector<GeometrySlot> slots;

            // Grows the slot list when needed but does not shrink it. The slots must be empty on
            // entry, which joinSlots and clear see to. Growing may move the slots, so a span from
            // an earlier call must no longer be in use.
            [[nodiscard]] std::span<GeometrySlot> takeSlots(std::size_t count)
            {
                if (slots.size() < count)
                    slots.resize(count);
                return {slots.data(), count};
            }

            // Empties the slots as well, because a draw that faults never reaches joinSlots and
            // leaves them filled. The payloads, mesh grids, mesh groups and bins are left as they
            // are; drawMesh and binTriangles reset them before use.
            void clear() noexcept
            {
                triangles.clear();
                planes.clear();
                for (GeometrySlot& slot : slots)
                {
                    slot.triangles.clear();
                    slot.planes.clear();
                    slot.primitiveCount = 0;
                }
            }

            // Counts capacity, not size, as the cost of keeping a cleared object is the memory it
            // still holds. GeometryStore adds this figure on give and subtracts it on take, so it
            // must not change while the object is stored.
            [[nodiscard]] std::size_t bytes() const noexcept
            {
                std::size_t total = triangles.capacity() * sizeof(Triangle) + planes.capacity() * sizeof(float) +
                                    slots.capacity() * sizeof(GeometrySlot);
                for (const GeometrySlot& slot : slots)
                    total += slot.triangles.capacity() * sizeof(Triangle) + slot.planes.capacity() * sizeof(float);
                return total + payloads.capacity() + meshGrids.capacity() * sizeof(UInt3) +
                       meshGroups.capacity() * sizeof(MeshGroup) +
                       (bins.starts.capacity() + bins.triangles.capacity()) * sizeof(std::uint32_t);
            }
        };

        /// The geometry memory of finished passes, kept for the next ones (up
        /// to `keptBytes` in all): a pass of many small groups otherwise
        /// spends more on growing, faulting in and trimming fresh memory
        /// than on filling it.
        class GeometryStore
        {
        public:
            [[nodiscard]] std::unique_ptr<Geometry> take()
            {
                {
                    // The lock covers only the list and its byte total. When no spare is left, the
                    // new object is made after the lock is released, so passes starting together
                    // do not wait on each other's allocation.
                    const std::lock_guard lock(mutex);
                    if (!spare.empty())
                    {
                        std::unique_ptr<Geometry> geometry = std::move(spare.back());
                        spare.pop_back();
                        bytes -= geometry->bytes();
                        return geometry;
                    }
                }
                return std::make_unique<Geometry>();
            }

            // Called from a destructor in RenderPass::run, possibly while a fault is unwinding, so
            // it must not throw. The object is cleared and measured before the lock is taken,
            // which keeps the locked part short.
            void give(std::unique_ptr<Geometry> geometry) noexcept
            {
                geometry->clear();
                const std::size_t size = geometry->bytes();
                const std::lock_guard lock(mutex);
                if (bytes + size > keptBytes)
                    return; // freed with the parameter, once the lock is let go
                try
                {
                    // The total is raised only after the push succeeded. If the list cannot grow,
                    // the geometry is simply freed and the accounting stays right.
                    spare.push_back(std::move(geometry));
                    bytes += size;
                }
                catch (const std::bad_alloc&)
                {
                }
            }

        private:
            // 128 MiB over all spare objects together, compared against capacities.
            static constexpr std::size_t keptBytes = std::size_t{128} << 20;
            std::mutex mutex;
            std::vector<std::unique_ptr<Geometry>> spare;
            std::size_t bytes = 0;
        };

        [[nodiscard]] GeometryStore& geometryStore() noexcept
        {
            // Never destroyed: passes may run during exit.
            static auto* const store = new GeometryStore;
            return *store;
        }

        // --------------------------------------------------------------
        // The geometry of vertex draws

        /// Gives the triangles a slot gained since `first` the layer of their
        /// primitive (layered passes).
        void assignLayer(GeometrySlot& slot, std::size_t first, std::uint32_t layer) noexcept
        {
            // Starts from the count taken before the primitive was set up: clipping can turn one
            // primitive into several triangles, and a culled one adds none.
            for (std::size_t i = first; i < slot.triangles.size(); ++i)
                slot.triangles[i].layer = layer;
        }

        /// Whether the draws of a pipeline set up the two triangles of an
        /// axis-aligned quad as one rectangle (see setUpRectangle): unlayered,
        /// with a fragment function whose pixels do not tell the two apart
        /// (programmable with flat varyings, or ordinary with wide spans).
        [[nodiscard]] bool joinsQuadsOf(const RenderPipelineObject& pipeline, bool layered) noexcept
        {
            if (layered || !pipeline.fragmentFunction)
                return false;
            const RenderFunctionTraits traits = traitsOf(*pipeline.fragmentFunction);
            return traits.programmableBlending ? traits.flatVaryings : traits.wideSpans;
        }

        // Shades all vertices of the draw into arrays first, then assembles and sets up primitives
        // from them. The two stages cannot overlap, because a strip's triangles reach across the
        // borders of vertex chunks.
        void drawVertices(const RenderDraw& draw, std::uint32_t drawIndex, bool layered, Geometry& geometry)
        {
            const RenderPipelineObject& pipeline = *draw.pipeline;
            const std::shared_ptr<FunctionObject>& function = pipeline.vertexFunction;
            const auto entry = reinterpret_cast<VertexEntry>(function->entry.entry);
            if (entry == nullptr || draw.vertexCount == 0)
                return; // a stub: no geometry
            // Checked after the early return, so an unsupported type faults only if the draw has
            // vertices and a real vertex function.
            if (draw.type != PrimitiveType::Triangle && draw.type != PrimitiveType::TriangleStrip)
                throw PassFault{"Primitive type " + std::to_string(static_cast<std::uint32_t>(draw.type)) +
                                    " is not supported; only triangles and triangle strips are drawn.",
                                function};
            // Clamped because the corner and span arrays further on have room for maximumVaryings
            // values only.
            const std::uint32_t varyingCount = std::min(traitsOf(*function).varyingCount, maximumVaryings);
            const std::uint32_t count = draw.vertexCount;
            // Zero-filled so that anything the function leaves unwritten has a defined value: a
            // skipped position has w = 0 and its triangles are dropped, and a skipped varying
            // reads 0.
            std::vector<float> positions(std::size_t{count} * 4, 0.0f);
            std::vector<float> varyings(std::size_t{count} * varyingCount, 0.0f);
            std::vector<std::uint32_t> layers(layered ? count : 0, 0);
            const std::uint32_t chunks = groupsAlong(count, vertexChunk);
            auto shade = [&](std::size_t index)
            {
                const auto chunk = static_cast<std::uint32_t>(index);
                VertexCall call(*function, draw.bindings.vertex, {});
                call.groupPosition = {chunk, 0, 0};
                call.threadsPerThreadgroup = {vertexChunk, 1, 1};
                call.threadsPerGrid = {count, 1, 1};
                call.threadgroupsPerGrid = {chunks, 1, 1};
                // The last chunk covers only the vertices that remain.
                call.groupSize = {std::min(vertexChunk, count - chunk * vertexChunk), 1, 1};
                call.vertexStart = draw.vertexStart;
                call.varyingCount = varyingCount;
                // The pointers start at this chunk's own first vertex, so chunks running in
                // parallel write separate ranges and need no lock.
                call.positions = positions.data() + std::size_t{chunk} * vertexChunk * 4;
                call.varyingValues = varyings.data() + std::size_t{chunk} * vertexChunk * varyingCount;
                if (layered)
                    call.layers = layers.data() + std::size_t{chunk} * vertexChunk;
                entry(call);
            };
            runStage(chunks, function, shade);

            const bool strip = draw.type == PrimitiveType::TriangleStrip;
            const bool joinsQuads = strip && joinsQuadsOf(pipeline, layered);
            // A strip of 6 vertices has 4 triangles, and a list of 7 has 2 with the last vertex
            // ignored. The test for 3 keeps count - 2 from wrapping round on shorter strips.
            const std::uint32_t primitives = strip ? (count >= 3 ? count - 2 : 0) : count / 3;
            // Has to stay even: quads of a strip are paired from each chunk's first primitive, and
            // an odd size would shift the pairing in every second chunk. The size does not depend
            // on the number of workers, so neither does the set-up.
            constexpr std::uint32_t setupChunk = 1024;
            const std::uint32_t setupChunks = groupsAlong(primitives, setupChunk);
            const std::span<GeometrySlot> slots = geometry.takeSlots(setupChunks);
            auto setUp = [&](std::size_t index)
            {
                const auto first = static_cast<std::uint32_t>(index) * setupChunk;
                const std::uint32_t last = std::min(primitives, first + setupChunk);
                GeometrySlot& slot = slots[index];
                // Counts every primitive of the chunk, also those that turn out to cover nothing,
                // so that joinSlots numbers the following chunks correctly.
                slot.primitiveCount = last - first;
                for (std::uint32_t p = first; p < last; ++p)
                {
                    const std::uint32_t base = strip ? p : 3 * p;
                    // Triangles p and p + 1 of a strip, from an even p, are
                    // (a, b, c) and (b, d, c) of the quad a, b, c, d.
                    if (joinsQuads && (p - first) % 2 == 0 && p + 1 < last)
                    {
                        const float* corners[4];
                        const float* values[4];
                        // Vertex base + 3 exists: p + 1 is below the primitive count, which is the
                        // vertex count less 2.
                        for (std::uint32_t i = 0; i < 4; ++i)
                        {
                            corners[i] = positions.data() + std::size_t{base + i} * 4;
                            values[i] = varyings.data() + std::size_t{base + i} * varyingCount;
                        }
                        if (setUpRectangle(draw, drawIndex, p - first, corners, values, varyingCount, slot))
                        {
                            // Together with the loop's own step this passes over both triangles.
                            // The record carries the first one's primitive number for the whole
                            // quad.
                            ++p;
                            continue;
                        }
                    }
                    const float* corners[3];
                    const float* values[3];
                    for (std::uint32_t i = 0; i < 3; ++i)
                    {
                        corners[i] = positions.data() + std::size_t{base + i} * 4;
                        values[i] = varyings.data() + std::size_t{base + i} * varyingCount;
                    }
                    // Remembered so that only what this primitive adds gets its layer, which is
                    // the layer of its first vertex.
                    const std::size_t before = slot.triangles.size();
                    setUpTriangle(draw, drawIndex, p - first, corners, values, varyingCount, slot);
                    if (layered)
                        assignLayer(slot, before, layers[base]);
                }
            };
            runStage(setupChunks, function, setUp);
            // Runs after every chunk has finished and takes them in index order, so the order of
            // triangles does not depend on which worker ended first.
            joinSlots(slots, geometry.triangles, geometry.planes);
        }

        // --------------------------------------------------------------
        // The geometry of mesh draws

        struct MeshScratch
        {
            // Allocated at full size, so emitting a group needs no further memory from here. The
            // vectors start out zeroed, which is why the dirty counts can begin at 0.
            std::vector<float> positions = std::vector<float>(std::size_t{maximumMeshVertices} * 4);
            std::vector<float> varyings = std::vector<float>(std::size_t{maximumMeshVertices} * maximumVaryings);
            std::vector<std::uint32_t> indices = std::vector<std::uint32_t>(std::size_t{maximumMeshPrimitives} * 3);
            std::vector<std::uint32_t> layers = std::vector<std::uint32_t>(maximumMeshVertices);
            /// Leading entries a call may have written since they were last
            /// zeroed; every entry after them is 0.
            std::size_t dirtyPositions = 0;
            std::size_t dirtyVaryings = 0;
            std::size_t dirtyLayers = 0;

            /// Zeroes what the last call wrote and marks everything dirty
            /// until the next call reports what it touched (a call that
            /// throws leaves the whole scratch to be zeroed).
            void clean() noexcept
            {
                std::fill_n(positions.begin(), dirtyPositions, 0.0f);
                std::fill_n(varyings.begin(), dirtyVaryings, 0.0f);
                std::fill_n(layers.begin(), dirtyLayers, 0u);
                dirtyPositions = positions.size();
                dirtyVaryings = varyings.size();
                dirtyLayers = layers.size();
            }
        };

        // Runs up to two stages: object groups fill payloads and choose mesh grids, then the mesh
        // groups of those grids emit triangles. The whole object stage has to finish first,
        // because the list of mesh groups is built from its results.
        void drawMesh(const RenderDraw& draw, std::uint32_t drawIndex, bool layered, Geometry& geometry)
        {
            const RenderPipelineObject& pipeline = *draw.pipeline;
            const std::shared_ptr<FunctionObject>& meshFunction = pipeline.meshFunction;
            const auto meshEntry = reinterpret_cast<MeshEntry>(meshFunction->entry.entry);
            if (meshEntry == nullptr)
                return; // a stub: no geometry
            const UInt3 meshGroup = draw.threadsPerMeshThreadgroup;
            if (meshGroup.product() == 0 || meshGroup.product() > pipeline.maximumTotalThreadsPerMeshThreadgroup)
                throw PassFault{"A mesh threadgroup of " + sizeText(meshGroup) + " threads exceeds the pipeline's limit of " +
                                    std::to_string(pipeline.maximumTotalThreadsPerMeshThreadgroup) + ".",
                                meshFunction};

            // The object stage: one payload and one mesh grid per object group.
            const std::uint32_t payloadLength = pipeline.payloadMemoryLength;
            std::vector<std::byte>& payloads = geometry.payloads;
            std::vector<UInt3>& meshGrids = geometry.meshGrids;
            payloads.clear();
            meshGrids.clear();
            if (pipeline.objectFunction)
            {
                const std::shared_ptr<FunctionObject>& objectFunction = pipeline.objectFunction;
                const auto objectEntry = reinterpret_cast<ObjectEntry>(objectFunction->entry.entry);
                if (objectEntry == nullptr)
                    return; // a stub object stage launches nothing
                const UInt3 grid = draw.threadsPerGrid;
                const UInt3 group = draw.threadsPerObjectThreadgroup;
                // An empty grid draws nothing and is no fault, even when the object threadgroup
                // size would be rejected by the next check.
                if (grid.product() == 0)
                    return;
                if (group.product() == 0 || group.product() > pipeline.maximumTotalThreadsPerObjectThreadgroup)
                    throw PassFault{"An object threadgroup of " + sizeText(group) +
                                        " threads exceeds the pipeline's limit of " +
                                        std::to_string(pipeline.maximumTotalThreadsPerObjectThreadgroup) + ".",
                                    objectFunction};
                const UInt3 groups{groupsAlong(grid.x, group.x), groupsAlong(grid.y, group.y),
                                   groupsAlong(grid.z, group.z)};
                const std::uint64_t count = groups.product();
                // One zeroed block holds every payload side by side. It is sized before the stage
                // starts, so the pointers handed to object and mesh calls stay valid.
                payloads.assign(static_cast<std::size_t>(count) * payloadLength, std::byte{0});
                meshGrids.assign(static_cast<std::size_t>(count), UInt3{0, 0, 0});
                auto launch = [&](std::size_t index)
                {
                    ObjectCall call(*objectFunction, draw.bindings.object, {});
                    // Turns the flat index into a grid position with x running fastest: with 3x2x1
                    // groups, index 4 is position (1, 1, 0).
                    const auto gx = static_cast<std::uint32_t>(index % groups.x);
                    const auto gy = static_cast<std::uint32_t>((index / groups.x) % groups.y);
                    const auto gz = static_cast<std::uint32_t>(index / (std::uint64_t{groups.x} * groups.y));
                    call.groupPosition = {gx, gy, gz};
                    call.threadsPerThreadgroup = group;
                    call.threadsPerGrid = grid;
                    call.threadgroupsPerGrid = groups;
                    // Groups at the far edge are cut to the grid: 10 threads in groups of 4 run as
                    // 4, 4 and 2.
                    call.groupSize = {std::min(group.x, grid.x - gx * group.x), std::min(group.y, grid.y - gy * group.y),
                                      std::min(group.z, grid.z - gz * group.z)};
                    call.payload = {payloads.data() + index * payloadLength, payloadLength};
                    objectEntry(call);
                    // Read after the entry returns, since the function sets its grid while
                    // running. Each object group writes only its own element.
                    meshGrids[index] = call.meshThreadgroups;
                };
                runStage(static_cast<std::size_t>(count), objectFunction, launch);
                // Zero means no limit. Checking after the stage, in group order, reports the same
                // offending group whatever the number of workers.
                const std::uint32_t limit = pipeline.maximumTotalThreadgroupsPerMeshGrid;
                for (const UInt3& meshGrid : meshGrids)
                    if (limit != 0 && meshGrid.product() > limit)
                        throw PassFault{"An object threadgroup launched " + sizeText(meshGrid) +
                                            " mesh threadgroups; the pipeline allows " + std::to_string(limit) + ".",
                                        objectFunction};
            }
            else
            {
                // Without an object stage there is one grid, treated as that of object group 0,
                // and payloads stays empty. 10 threads in mesh groups of 4 make 3 groups.
                const UInt3 grid = draw.threadsPerGrid;
                meshGrids.push_back({groupsAlong(grid.x, meshGroup.x), groupsAlong(grid.y, meshGroup.y),
                                     groupsAlong(grid.z, meshGroup.z)});
            }

            // Every mesh group, in object-group order.
            std::vector<MeshGroup>& meshGroups = geometry.meshGroups;
            meshGroups.clear();
            std::uint64_t total = 0;
            for (const UInt3& meshGrid : meshGrids)
                total += meshGrid.product();
            meshGroups.reserve(static_cast<std::size_t>(total));
            // Lists object groups in order and, within each, x fastest, then y, then z. This order
            // sets the primitive numbers and the drawing order, so changing it changes what
            // overlapping triangles look like.
            for (std::size_t o = 0; o < meshGrids.size(); ++o)
                for (std::uint32_t z = 0; z < meshGrids[o].z; ++z)
                    for (std::uint32_t y = 0; y < meshGrids[o].y; ++y)
                        for (std::uint32_t x = 0; x < meshGrids[o].x; ++x)
                            meshGroups.push_back({static_cast<std::uint32_t>(o), {x, y, z}});

            const std::uint32_t varyingCount = std::min(traitsOf(*meshFunction).varyingCount, maximumVaryings);
            // Quads of flat or wide fragments (unlayered) become rectangle records.
            const bool joinsQuads = joinsQuadsOf(pipeline, layered);
            // Mesh groups run in chunks, one geometry slot per chunk, so a
            // draw of many small groups allocates and joins little.
            constexpr std::size_t meshChunk = 32;
            // Rounded up: 70 groups make 3 chunks of 32, 32 and 6.
            const std::size_t chunks = (meshGroups.size() + meshChunk - 1) / meshChunk;
            const std::span<GeometrySlot> slots = geometry.takeSlots(chunks);
            auto emitGroup = [&](std::size_t index, GeometrySlot& slot)
            {
                // One scratch per thread, kept between groups, draws and passes. It therefore
                // holds whatever the previous group on this thread wrote, until clean runs.
                thread_local MeshScratch scratch;
                const MeshGroup& group = meshGroups[index];
                MeshCall call(*meshFunction, draw.bindings.mesh, {});
                const UInt3 meshGrid = meshGrids[group.objectGroup];
                call.groupPosition = group.position;
                call.threadsPerThreadgroup = meshGroup;
                // Mesh groups run at full size, unlike object groups at the grid's edge, so the
                // threads in the grid are a whole multiple of the group size.
                call.groupSize = meshGroup;
                call.threadgroupsPerGrid = meshGrid;
                call.threadsPerGrid = {meshGrid.x * meshGroup.x, meshGrid.y * meshGroup.y, meshGrid.z * meshGroup.z};
                if (payloadLength != 0 && !payloads.empty())
                    call.payload = {payloads.data() + std::size_t{group.objectGroup} * payloadLength, payloadLength};
                call.varyingCount = varyingCount;
                call.positions = scratch.positions.data();
                call.varyingValues = scratch.varyings.data();
                call.indices = scratch.indices.data();
                // Only what earlier calls wrote is zeroed again.
                scratch.clean();
                if (layered)
                    call.layers = scratch.layers.data();
                meshEntry(call);
                // Set only after the entry returned normally. If it throws, these lines are
                // skipped and the marks made by clean stand, so the next group zeroes everything.
                // The varying count is that of this draw, matching how the values were packed.
                const std::size_t touched = std::min(call.touchedVertices, maximumMeshVertices);
                scratch.dirtyPositions = touched * 4;
                scratch.dirtyVaryings = touched * varyingCount;
                scratch.dirtyLayers = touched;
                // The chunk's earlier groups come first in primitive order.
                const std::uint32_t primitiveBase = slot.primitiveCount;
                slot.primitiveCount += call.primitiveCount;
                for (std::uint32_t p = 0; p < call.primitiveCount; ++p)
                {
                    // Looks for two consecutive triangles (a, b, c) and (b, d, c), such as 0-1-2
                    // followed by 1-3-2, with corner d taken from the second. Unlike in strips, a
                    // pair may begin at any p; when it does not match or is no rectangle, only
                    // triangle p is set up and p + 1 may start the next pair.
                    if (joinsQuads && p + 1 < call.primitiveCount)
                    {
                        const std::uint32_t* first = scratch.indices.data() + 3 * p;
                        const std::uint32_t* second = first + 3;
                        const std::uint32_t quad[4] = {first[0], first[1], first[2], second[1]};
                        // The range test comes before any vertex is read. An index out of range is
                        // not reported here: the triangle path below meets it and raises the
                        // fault.
                        if (second[0] == first[1] && second[2] == first[2] &&
                            std::all_of(std::begin(quad), std::end(quad),
                                        [](std::uint32_t vertex) { return vertex < maximumMeshVertices; }))
                        {
                            const float* corners[4];
                            const float* values[4];
                            for (std::uint32_t i = 0; i < 4; ++i)
                            {
                                corners[i] = scratch.positions.data() + std::size_t{quad[i]} * 4;
                                values[i] = scratch.varyings.data() + std::size_t{quad[i]} * varyingCount;
                            }
                            if (setUpRectangle(draw, drawIndex, primitiveBase + p, corners, values, varyingCount,
                                               slot))
                            {
                                ++p;
                                continue;
                            }
                        }
                    }
                    const float* corners[3];
                    const float* values[3];
                    for (std::uint32_t i = 0; i < 3; ++i)
                    {
                        // The first place where a lone triangle's indices are checked, as
                        // setTriangle stores them as given. It must stay ahead of the pointer
                        // arithmetic.
                        const std::uint32_t vertex = scratch.indices[3 * p + i];
                        if (vertex >= maximumMeshVertices)
                            throw KernelFault("Mesh triangle " + std::to_string(p) + " names vertex " +
                                              std::to_string(vertex) + ", beyond the group's " +
                                              std::to_string(maximumMeshVertices) + ".");
                        corners[i] = scratch.positions.data() + std::size_t{vertex} * 4;
                        values[i] = scratch.varyings.data() + std::size_t{vertex} * varyingCount;
                    }
                    const std::size_t before = slot.triangles.size();
                    setUpTriangle(draw, drawIndex, primitiveBase + p, corners, values, varyingCount, slot);
                    if (layered)
                        assignLayer(slot, before, scratch.layers[scratch.indices[3 * p]]);
                }
            };
            // Runs one chunk's groups one after another into a single slot, so no lock is needed
            // and primitives stay in group order.
            auto emit = [&](std::size_t chunk)
            {
                const std::size_t last = std::min(meshGroups.size(), (chunk + 1) * meshChunk);
                for (std::size_t index = chunk * meshChunk; index < last; ++index)
                    emitGroup(index, slots[chunk]);
            };
            runStage(chunks, meshFunction, emit);
            joinSlots(slots, geometry.triangles, geometry.planes);
        }

        // --------------------------------------------------------------
        // Binning


        /// Bins of every tile of layer 0, then of layer 1 and so on; with one
        /// layer every triangle is in layer 0, and with more those of layers
        /// at or past `layers` are in none.
        void binTriangles(const std::vector<Triangle>& triangles, std::uint32_t width, std::uint32_t height,
                          std::uint32_t layers, Bins& bins)
        {
            bins.columns = groupsAlong(width, tileSize);
            bins.rows = groupsAlong(height, tileSize);
            bins.layers = layers;
            const std::size_t layerTiles = std::size_t{bins.columns} * bins.rows;
            const std::size_t tiles = layerTiles * layers;
            const auto layerBase = [&](const Triangle& t)
            { return layers == 1 ? std::size_t{0} : std::size_t{t.layer} * layerTiles; };
            std::vector<std::uint32_t> counts(tiles + 1, 0);
            for (const Triangle& t : triangles)
            {
                if (layers != 1 && t.layer >= layers)
                    continue;
                // Uses the bounding box: pixels 60 to 130 touch tile columns 0 to 2. A thin
                // diagonal may be listed in tiles it does not cover; rowSpan finds no pixels for
                // it there.
                for (auto ty = static_cast<std::uint32_t>(t.minY) / tileSize;
                     ty <= static_cast<std::uint32_t>(t.maxY) / tileSize; ++ty)
                    for (auto tx = static_cast<std::uint32_t>(t.minX) / tileSize;
                         tx <= static_cast<std::uint32_t>(t.maxX) / tileSize; ++tx)
                        ++counts[layerBase(t) + std::size_t{ty} * bins.columns + tx];
            }
            // Running sum of the counts: 2, 0, 3 becomes starts 0, 2, 2, 5, and the last entry is
            // the total length.
            bins.starts.assign(tiles + 1, 0);
            for (std::size_t i = 0; i < tiles; ++i)
                bins.starts[i + 1] = bins.starts[i] + counts[i];
            bins.triangles.resize(bins.starts[tiles]);
            // The counts are no longer needed, so the array is reused as each tile's next write
            // position, beginning at its start.
            std::copy(bins.starts.begin(), bins.starts.end() - 1, counts.begin());
            // Walking the triangles in ascending order leaves every bin in submission order, which
            // blending in runTile relies on.
            for (std::size_t index = 0; index < triangles.size(); ++index)
            {
                const Triangle& t = triangles[index];
                if (layers != 1 && t.layer >= layers)
                    continue;
                for (auto ty = static_cast<std::uint32_t>(t.minY) / tileSize;
                     ty <= static_cast<std::uint32_t>(t.maxY) / tileSize; ++ty)
                    for (auto tx = static_cast<std::uint32_t>(t.minX) / tileSize;
                         tx <= static_cast<std::uint32_t>(t.maxX) / tileSize; ++tx)
                        bins.triangles[counts[layerBase(t) + std::size_t{ty} * bins.columns + tx]++] =
                            static_cast<std::uint32_t>(index);
            }
        }

        // --------------------------------------------------------------
        // The tile phase

        /// Per-worker memory of the tile phase, grown to the pass once and
        /// then reused tile after tile.
        struct TileScratch
        {
            // Attachment tiles lie one after another here, at the offsets in TileContext. The
            // arrays below are sized for wide spans and are filled at the draw's own stride.
            std::vector<std::byte> memory;
            alignas(64) float varyings[maximumVaryings * wideSpanCapacity];
            alignas(64) float colors[maximumColorAttachments * 4 * wideSpanCapacity];
            AttachmentSpan spans[maximumColorAttachments];
        };

        // What all tiles of a pass share, read only while they run. The references point into the
        // pass and its geometry, both of which outlive the parallel call in RenderPass::run.
        struct TileContext
        {
            const RenderPass& pass;
            const std::vector<Triangle>& triangles;
            const std::vector<float>& planes;
            const Bins& bins;
            std::vector<std::size_t> offsets; ///< of each attachment's tile memory
            std::size_t bytes = 0;
        };

        /// The span [first, last] of row y inside triangle t, or none: from
        /// the edge functions along the row, E(x) = c + d x >= 0 for all
        /// three edges. Narrow rows are scanned, wide ones solved exactly.
        [[nodiscard]] bool rowSpan(const Triangle& t, std::int32_t y, std::int32_t& first, std::int32_t& last) noexcept
        {
            // first and last come in as the row's limits and are overwritten only on success;
            // after a false return they still hold the limits.
            std::int64_t low = first;
            std::int64_t high = last;
            const std::int64_t cy = std::int64_t{y} * subpixelSteps + subpixelSteps / 2;
            std::int64_t c[3];
            std::int64_t d[3];
            for (int i = 0; i < 3; ++i)
            {
                const int j = i == 2 ? 0 : i + 1;
                const std::int64_t dx = t.x[j] - t.x[i];
                const std::int64_t dy = t.y[j] - t.y[i];
                // Edge values are integers, so asking an edge that is not top or left for E above
                // 0 is the same as E - 1 >= 0. Taking the bias off here lets all three edges share
                // one test against zero.
                const std::int64_t bias = (t.topLeft >> i) & 1u ? 0 : 1;
                // E(x) = dx (cy - y_i) - dy (x 256 + 128 - x_i) must reach bias.
                c[i] = dx * (cy - t.y[i]) - dy * (subpixelSteps / 2 - t.x[i]) - bias;
                // Moving one pixel to the right changes the edge value by this constant, which the
                // scan adds step by step and the exact solution divides by.
                d[i] = -dy * subpixelSteps;
            }
            // Up to 32 pixels are stepped through, avoiding the divisions of the other branch.
            // Both give the same span.
            if (high - low < 32)
            {
                std::int64_t e0 = c[0] + d[0] * low;
                std::int64_t e1 = c[1] + d[1] * low;
                std::int64_t e2 = c[2] + d[2] * low;
                std::int64_t found = -1;
                std::int64_t end = -1;
                for (std::int64_t x = low; x <= high; ++x)
                {
                    // The sign bit of the combined value is set if any of the three is negative,
                    // so one comparison tests all edges.
                    if ((e0 | e1 | e2) >= 0)
                    {
                        if (found < 0)
                            found = x;
                        end = x;
                    }
                    else if (found >= 0)
                        break; // the covered pixels of a row are contiguous
                    e0 += d[0];
                    e1 += d[1];
                    e2 += d[2];
                }
                if (found < 0)
                    return false;
                first = static_cast<std::int32_t>(found);
                last = static_cast<std::int32_t>(end);
                return true;
            }
            for (int i = 0; i < 3; ++i)
            {
                // Solves c + d x >= 0 for x. With c = -1000 and d = 512, x must be at least 2,
                // where E is 24; with c = 1000 and d = -512, it can be at most 1, where E is 488.
                // When d is 0 the edge is horizontal, and the sign of c accepts or rejects the
                // whole row.
                if (d[i] > 0)
                    low = std::max(low, ceilDivide(-c[i], d[i]));
                else if (d[i] < 0)
                    high = std::min(high, floorDivide(c[i], -d[i]));
                else if (c[i] < 0)
                    return false;
                if (low > high)
                    return false;
            }
            first = static_cast<std::int32_t>(low);
            last = static_cast<std::int32_t>(high);
            return true;
        }

        void loadTile(const PassAttachment& attachment, std::uint32_t layer, std::byte* memory, std::uint32_t x0,
                      std::uint32_t y0, std::uint32_t w, std::uint32_t h)
        {
            const std::uint32_t texelBytes = attachment.format->bytesPerTexel;
            const std::size_t rowBytes = std::size_t{w} * texelBytes;
            // Rows in tile memory are a full tile apart even where the target's edge cuts the tile
            // short, so texel addresses are computed alike for every tile.
            const std::size_t pitch = std::size_t{tileSize} * texelBytes;
            const TextureView view = attachment.texture->view(attachment.slice + layer, attachment.level);
            // A load whose texture gives no view for this layer and level falls through to the
            // zero fill at the end.
            if (attachment.loadAction == LoadAction::Load && view)
            {
                for (std::uint32_t y = 0; y < h; ++y)
                    std::memcpy(memory + y * pitch, view.texel(x0, y0 + y), rowBytes);
                return;
            }
            if (attachment.loadAction == LoadAction::Clear)
            {
                if (w == 0 || h == 0)
                    return;
                // The first row texel by texel, doubling what is written;
                // the other rows copy it.
                std::memcpy(memory, attachment.clearTexel, texelBytes);
                // Each step copies at most what is already filled, so source and destination do
                // not overlap. A row of 160 bytes with 4-byte texels grows through 8, 16, 32, 64
                // and 128, and the last step copies the remaining 32.
                for (std::size_t filled = texelBytes; filled < rowBytes;)
                {
                    const std::size_t n = std::min(filled, rowBytes - filled);
                    std::memcpy(memory + filled, memory, n);
                    filled += n;
                }
                for (std::uint32_t y = 1; y < h; ++y)
                    std::memcpy(memory + y * pitch, memory, rowBytes);
                return;
            }
            // Don't care (and memoryless): zeros, so nothing of another tile shows.
            for (std::uint32_t y = 0; y < h; ++y)
                std::memset(memory + y * pitch, 0, rowBytes);
        }

        void storeTile(const PassAttachment& attachment, std::uint32_t layer, const std::byte* memory,
                       std::uint32_t x0, std::uint32_t y0, std::uint32_t w, std::uint32_t h)
        {
            const std::uint32_t texelBytes = attachment.format->bytesPerTexel;
            const std::size_t rowBytes = std::size_t{w} * texelBytes;
            const std::size_t pitch = std::size_t{tileSize} * texelBytes;
            const auto copy = [&](const TextureView& view)
            {
                // Bytes are copied without conversion, so the destination has to have the
                // attachment's own format; otherwise nothing is written to it.
                if (!view || view.format != attachment.format)
                    return;
                for (std::uint32_t y = 0; y < h; ++y)
                    std::memcpy(view.texel(x0, y0 + y), memory + y * pitch, rowBytes);
            };
            const StoreAction action = attachment.storeAction;
            if (action == StoreAction::DontCare)
                return;
            // A plain resolve leaves the attachment's own texture unwritten.
            // collectWrittenTextures follows the same rules as this function, so the two must
            // change together.
            if (action != StoreAction::MultisampleResolve)
                copy(attachment.texture->view(attachment.slice + layer, attachment.level));
            if ((action == StoreAction::MultisampleResolve || action == StoreAction::StoreAndMultisampleResolve) &&
                attachment.resolveTexture)
                copy(attachment.resolveTexture->view(attachment.resolveSlice + layer, attachment.resolveLevel));
        }

        /// Writes an ordinary fragment's colours into the tile memory
        /// through the pipeline's blending and write masks; `stride` values
        /// per channel (wide spans or not).
        void writeColors(const RenderPipelineObject& pipeline, const TileScratch& scratch, std::uint32_t count,
                         std::uint64_t discarded, std::uint32_t attachmentCount, std::uint32_t stride)
        {
            // The blending functions are chosen once, on first use, and kept for the life of the
            // process.
            static const Kernels::BlendSpanFunction blend = Kernels::selectedBlendSpan();
            static const Kernels::WideBlendSpanFunction blendWide = Kernels::selectedWideBlendSpan();
            const std::size_t n = std::min<std::size_t>(pipeline.colorAttachments.size(), attachmentCount);
            for (std::size_t a = 0; a < n; ++a)
            {
                const BlendState& state = pipeline.colorAttachments[a];
                const AttachmentSpan& span = scratch.spans[a];
                // A span without data belongs to an attachment without a texture; runTile sets it
                // up that way.
                if (state.writeMask == 0 || span.data == nullptr)
                    continue;
                // Colours lie by attachment, then by channel, then by pixel, so attachment a
                // begins at a * 4 * stride. The stride also picks the function below, because the
                // channel struct it reads must have the same spacing.
                const float* const colors = scratch.colors + a * 4 * stride;
                if (stride == wideSpanCapacity)
                    blendWide(state, *span.format, span.data, count,
                              *reinterpret_cast<const Kernels::WideChannelSpans*>(colors), discarded);
                else
                    blend(state, *span.format, span.data, count, *reinterpret_cast<const Kernels::ChannelSpans*>(colors),
                          static_cast<std::uint32_t>(discarded));
            }
        }

        /// Runs one tile of one layer: bins are numbered tile after tile
        /// within a layer, layer after layer.
        void runTile(const TileContext& context, std::size_t binIndex)
        {
            thread_local TileScratch scratch;
            const RenderPass& pass = context.pass;
            const std::size_t layerTiles = std::size_t{context.bins.columns} * context.bins.rows;
            // With 3x2 tiles per layer, bin 10 is in layer 1 as tile 4, which is column 1 of row
            // 1.
            const auto layer = static_cast<std::uint32_t>(binIndex / layerTiles);
            const std::size_t tileIndex = binIndex % layerTiles;
            const std::uint32_t tx = static_cast<std::uint32_t>(tileIndex % context.bins.columns);
            const std::uint32_t ty = static_cast<std::uint32_t>(tileIndex / context.bins.columns);
            const std::uint32_t x0 = tx * tileSize;
            const std::uint32_t y0 = ty * tileSize;
            // Edge tiles are cut to the target: at width 100 the second column starts at 64 and is
            // 36 pixels wide.
            const std::uint32_t w = std::min(tileSize, pass.width - x0);
            const std::uint32_t h = std::min(tileSize, pass.height - y0);
            const std::uint32_t begin = context.bins.starts[binIndex];
            const std::uint32_t end = context.bins.starts[binIndex + 1];
            const auto attachmentCount = static_cast<std::uint32_t>(pass.attachments.size());

            // A tile without triangles that loads keeps what it has.
            bool untouched = begin == end;
            for (const PassAttachment& attachment : pass.attachments)
                if (attachment.texture && attachment.loadAction != LoadAction::Load)
                    untouched = false;
            if (untouched)
                return;

            if (scratch.memory.size() < context.bytes)
                scratch.memory.resize(context.bytes);
            // Offsets are found by attachment number, and attachments without a texture are passed
            // over here as in the store loop at the end.
            for (std::uint32_t a = 0; a < attachmentCount; ++a)
                if (pass.attachments[a].texture)
                    loadTile(pass.attachments[a], layer, scratch.memory.data() + context.offsets[a], x0, y0, w, h);

            // The call is kept across all spans of a draw and rebuilt when the draw changes, so
            // bindings are set up once per draw and tile.
            std::optional<FragmentCall> call;
            // Starts at a value no draw has, so the first triangle triggers the set-up. It is
            // declared outside the try block because the handlers use it to name the failing
            // function.
            std::uint32_t currentDraw = UINT32_MAX;
            try
            {
                FragmentEntry entry = nullptr;
                const RenderPipelineObject* pipeline = nullptr;
                bool programmable = false;
                bool flat = false;
                std::uint32_t stride = spanCapacity;
                std::uint32_t varyingCount = 0;
                std::uint32_t clipFirst = 0;
                std::uint32_t clipEnd = 0;
                for (std::uint32_t b = begin; b < end; ++b)
                {
                    // Bins name their triangles out of order: fetch ahead.
                    if (b + 4 < end)
                        __builtin_prefetch(&context.triangles[context.bins.triangles[b + 4]]);
                    const Triangle& t = context.triangles[context.bins.triangles[b]];
                    // Bins are in submission order, so a draw's triangles follow one another and
                    // this runs once for each draw that reaches the tile.
                    if (t.draw != currentDraw)
                    {
                        currentDraw = t.draw;
                        const RenderDraw& draw = pass.draws[t.draw];
                        pipeline = draw.pipeline.get();
                        const FunctionObject* fragment = pipeline->fragmentFunction.get();
                        entry = fragment != nullptr ? reinterpret_cast<FragmentEntry>(fragment->entry.entry) : nullptr;
                        call.reset();
                        if (entry != nullptr)
                        {
                            const RenderFunctionTraits traits = traitsOf(*fragment);
                            programmable = traits.programmableBlending;
                            flat = programmable && traits.flatVaryings;
                            // Only ordinary blending uses wide spans; programmable functions get
                            // the narrow stride whatever their wideSpans trait says. writeColors
                            // and the interpolation below both rely on this value.
                            stride = !programmable && traits.wideSpans ? wideSpanCapacity : spanCapacity;
                            // The tile's pixels of a row that the draw's clip lets through.
                            const ClipRect& clip = draw.clip;
                            clipFirst = static_cast<std::uint32_t>(std::max<std::int64_t>(clip.x0, x0));
                            // Raised to at least clipFirst, so a clip that misses the tile gives
                            // an empty range and not a reversed one.
                            clipEnd = static_cast<std::uint32_t>(
                                std::max<std::int64_t>(std::min<std::int64_t>(clip.x1, std::int64_t{x0} + w), clipFirst));
                            // Varyings the geometry lacks read 0.
                            const FunctionObject& producer =
                                pipeline->mesh ? *pipeline->meshFunction : *pipeline->vertexFunction;
                            // Never above the producer's count, since that is how many planes each
                            // triangle has; reading further would take the next triangle's planes.
                            // The fill below clears the whole array, as the previous draw may have
                            // used another stride.
                            varyingCount = std::min({traits.varyingCount, traitsOf(producer).varyingCount, maximumVaryings});
                            std::fill(std::begin(scratch.varyings), std::end(scratch.varyings), 0.0f);
                            call.emplace(*fragment, draw.bindings.fragment, std::span<std::byte>());
                            call->varyingValues = scratch.varyings;
                            call->colors = scratch.colors;
                            call->attachments = scratch.spans;
                            call->attachmentCount = attachmentCount;
                            call->stride = stride;
                        }
                    }
                    // A draw without a fragment function, or with a stub one, leaves the tile as
                    // it was loaded.
                    if (entry == nullptr)
                        continue;
                    // The triangle's rows are cut to this tile; other tiles it touches draw the
                    // rest.
                    const std::int32_t rowFirst = std::max<std::int32_t>(t.minY, static_cast<std::int32_t>(y0));
                    const std::int32_t rowLast = std::min<std::int32_t>(t.maxY, static_cast<std::int32_t>(y0 + h - 1));
                    const float* planes = context.planes.data() + t.planes;
                    if (t.rectangle != 0)
                        for (std::uint32_t v = 0; v < varyingCount; ++v)
                            std::fill_n(scratch.varyings + v * stride, flat ? 1u : stride, planes[3 * v]);
                    for (std::int32_t y = rowFirst; y <= rowLast; ++y)
                    {
                        std::int32_t first = std::max<std::int32_t>(t.minX, static_cast<std::int32_t>(x0));
                        std::int32_t last = std::min<std::int32_t>(t.maxX, static_cast<std::int32_t>(x0 + w - 1));
                        // rowSpan narrows first and last to the covered pixels. A rectangle skips
                        // it, as its bounds are already exact.
                        if (first > last || (t.rectangle == 0 && !rowSpan(t, y, first, last)))
                            continue;
                        const float dy = static_cast<float>(y) + 0.5f - t.originY;
                        // Flat fragments take the whole row of the tile at
                        // once, wide ones up to `stride` pixels.
                        const auto chunk = static_cast<std::int32_t>(flat ? tileSize : stride);
                        // A flat fragment's step is the tile width and a row is no wider than
                        // that, so it runs once per row. The others take the row in pieces, the
                        // last one holding what is left.
                        for (std::int32_t x = first; x <= last; x += chunk)
                        {
                            const auto count = static_cast<std::uint32_t>(std::min<std::int32_t>(chunk, last - x + 1));
                            const std::uint32_t interpolated = flat ? 1u : count;
                            // A rectangle's planes are flat: every pixel takes
                            // the value (non-zero, so adding the zero slopes
                            // keeps it), set once per triangle below.
                            // Interpolated from the first pixel of each piece of
                            // spanCapacity, as narrow spans are.
                            for (std::uint32_t v = 0; v < varyingCount && t.rectangle == 0 && !flat; ++v)
                            {
                                const float base = planes[3 * v];
                                const float ddx = planes[3 * v + 1];
                                const float ddy = planes[3 * v + 2];
                                const float rowValue = base + ddy * dy;
                                for (std::uint32_t piece = 0; piece < interpolated; piece += spanCapacity)
                                {
                                    float* out = scratch.varyings + v * stride + piece;
                                    // The offset is computed afresh at every piece start and whole
                                    // pixels are added to it. Stepping on from one start across a
                                    // wide span could round differently, and a pixel's value would
                                    // then depend on the span width.
                                    const float dx0 = static_cast<float>(x + static_cast<std::int32_t>(piece)) + 0.5f - t.originX;
                                    const std::uint32_t n = std::min(spanCapacity, interpolated - piece);
                                    for (std::uint32_t k = 0; k < n; ++k)
                                        out[k] = rowValue + ddx * (dx0 + static_cast<float>(k));
                                }
                            }
                            if (flat && t.rectangle == 0)
                            {
                                // Flat fragments read one value per varying:
                                // the loop above's at piece 0, pixel 0.
                                const float along =
                                    (static_cast<float>(x) + 0.5f - t.originX) + static_cast<float>(0);
                                for (std::uint32_t v = 0; v < varyingCount; ++v)
                                {
                                    // The sums are grouped as in the loop above, so the single
                                    // value has the same bits that loop would give for its first
                                    // pixel. Regrouping the terms could change the rounding.
                                    const float rowValue = planes[3 * v] + planes[3 * v + 2] * dy;
                                    scratch.varyings[v * stride] = rowValue + planes[3 * v + 1] * along;
                                }
                            }
                            // Position within the tile, not the target: in the tile at (64, 128),
                            // pixel (70, 130) is texel 2 * 64 + 6 = 134. Rows are a full tile
                            // apart, matching loadTile.
                            const std::size_t texelOffset = std::size_t{static_cast<std::uint32_t>(y) - y0} * tileSize +
                                                            (static_cast<std::uint32_t>(x) - x0);
                            // Done for every span, as the pointers move with x and y. An
                            // attachment without a texture gets an empty span so that the
                            // numbering stays the same.
                            for (std::uint32_t a = 0; a < attachmentCount; ++a)
                            {
                                const PassAttachment& attachment = pass.attachments[a];
                                scratch.spans[a] =
                                    attachment.texture
                                        ? AttachmentSpan{scratch.memory.data() + context.offsets[a] +
                                                             texelOffset * attachment.format->bytesPerTexel,
                                                         attachment.format}
                                        : AttachmentSpan{};
                            }
                            call->x = static_cast<std::uint32_t>(x);
                            call->y = static_cast<std::uint32_t>(y);
                            call->count = count;
                            // The range the clip allows across this row of the tile, which may be
                            // wider than the covered pixels given by x and count.
                            call->rowFirst = clipFirst;
                            call->rowEnd = clipEnd;
                            call->primitiveIndex = t.primitive;
                            call->discarded = 0;
                            // Cleared before each span so that channels the function does not
                            // write are 0 and not left from the span before. Programmable
                            // functions get the attachment spans themselves, so neither this nor
                            // writeColors applies to them.
                            if (!programmable)
                                std::fill(scratch.colors, scratch.colors + attachmentCount * 4 * stride, 0.0f);
                            entry(*call);
                            if (!programmable)
                                writeColors(*pipeline, scratch, count, call->discarded, attachmentCount, stride);
                        }
                    }
                }
            }
            catch (const PassFault&)
            {
                throw;
            }
            catch (const std::exception& caught)
            {
                // An exception here comes from running a draw, so currentDraw already names it and
                // the fault can point to its fragment function.
                const std::shared_ptr<FunctionObject>& function = pass.draws[currentDraw].pipeline->fragmentFunction;
                throw PassFault{"Function '" + function->name + "' failed: " + caught.what(), function};
            }
            catch (...)
            {
                const std::shared_ptr<FunctionObject>& function = pass.draws[currentDraw].pipeline->fragmentFunction;
                throw PassFault{"Function '" + function->name + "' failed.", function};
            }

            // Reached only when every triangle of the tile was shaded without a fault; a tile that
            // throws copies nothing back to its textures.
            for (std::uint32_t a = 0; a < attachmentCount; ++a)
                if (pass.attachments[a].texture)
                    storeTile(pass.attachments[a], layer, scratch.memory.data() + context.offsets[a], x0, y0, w, h);
        }
    } // namespace

    // Names the textures storeTile may write, going by the same store actions. A texture used by
    // several attachments is named once for each of them.
    void RenderPass::collectWrittenTextures(std::vector<TextureObject*>& into) const
    {
        for (const PassAttachment& attachment : attachments)
        {
            if (!attachment.texture || attachment.storeAction == StoreAction::DontCare)
                continue;
            if (attachment.storeAction != StoreAction::MultisampleResolve)
                into.push_back(attachment.texture.get());
            if (attachment.resolveTexture && (attachment.storeAction == StoreAction::MultisampleResolve ||
                                              attachment.storeAction == StoreAction::StoreAndMultisampleResolve))
                into.push_back(attachment.resolveTexture.get());
        }
    }

    bool RenderPass::collectAccesses(std::vector<MemoryAccess>& into) const
    {
        for (const PassAttachment& attachment : attachments)
        {
            appendAccess(into, attachment.texture.get(), true);
            appendAccess(into, attachment.resolveTexture.get(), true);
        }
        // Draws recorded while a stage's bindings stayed put share them:
        // those bindings are named once.
        const ComputeBindings* last[4] = {};
        for (const RenderDraw& draw : draws)
        {
            const ComputeBindings* const stages[4] = {&draw.bindings.vertex, &draw.bindings.fragment,
                                                      &draw.bindings.object, &draw.bindings.mesh};
            // Compares addresses: equal pointers mean the draws share one held copy of that
            // stage's tables. Only the previous draw is remembered, so a copy that returns after
            // another one is named again.
            for (std::size_t k = 0; k < 4; ++k)
                if (stages[k] != last[k])
                {
                    appendBindingAccesses(into, *stages[k], false);
                    last[k] = stages[k];
                }
        }
        return true;
    }

    void RenderPass::run()
    {
        // A pass of a shape a shader library runs by its own means.
        if (runRenderPassRoute(*this))
            return;
        // The pass's geometry, in memory an earlier pass let go of.
        struct Kept
        {
            // Tied to the scope, so the memory goes back to the store on every way out, including
            // an empty target and a fault thrown by any stage.
            std::unique_ptr<Geometry> geometry = geometryStore().take();
            ~Kept() { geometryStore().give(std::move(geometry)); }
        } kept;
        Geometry& geometry = *kept.geometry;
        // An array length of 0 counts as one layer. With a single layer the functions' layer
        // values are neither collected nor used.
        const std::uint32_t layers = std::max<std::uint32_t>(renderTargetArrayLength, 1);
        const bool layered = layers > 1;
        // Draws go one at a time, each running in parallel inside, because they append to shared
        // arrays and their order there is the drawing order.
        for (std::size_t d = 0; d < draws.size(); ++d)
        {
            if (draws[d].mesh)
                drawMesh(draws[d], static_cast<std::uint32_t>(d), layered, geometry);
            else
                drawVertices(draws[d], static_cast<std::uint32_t>(d), layered, geometry);
        }
        // Tested only after the geometry, so vertex, object and mesh functions run, and may fault,
        // even when the target has no pixels.
        if (width == 0 || height == 0)
            return;
        Bins& bins = geometry.bins;
        binTriangles(geometry.triangles, width, height, layers, bins);
        TileContext context{*this, geometry.triangles, geometry.planes, bins, {}, 0};
        for (const PassAttachment& attachment : attachments)
        {
            // Pushed for every attachment, with or without a texture, so offsets can be indexed by
            // attachment number.
            context.offsets.push_back(context.bytes);
            // Rounds up to a multiple of 64 bytes. At 64x64 texels the product is 4096 times the
            // texel size and already such a multiple; the rounding matters only for other tile
            // sizes.
            if (attachment.texture)
                context.bytes += (std::size_t{tileSize} * tileSize * attachment.format->bytesPerTexel + 63) & ~std::size_t{63};
        }
        // Every tile writes its own pixels and reads shared data that no longer changes, so tiles
        // can run in any order. runTile turns fragment failures into faults itself, which is why
        // this does not go through runStage.
        auto work = [&](std::size_t tile) { runTile(context, tile); };
        Concurrency::Detail::runParallel(std::size_t{bins.columns} * bins.rows * bins.layers, workerCount(), work);
    }
} // namespace TarvoCore::Foundation::GPU::Software::Detail
