#pragma once
// Watches the prolog of a document text (what stands before the root
// element) as it streams past, before the parser sees it.
//
//   PrologGuard guard;
//   guard.feed(bytes, count);
//   if (guard.refused()) { /* stop reading */ }
//
// Failure contract: none; feed() takes any bytes, in pieces of any size.

#include "TarvoCore/foundation/ASCIICase.hpp"

#include <cstddef>
#include <string_view>

namespace TarvoCore::Action::File::Tarvo {

// Watches the prolog (before the root element) for a document type
// declaration, which would bring entity declarations and their expansion.
// Only the XML declaration, processing instructions, comments and white
// space may stand there. The guard reads the characters the parser reads: it
// tells UTF-16 from its first bytes and reads it by code units, and it
// refuses an XML declaration naming any encoding but UTF-8, UTF-16 or ASCII
// (the parser would switch to it, and a declaration in that encoding would
// pass a guard of bytes) and texts that open as UCS-4 or EBCDIC.
class PrologGuard {
public:
    enum class Verdict { Open, Accepted, DocumentType, Encoding };

    // Accepted or still open until the text shows a refused construct.
    Verdict feed(const char* data, std::size_t count) noexcept {
        for (std::size_t i = 0; i < count && verdict_ == Verdict::Open; ++i) {
            take(static_cast<unsigned char>(data[i]));
        }
        return verdict_;
    }

    [[nodiscard]] bool refused() const noexcept {
        return verdict_ == Verdict::DocumentType || verdict_ == Verdict::Encoding;
    }

private:
    enum class Form { Unknown, Bytes, LittleEndian16, BigEndian16 };
    enum class State { Between, Open, Bang, BangDash, Comment, Instruction };

    // Bytes until the form is known, then characters (code units above
    // 0x7F count as one non-ASCII character).
    void take(unsigned char byte) noexcept {
        if (form_ == Form::Unknown) {
            head_[headCount_++] = byte;
            if (headCount_ < 4) {
                return;
            }
            chooseForm();
            const unsigned char* head = head_;
            std::size_t skip = bomLength_;
            for (std::size_t i = skip; i < 4 && verdict_ == Verdict::Open; ++i) {
                unit(head[i]);
            }
            return;
        }
        unit(byte);
    }

    void chooseForm() noexcept {
        const unsigned char* b = head_;
        const auto is = [&](unsigned char a0, unsigned char a1, unsigned char a2, unsigned char a3) {
            return b[0] == a0 && b[1] == a1 && b[2] == a2 && b[3] == a3;
        };
        if (is(0x00, 0x00, 0x00, 0x3C) || is(0x3C, 0x00, 0x00, 0x00) || is(0x00, 0x00, 0xFE, 0xFF) ||
            is(0xFF, 0xFE, 0x00, 0x00) || is(0x00, 0x00, 0x3C, 0x00) || is(0x00, 0x3C, 0x00, 0x00) ||
            is(0x4C, 0x6F, 0xA7, 0x94)) {
            verdict_ = Verdict::Encoding;
            return;
        }
        if (b[0] == 0xFF && b[1] == 0xFE) {
            form_ = Form::LittleEndian16;
            bomLength_ = 2;
        } else if (b[0] == 0xFE && b[1] == 0xFF) {
            form_ = Form::BigEndian16;
            bomLength_ = 2;
        } else if (b[0] == 0x3C && b[1] == 0x00) {
            form_ = Form::LittleEndian16;
        } else if (b[0] == 0x00 && b[1] == 0x3C) {
            form_ = Form::BigEndian16;
        } else {
            form_ = Form::Bytes;
            bomLength_ = b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
        }
    }

    void unit(unsigned char byte) noexcept {
        if (form_ == Form::Bytes) {
            step(byte);
            return;
        }
        if (!halfTaken_) {
            half_ = byte;
            halfTaken_ = true;
            return;
        }
        halfTaken_ = false;
        const unsigned value = form_ == Form::LittleEndian16 ? (unsigned{byte} << 8) | half_ : (unsigned{half_} << 8) | byte;
        step(value < 0x80 ? static_cast<unsigned char>(value) : 0x80);
    }

    void step(unsigned char c) noexcept {
        switch (state_) {
        case State::Between:
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                return;
            }
            if (c == '<') {
                state_ = State::Open;
            } else {
                verdict_ = Verdict::Accepted;
            }
            return;
        case State::Open:
            if (c == '?') {
                state_ = State::Instruction;
                instructionLength_ = 0;
            } else if (c == '!') {
                state_ = State::Bang;
            } else {
                verdict_ = Verdict::Accepted;
            }
            previous_ = 0;
            return;
        case State::Bang:
            if (c != '-') {
                verdict_ = Verdict::DocumentType;
                return;
            }
            state_ = State::BangDash;
            return;
        case State::BangDash:
            if (c != '-') {
                verdict_ = Verdict::DocumentType;
                return;
            }
            state_ = State::Comment;
            dashes_ = 0;
            return;
        case State::Comment:
            if (c == '>' && dashes_ >= 2) {
                state_ = State::Between;
            }
            dashes_ = c == '-' ? dashes_ + 1 : 0;
            return;
        case State::Instruction:
            if (c == '>' && previous_ == '?') {
                state_ = State::Between;
                if (first_) {
                    checkDeclaration();
                }
                first_ = false;
                return;
            }
            if (first_ && instructionLength_ < sizeof instruction_) {
                instruction_[instructionLength_++] = static_cast<char>(c);
            }
            previous_ = c;
            return;
        }
    }

    // The first instruction, when it is the XML declaration: its encoding
    // pseudo-attribute, if any, must name UTF-8, UTF-16 or ASCII.
    void checkDeclaration() noexcept {
        const std::string_view text(instruction_, instructionLength_);
        if (text.size() < 4 || text.substr(0, 3) != "xml" ||
            !(text[3] == ' ' || text[3] == '\t' || text[3] == '\n' || text[3] == '\r')) {
            return;
        }
        const std::size_t at = text.find("encoding");
        if (at == std::string_view::npos) {
            return;
        }
        std::size_t i = at + 8;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == '=')) {
            ++i;
        }
        if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) {
            verdict_ = Verdict::Encoding;
            return;
        }
        const char quote = text[i];
        const std::size_t close = text.find(quote, i + 1);
        if (close == std::string_view::npos) {
            verdict_ = Verdict::Encoding;
            return;
        }
        const std::string_view name = text.substr(i + 1, close - i - 1);
        static constexpr std::string_view kAccepted[] = {"utf-8", "utf8", "utf-16", "utf16", "utf-16le",
                                                         "utf-16be", "us-ascii", "ascii"};
        for (const std::string_view accepted : kAccepted) {
            if (Foundation::String::equalIgnoringASCIICase(name, accepted)) {
                return;
            }
        }
        verdict_ = Verdict::Encoding;
    }

    Verdict verdict_ = Verdict::Open;
    Form form_ = Form::Unknown;
    State state_ = State::Between;
    unsigned char head_[4] = {};
    std::size_t headCount_ = 0;
    std::size_t bomLength_ = 0;
    unsigned char half_ = 0;
    bool halfTaken_ = false;
    bool first_ = true;
    int dashes_ = 0;
    unsigned char previous_ = 0;
    char instruction_[512] = {};
    std::size_t instructionLength_ = 0;
};

} // namespace TarvoCore::Action::File::Tarvo
