// Converting one field's bytes of a code page to text and back, through ICU. Every call starts
// from the converter's initial state, so a field that ends inside a double-byte run never
// changes how the next field reads; what could not be read is reported with its offset.
#pragma once

#include "CodePage.h"

#include <QString>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace cp {

// Something in a field that is not plain text in its code page.
struct Problem {
    enum Kind : quint8 {
        Undecodable,      // bytes that are no character of the code page
        ShiftOutUnclosed, // a shift-out with no shift-in before the field ends
        ShiftInUnopened,  // a shift-in outside a double-byte run
        ShiftOutNested,   // a shift-out inside a double-byte run
        OddDoubleBytes,   // an odd number of bytes between shift-out and shift-in
        Control,          // a control character (a warning: the bytes are read)
        Unmappable,       // encode: a character the code page has not
    };
    Kind kind = Undecodable;
    quint8 length = 0;             // Undecodable: the bytes concerned (up to 4 kept)
    std::array<quint8, 4> bytes{}; // Undecodable: the bytes; the shift kinds: the shift byte
    qint32 offset = 0;             // decode: the byte in the field; encode: the UTF-16 index
    char32_t character = 0;        // Control and Unmappable: the character

    // Control characters are read as they are; everything else means the field is not text.
    bool isFault() const { return kind != Control; }
};

// The user's reason, in Japanese, with the byte's position as the caller numbers it (a
// record's byte number, say): 「変換できないバイト 0x3F（バイト 17）」.
QString problemText(const Problem& problem, qint64 position);

// A converter of one code page. Not thread-safe: each thread keeps its own.
class Converter {
public:
    // Throws qx::Error when the ICU data has no converter for the code page.
    explicit Converter(CodePage page);
    ~Converter();
    Converter(Converter&&) noexcept;
    Converter& operator=(Converter&&) noexcept;

    CodePage page() const { return m_page; }

    // Decodes one field into `text` (replaced, its capacity reused) and its problems into
    // `problems` (replaced, by offset). An undecodable sequence reads as U+FFFD in the text and
    // is always reported. Returns true when no problem is a fault.
    bool decode(const char* bytes, qsizetype size, QString& text, std::vector<Problem>& problems);
    // The problems of a field alone.
    bool check(const char* bytes, qsizetype size, std::vector<Problem>& problems);
    QString decode(const QByteArray& bytes);

    // Double-byte characters without shift codes, as the N and G items of a mixed page hold
    // them: read as if between a shift-out and a shift-in, problems at the field's own bytes.
    // In the other pages the same as decode().
    bool decodeDoubleBytes(const char* bytes, qsizetype size, QString& text,
                           std::vector<Problem>& problems);
    bool checkDoubleBytes(const char* bytes, qsizetype size, std::vector<Problem>& problems);

    // Plain text straight to UTF-8: single bytes of the table and, in a mixed page, double-byte
    // runs of the pair table between balanced shift codes (in a multi-byte page, pairs of the
    // table), with no control character. Writes at `out`, which has room for three bytes a byte
    // and four more, and returns the end; null for any other field, which decode() reads and
    // reports. The text is the same as decode() gives for the field.
    char* decodePlainUtf8(const char* bytes, qsizetype size, char* out);
    // Whether decodePlainUtf8() reads the field.
    bool isPlain(const char* bytes, qsizetype size);
    // The same for double-byte characters without shift codes, as decodeDoubleBytes() reads them.
    char* decodePlainDoubleBytesUtf8(const char* bytes, qsizetype size, char* out);
    bool isPlainDoubleBytes(const char* bytes, qsizetype size);

    // Encodes a text from the initial state (a mixed EBCDIC text is closed by a shift-in). A
    // character the code page has not is written as its substitute and reported as Unmappable
    // at its UTF-16 index.
    QByteArray encode(QStringView text, std::vector<Problem>* problems = nullptr);

private:
    struct Icu;
    bool tableReads(const char* bytes, qsizetype size) const;
    bool decodeTable(const char* bytes, qsizetype size, QString* text,
                     std::vector<Problem>& problems) const;
    bool decodeIcu(const char* bytes, qsizetype size, QString* text,
                   std::vector<Problem>& problems);
    bool decodePairs(const char* bytes, qsizetype size, QString* text,
                     std::vector<Problem>& problems);
    bool read(const char* bytes, qsizetype size, QString* text, std::vector<Problem>& problems);
    bool readDoubleBytes(const char* bytes, qsizetype size, QString* text,
                         std::vector<Problem>& problems);
    const char16_t* pairTable();
    void checkShifts(const char* bytes, qsizetype size, std::vector<Problem>& problems) const;
    template <bool Write> bool plain(const quint8* in, qsizetype size, bool pairsOnly, char*& out);

    CodePage m_page;
    Form m_form;
    std::unique_ptr<Icu> m_icu;
    // Each single byte as ICU reads it from the initial state, for the single-byte pages and
    // the ASCII bytes of the multi-byte ones; kind 0 plain, 1 control, 2 undecodable.
    std::array<char16_t, 256> m_table{};
    std::array<quint8, 256> m_kind{};
    // The plain bytes' characters in UTF-8, `length` 0 for the others.
    struct Utf8 {
        std::array<char, 3> bytes;
        quint8 length;
    };
    std::array<Utf8, 256> m_utf8{};
    std::array<char, 256> m_ascii{}; // the plain bytes of one byte in UTF-8, 0 for the others
    quint64 m_blanks = 0;            // eight bytes of the page's blank
    bool m_tableless = false;
    // Each double-byte character as ICU reads it alone (lead byte × 256 + trail byte; in a
    // mixed page inside a shift-out and shift-in), 0 where a pair is no single UTF-16 unit.
    // Built once a code page, on the first field that needs it, and shared.
    std::shared_ptr<const std::vector<char16_t>> m_pairs;
    std::string m_wrapped; // a double-byte field between shift codes of ours
};

} // namespace cp
