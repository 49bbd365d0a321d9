/*
 * Loads a page of another document through the pool and places it in a layer. `acquire` asks the
 * pool for the document, `updateMatrix` derives the page-to-layer placement and the visible part
 * of the page, and a scene, when the pool wants one, is shaped with that placement. A reshape
 * repeats the load when the size requested for a native fit changed; otherwise it recomputes the
 * placement and drops the levels. Bounds and guides are computed on demand from the same placement
 * and clip, so they hold for the last load or reshape.
 */
#include "TarvoCore/graphics/document/nodes/AttachmentTarvoInclude.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

// Sections: helpers, acquiring and fitting, bounds, guides, the interface.

namespace TarvoCore::Graphics::Document::Attachments {

namespace {

namespace Debug = Foundation::Debug;
namespace Matrix = Foundation::Math::Matrix;

// Lower bound for page sides, so that divisions by them stay finite. It is also the threshold a
// solver factor or a page side has to exceed to count.
constexpr double tiny = 1e-9;

// |d| counts as zero when |d| < |d|·2⁻⁵⁰ + 2⁻⁵².
[[nodiscard]] bool negligible(double d) noexcept {
    // The relative term is so small that the test is in effect absolute, at about 2.2e-16: 1e-16
    // is negligible, 1e-15 is not.
    return std::abs(d) < std::abs(d) * 0x1p-50 + 0x1p-52;
}

// Points are row vectors multiplied from the left, so a translation sits in row 3 of the matrix,
// as `updateMatrix` writes it.
[[nodiscard]] Math::double2 mapPoint(Math::double2 p, Math::double4x4 const& m) noexcept {
    Math::double4 const q = Math::double4{p[0], p[1], 0.0, 1.0} * m;
    return {q[0], q[1]};
}

[[nodiscard]] double dot(Math::double2 a, Math::double2 b) noexcept { return a[0] * b[0] + a[1] * b[1]; }

// The common part of two rectangles, or nothing when they are apart or merely touch: spans 0 to 10
// and 10 to 20 give x0 = x1 = 10 and so no result.
[[nodiscard]] std::optional<RasterRect> intersect(RasterRect const& a, RasterRect const& b) noexcept {
    std::int64_t const x0 = std::max<std::int64_t>(a.origin[0], b.origin[0]);
    std::int64_t const y0 = std::max<std::int64_t>(a.origin[1], b.origin[1]);
    // The far edges are summed in 64 bits, because an origin near the 32-bit limit plus a size
    // would overflow an int32.
    std::int64_t const x1 =
        std::min<std::int64_t>(std::int64_t{a.origin[0]} + a.size[0], std::int64_t{b.origin[0]} + b.size[0]);
    std::int64_t const y1 =
        std::min<std::int64_t>(std::int64_t{a.origin[1]} + a.size[1], std::int64_t{b.origin[1]} + b.size[1]);
    if (x1 <= x0 || y1 <= y0)
        return std::nullopt;
    using Nodes::Detail::saturatingInt32;
    return RasterRect{{saturatingInt32(x0), saturatingInt32(y0)}, {saturatingInt32(x1 - x0), saturatingInt32(y1 - y0)}};
}

// Moves the origin out by `by` and adds twice that to the size, so both sides gain the same:
// origin 5 and size 10 grown by 2 become origin 3 and size 14.
[[nodiscard]] RasterRect grown(RasterRect const& r, Math::int2 by) noexcept {
    using Nodes::Detail::saturatingInt32;
    return {{saturatingInt32(std::int64_t{r.origin[0]} - by[0]), saturatingInt32(std::int64_t{r.origin[1]} - by[1])},
            {saturatingInt32(std::int64_t{r.size[0]} + 2 * std::int64_t{by[0]}),
             saturatingInt32(std::int64_t{r.size[1]} + 2 * std::int64_t{by[1]})}};
}

// Clips the parameter interval [lo, hi] of p(t) = c + t·d to a half-plane;
// false when nothing is left.
[[nodiscard]] bool clipToHalfPlane(Math::double2 c, Math::double2 d, GuideHalfPlane const& h, double& lo,
                                   double& hi) noexcept {
    // Along the line the signed distance is f0 + t·dn, and points with a distance of at least 0
    // are inside. With c = (0, 0), d = (1, 0), a plane through (0.25, 0) and normal (1, 0), f0 is
    // -0.25 and dn is 1, so lo rises to 0.25.
    double const f0 = dot({c[0] - h.point[0], c[1] - h.point[1]}, h.normal);
    double const dn = dot(d, h.normal);
    // A line parallel to the border lies wholly on one side; dividing by dn would give no usable
    // t. The interval stays as it was.
    if (negligible(dn))
        return f0 >= 0.0;
    double const t = -f0 / dn;
    if (dn > 0.0)
        lo = std::max(lo, t);
    else
        hi = std::min(hi, t);
    // A single remaining point (lo equal to hi) still counts as something left; `keeps` applies a
    // stricter test to box edges.
    return lo <= hi;
}

} // namespace

// Each phrase continues a sentence that starts with the name of the include, as `acquire` builds
// it for the log. The default also covers `unset`, which `acquire` sets when the pool reports ok
// without a document.
std::string_view includeFailureReason(IncludeStatus status) noexcept {
    switch (status) {
    case IncludeStatus::missing: return "has no file at its path";
    case IncludeStatus::unreadable: return "could not open its document";
    case IncludeStatus::invalid: return "could not read its document";
    case IncludeStatus::badPage: return "names a page its document does not have";
    case IncludeStatus::cycle: return "includes a document on the way to it";
    case IncludeStatus::tooDeep: return "is nested deeper than the limit";
    default: return "could not load its document";
    }
}

// The state behind the attachment. `document` decides whether there is anything to place or
// measure, while `scene` may be null even after a successful load. The node is not kept; it is
// passed to the calls that need its matrix.
template <typename Backend>
struct AttachmentTarvoInclude<Backend>::Impl {
    std::shared_ptr<Pool> pool;
    IncludeEnvironment<Backend> environment;
    Locator::URI uri;
    Foundation::Hash::Key pageKey{};
    Action::ConstantList constants;
    Enum::ImageFit imageFit = Enum::ImageFit::Native;
    Enum::PageGuideVisibility guideVisibility = Enum::PageGuideVisibility::None;
    std::shared_ptr<const LoadedDocument> document;
    // Opaque to this class: it is made by the pool and handed back to the pool to be shaped or
    // asked for its page node.
    std::shared_ptr<void> scene;
    Math::double4x4 model = Math::double4x4::identity();
    // Maps page units to the space of the node's model matrix. It is rewritten by `updateMatrix`
    // and must be passed on to the scene after every change.
    Math::double4x4 placement = Math::double4x4::identity();
    // The visible part of the page in page units, as left, top, right, bottom. It is computed
    // together with `placement` and is valid only with it.
    std::array<double, 4> clip{0.0, 0.0, 1.0, 1.0};
    IncludeStatus status = IncludeStatus::unset;
    std::string detail;
    bool error = false;
    // What the pool returned to stand for the acquired include. It is stored before the status is
    // checked, so it is kept after a failed load too, until the next `acquire`.
    std::shared_ptr<void> reference;
    std::vector<Locator::URI> chain;
    // The layer size the document was requested for, set only for a native fit. An empty value
    // tells `reshapeDrawable` that a new size needs no new load.
    std::optional<Math::double2> requestedSize;
    // Filled through `levels()` from outside and cleared here whenever the placement is recomputed
    // by a load or a reshape.
    std::vector<IncludeLevel<Backend>> levels;

