// The span blending of the tile phase: read a span of texels into channel
// arrays, weigh and combine them with the source colours, and write them
// back by the format's own conversion. Included inside the namespace of
// each build (Baseline, AVX2): the same source, so the same bits. With
// TARVO_SPAN_F16C set (the AVX2 build) four-channel half texels convert by
// F16C, which rounds as the software conversion does.
//
// Needs: SpanBlending.hpp, type_traits; immintrin.h for TARVO_SPAN_F16C.

    /// Lanes of a span computed with at once, a register's width of the
    /// build (four in the baseline, eight with AVX2): each lane's arithmetic
    /// is that of one float, so lanes give the bits of a loop.
#if TARVO_SPAN_F16C
    using Lanes = float __attribute__((vector_size(32)));
#else
    using Lanes = float __attribute__((vector_size(16)));
#endif
    constexpr std::uint32_t laneCount = sizeof(Lanes) / sizeof(float);
    static_assert(spanCapacity % laneCount == 0 && wideSpanCapacity % laneCount == 0);

    /// Four channels of a span of Capacity pixels.
    template <std::uint32_t Capacity>
    using SpansOf = float[4][Capacity];

    /// The lanes that hold the first `count` pixels: count rounded up to
    /// whole registers. Lanes past them are neither computed nor read.
    [[nodiscard]] constexpr std::uint32_t usedLanes(std::uint32_t count) noexcept
    {
        return (count + laneCount - 1) / laneCount * laneCount;
    }

    [[gnu::always_inline]] inline Lanes loadLanes(const float* at) noexcept
    {
        Lanes v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }

    /// std::min and std::max lane by lane: the second operand where it
    /// compares below (above) the first, else the first.
    [[gnu::always_inline]] inline Lanes minLanes(Lanes a, Lanes b) noexcept { return b < a ? b : a; }
    [[gnu::always_inline]] inline Lanes maxLanes(Lanes a, Lanes b) noexcept { return a < b ? b : a; }

    /// Normalised texels of `Word`s through lanes: moved apart by channel
    /// (and back) word by word, converted eight or four at a time, with the
    /// arithmetic of readFloat and writeFloat.
    using ByteLanes = std::uint8_t __attribute__((vector_size(laneCount)));
    using WordLanes = std::uint16_t __attribute__((vector_size(laneCount * 2)));
    using IntLanes = std::int32_t __attribute__((vector_size(laneCount * sizeof(std::int32_t))));

#if TARVO_SPAN_F16C
    /// The channels of `count` packed four-channel 16-bit texels, word by
    /// word into channel arrays.
    template <std::uint32_t Capacity>
    [[gnu::always_inline]] inline void splitWords16(const std::byte* texels, std::uint32_t count,
                                                    std::uint16_t (&words)[4][Capacity]) noexcept
    {
        std::uint32_t k = 0;
        for (; k + 8 <= count; k += 8)
        {
            const std::byte* const at = texels + 8 * k;
            const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
            const __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 32));
            const __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 48));
            // r0 r2 g0 g2 b0 b2 a0 a2, r1 r3 ..., r4 r6 ..., r5 r7 ...
            const __m128i t0 = _mm_unpacklo_epi16(x0, x1);
            const __m128i t1 = _mm_unpackhi_epi16(x0, x1);
            const __m128i t2 = _mm_unpacklo_epi16(x2, x3);
            const __m128i t3 = _mm_unpackhi_epi16(x2, x3);
            // r0..r3 g0..g3, b0..b3 a0..a3, r4..r7 g4..g7, b4..b7 a4..a7
            const __m128i u0 = _mm_unpacklo_epi16(t0, t1);
            const __m128i u1 = _mm_unpackhi_epi16(t0, t1);
            const __m128i u2 = _mm_unpacklo_epi16(t2, t3);
            const __m128i u3 = _mm_unpackhi_epi16(t2, t3);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(words[0] + k), _mm_unpacklo_epi64(u0, u2));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(words[1] + k), _mm_unpackhi_epi64(u0, u2));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(words[2] + k), _mm_unpacklo_epi64(u1, u3));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(words[3] + k), _mm_unpackhi_epi64(u1, u3));
        }
        for (; k < count; ++k)
            for (std::uint32_t c = 0; c < 4; ++c)
                words[c][k] = Texel::load<std::uint16_t>(texels + k * 8 + 2 * c);
    }

    /// The reverse of splitWords16: channel arrays into `count` packed texels.
    template <std::uint32_t Capacity>
    [[gnu::always_inline]] inline void joinWords16(const std::uint16_t (&words)[4][Capacity], std::uint32_t count,
                                                   std::byte* texels) noexcept
    {
        std::uint32_t k = 0;
        for (; k + 8 <= count; k += 8)
        {
            const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words[0] + k));
            const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words[1] + k));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words[2] + k));
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words[3] + k));
            // r0 g0 r1 g1 ..., b0 a0 b1 a1 ...: then whole texels.
            const __m128i rgLow = _mm_unpacklo_epi16(r, g);
            const __m128i rgHigh = _mm_unpackhi_epi16(r, g);
            const __m128i baLow = _mm_unpacklo_epi16(b, a);
            const __m128i baHigh = _mm_unpackhi_epi16(b, a);
            std::byte* const at = texels + 8 * k;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi32(rgLow, baLow));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 16), _mm_unpackhi_epi32(rgLow, baLow));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 32), _mm_unpacklo_epi32(rgHigh, baHigh));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 48), _mm_unpackhi_epi32(rgHigh, baHigh));
        }
        for (; k < count; ++k)
            for (std::uint32_t c = 0; c < 4; ++c)
                Texel::store(texels + k * 8 + 2 * c, words[c][k]);
    }
