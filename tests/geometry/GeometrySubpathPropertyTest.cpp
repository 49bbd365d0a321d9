// Random edit sequences on random paths keep every invariant of the model:
// spans, letters and point counts agree, attributes stay parallel to points,
// the vertex and endpoint flags mark the on-curve points and the open ends,
// remembering and restoring a selection gives it back, and the text form
// reads back into well-formed subpaths whose second round trip is stable.
#include "TarvoCore/geometry/GeometryPath.hpp"
#include "TarvoCore/geometry/GeometryPathDebug.hpp"

#include "GeometryTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace TarvoCore;
using namespace GeometryTest;
using Data::GeometrySegmentIndex;
using Data::GeometryVertexIndex;
namespace Matrix = Foundation::Math::Matrix;

// Source of all random choices of one run. Everything is drawn from one seeded engine, so the seed
// in a failure message is enough to replay the edits; adding or reordering a draw changes what all
// later steps do.
struct Random {
    std::mt19937_64 engine;

    // Gives 0 to n - 1, so below(4) is 0, 1, 2 or 3. Zero is handled apart because n - 1 would
    // wrap to the largest value.
    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(engine); }
    // Whole numbers from -20 to 20 only: 41 values per axis make points that share a position
    // fairly common, which is what tests the handling of selections by position.
    double coordinate() { return double(std::uniform_int_distribution<int>(-20, 20)(engine)); }
    Point point() { return Point{coordinate(), coordinate()}; }
    std::vector<Point> points(std::size_t n) {
        std::vector<Point> p;
        for (std::size_t i = 0; i < n; ++i) {
            p.push_back(point());
        }
        return p;
    }
};

std::string text(std::vector<Point> const& p) {
    std::ostringstream out;
    for (Point const& q : p) {
        out << " (" << q[0] << "," << q[1] << ")";
    }
    return out.str();
}

// The empty text when every invariant holds, else what is wrong.
std::string checkSubpath(Data::GeometrySubpath const& s) {
    // Has to come first: the code below indexes spans and attributes by point and element without
    // further bounds tests.
    if (!s.isWellFormed()) {
        return "not well-formed";
    }
    // An empty subpath has nothing more to check, and size() - 1 below would wrap.
    if (s.vertices.empty()) {
        return {};
    }
    // The start is added on its own. After the "M" is deleted, no element ends at the first point,
    // yet it is still on the curve.
    std::set<std::size_t> onCurve{s.segments[0].begin};
    for (std::size_t k = 0; k < s.segments.size(); ++k) {
        // The last point of a span is where its element ends. A "Z" has an empty span and so adds
        // no point of its own.
        if (s.segments[k].size() > 0) {
            onCurve.insert(s.segments[k].end - 1);
        }
    }
    std::size_t const last = s.vertices.size() - 1;
    for (std::size_t i = 0; i <= last; ++i) {
        Data::GeometryVertexAttribute const a = s.attributes[i];
        if (a.isVertex() != (onCurve.count(i) == 1)) {
            return "vertex flag wrong at point " + std::to_string(i);
        }
        // Ends exist only while the subpath is open. A subpath of one point has i equal to both 0
        // and last and is expected to carry the flag once.
        bool const end = !s.closed() && (i == 0 || i == last);
        if (a.isEndpoint() != end) {
            return "endpoint flag wrong at point " + std::to_string(i);
        }
    }
    // Remember, clear and restore the selection.
    Data::GeometryVertexRange const all{GeometryVertexIndex{0}, GeometryVertexIndex{s.vertices.size()}};
    auto const state = s.storeSelectionState(all);
    // Works on a copy, so the check does not disturb the subpath whose editing continues.
    Data::GeometrySubpath again = s;
    again.deselectAll();
    again.restoreSelectionState(all, state);
    // Compares the remembered states rather than the flags: where points share a position, the
    // restored flags may sit on a different point and still describe the same selection.
    if (again.storeSelectionState(all) != state) {
        return "restored selection differs";
    }
    std::set<std::pair<double, double>> positions;
    bool distinct = true;
    for (std::size_t i : onCurve) {
        // The insertion stands on the left of && so that it runs for each point, even after a
        // duplicate has been found.
        distinct = positions.insert({s.vertices[i][0] + 0.0, s.vertices[i][1] + 0.0}).second && distinct;
    }
    // Only when no two on-curve points share a position does a position name one point, and only
    // then must the flags return exactly.
    if (distinct && again.attributes != s.attributes) {
        return "restored selection flags differ";
    }
    return {};
}

