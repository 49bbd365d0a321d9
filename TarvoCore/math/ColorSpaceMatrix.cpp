/*
 * Builds row-vector colour matrices by working in column form with long double and transposing on
 * the way out. The gamut mapping chains the other two: source RGB to XYZ, white adaptation, then
 * the inverse of the destination's RGB to XYZ. Near-zero divisors are replaced by a zero
 * reciprocal, so no step here divides by them.
 */
#include "TarvoCore/math/ColorSpaceMatrix.hpp"

#include <cmath>

namespace TarvoCore::Foundation::Math::Matrix {

namespace {

using X = long double;
using M3X = matrix<X, 3, 3>;
using V3X = Vector::vec<X, 3>;

// The Bradford cone-response matrix for column vectors (rows give ρ, γ, β).
constexpr M3X bradford{0.8951L, 0.2664L, -0.1614L, -0.7502L, 1.7135L, 0.0367L, 0.0389L, -0.0685L, 1.0296L};

// Its published seven-decimal inverse.
constexpr M3X bradfordInverse{0.9869929L, -0.1470543L, 0.1599627L, 0.4323053L, 0.5183603L,
                              0.0492912L, -0.0085287L, 0.0400428L, 0.9684867L};

// XYZ of luminance 1 of a chromaticity; 1/y is 0 when y is near zero in the
// extended test.
[[nodiscard]] V3X whiteXYZ(X x, X y) noexcept {
    // For x = 0.31271, y = 0.32902 this gives about (0.9504, 1, 1.0889). With y near zero the
    // result is (0, 1, 0), since Y is fixed at 1.
    X const reciprocal = Scalar::nearZero(y) ? X(0) : X(1) / y;
    return V3X{x * reciprocal, X(1), ((X(1) - x) - y) * reciprocal};
}

// m·v for a column vector v, fused from 0.
[[nodiscard]] V3X applyColumn(M3X const& m, V3X const& v) noexcept {
    V3X r;
    for (std::size_t i = 0; i < 3; ++i) {
        X s = X(0);
        for (std::size_t k = 0; k < 3; ++k) {
            // Each step rounds once, so changing the order of k or splitting the fma can change
            // the last bits.
            s = std::fma(m(i, k), v[k], s);
        }
        r[i] = s;
    }
    return r;
}

// The one narrowing step of the extended-precision results; rounding earlier would let errors
// build up through the products.
template <typename T>
[[nodiscard]] matrix<T, 3, 3> rounded(M3X const& m) noexcept {
    matrix<T, 3, 3> r;
    for (std::size_t i = 0; i < 9; ++i) {
        r.elements[i] = static_cast<T>(m.elements[i]);
    }
    return r;
}

} // namespace

template <typename T>
matrix<T, 3, 3> chromaticAdaptation(Vector::vec<T, 2> const& sourceWhite,
                                    Vector::vec<T, 2> const& destinationWhite) noexcept {
    // The stored inverse has only seven decimals, so the full product for equal whites would not
    // be exactly the identity. Both coordinates must match for the shortcut.
    if (Scalar::nearZero(destinationWhite[0] - sourceWhite[0]) &&
        Scalar::nearZero(destinationWhite[1] - sourceWhite[1])) {
        return matrix<T, 3, 3>::identity();
    }
    V3X const source = applyColumn(bradford, whiteXYZ(sourceWhite[0], sourceWhite[1]));
    V3X const destination = applyColumn(bradford, whiteXYZ(destinationWhite[0], destinationWhite[1]));
    M3X ratios;
    for (std::size_t i = 0; i < 3; ++i) {
        // A cone response near zero scales its channel to zero instead of dividing by it. Only the
        // diagonal is assigned, so the other entries rely on M3X starting out as zeros.
        X const reciprocal = Scalar::nearZero(source[i]) ? X(0) : X(1) / source[i];
        ratios(i, i) = destination[i] * reciprocal;
    }
    // Column form Minv·diag(k)·M; the row form is its transpose.
    M3X const columnForm = (bradfordInverse * ratios) * bradford;
    return rounded<T>(transpose(columnForm));
}

template <typename T>
matrix<T, 3, 3> transformCIEXYZ(Vector::vec<T, 2> const& red, Vector::vec<T, 2> const& green,
                                Vector::vec<T, 2> const& blue, Vector::vec<T, 2> const& white) noexcept {
    Vector::vec<T, 2> const* const primaries[3] = {&red, &green, &blue};
    // Columns of p: (x, y, 1 − x − y) of red, green and blue.
    M3X p;
    for (std::size_t c = 0; c < 3; ++c) {
        X const x = (*primaries[c])[0];
        X const y = (*primaries[c])[1];
        p(0, c) = x;
        p(1, c) = y;
        p(2, c) = (X(1) - x) - y;
    }
    // Solves p·s = w: s holds the amounts of red, green and blue whose XYZ values add up to the
    // white point.
    M3X const inverse = inverse3x3(p);

    X const wy = white[1];
    // The same formula as whiteXYZ, except that the near-zero test sees the T value before it is
    // widened.
    X const reciprocal = Scalar::nearZero(white[1]) ? X(0) : X(1) / wy;
    V3X const w{X(white[0]) * reciprocal, X(1), ((X(1) - X(white[0])) - wy) * reciprocal};
    V3X const s = applyColumn(inverse, w);

    M3X result;
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t k = 0; k < 3; ++k) {
            // Indexing p as (k, i) transposes it: row i is primary i's XYZ scaled by s[i]. The row
            // (1, 1, 1) times the result sums these rows, which gives w back.
            result(i, k) = s[i] * p(k, i);
        }
    }
    return rounded<T>(result);
}

template <typename T>
matrix<T, 3, 3> colorGamutMappingTransform(Vector::vec<T, 2> const& white1, Vector::vec<T, 2> const& white2,
                                           Vector::vec<T, 2> const& red1, Vector::vec<T, 2> const& green1,
                                           Vector::vec<T, 2> const& blue1, Vector::vec<T, 2> const& red2,
                                           Vector::vec<T, 2> const& green2,
                                           Vector::vec<T, 2> const& blue2) noexcept {
    matrix<T, 3, 3> const m1 = transformCIEXYZ(red1, green1, blue1, white1);
    matrix<T, 3, 3> const m2 = transformCIEXYZ(red2, green2, blue2, white2);
    matrix<T, 3, 3> const adaptation = chromaticAdaptation(white1, white2);
    // Row vectors apply the leftmost factor first, so the order must stay m1, adaptation, inverse
    // of m2. These products run in T on matrices that are already rounded.
    return (m1 * adaptation) * inverse3x3(m2);
}

// The template bodies live in this source file and the header declares the double versions extern,
// so another element type needs its own instantiations here to link.
template matrix<double, 3, 3> chromaticAdaptation<double>(Vector::vec<double, 2> const&,
                                                          Vector::vec<double, 2> const&) noexcept;
template matrix<double, 3, 3> transformCIEXYZ<double>(Vector::vec<double, 2> const&, Vector::vec<double, 2> const&,
                                                      Vector::vec<double, 2> const&,
                                                      Vector::vec<double, 2> const&) noexcept;
template matrix<double, 3, 3> colorGamutMappingTransform<double>(
    Vector::vec<double, 2> const&, Vector::vec<double, 2> const&, Vector::vec<double, 2> const&,
    Vector::vec<double, 2> const&, Vector::vec<double, 2> const&, Vector::vec<double, 2> const&,
    Vector::vec<double, 2> const&, Vector::vec<double, 2> const&) noexcept;

} // namespace TarvoCore::Foundation::Math::Matrix