    // Stands in 1 by 1 without a document and raises each side to at least 1e-9, so callers can
    // divide by the result.
    [[nodiscard]] Math::double2 pageSize() const noexcept {
        if (!document)
            return {1.0, 1.0};
        return {std::max(document->document.size[0], tiny), std::max(document->document.size[1], tiny)};
    }

    // The lengths of the layer's sides, read from the scale in the node's matrix, since the model
    // matrix maps a unit box to the layer. The solver's own matrix is taken out first, so a change
    // of that matrix alone does not look like a change of layer size.
    [[nodiscard]] Math::double2 layerSizeOf(Node const& node) const {
        Math::double3x3 linear = Matrix::linearPart(node.modelMatrix);
        bool rounded = false;
        // When the solver controller is gone, the scale of the model matrix is used unchanged.
        if (std::shared_ptr<Solver::SolverController> const solvers = environment.solverController.tryLock()) {
            Math::double4x4 const& placed = solvers->matrix;
            // Only the 2x2 part matters, since a translation does not affect lengths. With an
            // identity the division is skipped, and with it the rounding.
            bool const identity2x2 =
                placed(0, 0) == 1.0 && placed(0, 1) == 0.0 && placed(1, 0) == 0.0 && placed(1, 1) == 1.0;
            if (solvers->factor > tiny && !identity2x2) {
                linear = linear * Matrix::linearPart(Matrix::affineInverse(placed));
                rounded = true;
            }
        }
        Math::double3 const scale = Matrix::recoverScale(linear);
        Math::double2 size{std::abs(scale[0]), std::abs(scale[1])};
        // Multiplying by an inverse leaves small errors, and sizes are compared exactly in
        // `updateMatrix` and `reshapeDrawable`. Rounding to 1/4096 turns 99.9999999 back into 100,
        // which avoids a needless reload.
        if (rounded)
            for (std::size_t axis = 0; axis < 2; ++axis)
                size[axis] = std::round(size[axis] * 4096.0) / 4096.0;
        return size;
    }