std::string checkText(Data::GeometryPath const& path) {
    for (Data::GeometrySubpath const& s : path.subpaths) {
        // One such subpath skips the text check for the whole path, not just for itself.
        if (!s.commands.empty() && s.commands[0] != 'M') {
            return {}; // a subpath without its move loses its first point in text
        }
    }
    // Compares the first reading with the second, not with the path itself. Reading may bring the
    // path into a different but equal form once; after that, writing and reading again must change
    // nothing.
    Data::GeometryPath first;
    first.unserialise(path.serialise());
    Data::GeometryPath second;
    second.unserialise(first.serialise());
    if (first.subpaths.size() != second.subpaths.size()) {
        return "text round trip changed the subpath count";
    }
    for (std::size_t i = 0; i < first.subpaths.size(); ++i) {
        Data::GeometrySubpath const& a = first.subpaths[i];
        Data::GeometrySubpath const& b = second.subpaths[i];
        // Text that was read back has to meet the same rules as an edited subpath, flags included.
        if (std::string why = checkSubpath(a); !why.empty()) {
            return "read back: " + why;
        }
        if (a.commands != b.commands || a.segments != b.segments || a.vertices.size() != b.vertices.size()) {
            return "text round trip changed the elements";
        }
        for (std::size_t j = 0; j < a.vertices.size(); ++j) {
            for (std::size_t c = 0; c < 2; ++c) {
                // The tolerance grows with the value: 1e-9 near zero, 2.1e-8 at 20. Written as a
                // negated <=, the test also fails for a NaN, which a plain > would let through.
                if (!(std::fabs(a.vertices[j][c] - b.vertices[j][c]) <= 1e-9 * (1.0 + std::fabs(a.vertices[j][c])))) {
                    return "text round trip moved point " + std::to_string(j);
                }
            }
        }
    }
    return {};
}

// Points to draw for a letter, its start not counted. An "M" takes one, like an "L".
std::size_t pointCount(char letter) { return letter == 'L' ? 1 : letter == 'Q' ? 2 : letter == 'C' ? 3 : 1; }