#endif

    /// The lanes k / maximum of a run of codes k. With AVX2 by the double
    /// product k * (1 / maximum) rounded to float, which is the quotient of
    /// the division for every k up to 255 and 65535 (each one checked), at
    /// a fraction of its cost.
    template <typename Word, typename Vector>
    [[gnu::always_inline]] inline Lanes normalisedLanes(const Word* words, float maximum) noexcept
    {
#if TARVO_SPAN_F16C
        const __m256i codes = sizeof(Word) == 1
                                  ? _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(words)))
                                  : _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words)));
        const __m256d inverse = _mm256_set1_pd(1.0 / static_cast<double>(maximum));
        const __m128 low = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(codes)), inverse));
        const __m128 high =
            _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(codes, 1)), inverse));
        const __m256 values = _mm256_set_m128(high, low);
        Lanes v;
        std::memcpy(&v, &values, sizeof v);
        return v;
#else
        Vector w;
        std::memcpy(&w, words, sizeof w);
        return __builtin_convertvector(w, Lanes) / maximum;
#endif
    }

    /// k / maximum, for channels [0, n); used lanes past `count` read 0.
    template <typename Word, typename Vector, std::uint32_t Capacity>
    [[gnu::always_inline]] inline void readNormalisedSpan(const std::byte* texels, std::uint32_t n, std::uint32_t stride,
                                                          std::uint32_t count, float maximum,
                                                          SpansOf<Capacity>& out) noexcept
    {
        const std::uint32_t used = usedLanes(count);
        Word words[4][Capacity];
        bool split = false;
#if TARVO_SPAN_F16C
        if constexpr (std::is_same_v<Word, std::uint16_t>)
            if (n == 4 && stride == 8)
            {
                // Four 16-bit channels, the surfaces' case: eight texels at
                // a time apart by unpacking, the rest one by one.
                splitWords16(texels, count, words);
                split = true;
            }
#endif
        if (split)
        {
        }
        else if (n == 1 && stride == sizeof(Word))
            // One channel, the masks' case: the words as they lie.
            std::memcpy(words[0], texels, std::size_t{count} * sizeof(Word));
        else if (n == 4)
            // Four channels, the render targets' case: a loop of known shape.
            for (std::uint32_t k = 0; k < count; ++k)
                for (std::uint32_t c = 0; c < 4; ++c)
                    words[c][k] = Texel::load<Word>(texels + k * stride + sizeof(Word) * c);
        else
            for (std::uint32_t k = 0; k < count; ++k)
                for (std::uint32_t c = 0; c < n; ++c)
                    words[c][k] = Texel::load<Word>(texels + k * stride + sizeof(Word) * c);
        for (std::uint32_t c = 0; c < n; ++c)
            for (std::uint32_t k = count; k < used; ++k)
                words[c][k] = 0;
        for (std::uint32_t c = 0; c < n; ++c)
            for (std::uint32_t first = 0; first < used; first += laneCount)
            {
                const Lanes v = normalisedLanes<Word, Vector>(words[c] + first, maximum);
                std::memcpy(out[c] + first, &v, sizeof v);
            }
    }

    /// The quantisation of writeFloat, branch-free: NaN and values below 0
    /// give 0, values above 1 the maximum, halves round up.
    template <typename Word, typename Vector, std::uint32_t Capacity>
    [[gnu::always_inline]] inline void writeNormalisedSpan(std::byte* texels, std::uint32_t n, std::uint32_t stride,
                                                           std::uint32_t count, float maximum,
                                                           const SpansOf<Capacity>& values) noexcept
    {
        const std::uint32_t used = usedLanes(count);
        Word words[4][Capacity];
        const Lanes zero = Lanes{};
        const Lanes one = zero + 1.0f;
        for (std::uint32_t c = 0; c < n; ++c)
            for (std::uint32_t first = 0; first < used; first += laneCount)
            {
                const Lanes clamped = minLanes(maxLanes(zero, loadLanes(values[c] + first)), one);
                const IntLanes steps = __builtin_convertvector(clamped * maximum + 0.5f, IntLanes);
                const Vector w = __builtin_convertvector(steps, Vector);
                std::memcpy(words[c] + first, &w, sizeof w);
            }
        bool joined = false;
#if TARVO_SPAN_F16C
        if constexpr (std::is_same_v<Word, std::uint16_t>)
            if (n == 4 && stride == 8)
            {
                joinWords16(words, count, texels);
                joined = true;
            }
#endif
        if (joined)
        {
        }
        else if (n == 1 && stride == sizeof(Word))
            std::memcpy(texels, words[0], std::size_t{count} * sizeof(Word));
        else if (n == 4)
            for (std::uint32_t k = 0; k < count; ++k)
                for (std::uint32_t c = 0; c < 4; ++c)
                    Texel::store(texels + k * stride + sizeof(Word) * c, words[c][k]);
        else
            for (std::uint32_t k = 0; k < count; ++k)
                for (std::uint32_t c = 0; c < n; ++c)
                    Texel::store(texels + k * stride + sizeof(Word) * c, words[c][k]);
    }

    /// Reads `count` packed texels into channel arrays (missing channels
    /// read 0, alpha 1): the formats of render targets in tight loops, the
    /// others texel by texel.
    template <std::uint32_t Capacity>
    [[gnu::always_inline]] inline void readSpan(const FormatRow& format, const std::byte* texels, std::uint32_t count,
                                                SpansOf<Capacity>& out) noexcept
    {
        const std::uint32_t n = format.components;
        const std::uint32_t stride = format.bytesPerTexel;
        switch (format.kind)
        {
        case ComponentKind::UNorm8:
            // k / 255: the values of the table.
            readNormalisedSpan<std::uint8_t, ByteLanes, Capacity>(texels, n, stride, count, 255.0f, out);
            break;
        case ComponentKind::UNorm16:
            // k / 65535, as readFloat gives it.
            readNormalisedSpan<std::uint16_t, WordLanes, Capacity>(texels, n, stride, count, 65535.0f, out);
            break;
        case ComponentKind::Half:
#if TARVO_SPAN_F16C
            if (n == 4)
            {
                // Four texels at a time: widen each, then turn the texels
                // into channels.
                std::uint32_t k = 0;
                for (; k + 4 <= count; k += 4)
                {
                    __m128 t0 = _mm_cvtph_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + 8 * k)));
                    __m128 t1 = _mm_cvtph_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + 8 * k + 8)));
                    __m128 t2 = _mm_cvtph_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + 8 * k + 16)));
                    __m128 t3 = _mm_cvtph_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + 8 * k + 24)));
                    _MM_TRANSPOSE4_PS(t0, t1, t2, t3);
                    _mm_storeu_ps(out[0] + k, t0);
                    _mm_storeu_ps(out[1] + k, t1);
                    _mm_storeu_ps(out[2] + k, t2);
                    _mm_storeu_ps(out[3] + k, t3);
                }
                for (; k < count; ++k)
                {
                    float value[4];
                    _mm_storeu_ps(value, _mm_cvtph_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + 8 * k))));
                    for (std::uint32_t c = 0; c < 4; ++c)
                        out[c][k] = value[c];
                }
                return;
            }