    void releaseLevels() { levels.clear(); }

    [[nodiscard]] AcquiredInclude acquiredView() const { return {document, status, detail, reference}; }

    // Recomputes `placement` and `clip` from the node's matrix, the layer size L and the page size
    // P. The document has to be set before, because P comes from it.
    void updateMatrix(Node const& node) {
        model = node.modelMatrix;
        Math::double2 const L = layerSizeOf(node);
        Math::double2 const P = pageSize();
        // The fit maps page units into the layer's unit box: u = p·s + offset.
        Math::double2 s{1.0 / P[0], 1.0 / P[1]};
        Math::double2 offset{0.0, 0.0};
        // In these cases the page fills the unit box on both axes and the whole page is visible.
        // Sides below 1 are included, which also keeps L out of the divisions below when it is
        // zero.
        bool const stretched = (L[0] == P[0] && L[1] == P[1]) || L[0] < 1.0 || L[1] < 1.0 || P[0] < 1.0 ||
                               P[1] < 1.0 || imageFit == Enum::ImageFit::Fill || imageFit == Enum::ImageFit::Custom;
        if (!stretched) {
            Math::double2 const r{L[0] / P[0], L[1] / P[1]};
            // The scale from page units to layer units, the same on both axes. For a 100 by 100
            // page in a 200 by 100 layer the ratios are 2 and 1, so Contain takes 1, Cover takes
            // 2, and the remaining fits keep the page at its own size.
            double const uniform = imageFit == Enum::ImageFit::Contain ? std::min(r[0], r[1])
                                   : imageFit == Enum::ImageFit::Cover ? std::max(r[0], r[1])
                                                                       : 1.0;
            for (std::size_t axis = 0; axis < 2; ++axis) {
                s[axis] = uniform / L[axis];
                // Centres the page: half of the unit box left over goes to either side. The value
                // is negative when the page is larger than the layer, as with Cover.
                offset[axis] = (1.0 - P[axis] * s[axis]) / 2.0;
            }
        }
        Math::double4x4 fit = Math::double4x4::identity();
        fit(0, 0) = s[0];
        fit(1, 1) = s[1];
        fit(3, 0) = offset[0];
        fit(3, 1) = offset[1];
        // The fit goes first, into the unit box, and then the model matrix takes the box to the
        // layer.
        placement = Matrix::then(fit, model);
        // The unit box mapped back to page units and cut to the page. In the Cover example above,
        // s is (0.01, 0.02) and the offset (0, -0.5), so the clip runs from 25 to 75 in y and over
        // the full 0 to 100 in x.
        clip = {std::max(0.0, -offset[0] / s[0]), std::max(0.0, -offset[1] / s[1]),
                std::min(P[0], (1.0 - offset[0]) / s[0]), std::min(P[1], (1.0 - offset[1]) / s[1])};
    }

