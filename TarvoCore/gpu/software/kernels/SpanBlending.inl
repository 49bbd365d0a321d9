// The span blending of the tile phase: read a span of texels into channel
// arrays, weigh and combine them with the source colours, and write them
// back by the format's own conversion. Included inside the namespace of
// each build (Baseline, AVX2): the same source, so the same bits. With
// TARVO_SPAN_F16C set (the AVX2 build) four-channel half texels convert by
// F16C, which rounds as the software conversion does.
//
// Needs: SpanBlending.hpp; immintrin.h for TARVO_SPAN_F16C.

    /// Reads `count` packed texels into channel arrays (missing channels
    /// read 0, alpha 1): the formats of render targets in tight loops, the
    /// others texel by texel.
    [[gnu::always_inline]] inline void readSpan(const FormatRow& format, const std::byte* texels, std::uint32_t count,
                  ChannelSpans& out) noexcept
    {
        const std::uint32_t n = format.components;
        const std::uint32_t stride = format.bytesPerTexel;
        switch (format.kind)
        {
        case ComponentKind::UNorm8:
        {
            // k / 255 by division: the values of the table, in vector form.
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(texels);
            if (n == 4)
                for (std::uint32_t k = 0; k < count; ++k)
                    for (std::uint32_t c = 0; c < 4; ++c)
                        out[c][k] = static_cast<float>(bytes[k * 4 + c]) / 255.0f;
            else
                for (std::uint32_t c = 0; c < n; ++c)
                    for (std::uint32_t k = 0; k < count; ++k)
                        out[c][k] = static_cast<float>(bytes[k * stride + c]) / 255.0f;
            break;
        }
        case ComponentKind::UNorm16:
            // k / 65535 by division, as readFloat gives it.
            for (std::uint32_t c = 0; c < n; ++c)
                for (std::uint32_t k = 0; k < count; ++k)
                    out[c][k] = static_cast<float>(Texel::load<std::uint16_t>(texels + k * stride + 2 * c)) / 65535.0f;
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
    [[gnu::always_inline]] inline void writeSpan(const FormatRow& format, std::byte* texels, std::uint32_t count,
                   const ChannelSpans& values) noexcept
    {
        const std::uint32_t n = format.components;
        const std::uint32_t stride = format.bytesPerTexel;
        switch (format.kind)
        {
        case ComponentKind::UNorm8:
        {
            // The quantisation of writeFloat, branch-free: NaN and values
            // below 0 give 0, values above 1 give 255, halves round up.
            const auto quantise = [](float v) noexcept
            { return static_cast<std::uint8_t>(static_cast<std::int32_t>(std::min(std::max(0.0f, v), 1.0f) * 255.0f + 0.5f)); };
            auto* bytes = reinterpret_cast<std::uint8_t*>(texels);
            if (n == 4)
                for (std::uint32_t k = 0; k < count; ++k)
                    for (std::uint32_t c = 0; c < 4; ++c)
                        bytes[k * 4 + c] = quantise(values[c][k]);
            else
                for (std::uint32_t c = 0; c < n; ++c)
                    for (std::uint32_t k = 0; k < count; ++k)
                        bytes[k * stride + c] = quantise(values[c][k]);
            return;
        }
        case ComponentKind::UNorm16:
        {
            // The quantisation of writeFloat, branch-free, as for bytes.
            const auto quantise = [](float v) noexcept
            { return static_cast<std::uint16_t>(static_cast<std::int32_t>(std::min(std::max(0.0f, v), 1.0f) * 65535.0f + 0.5f)); };
            for (std::uint32_t c = 0; c < n; ++c)
                for (std::uint32_t k = 0; k < count; ++k)
                    Texel::store(texels + k * stride + 2 * c, quantise(values[c][k]));
            return;
        }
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

    /// The weights of a factor for channel c over a span.
    [[gnu::always_inline]] inline void weightSpan(BlendFactor factor, std::uint32_t c, const ChannelSpans& s,
                    const ChannelSpans& d, std::uint32_t count, float* w) noexcept
    {
        switch (factor)
        {
        case BlendFactor::One:
            for (std::uint32_t k = 0; k < count; ++k)
                w[k] = 1.0f;
            return;
        case BlendFactor::SourceColor:
        case BlendFactor::SourceAlpha:
        {
            const float* from = factor == BlendFactor::SourceColor ? s[c] : s[3];
            for (std::uint32_t k = 0; k < count; ++k)
                w[k] = from[k];
            return;
        }
        case BlendFactor::OneMinusSourceColor:
        case BlendFactor::OneMinusSourceAlpha:
        {
            const float* from = factor == BlendFactor::OneMinusSourceColor ? s[c] : s[3];
            for (std::uint32_t k = 0; k < count; ++k)
                w[k] = 1.0f - from[k];
            return;
        }
        case BlendFactor::DestinationColor:
        case BlendFactor::DestinationAlpha:
        {
            const float* from = factor == BlendFactor::DestinationColor ? d[c] : d[3];
            for (std::uint32_t k = 0; k < count; ++k)
                w[k] = from[k];
            return;
        }
        case BlendFactor::OneMinusDestinationColor:
        case BlendFactor::OneMinusDestinationAlpha:
        {
            const float* from = factor == BlendFactor::OneMinusDestinationColor ? d[c] : d[3];
            for (std::uint32_t k = 0; k < count; ++k)
                w[k] = 1.0f - from[k];
            return;
        }
        case BlendFactor::SourceAlphaSaturated:
            for (std::uint32_t k = 0; k < count; ++k)
                w[k] = c == 3 ? 1.0f : std::min(s[3][k], 1.0f - d[3][k]);
            return;
        default:
            for (std::uint32_t k = 0; k < count; ++k)
                w[k] = 0.0f;
            return;
        }
    }

    void blendSpan(const BlendState& state, const FormatRow& format, std::byte* texels, std::uint32_t count,
                   const ChannelSpans& source, std::uint32_t skipped) noexcept
    {
        ChannelSpans destination;
        ChannelSpans result;
        if (state.blendingEnabled)
        {
            readSpan(format, texels, count, destination);
            float sw[spanCapacity];
            float dw[spanCapacity];
            for (std::uint32_t c = 0; c < 4; ++c)
            {
                const bool alpha = c == 3;
                const BlendOperation operation = alpha ? state.alphaOperation : state.rgbOperation;
                const float* s = source[c];
                const float* d = destination[c];
                float* out = result[c];
                switch (operation)
                {
                case BlendOperation::Min:
                    for (std::uint32_t k = 0; k < count; ++k)
                        out[k] = std::min(s[k], d[k]);
                    continue;
                case BlendOperation::Max:
                    for (std::uint32_t k = 0; k < count; ++k)
                        out[k] = std::max(s[k], d[k]);
                    continue;
                default:
                    break;
                }
                weightSpan(alpha ? state.sourceAlphaFactor : state.sourceRGBFactor, c, source, destination,
                                  count, sw);
                weightSpan(alpha ? state.destinationAlphaFactor : state.destinationRGBFactor, c, source,
                                  destination, count, dw);
                if (operation == BlendOperation::Subtract)
                    for (std::uint32_t k = 0; k < count; ++k)
                        out[k] = s[k] * sw[k] - d[k] * dw[k];
                else if (operation == BlendOperation::ReverseSubtract)
                    for (std::uint32_t k = 0; k < count; ++k)
                        out[k] = d[k] * dw[k] - s[k] * sw[k];
                else
                    for (std::uint32_t k = 0; k < count; ++k)
                        out[k] = s[k] * sw[k] + d[k] * dw[k];
            }
        }
        const ChannelSpans& values = state.blendingEnabled ? result : source;
        constexpr std::uint32_t all = ColorWrite::red | ColorWrite::green | ColorWrite::blue | ColorWrite::alpha;
        const std::uint32_t n = format.components;
        const std::uint32_t present = n >= 4 ? all : n == 2 ? (ColorWrite::red | ColorWrite::green) : ColorWrite::red;
        if (skipped == 0 && (state.writeMask & present) == present)
        {
            writeSpan(format, texels, count, values);
            return;
        }
        for (std::uint32_t k = 0; k < count; ++k)
            if (((skipped >> k) & 1u) == 0)
                Detail::writeMasked(format, texels + k * format.bytesPerTexel,
                            {values[0][k], values[1][k], values[2][k], values[3][k]}, state.writeMask);
    }