// One random edit of the path; returns its description.
std::string edit(Data::GeometryPath& path, Random& r, bool check = true) {
    // Besides the first call, about one edit in twenty adds an empty subpath. This happens before
    // the reference s is taken, since growing the sequence could leave that reference dangling.
    if (path.subpaths.empty() || r.below(20) == 0) {
        path.subpaths.emplace_back();
    }
    std::size_t const which = r.below(path.subpaths.size());
    Data::GeometrySubpath& s = path.subpaths[which];
    std::string const on = "subpath " + std::to_string(which) + ": ";
    char const letters[] = {'L', 'Q', 'C', 'M'};
    char const letter = letters[r.below(4)];
    std::size_t const count = s.commands.size();
    // Reaches two past the last element, so with three elements k runs from 0 to 4 and edits are
    // also tried at the end and beyond it. A refused edit is fine here: only the rules are checked
    // afterwards.
    std::size_t const k = r.below(count + 2);
    // Appending has two of the eighteen cases, which keeps subpaths growing against the deletions.
    switch (r.below(18)) {
    case 0:
    case 1: {
        auto const p = r.points(pointCount(letter));
        (void)s.appendElement(letter, p);
        return on + "appendElement " + letter + text(p);
    }
    case 2: {
        auto const p = r.points(1 + r.below(2));
        s.symmetricCurveTo(p);
        return on + "symmetricCurveTo" + text(p);
    }
    case 3: {
        double const length = double(r.below(6));
        auto const p = r.points(1 + r.below(2));
        s.asymmetricCurveTo(length, p);
        return on + "asymmetricCurveTo " + std::to_string(length) + text(p);
    }
    case 4: {
        bool const withLength = r.below(2) == 0;
        // Closes with and without a length, as the length decides whether a leading asymmetric
        // curve is relinked.
        s.closeSubpath(withLength ? std::optional<double>(3.0) : std::nullopt);
        return on + "closeSubpath" + (withLength ? " 3" : "");
    }
    case 5: {
        // Draws from the first three letters only, which leaves out "M".
        char const l = letters[r.below(3)];
        auto const p = r.points(pointCount(l));
        (void)s.insertElementAt(GeometrySegmentIndex{k}, l, p);
        return on + "insertElementAt " + std::to_string(k) + " " + l + text(p);
    }
    case 6:
        (void)s.deleteElementAt(GeometrySegmentIndex{k});
        return on + "deleteElementAt " + std::to_string(k);
    case 7: {
        char const l = letters[r.below(3)];
        auto const p = r.points(pointCount(l));
        (void)s.replaceElementAt(GeometrySegmentIndex{k}, l, p);
        return on + "replaceElementAt " + std::to_string(k) + " " + l + text(p);
    }
    case 8: {
        std::size_t const a = r.below(3);
        s.convertAt(GeometrySegmentIndex{k}, Enum::GeometrySegmentConvertAction(a));
        return on + "convertAt " + std::to_string(k) + " action " + std::to_string(a);
    }
    case 9: {
        std::size_t const a = r.below(5);
        s.fillEndLine(Enum::GeometrySubpathJoinAction(a));
        return on + "fillEndLine " + std::to_string(a);
    }
    case 10: {
        std::size_t const a = r.below(9);
        s.modifySelection(Enum::GeometrySubpathSelectAction(a));
        return on + "modifySelection " + std::to_string(a);
    }
    case 11: {
        Point const d = r.point();
        s.transformIf([](Data::GeometryVertexAttribute a) { return a.isSelected(); },
                      Matrix::translation<double>({d[0], d[1], 0.0}));
        return on + "transformIf selected by" + text({d});
    }
    case 12: {
        // Up to one beyond the point count, so transforms of missing points are tried as well.
        std::size_t const v = r.below(s.vertices.size() + 2);
        Point const d = r.point();
        s.transformAt(GeometryVertexIndex{v}, Matrix::translation<double>({d[0], d[1], 0.0}));
        return on + "transformAt " + std::to_string(v) + " by" + text({d});
    }
    case 13: {
        auto const p = r.points(2);
        s.prependElement('L', p);
        return on + "prependElement L" + text(p);
    }
    case 14: {
        // Start and end are drawn independently, so the range may be empty, run backwards or reach
        // past the last element.
        std::size_t const a = r.below(count + 1);
        std::size_t const b = r.below(count + 2);
        Data::GeometrySubpath copy = s.copyElementsAt({GeometrySegmentIndex{a}, GeometrySegmentIndex{b}});
        // The copy is checked before it is moved away, since it would otherwise be seen only after
        // being merged. The test loop recognises the failure by the "FAIL" at the start of the
        // text.
        if (std::string why = check ? checkSubpath(copy) : std::string(); !why.empty()) {
            return "FAIL copy " + why;
        }
        s.appendElements(std::move(copy));
        return on + "appendElements of copyElementsAt " + std::to_string(a) + " " + std::to_string(b);
    }
    case 15: {
        std::size_t const v = r.below(s.vertices.size() + 1);
        path.selectAt({which, GeometryVertexIndex{v}});
        s.showControls();
        return on + "selectAt " + std::to_string(v) + ", showControls";
    }
    case 16: {
        std::size_t const c = r.below(s.vertices.size() + 1);
        if (c < s.vertices.size()) {
            // Writes the point directly, bypassing the editing methods, and then calls
            // controlMovedAt so that linked controls can follow. When c equals the point count
            // nothing is written, but the call is still made with the missing index.
            s.vertices[c] = r.point();
        }
        Data::Detail::controlMovedAt(s, GeometryVertexIndex{c});
        return on + "move point and controlMovedAt " + std::to_string(c);
    }
    // Takes the remaining case, 17. It may hit a subpath that already has elements, so beginning
    // again must also leave it in order.
    default: {
        auto const p = r.points(1);
        (void)s.beginElement('M', p);
        return on + "beginElement" + text(p);
    }
    }
}