#endif
            for (std::uint32_t c = 0; c < n; ++c)
                for (std::uint32_t k = 0; k < count; ++k)
                    out[c][k] = Texel::halfToFloat(Texel::load<std::uint16_t>(texels + k * stride + 2 * c));
            break;
        case ComponentKind::Float:
            for (std::uint32_t c = 0; c < n; ++c)
                for (std::uint32_t k = 0; k < count; ++k)
                    out[c][k] = Texel::load<float>(texels + k * stride + 4 * c);
            break;
        default:
            for (std::uint32_t k = 0; k < count; ++k)
            {
                const Float4 value = readFloat(format, texels + k * stride);
                for (std::uint32_t c = 0; c < 4; ++c)
                    out[c][k] = value[c];
            }
            return;
        }
        for (std::uint32_t c = n; c < 4; ++c)
            for (std::uint32_t k = 0; k < count; ++k)
                out[c][k] = c == 3 ? 1.0f : 0.0f;
    }

    /// Writes channel arrays into `count` packed texels, every channel, by
    /// the format's own conversion.
    template <std::uint32_t Capacity>
    [[gnu::always_inline]] inline void writeSpan(const FormatRow& format, std::byte* texels, std::uint32_t count,
                                                 const SpansOf<Capacity>& values) noexcept
    {
        const std::uint32_t n = format.components;
        const std::uint32_t stride = format.bytesPerTexel;
        switch (format.kind)
        {
        case ComponentKind::UNorm8:
            writeNormalisedSpan<std::uint8_t, ByteLanes, Capacity>(texels, n, stride, count, 255.0f, values);
            return;
        case ComponentKind::UNorm16:
            writeNormalisedSpan<std::uint16_t, WordLanes, Capacity>(texels, n, stride, count, 65535.0f, values);
            return;
        case ComponentKind::Float:
            for (std::uint32_t c = 0; c < n; ++c)
                for (std::uint32_t k = 0; k < count; ++k)
                    Texel::store(texels + k * stride + 4 * c, values[c][k]);
            return;
#if TARVO_SPAN_F16C
        case ComponentKind::Half:
            if (n == 4)
            {
                // Four texels at a time: turn the channels into texels, then
                // narrow each (nearest even, as writeFloat rounds).
                std::uint32_t k = 0;
                for (; k + 4 <= count; k += 4)
                {
                    __m128 t0 = _mm_loadu_ps(values[0] + k);
                    __m128 t1 = _mm_loadu_ps(values[1] + k);
                    __m128 t2 = _mm_loadu_ps(values[2] + k);
                    __m128 t3 = _mm_loadu_ps(values[3] + k);
                    _MM_TRANSPOSE4_PS(t0, t1, t2, t3);
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(texels + 8 * k),
                                     _mm_cvtps_ph(t0, _MM_FROUND_TO_NEAREST_INT));
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(texels + 8 * k + 8),
                                     _mm_cvtps_ph(t1, _MM_FROUND_TO_NEAREST_INT));
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(texels + 8 * k + 16),
                                     _mm_cvtps_ph(t2, _MM_FROUND_TO_NEAREST_INT));
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(texels + 8 * k + 24),
                                     _mm_cvtps_ph(t3, _MM_FROUND_TO_NEAREST_INT));
                }
                for (; k < count; ++k)
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(texels + 8 * k),
                                     _mm_cvtps_ph(_mm_setr_ps(values[0][k], values[1][k], values[2][k], values[3][k]),
                                                  _MM_FROUND_TO_NEAREST_INT));
                return;
            }
            for (std::uint32_t k = 0; k < count; ++k)
                writeFloat(format, texels + k * stride, {values[0][k], values[1][k], values[2][k], values[3][k]});
            return;