    // Loads the include from scratch. The old document, scene, reference and levels are let go
    // first, so a failure leaves nothing of the previous load to draw. On success the placement,
    // and the scene if there is one, are ready on return.
    void acquire(Node const& node) {
        document.reset();
        scene.reset();
        reference.reset();
        error = false;
        releaseLevels();
        requestedSize.reset();
        // A layer without a path has nothing to load: it stays without a
        // scene until a path is set, and asks the pool nothing.
        if (uri.empty()) {
            status = IncludeStatus::unset;
            error = true;
            return;
        }
        // Only a native fit tells the pool the layer size. The lower limit of 1 must match the one
        // in `reshapeDrawable`, or a layer 0.5 wide would differ from its request and reload at
        // every reshape.
        if (imageFit == Enum::ImageFit::Native) {
            Math::double2 const size = layerSizeOf(node);
            requestedSize = Math::double2{std::max(size[0], 1.0), std::max(size[1], 1.0)};
        }
        AcquiredInclude acquired = pool->acquireScene(uri, pageKey, constants, environment, requestedSize);
        status = acquired.status;
        detail = acquired.detail;
        reference = std::move(acquired.reference);
        if (status != IncludeStatus::ok || !acquired.document) {
            // A status of ok without a document becomes `unset`, so `status()` does not report ok
            // when nothing was loaded.
            if (status == IncludeStatus::ok)
                status = IncludeStatus::unset;
            error = true;
            std::string text = "The include \"" + node.name() + "\" " + std::string(includeFailureReason(status)) +
                               ": " + uri.string();
            if (!detail.empty())
                text += ": " + detail;
            Debug::Error(TARVO_DEBUG_WARNING, text, '\n');
            return;
        }
        document = acquired.document;
        // Needs the document set above for the page size, and must come before the scene is shaped
        // with the placement.
        updateMatrix(node);
        // The reference was moved out of `acquired` above; it is put back because the pool reads
        // `acquired` again in the next two calls.
        acquired.reference = reference;
        if (pool->wantsScene(acquired)) {
            scene = pool->makeScene(acquired, uri, environment, requestedSize);
            if (scene)
                pool->shape(scene.get(), placement);
        }
    }