TEST(GeometrySubpathProperty, RandomEditsKeepTheInvariants) {
    // 300 runs of 80 edits each. The path is checked after each step, so a failure points at the
    // edit that caused it.
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        Random r{std::mt19937_64(seed)};
        Data::GeometryPath path;
        std::string log;
        for (int step = 0; step < 80; ++step) {
            std::string const what = edit(path, r);
            // Logged before checking, so the message of a failure includes the last edit.
            log += "  " + what + "\n";
            std::string why = what.starts_with("FAIL") ? what : std::string();
            for (std::size_t i = 0; why.empty() && i < path.subpaths.size(); ++i) {
                why = checkSubpath(path.subpaths[i]);
                if (!why.empty()) {
                    why = "subpath " + std::to_string(i) + ": " + why;
                }
            }
            // The text check is left until the subpaths hold, because it would only add noise to a
            // fault already found.
            if (why.empty()) {
                why = checkText(path);
            }
            ASSERT_TRUE(why.empty()) << "seed " << seed << ", step " << step << ": " << why << "\nedits:\n"
                                     << log << Graphics::Utility::bezierPathDebug(path, "path:", 0);
        }
    }
}

// A subpath as a broken file might give it: sequences of unrelated lengths,
// spans anywhere, any letters and flags.
Data::GeometrySubpath broken(Random& r) {
    Data::GeometrySubpath s;
    // Ten letters; below(10) does not reach the string's terminating null. Drawing them at random
    // also puts a "Z" in the middle or an "M" at the end.
    char const letters[] = "MLQTUCSRZX";
    // The count of 0 to 6 is drawn once, in the initialiser, and then counted down. Each of the
    // four sequences draws its own, so their lengths seldom agree.
    for (std::size_t i = r.below(7); i > 0; --i) {
        s.attributes.push_back(Data::GeometryVertexAttribute{static_cast<std::uint8_t>(r.below(256))});
    }
    s.vertices = r.points(r.below(7));
    for (std::size_t i = r.below(7); i > 0; --i) {
        // Begin and end each go up to 8 while there are at most 6 points, so spans can run
        // backwards or lie wholly outside.
        s.segments.push_back(Data::GeometrySegment{static_cast<std::uint32_t>(r.below(9)),
                                                   static_cast<std::uint32_t>(r.below(9))});
    }
    for (std::size_t i = r.below(7); i > 0; --i) {
        s.commands.push_back(letters[r.below(10)]);
    }
    return s;
}

// Every operation on broken subpaths stays inside their sequences (run under
// the address sanitizer to see it); the path text of the result reads back.
TEST(GeometrySubpathProperty, EditsOfBrokenSubpathsStayInBounds) {
    for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
        Random r{std::mt19937_64(seed)};
        Data::GeometryPath path;
        // One to three subpaths. As editing only adds to them, the path stays non-empty and the
        // index drawn inside the loop is valid.
        for (std::size_t i = 1 + r.below(3); i > 0; --i) {
            path.subpaths.push_back(broken(r));
        }
        for (int step = 0; step < 30; ++step) {
            (void)edit(path, r, false);
            (void)path.subpaths[r.below(path.subpaths.size())].isWellFormed();
        }
        Data::GeometryPath again;
        // Whatever the edits left behind, the text written from it has to read back as well-formed
        // subpaths. The broken path itself is not held to that.
        again.unserialise(path.serialise());
        for (Data::GeometrySubpath const& s : again.subpaths) {
            ASSERT_TRUE(s.isWellFormed()) << "seed " << seed << "\n" << Graphics::Utility::bezierPathDebug(path, "path:", 0);
        }
    }
}

} // namespace