#endif
        default:
            for (std::uint32_t k = 0; k < count; ++k)
                writeFloat(format, texels + k * stride, {values[0][k], values[1][k], values[2][k], values[3][k]});
            return;
        }
    }

    /// The weights of a factor for channel c at the lanes from `first`.
    template <std::uint32_t Capacity>
    [[gnu::always_inline]] inline Lanes weightLanes(BlendFactor factor, std::uint32_t c, const SpansOf<Capacity>& s,
                                                    const SpansOf<Capacity>& d, std::uint32_t first) noexcept
    {
        const Lanes one = Lanes{} + 1.0f;
        switch (factor)
        {
        case BlendFactor::One:
            return one;
        case BlendFactor::SourceColor:
            return loadLanes(s[c] + first);
        case BlendFactor::SourceAlpha:
            return loadLanes(s[3] + first);
        case BlendFactor::OneMinusSourceColor:
            return one - loadLanes(s[c] + first);
        case BlendFactor::OneMinusSourceAlpha:
            return one - loadLanes(s[3] + first);
        case BlendFactor::DestinationColor:
            return loadLanes(d[c] + first);
        case BlendFactor::DestinationAlpha:
            return loadLanes(d[3] + first);
        case BlendFactor::OneMinusDestinationColor:
            return one - loadLanes(d[c] + first);
        case BlendFactor::OneMinusDestinationAlpha:
            return one - loadLanes(d[3] + first);
        case BlendFactor::SourceAlphaSaturated:
            return c == 3 ? one : minLanes(loadLanes(s[3] + first), one - loadLanes(d[3] + first));
        default:
            return Lanes{};
        }
    }

    /// Whether the state blends premultiplied source over destination,
    /// s * 1 + d * (1 - sa) on every channel: the state of ordinary drawing.
    [[nodiscard]] inline bool isSourceOver(const BlendState& state) noexcept
    {
        return state.blendingEnabled && state.rgbOperation == BlendOperation::Add &&
               state.alphaOperation == BlendOperation::Add && state.sourceRGBFactor == BlendFactor::One &&
               state.sourceAlphaFactor == BlendFactor::One &&
               state.destinationRGBFactor == BlendFactor::OneMinusSourceAlpha &&
               state.destinationAlphaFactor == BlendFactor::OneMinusSourceAlpha;
    }

    /// Whether every source alpha of the first `count` lanes is exactly 1.
    template <std::uint32_t Capacity>
    [[nodiscard]] inline bool isOpaque(const SpansOf<Capacity>& source, std::uint32_t count) noexcept
    {
        // Whole registers compared at once, the rest pixel by pixel.
        const Lanes one = Lanes{} + 1.0f;
        IntLanes same = IntLanes{} - 1;
        std::uint32_t k = 0;
        for (; k + laneCount <= count; k += laneCount)
            same &= loadLanes(source[3] + k) == one;
        bool opaque = true;
        for (std::uint32_t lane = 0; lane < laneCount; ++lane)
            opaque &= same[lane] != 0;
        for (; k < count; ++k)
            opaque &= source[3][k] == 1.0f;
        return opaque;
    }

    /// The general blend of the first `channels` channels (at most 4) and of
    /// the lanes below `used` into `result`; the other channels of `result`
    /// are left as they are.
    template <std::uint32_t Capacity>
    [[gnu::always_inline]] inline void blendChannels(const BlendState& state, const SpansOf<Capacity>& source,
                                                     const SpansOf<Capacity>& destination, SpansOf<Capacity>& result,
                                                     std::uint32_t used, std::uint32_t channels = 4) noexcept
    {
        for (std::uint32_t c = 0; c < channels && c < 4; ++c)
        {
            const bool alpha = c == 3;
            const BlendOperation operation = alpha ? state.alphaOperation : state.rgbOperation;
            const BlendFactor sourceFactor = alpha ? state.sourceAlphaFactor : state.sourceRGBFactor;
            const BlendFactor destinationFactor = alpha ? state.destinationAlphaFactor : state.destinationRGBFactor;
            for (std::uint32_t first = 0; first < used; first += laneCount)
            {
                const Lanes s = loadLanes(source[c] + first);
                const Lanes d = loadLanes(destination[c] + first);
                Lanes out;
                if (operation == BlendOperation::Min)
                    out = minLanes(s, d);
                else if (operation == BlendOperation::Max)
                    out = maxLanes(s, d);
                else
                {
                    const Lanes sw = weightLanes<Capacity>(sourceFactor, c, source, destination, first);
                    const Lanes dw = weightLanes<Capacity>(destinationFactor, c, source, destination, first);
                    if (operation == BlendOperation::Subtract)
                        out = s * sw - d * dw;
                    else if (operation == BlendOperation::ReverseSubtract)
                        out = d * dw - s * sw;
                    else
                        out = s * sw + d * dw;
                }
                std::memcpy(result[c] + first, &out, sizeof out);
            }
        }
    }

    /// Source over destination, the arithmetic of blendChannels for that
    /// state in one pass over the lanes below `used`.
    template <std::uint32_t Capacity>
    [[gnu::always_inline]] inline void blendSourceOver(const SpansOf<Capacity>& source,
                                                       const SpansOf<Capacity>& destination, SpansOf<Capacity>& result,
                                                       std::uint32_t used) noexcept
    {
        const Lanes one = Lanes{} + 1.0f;
        for (std::uint32_t first = 0; first < used; first += laneCount)
        {
            const Lanes weight = one - loadLanes(source[3] + first);
            for (std::uint32_t c = 0; c < 4; ++c)
            {
                const Lanes out = loadLanes(source[c] + first) * one + loadLanes(destination[c] + first) * weight;
                std::memcpy(result[c] + first, &out, sizeof out);
            }
        }
    }