    // The whole-pixel rectangle around a page rectangle after placement and scale, widened by
    // `margin` pixels per side. All four corners are mapped, since a rotated or mirrored placement
    // can make any of them the extreme one.
    [[nodiscard]] std::optional<RasterRect> levelRectOf(int margin, std::array<double, 4> const& rect,
                                                        double scale) const noexcept {
        // Written as negated comparisons so that NaN is rejected along with empty rectangles.
        if (!(rect[0] < rect[2]) || !(rect[1] < rect[3]))
            return std::nullopt;
        double lo[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
        double hi[2] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
        for (int corner = 0; corner < 4; ++corner) {
            // Bit 0 of the corner number picks the x side and bit 1 the y side.
            Math::double2 const p = mapPoint({corner & 1 ? rect[2] : rect[0], corner & 2 ? rect[3] : rect[1]}, placement);
            for (std::size_t axis = 0; axis < 2; ++axis) {
                lo[axis] = std::min(lo[axis], p[axis] * scale);
                hi[axis] = std::max(hi[axis], p[axis] * scale);
            }
        }
        using Nodes::Detail::saturatingInt32;
        RasterRect r;
        for (std::size_t axis = 0; axis < 2; ++axis) {
            double const floorLo = std::floor(lo[axis]);
            r.origin[axis] = saturatingInt32(floorLo - margin);
            // The size is measured from the rounded-down edge. A span from 10.4 to 20.2 with
            // margin 1 gives origin 9 and size 21 - 10 + 2 = 13, which covers 9 to 22.
            r.size[axis] = saturatingInt32(std::ceil(hi[axis]) - floorLo + 2.0 * margin);
        }
        return r;
    }

    // The pixels the include can cover at a scale, or nothing when there is no document, no page
    // node or no visible area. With a scene the page node supplies the extent; without one it
    // follows from the page size and clip.
    [[nodiscard]] std::optional<RasterRect> boundsAt(double scale, int margin) const {
        if (!document)
            return std::nullopt;
        std::optional<RasterRect> bounds;
        if (scene) {
            Node* page = pool->pageNode(scene.get());
            if (page == nullptr)
                return std::nullopt;
            // The page node's raster is widened by its reach, then cut to the clip, so effects
            // that spill over the page edge do not count outside the visible part.
            RasterRect const r = grown(page->rasterAt(scale), page->reachAt(scale));
            std::optional<RasterRect> const c = levelRectOf(0, clip, scale);
            if (!c)
                return std::nullopt;
            std::optional<RasterRect> const both = intersect(r, *c);
            if (!both)
                return std::nullopt;
            // The margin is added after the cut; added before, the clip would remove it again. A
            // cut result from 0 to 100 with margin 1 becomes -1 to 101.
            bounds = grown(*both, {margin, margin});
        } else {
            Math::double2 const P = pageSize();
            // `pageSize` raises a zero side to exactly 1e-9, so this strict comparison is what
            // rejects a page without area.
            if (!(P[0] > tiny) || !(P[1] > tiny))
                return std::nullopt;
            double const ax = std::hypot(placement(0, 0), placement(0, 1));
            double const ay = std::hypot(placement(1, 0), placement(1, 1));
            std::array<double, 4> shown = clip;
            if (!(std::abs(ax - ay) > 1e-6 * std::max(ax, ay)))
                shown = {std::max(clip[0], 0.0), std::max(clip[1], 0.0), std::min(clip[2], P[0]),
                         std::min(clip[3], P[1])};
            bounds = levelRectOf(margin, shown, scale);
        }
        if (bounds && (bounds->size[0] <= 0 || bounds->size[1] <= 0))
            return std::nullopt;
        return bounds;
    }

    // The included page's guides in the layer's space, without those that their half-planes hide
    // completely. With clipped visibility the edges of the visible page area are added as further
    // half-planes.
    [[nodiscard]] std::vector<IncludedGuide> guides() const {
        if (!document || guideVisibility == Enum::PageGuideVisibility::None)
            return {};
        std::vector<IncludedGuide> source = pool->guidesOf(acquiredView());
        if (source.empty())
            return {};
        std::vector<GuideHalfPlane> own;
        bool const clipped = guideVisibility == Enum::PageGuideVisibility::Clipped;
        if (clipped) {
            // Listed around the outline, so neighbours in the array share an edge. Corners 0 and 2
            // are opposite, and their midpoint is the centre even when the area is rotated or
            // skewed.
            std::array<Math::double2, 4> const corners{mapPoint({clip[0], clip[1]}, placement),
                                                       mapPoint({clip[2], clip[1]}, placement),
                                                       mapPoint({clip[2], clip[3]}, placement),
                                                       mapPoint({clip[0], clip[3]}, placement)};
            Math::double2 const centre{(corners[0][0] + corners[2][0]) / 2.0, (corners[0][1] + corners[2][1]) / 2.0};
            for (std::size_t i = 0; i < 4; ++i) {
                Math::double2 const a = corners[i];
                Math::double2 const b = corners[(i + 1) % 4];
                Math::double2 const e{b[0] - a[0], b[1] - a[1]};
                double const squared = dot(e, e);
                // An edge without length means the visible area has collapsed, so no guide can
                // show, and the normal could not be computed.
                if (negligible(squared))
                    return {};
                double const length = std::sqrt(squared);
                Math::double2 normal{-e[1] / length, e[0] / length};
                // Turns the normal towards the centre, which makes it point inwards for mirrored
                // placements too. The edge from (0, 0) to (10, 0) gives (0, 1), which already
                // faces a centre at (5, 5).
                if (dot({centre[0] - a[0], centre[1] - a[1]}, normal) < 0.0)
                    normal = {-normal[0], -normal[1]};
                own.push_back({a, normal});
            }
        }
        // Normals need the inverse transpose to stay perpendicular to their border under uneven
        // scaling. With x doubled, the direction (1, 1) becomes (0.5, 1) before it is normalised;
        // the plain matrix would give (2, 1).
        Math::double3x3 const inverseTransposed =
            Matrix::transpose(Matrix::inverse3x3(Matrix::linearPart(placement)));
        std::vector<IncludedGuide> result;
        for (IncludedGuide guide : source) {
            guide.matrix = Matrix::then(guide.matrix, placement);
            for (GuideHalfPlane& h : guide.halfPlanes) {
                h.point = mapPoint(h.point, placement);
                Math::double3 const n = Math::double3{h.normal[0], h.normal[1], 0.0} * inverseTransposed;
                double const length = std::hypot(n[0], n[1]);
                // A normal that collapses becomes zero. `clipToHalfPlane` then finds both products
                // zero and lets the whole line pass, so such a half-plane hides nothing.
                h.normal = length > 0.0 ? Math::double2{n[0] / length, n[1] / length} : Math::double2{};
            }
            // The page's own half-planes are already in the layer's space, so they are added after
            // the loop above; otherwise they would be mapped twice.
            if (clipped)
                guide.halfPlanes.insert(guide.halfPlanes.end(), own.begin(), own.end());
            if (keeps(guide))
                result.push_back(std::move(guide));
        }
        return result;
    }

    // Tells whether part of a guide remains inside all its half-planes. Guides without half-planes
    // and those of kind 2 are kept untested.
    [[nodiscard]] static bool keeps(IncludedGuide const& guide) noexcept {
        if (guide.halfPlanes.empty() || guide.kind == 2)
            return true;
        Math::double4x4 const& m = guide.matrix;
        if (guide.kind == 0) {
            // Kind 0 is tested as an endless line through the image of (0.5, 0.5) along the mapped
            // x axis, hence the infinite interval. A line that touches the area in a single point
            // is kept.
            Math::double2 const c = mapPoint({0.5, 0.5}, m);
            Math::double2 const d{m(0, 0), m(0, 1)};
            double lo = -std::numeric_limits<double>::infinity();
            double hi = std::numeric_limits<double>::infinity();
            for (GuideHalfPlane const& h : guide.halfPlanes)
                if (!clipToHalfPlane(c, d, h, lo, hi))
                    return false;
            return true;
        }
        // Other kinds are tested by the outline of their unit box, one edge at a time. A box that
        // surrounds the visible area without an edge crossing it is therefore dropped.
        std::array<Math::double2, 4> const corners{mapPoint({0.0, 0.0}, m), mapPoint({1.0, 0.0}, m),
                                                   mapPoint({1.0, 1.0}, m), mapPoint({0.0, 1.0}, m)};
        for (std::size_t i = 0; i < 4; ++i) {
            Math::double2 const a = corners[i];
            Math::double2 const b = corners[(i + 1) % 4];
            // Starts afresh for every edge, with t from 0 to 1 spanning it from a to b.
            double lo = 0.0;
            double hi = 1.0;
            bool inside = true;
            for (GuideHalfPlane const& h : guide.halfPlanes)
                if (!clipToHalfPlane(a, {b[0] - a[0], b[1] - a[1]}, h, lo, hi)) {
                    inside = false;
                    break;
                }
            // Strictly less, so an edge that meets the area in one point does not keep the guide.
            if (inside && lo < hi)
                return true;
        }
        return false;
    }
};

// Stores the element's settings and loads at once, so `status()` and `error()` are meaningful as
// soon as the attachment exists. `acquire` has to stay last, because it reads the path, page key,
// constants and fit.
template <typename Backend>
AttachmentTarvoInclude<Backend>::AttachmentTarvoInclude(std::shared_ptr<Pool> pool,
                                                        IncludeEnvironment<Backend> environment,
                                                        Data::PageTarvoInclude const& element, Locator::URI canonical,
                                                        std::vector<Locator::URI> chain, Node const& node)
    : impl(std::make_unique<Impl>()) {
    impl->pool = std::move(pool);
    impl->environment = std::move(environment);
    impl->uri = std::move(canonical);
    impl->pageKey = element.pageKey;
    impl->constants = element.constantList;
    impl->imageFit = element.imageFit;
    impl->guideVisibility = element.guideVisibility;
    impl->chain = std::move(chain);
    impl->acquire(node);
}

template <typename Backend>
AttachmentTarvoInclude<Backend>::~AttachmentTarvoInclude() = default;

// Follows a change of the node's matrix. A failed include has no document and is not tried again
// here. Moving the layer, or resizing it with a fit other than native, needs only a new placement.
template <typename Backend>
void AttachmentTarvoInclude<Backend>::reshapeDrawable(Node& node) {
    if (!impl->document)
        return;
    if (impl->requestedSize) {
        Math::double2 const size = impl->layerSizeOf(node);
        Math::double2 const wanted{std::max(size[0], 1.0), std::max(size[1], 1.0)};
        // The document was requested for a certain size, so a native layer going from 200 to 300
        // wide has to ask the pool again. `acquire` also renews the placement, scene and levels,
        // hence the return.
        if (wanted[0] != (*impl->requestedSize)[0] || wanted[1] != (*impl->requestedSize)[1]) {
            impl->acquire(node);
            return;
        }
    }
    impl->updateMatrix(node);
    // The scene holds the placement it was last shaped with, so it is shaped again after
    // `updateMatrix`, not before.
    if (impl->scene)
        impl->pool->shape(impl->scene.get(), impl->placement);
    impl->releaseLevels();
}

template <typename Backend>
bool AttachmentTarvoInclude<Backend>::error() const {
    return impl->error;
}

// Null when there is no scene, which includes a document that loaded but for which the pool wanted
// or made none.
template <typename Backend>
typename AttachmentTarvoInclude<Backend>::Node* AttachmentTarvoInclude<Backend>::inPlaceRoot() const {
    return impl->scene ? impl->pool->pageNode(impl->scene.get()) : nullptr;
}

// Bounds at scale 1 with one extra pixel on every side.
template <typename Backend>
std::optional<RasterRect> AttachmentTarvoInclude<Backend>::contentBounds() const {
    return impl->boundsAt(1.0, 1);
}

template <typename Backend>
std::optional<RasterRect> AttachmentTarvoInclude<Backend>::contentBoundsAt(double scale) const {
    return impl->boundsAt(scale, 1);
}

template <typename Backend>
IncludeInfo AttachmentTarvoInclude<Backend>::info() const {
    return impl->pool->makeInfo(impl->acquiredView(), impl->uri, impl->chain, impl->constants);
}

template <typename Backend>
std::vector<IncludedGuide> AttachmentTarvoInclude<Backend>::guides() const {
    return impl->guides();
}

template <typename Backend>
IncludeStatus AttachmentTarvoInclude<Backend>::status() const noexcept {
    return impl->status;
}

template <typename Backend>
Locator::URI const& AttachmentTarvoInclude<Backend>::uri() const noexcept {
    return impl->uri;
}

template <typename Backend>
std::shared_ptr<void> const& AttachmentTarvoInclude<Backend>::acquiredScene() const noexcept {
    return impl->reference;
}

template <typename Backend>
typename AttachmentTarvoInclude<Backend>::Pool* AttachmentTarvoInclude<Backend>::pool() const noexcept {
    return impl->pool.get();
}

template <typename Backend>
std::optional<RasterRect> AttachmentTarvoInclude<Backend>::boundsAt(double scale, int margin) const {
    return impl->boundsAt(scale, margin);
}

// The reference stays valid as long as the attachment, but its value changes with a reshape, so a
// caller that compares placements needs a copy.
template <typename Backend>
Math::double4x4 const& AttachmentTarvoInclude<Backend>::placement() const noexcept {
    return impl->placement;
}

template <typename Backend>
std::array<double, 4> const& AttachmentTarvoInclude<Backend>::clip() const noexcept {
    return impl->clip;
}

template <typename Backend>
std::optional<Math::double2> const& AttachmentTarvoInclude<Backend>::requestedSize() const noexcept {
    return impl->requestedSize;
}

// Gives callers the list itself to fill. Pointers to its elements must not be held across a
// reshape, which may clear it.
template <typename Backend>
std::vector<IncludeLevel<Backend>>& AttachmentTarvoInclude<Backend>::levels() noexcept {
    return impl->levels;
}

template <typename Backend>
Math::double2 AttachmentTarvoInclude<Backend>::layerSizeOf(Node const& node) const {
    return impl->layerSizeOf(node);
}

// The member bodies are in this source file, so a further backend needs its own instantiation line
// here.
template class AttachmentTarvoInclude<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Attachments
