/*
 * Turns window-name bytes in Latin-1, UTF-8 or compound text into valid UTF-8. DecodeLatin1 maps
 * each byte to its own code point. DecodeUtf8 walks the input with AppendUtf8At, which copies each
 * sequence that ValidSequence accepts and writes U+FFFD for one byte otherwise. DecodeCompoundText
 * runs a TCompoundTextDecoder, which tracks the sets designated to the GL half (bytes below 0x80)
 * and the GR half (0xA0 and up), switches them on escape sequences, and converts JIS X 0208 pairs
 * through an EUC-JP iconv converter that lives as long as the decoder.
 */
#include "platform/TextProperty.h"

#include <iconv.h>

#include <algorithm>
#include <cstdint>

namespace glimmo {
namespace {

constexpr uint32_t Replacement = 0xFFFD;

// Encodes C as 1 to 4 bytes chosen by its range; for example U+FFFD is below 0x10000 and gives EF
// BF BD. Every caller in this file passes a value of at most 0x10FFFF that is not a surrogate.
void AppendCodePoint(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Length of the valid UTF-8 sequence at Pos, or 0.
size_t ValidSequence(const std::string& s, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[pos + i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) return 1;
    // Lead bytes 0x80–0xC1 get length 0: these are continuation bytes and the overlong two-byte
    // leads C0 and C1. Leads above 0xF4 would start code points past U+10FFFF. The size check
    // keeps byte(i) inside the string.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || pos + length > s.size()) return 0;
    // A lead byte carries 7 − length payload bits; for a 3-byte lead, 0x7F >> 3 = 0x0F keeps the
    // low four bits.
    uint32_t c = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, which is below 0x800), values past U+10FFFF
    // and UTF-16 surrogates.
    const uint32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

// Copies the UTF-8 sequence at Pos (or U+FFFD for a bad byte); returns the bytes used.
size_t AppendUtf8At(const std::string& in, size_t pos, std::string& out) {
    // A bad sequence consumes only its first byte, so the byte after it gets its own chance to
    // start a valid sequence.
    const size_t length = ValidSequence(in, pos);
    if (length == 0) {
        AppendCodePoint(out, Replacement);
        return 1;
    }
    out.append(in, pos, length);
    return length;
}

enum class Charset { Ascii, Latin1High, Jis0208, Kana, Unknown94, Unknown94x94, Utf8 };

// Keeps a reference to the input, so the input must outlive the decoder; DecodeCompoundText keeps
// it alive for the whole temporary. Run moves the accumulated text out.
class TCompoundTextDecoder {
  public:
    explicit TCompoundTextDecoder(const std::string& in) : in_(in) {
        // iconv_open returns (iconv_t)-1 on failure, and the destructor and ConvertJis check for
        // that value. Without an EUC-JP converter, JIS characters become U+FFFD and decoding still
        // goes on.
        jis_ = iconv_open("UTF-8", "EUC-JP");
    }
    ~TCompoundTextDecoder() {
        if (jis_ != reinterpret_cast<iconv_t>(-1)) iconv_close(jis_);
    }
    TCompoundTextDecoder(const TCompoundTextDecoder&) = delete;
    TCompoundTextDecoder& operator=(const TCompoundTextDecoder&) = delete;

    std::string Run() {
        while (pos_ < in_.size()) {
            const auto byte = static_cast<uint8_t>(in_[pos_]);
            // Escapes are checked before the UTF-8 flag so that ESC % @ can end a UTF-8 segment.
            // Tab, newline and space pass through, and other C0 and C1 controls are dropped.
            if (byte == 0x1B)
                Escape();
            else if (utf8_)
                Utf8Byte();
            else if (byte == '\t' || byte == '\n' || byte == ' ')
                out_ += static_cast<char>(in_[pos_++]);
            else if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0))
                ++pos_;
            else
                Graphic(byte >= 0xA0 ? gr_ : gl_);
        }
        return std::move(out_);
    }

  private:
    // Consumes Sequence only when the input matches it in full at Pos. Near the end, compare looks
    // at only the shorter tail, which then differs.
    bool Next(const char* sequence) {
        const std::string s(sequence);
        if (in_.compare(pos_, s.size(), s) != 0) return false;
        pos_ += s.size();
        return true;
    }

    void Escape() {
        // ESC ( B and ESC ( J both put GL back to ASCII, and ESC $ B designates JIS X 0208 to GL
        // just as ESC $ ( B does.
        if (Next("\x1B%G"))
            utf8_ = true;
        else if (Next("\x1B%@"))
            utf8_ = false;
        else if (Next("\x1B(B") || Next("\x1B(J"))
            gl_ = Charset::Ascii;
        else if (Next("\x1B(I"))
            gl_ = Charset::Kana;
        else if (Next("\x1B)I"))
            gr_ = Charset::Kana;
        else if (Next("\x1B-A"))
            gr_ = Charset::Latin1High;
        else if (Next("\x1B$(B") || Next("\x1B$B"))
            gl_ = Charset::Jis0208;
        else if (Next("\x1B$)B"))
            gr_ = Charset::Jis0208;
        else
            UnknownEscape();
    }