#if TARVO_SPAN_F16C
    /// Source over on packed four-channel 8- and 16-bit texels, eight at a
    /// time in registers: the arithmetic of readSpan, blendSourceOver and
    /// writeSpan lane for lane, so the same bits. A group whose pixels are
    /// all transparent black is left as it is (d * 1 + 0 quantises back to
    /// d's own code), and one whose pixels are all opaque is not read (as in
    /// blendSpanOf).

    /// The codes k of eight lanes as k / maximum: by the double product, as
    /// normalisedLanes computes it.
    [[gnu::always_inline]] inline __m256 normalisedCodes(__m256i codes, double maximum) noexcept
    {
        const __m256d inverse = _mm256_set1_pd(1.0 / maximum);
        const __m128 low = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(codes)), inverse));
        const __m128 high =
            _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(codes, 1)), inverse));
        return _mm256_set_m128(high, low);
    }

    /// The quantisation of writeNormalisedSpan: NaN and values below 0 give
    /// 0, values above 1 the maximum, halves round up.
    [[gnu::always_inline]] inline __m256i quantisedCodes(__m256 value, __m256 maximum) noexcept
    {
        // max returns its second operand for NaN and for -0 against +0,
        // as maxLanes(0, v) does; min(v, 1) and minLanes(v, 1) differ only
        // on equal operands.
        const __m256 clamped = _mm256_min_ps(_mm256_max_ps(value, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
        return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(clamped, maximum), _mm256_set1_ps(0.5f)));
    }

    /// Eight pixels' source channels, from lane `first` of a span.
    struct SourceGroup
    {
        __m256 channel[4];

        template <std::uint32_t Capacity>
        [[gnu::always_inline]] SourceGroup(const SpansOf<Capacity>& source, std::uint32_t first) noexcept
        {
            for (std::uint32_t c = 0; c < 4; ++c)
                channel[c] = _mm256_loadu_ps(source[c] + first);
        }

        /// Every pixel transparent black (each channel +0 or -0).
        [[nodiscard]] bool empty() const noexcept
        {
            const __m256 zero = _mm256_setzero_ps();
            __m256 same = _mm256_cmp_ps(channel[0], zero, _CMP_EQ_OQ);
            for (std::uint32_t c = 1; c < 4; ++c)
                same = _mm256_and_ps(same, _mm256_cmp_ps(channel[c], zero, _CMP_EQ_OQ));
            return _mm256_movemask_ps(same) == 0xFF;
        }

        /// Every alpha exactly 1.
        [[nodiscard]] bool opaque() const noexcept
        {
            return _mm256_movemask_ps(_mm256_cmp_ps(channel[3], _mm256_set1_ps(1.0f), _CMP_EQ_OQ)) == 0xFF;
        }

        /// s * 1 + d * (1 - sa) on every channel (s * 1 is s).
        [[gnu::always_inline]] void over(const __m256 (&destination)[4]) noexcept
        {
            const __m256 weight = _mm256_sub_ps(_mm256_set1_ps(1.0f), channel[3]);
            for (std::uint32_t c = 0; c < 4; ++c)
                channel[c] = _mm256_add_ps(channel[c], _mm256_mul_ps(destination[c], weight));
        }
    };

    /// Eight RGBA 16-bit texels at `at` under the group.
    [[gnu::always_inline]] inline void sourceOverGroup16(std::byte* at, SourceGroup group) noexcept
    {
        if (group.empty())
            return;
        if (!group.opaque())
        {
            // Apart by channel as splitWords16 does: r0..r7, g0..g7, ...
            const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
            const __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 32));
            const __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 48));
            const __m128i t0 = _mm_unpacklo_epi16(x0, x1);
            const __m128i t1 = _mm_unpackhi_epi16(x0, x1);
            const __m128i t2 = _mm_unpacklo_epi16(x2, x3);
            const __m128i t3 = _mm_unpackhi_epi16(x2, x3);
            const __m128i u0 = _mm_unpacklo_epi16(t0, t1);
            const __m128i u1 = _mm_unpackhi_epi16(t0, t1);
            const __m128i u2 = _mm_unpacklo_epi16(t2, t3);
            const __m128i u3 = _mm_unpackhi_epi16(t2, t3);
            const __m128i words[4] = {_mm_unpacklo_epi64(u0, u2), _mm_unpackhi_epi64(u0, u2),
                                      _mm_unpacklo_epi64(u1, u3), _mm_unpackhi_epi64(u1, u3)};
            __m256 destination[4];
            for (std::uint32_t c = 0; c < 4; ++c)
                destination[c] = normalisedCodes(_mm256_cvtepu16_epi32(words[c]), 65535.0);
            group.over(destination);
        }
        const __m256 maximum = _mm256_set1_ps(65535.0f);
        // r0..r3 g0..g3 | r4..r7 g4..g7, and the same of b and a.
        const __m256i rg = _mm256_packus_epi32(quantisedCodes(group.channel[0], maximum),
                                               quantisedCodes(group.channel[1], maximum));
        const __m256i ba = _mm256_packus_epi32(quantisedCodes(group.channel[2], maximum),
                                               quantisedCodes(group.channel[3], maximum));
        // r0 b0 r1 b1 .., g0 a0 g1 a1 ..; then texels 0, 1 | 4, 5 and 2, 3 | 6, 7.
        const __m256i rb = _mm256_unpacklo_epi16(rg, ba);
        const __m256i ga = _mm256_unpackhi_epi16(rg, ba);
        const __m256i first = _mm256_unpacklo_epi16(rb, ga);
        const __m256i second = _mm256_unpackhi_epi16(rb, ga);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + 32), _mm256_permute2x128_si256(first, second, 0x31));
    }

    /// Eight RGBA 8-bit texels at `at` under the group.
    [[gnu::always_inline]] inline void sourceOverGroup8(std::byte* at, SourceGroup group) noexcept
    {
        if (group.empty())
            return;
        if (!group.opaque())
        {
            // Each half's bytes by channel (r0..r3 g0..g3 b0..b3 a0..a3),
            // then channel c's two words side by side.
            const __m256i texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
            const __m256i apart = _mm256_shuffle_epi8(
                texels, _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9,
                                         13, 2, 6, 10, 14, 3, 7, 11, 15));
            __m256 destination[4];
            for (std::uint32_t c = 0; c < 4; ++c)
            {
                const __m256i pair = _mm256_permutevar8x32_epi32(
                    apart, _mm256_setr_epi32(static_cast<int>(c), static_cast<int>(c) + 4, 0, 0, 0, 0, 0, 0));
                destination[c] = normalisedCodes(_mm256_cvtepu8_epi32(_mm256_castsi256_si128(pair)), 255.0);
            }
            group.over(destination);
        }
        const __m256 maximum = _mm256_set1_ps(255.0f);
        const __m256i rg = _mm256_packus_epi32(quantisedCodes(group.channel[0], maximum),
                                               quantisedCodes(group.channel[1], maximum));
        const __m256i ba = _mm256_packus_epi32(quantisedCodes(group.channel[2], maximum),
                                               quantisedCodes(group.channel[3], maximum));
        // r0..r3 g0..g3 b0..b3 a0..a3 | the same of pixels 4..7: then texels.
        const __m256i channels = _mm256_packus_epi16(rg, ba);
        const __m256i texels = _mm256_shuffle_epi8(
            channels, _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9, 13,
                                       2, 6, 10, 14, 3, 7, 11, 15));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), texels);
    }

    /// s * 1 + d * (1 - w) on the one channel of eight 8- or 16-bit texels
    /// at `at` (Word their type), the masks' case, w the source's channel
    /// WeightChannel: alpha for source over, red for the masks' union (one,
    /// one minus source colour). The arithmetic of readSpan, blendSourceOver
    /// or blendChannels and writeSpan on the red channel, the only one
    /// writeSpan writes, lane for lane. Where every s is 0 (and for source
    /// over every channel) d * 1 quantises back to d's code, so the group is
    /// left alone; where every w is 1 the sum is s (or +0 for s = -0, which
    /// quantises as s does) and the texels are not read.
    template <typename Word, std::uint32_t WeightChannel>
    [[gnu::always_inline]] inline void blendGroupRed(std::byte* at, SourceGroup group) noexcept
    {
        constexpr bool bytes = sizeof(Word) == 1;
        const __m256 one = _mm256_set1_ps(1.0f);
        if constexpr (WeightChannel == 3)
        {
            if (group.empty())
                return;
        }
        else if (_mm256_movemask_ps(_mm256_cmp_ps(group.channel[0], _mm256_setzero_ps(), _CMP_EQ_OQ)) == 0xFF)
            return;
        __m256 red = group.channel[0];
        const __m256 w = group.channel[WeightChannel];
        if (_mm256_movemask_ps(_mm256_cmp_ps(w, one, _CMP_EQ_OQ)) != 0xFF)
        {
            const __m256i codes =
                bytes ? _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)))
                      : _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
            const __m256 d = normalisedCodes(codes, bytes ? 255.0 : 65535.0);
            red = _mm256_add_ps(_mm256_mul_ps(red, one), _mm256_mul_ps(d, _mm256_sub_ps(one, w)));
        }
        const __m256i steps = quantisedCodes(red, _mm256_set1_ps(bytes ? 255.0f : 65535.0f));
        // Codes 0 .. 7 as words in the low quadword of each half, the halves' together.
        const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(steps, steps), 0x08);
        if constexpr (bytes)
        {
            const __m128i low = _mm256_castsi256_si128(words);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(low, low));
        }
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm256_castsi256_si128(words));
    }

    /// Whether a state blends one channel as s * 1 + d * (1 - s): the masks' union.
    [[nodiscard]] inline bool isRedUnion(const BlendState& state) noexcept
    {
        return state.blendingEnabled && state.rgbOperation == BlendOperation::Add &&
               state.sourceRGBFactor == BlendFactor::One &&
               state.destinationRGBFactor == BlendFactor::OneMinusSourceColor;
    }

    /// Source over on `count` texels of `texelBytes` bytes, eight at a time;
    /// a last group of fewer goes through a copy of its texels.
    template <std::uint32_t Capacity, typename Group>
    [[gnu::always_inline]] inline void sourceOverSpan(std::byte* texels, std::uint32_t count, std::uint32_t texelBytes,
                                                      const SpansOf<Capacity>& source, Group group) noexcept
    {
        std::uint32_t k = 0;
        for (; k + 8 <= count; k += 8)
            group(texels + std::size_t{k} * texelBytes, SourceGroup(source, k));
        if (k == count)
            return;
        alignas(32) std::byte tail[64]{};
        const std::size_t bytes = std::size_t{count - k} * texelBytes;
        std::byte* const at = texels + std::size_t{k} * texelBytes;
        std::memcpy(tail, at, bytes);
        group(tail, SourceGroup(source, k));
        std::memcpy(at, tail, bytes);
    }
