#pragma once
// The memory that decoded images may hold at once, process-wide: every
// decoder reserves what its image takes (the storage, the library's own
// working memory and the copies of the decode processing) from the budget
// before it allocates, so that files that claim gigabytes from a few bytes
// cannot take the machine between them.
//
//   namespace Common = TarvoCore::Foundation::FileFormat::Common;
//   {
//       Common::DecodeBudgetScope held;         // keeps what decodes on this thread reserve
//       auto image = Bitmap::Load(stream, options);
//       makeTextures(*image);                   // still reserved here
//   }                                           // given back here
//
// A reservation that does not fit beside the others waits until decodes
// holding the rest give it back (the wait is a blocking scope of the thread
// pool); one larger than the whole budget is refused at once. A thread whose
// scopes already hold reservations never waits for more: it takes them at
// once, so that no two decodes can wait for each other, and is refused when
// what it holds and asks for together exceed the budget (the conversions
// that follow a decode count with it). Without a scope a decode gives its
// reservation back when it returns.
//
// The default budget is a quarter of the machine's memory (the memory limit
// of the process's control group when that is smaller); tests and callers
// with their own bound replace it with setDecodeBudget.
//
// Failure contract: Detail::reserveDecodeMemory throws Debug::Exception
// ("The image needs N bytes to decode, more than the decode memory budget of
// M bytes.\n") for a decode larger than the budget; nothing else throws but
// std::bad_alloc.

#include "TarvoCore/image/Channel.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace TarvoCore::Foundation::FileFormat::Common
{
    class DecodeBudget
    {
    public:
        struct State;

        /// Bytes given back when it ends or is reset; movable, not copyable.
        class Reservation
        {
        public:
            Reservation() noexcept = default;
            Reservation(Reservation&& other) noexcept;
            Reservation& operator=(Reservation&& other) noexcept;
            Reservation(const Reservation&) = delete;
            Reservation& operator=(const Reservation&) = delete;
            ~Reservation();

            [[nodiscard]] std::uint64_t bytes() const noexcept { return m_bytes; }
            void reset() noexcept;

        private:
            friend class DecodeBudget;
            Reservation(std::shared_ptr<State> state, std::uint64_t bytes) noexcept;
            std::shared_ptr<State> m_state;
            std::uint64_t m_bytes = 0;
        };

        /// A budget of `capacity` bytes (0 counts as 1).
        explicit DecodeBudget(std::uint64_t capacity);

        [[nodiscard]] std::uint64_t capacity() const noexcept;
        /// The bytes reserved now.
        [[nodiscard]] std::uint64_t reserved() const noexcept;

        /// Reserves `bytes`, waiting while they do not fit beside the other
        /// reservations when `wait` is true (taking them at once otherwise);
        /// the refusal text when they exceed the capacity alone.
        [[nodiscard]] std::expected<Reservation, std::string> reserve(std::uint64_t bytes, bool wait = true);

    private:
        std::shared_ptr<State> m_state;
    };

    /// A quarter of the machine's memory, or of the control group's limit
    /// when that is smaller; at least 64 MiB.
    [[nodiscard]] std::uint64_t machineDecodeBudgetBytes() noexcept;

    /// The budget decodes reserve from (made on first use from
    /// machineDecodeBudgetBytes).
    [[nodiscard]] DecodeBudget decodeBudget();
    /// Replaces the process-wide budget; reservations already made return
    /// to the budget they came from.
    void setDecodeBudget(DecodeBudget budget);
    /// Restores the default budget.
    void resetDecodeBudget();

    /// Keeps the reservations of the decodes that finish on this thread
    /// while it lives, so that the images they return stay counted while
    /// the caller holds them. Scopes nest: one that ends hands what it kept
    /// to the scope around it, so the outermost decides how long.
    ///
    /// A scope made with `widenedChannels` tells the decodes under it that
    /// their images are widened to that many channels afterwards, and that
    /// `widenedCopies` images of that size are held at once at the caller's
    /// peak (textures made from it, say), so that they reserve those up
    /// front and are refused before decoding when they cannot fit. Nested
    /// scopes count the most channels and copies any of them names.
    class DecodeBudgetScope
    {
    public:
        explicit DecodeBudgetScope(Image::Channel::Count widenedChannels = 0, double widenedCopies = 1.0) noexcept;
        ~DecodeBudgetScope();
        DecodeBudgetScope(const DecodeBudgetScope&) = delete;
        DecodeBudgetScope& operator=(const DecodeBudgetScope&) = delete;

        /// The bytes this scope keeps.
        [[nodiscard]] std::uint64_t bytes() const noexcept;

    private:
        friend struct ScopeAccess;
        DecodeBudgetScope* m_outer = nullptr;
        Image::Channel::Count m_widenedChannels = 0;
        double m_widenedCopies = 1.0;
        std::vector<DecodeBudget::Reservation> m_kept;
    };

    namespace Detail
    {
        /// What a decoder (or a conversion of its image) calls before it
        /// allocates: reserves `bytes` from the process-wide budget, waiting
        /// unless this thread's scopes already keep some; throws the refusal
        /// as a Debug::Exception.
        [[nodiscard]] DecodeBudget::Reservation reserveDecodeMemory(std::uint64_t bytes);
        /// A decoder's last step on success: the innermost scope of this
        /// thread keeps the reservation; without one it is given back.
        void keepDecodeMemory(DecodeBudget::Reservation reservation);
        /// What this thread's scopes say of the widening that follows its
        /// decodes: the most channels (0 for none) and copies they name.
        struct Widening
        {
            Image::Channel::Count channels = 0;
            double copies = 1.0;
        };
        [[nodiscard]] Widening widening() noexcept;
    } // namespace Detail
} // namespace TarvoCore::Foundation::FileFormat::Common