    // Another designation: its characters cannot be shown, but their widths are known.
    void UnknownEscape() {
        // A '$' right after ESC marks a 94×94 set. The intermediate bytes 0x20–0x2F are skipped,
        // and the final byte after them is consumed too. For ESC $ ) C, the last intermediate is
        // ')', so GR becomes Unknown94x94 and Pos moves past C. The std::min keeps a truncated
        // escape at the input's end.
        const bool wide = pos_ + 1 < in_.size() && in_[pos_ + 1] == '$';
        size_t end = pos_ + 1;
        while (end < in_.size() && static_cast<uint8_t>(in_[end]) >= 0x20 &&
               static_cast<uint8_t>(in_[end]) < 0x30)
            ++end;
        const bool toGr = end > pos_ + 1 && (in_[end - 1] == ')' || in_[end - 1] == '-');
        pos_ = std::min(end + 1, in_.size());
        (toGr ? gr_ : gl_) = wide ? Charset::Unknown94x94 : Charset::Unknown94;
    }

    void Utf8Byte() { pos_ += AppendUtf8At(in_, pos_, out_); }

    void Graphic(Charset set) {
        const auto byte = static_cast<uint8_t>(in_[pos_]);
        // Dropping the high bit lets GL and GR share the same tables: 0xB1 in a Kana half gives
        // low 0x31 and U+FF61 + 0x10 = U+FF71.
        const uint8_t low = byte & 0x7F;
        switch (set) {
            case Charset::Ascii:
                AppendCodePoint(out_, low);
                break;
            case Charset::Latin1High:
                AppendCodePoint(out_, low | 0x80);
                break;
            case Charset::Kana:
                AppendCodePoint(out_,
                                low >= 0x21 && low <= 0x5F ? 0xFF61 + (low - 0x21) : Replacement);
                break;
            case Charset::Jis0208:
            case Charset::Unknown94x94:
                // Double-byte sets advance Pos by two themselves, so they return before the single
                // ++pos_.
                return DoubleByte(set);
            default:
                AppendCodePoint(out_, Replacement);
        }
        ++pos_;
    }

    void DoubleByte(Charset set) {
        // A lone first byte at the end of the input becomes U+FFFD and ends decoding.
        if (pos_ + 1 >= in_.size()) {
            AppendCodePoint(out_, Replacement);
            pos_ = in_.size();
            return;
        }
        // Setting the high bit on both bytes gives a JIS X 0208 pair its EUC-JP form, whichever
        // half it came from. An unknown 94×94 pair is consumed just the same but written as
        // U+FFFD.
        char euc[2] = {static_cast<char>(in_[pos_] | 0x80),
                       static_cast<char>(in_[pos_ + 1] | 0x80)};
        pos_ += 2;
        if (set != Charset::Jis0208 || !ConvertJis(euc)) AppendCodePoint(out_, Replacement);
    }

    bool ConvertJis(char (&euc)[2]) {
        if (jis_ == reinterpret_cast<iconv_t>(-1)) return false;
        char buffer[8];
        char* in = euc;
        char* out = buffer;
        size_t inLeft = 2, outLeft = sizeof buffer;
        // Resets the converter's shift state, so each pair converts from the initial state.
        iconv(jis_, nullptr, nullptr, nullptr, nullptr);
        // Any failure, such as a pair with no assigned character, makes DoubleByte write U+FFFD.
        if (iconv(jis_, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) return false;
        out_.append(buffer, out);
        return true;
    }

    const std::string& in_;
    std::string out_;
    size_t pos_ = 0;
    // With GL as ASCII and GR as Latin-1's upper half, plain Latin-1 text decodes without any
    // escape.
    Charset gl_ = Charset::Ascii;
    Charset gr_ = Charset::Latin1High;
    bool utf8_ = false;
    iconv_t jis_;
};

}  // namespace

// Each byte is its own code point, so 0xE9 becomes C3 A9.
std::string DecodeLatin1(const std::string& bytes) {
    std::string out;
    for (char c : bytes) AppendCodePoint(out, static_cast<uint8_t>(c));
    return out;
}

std::string DecodeUtf8(const std::string& bytes) {
    std::string out;
    for (size_t pos = 0; pos < bytes.size();) pos += AppendUtf8At(bytes, pos, out);
    return out;
}

std::string DecodeCompoundText(const std::string& bytes) {
    return TCompoundTextDecoder(bytes).Run();
}

}  // namespace glimmo