#endif

    /// A span of up to Capacity pixels; bit k of `skipped` (a Mask) leaves
    /// pixel k alone.
    template <std::uint32_t Capacity, typename Mask>
    [[gnu::always_inline]] inline void blendSpanOf(const BlendState& state, const FormatRow& format, std::byte* texels,
                                                   std::uint32_t count, const SpansOf<Capacity>& source,
                                                   Mask skipped) noexcept
    {
        // The pixels of the span that are written; none: nothing to do.
        constexpr std::uint32_t maskBits = sizeof(Mask) * 8;
        const Mask live = count >= maskBits ? ~Mask{0} : (Mask{1} << count) - Mask{1};
        if ((skipped & live) == live)
            return;
        constexpr std::uint32_t all = ColorWrite::red | ColorWrite::green | ColorWrite::blue | ColorWrite::alpha;
#if TARVO_SPAN_F16C
        if ((skipped & live) == 0 && isSourceOver(state) && format.components == 4 &&
            (state.writeMask & all) == all)
        {
            if (format.kind == ComponentKind::UNorm16 && format.bytesPerTexel == 8)
            {
                sourceOverSpan<Capacity>(texels, count, 8, source,
                                         [](std::byte* at, SourceGroup group) { sourceOverGroup16(at, group); });
                return;
            }
            if (format.kind == ComponentKind::UNorm8 && format.bytesPerTexel == 4)
            {
                sourceOverSpan<Capacity>(texels, count, 4, source,
                                         [](std::byte* at, SourceGroup group) { sourceOverGroup8(at, group); });
                return;
            }
        }
        const bool redUnion = isRedUnion(state);
        if ((skipped & live) == 0 && (isSourceOver(state) || redUnion) && format.components == 1 &&
            (state.writeMask & ColorWrite::red) != 0)
        {
            if (format.kind == ComponentKind::UNorm16 && format.bytesPerTexel == 2)
            {
                if (redUnion)
                    sourceOverSpan<Capacity>(texels, count, 2, source, [](std::byte* at, SourceGroup group)
                                             { blendGroupRed<std::uint16_t, 0>(at, group); });
                else
                    sourceOverSpan<Capacity>(texels, count, 2, source, [](std::byte* at, SourceGroup group)
                                             { blendGroupRed<std::uint16_t, 3>(at, group); });
                return;
            }
            if (format.kind == ComponentKind::UNorm8 && format.bytesPerTexel == 1)
            {
                if (redUnion)
                    sourceOverSpan<Capacity>(texels, count, 1, source, [](std::byte* at, SourceGroup group)
                                             { blendGroupRed<std::uint8_t, 0>(at, group); });
                else
                    sourceOverSpan<Capacity>(texels, count, 1, source, [](std::byte* at, SourceGroup group)
                                             { blendGroupRed<std::uint8_t, 3>(at, group); });
                return;
            }
        }
#endif
        // The arithmetic runs over the used lanes of the spans; lanes past
        // `count` (the source's as the caller left them, the destination's
        // zeros) are computed with and never written.
        const std::uint32_t used = usedLanes(count);
        SpansOf<Capacity> destination;
        SpansOf<Capacity> result;
        const SpansOf<Capacity>* values = &source;
        const bool normalised = format.kind == ComponentKind::UNorm8 || format.kind == ComponentKind::UNorm16;
        if (isSourceOver(state) && normalised && isOpaque<Capacity>(source, count))
        {
            // s * 1 + d * 0 with d finite and not negative is s, or +0 for
            // s = -0, which quantises as s does: the destination is not read.
        }
        else if (state.blendingEnabled)
        {
            readSpan<Capacity>(format, texels, count, destination);
            for (auto& channel : destination)
                std::fill(channel + count, channel + used, 0.0f);
            if (isSourceOver(state))
                blendSourceOver<Capacity>(source, destination, result, used);
            else
                // Normalised and float texels are written from their own
                // channels only (writeSpan), so the others are not blended.
                blendChannels<Capacity>(state, source, destination, result, used,
                                        normalised || format.kind == ComponentKind::Float ? format.components : 4);
            values = &result;
        }
        const std::uint32_t n = format.components;
        const std::uint32_t present = n >= 4 ? all : n == 2 ? (ColorWrite::red | ColorWrite::green) : ColorWrite::red;
        const bool wholeTexels = (state.writeMask & present) == present;
        if ((skipped & live) == 0 && wholeTexels)
        {
            writeSpan<Capacity>(format, texels, count, *values);
            return;
        }
        // Skipped pixels or masked channels: write the whole span, then put
        // back the bytes Detail::writeMasked leaves (whole skipped texels,
        // the channels outside the mask).
        const std::uint32_t stride = format.bytesPerTexel;
        std::byte kept[Capacity * 16];
        if (stride > 16)
        {
            for (std::uint32_t k = 0; k < count; ++k)
                if (((skipped >> k) & 1u) == 0)
                    Detail::writeMasked(format, texels + k * stride,
                                        {(*values)[0][k], (*values)[1][k], (*values)[2][k], (*values)[3][k]},
                                        state.writeMask);
            return;
        }
        std::memcpy(kept, texels, std::size_t{count} * stride);
        writeSpan<Capacity>(format, texels, count, *values);
        const std::uint32_t width = stride / (n == 0 ? 1 : n);
        constexpr std::uint32_t bits[4] = {ColorWrite::red, ColorWrite::green, ColorWrite::blue, ColorWrite::alpha};
        for (std::uint32_t k = 0; k < count; ++k)
        {
            std::byte* const texel = texels + k * stride;
            const std::byte* const old = kept + k * stride;
            if (((skipped >> k) & 1u) != 0)
                std::memcpy(texel, old, stride);
            else if (!wholeTexels)
                for (std::uint32_t c = 0; c < n && c < 4; ++c)
                    if ((state.writeMask & bits[c]) == 0)
                        std::memcpy(texel + c * width, old + c * width, width);
        }
    }

    void blendSpan(const BlendState& state, const FormatRow& format, std::byte* texels, std::uint32_t count,
                   const ChannelSpans& source, std::uint32_t skipped) noexcept
    {
        blendSpanOf<spanCapacity>(state, format, texels, count, source, skipped);
    }

    void blendWideSpan(const BlendState& state, const FormatRow& format, std::byte* texels, std::uint32_t count,
                       const WideChannelSpans& source, std::uint64_t skipped) noexcept
    {
        blendSpanOf<wideSpanCapacity>(state, format, texels, count, source, skipped);
    }
