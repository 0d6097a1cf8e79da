// The layout file format (UTF-8 JSON, see docs/layout-file.md): writing is atomic; reading checks
// the whole file before it gives a cell.
#include "LayoutFileFormat.h"

#include "LayoutFileQuickRead.h"

#include "LocalPath.h"
#include "SaveFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace layoutfile {

namespace {

using Failure = FileFailure;
using Reason = Failure::Reason;

const QString kFormatName = QStringLiteral("quixa-grid");
constexpr int kFormatVersion = 1;

// Appends text as a JSON string literal, exactly as Qt's JSON writer gives it. Qt writes a text
// with no quote, backslash, control character or surrogate as its plain UTF-8 between quotes; such
// texts (nearly all) are appended so directly, because going through the writer for each of
// thousands of cells costs more than the rest of the save together. Every other text is escaped
// by the writer. False (and nothing appended) for a text that is no valid UTF-16.
bool appendJsonString(QByteArray& out, const QString& text)
{
    bool plain = true;
    bool byteOrderMark = false;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || u == u'"' || u == u'\\' || ch.isSurrogate())
            plain = false;
        else if (u == 0xFEFF)
            byteOrderMark = true;
    }
    if (plain && !byteOrderMark) {
        out.append('"');
        out.append(text.toUtf8());
        out.append('"');
        return true;
    }
    if (!QStringView(text).isValidUtf16())
        return false;
    QByteArray json;
    if (plain) {
        json = '"' + text.toUtf8() + '"';
    } else {
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        json = array.mid(1, array.size() - 2); // without the enclosing [ ]
    }
    // Qt's parser drops a U+FEFF that opens a string written as plain UTF-8, so the character is
    // written escaped. Its UTF-8 bytes cannot be part of any other character.
    if (byteOrderMark)
        json.replace("\xEF\xBB\xBF", "\\ufeff");
    out.append(json);
    return true;
}

// The first surrogate of text without its partner, or 0 when there is none.
char16_t loneSurrogate(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text[i];
        if (ch.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate())
            ++i;
        else if (ch.isSurrogate())
            return ch.unicode();
    }
    return 0;
}

// Where a byte offset lies, as a line and a character in it (both from 1) as an editor shows
// them: a byte order mark at the start is no character, and the bytes after the first of a UTF-8
// sequence count with it.
void locate(const QByteArray& bytes, qint64 offset, Failure* failure)
{
    offset = std::clamp<qint64>(offset, 0, bytes.size());
    int line = 1;
    qint64 lineStart = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (qint64 i = 0; i < offset; ++i) {
        if (bytes[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    int character = 1;
    for (qint64 i = lineStart; i < offset; ++i)
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80)
            ++character;
    failure->offset = offset;
    failure->line = line;
    failure->character = character;
}

// The offset of the first raw control character (below U+0020) inside a string among the first
// `end` bytes, or -1. JSON forbids them and Qt's parser lets them through, so they are looked for
// separately. Bytes of multi-byte UTF-8 characters are all >= 0x80.
qsizetype rawControlCharacterInString(const QByteArray& bytes, qsizetype end)
{
    bool inString = false;
    for (qsizetype i = 0; i < end; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!inString) {
            inString = b == '"';
        } else if (b == '\\') {
            if (i + 1 < end && static_cast<unsigned char>(bytes[i + 1]) < 0x20)
                return i + 1;
            ++i; // the escaped character
        } else if (b == '"') {
            inString = false;
        } else if (b < 0x20) {
            return i;
        }
    }
    return -1;
}

constexpr char kMark[] = "\xEF\xBB\xBF"; // U+FEFF in UTF-8

// Whether a quote is followed by a raw U+FEFF anywhere, which may open a string. memchr finds the
// rare lead byte many bytes at a time, so a layout without such a mark costs next to nothing.
bool mayHaveStringOpeningMark(const QByteArray& bytes)
{
    const char* const data = bytes.constData();
    const qsizetype size = bytes.size();
    for (qsizetype from = 1; from + 2 < size;) {
        const auto* hit = static_cast<const char*>(
            std::memchr(data + from, kMark[0], static_cast<size_t>(size - 2 - from)));
        if (!hit)
            return false;
        const qsizetype at = hit - data;
        if (data[at - 1] == '"' && data[at + 1] == kMark[1] && data[at + 2] == kMark[2])
            return true;
        from = at + 1;
    }
    return false;
}

void appendNumber(QByteArray& out, qint64 n)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end - digits);
}

// A JSON number that is a whole number of at most 2^53 in size, which a double holds exactly.
std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > exactLimit)
        return std::nullopt;
    return static_cast<qint64>(d);
}

struct LoadedCell {
    size_t index; // into the row-major cell vector
    QString text;
};

// Closes a file descriptor when it goes.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Records why a file was refused; false, for the caller to return.
bool refuse(Failure* failure, Reason reason, int systemError = 0)
{
    failure->reason = reason;
    failure->systemError = systemError;
    return false;
}

// Reads the whole file at path, which must be a regular file of at most MaxFileBytes.
bool readWhole(const QString& path, QByteArray* bytes, Failure* failure)
{
    if (path.isEmpty())
        return refuse(failure, Reason::NoFile);
    // Non-blocking, so that opening a FIFO does not wait for a writer: it is refused below, as
    // every file that is not a regular file is, from what the open file itself says.
    const Descriptor file{
        ::open(savefile::encodePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        const int e = errno;
        return refuse(failure, e == ENOENT || e == ENOTDIR ? Reason::NoFile : Reason::ReadError, e);
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return refuse(failure, Reason::ReadError, errno);
    if (!S_ISREG(info.st_mode))
        return refuse(failure, Reason::NotRegularFile);
    if (info.st_size > MaxFileBytes) {
        failure->number = info.st_size;
        return refuse(failure, Reason::TooLarge);
    }
    // One byte more than the size, to see whether the file grew while it was read.
    const auto size = static_cast<qsizetype>(info.st_size);
    bytes->resize(size + 1);
    qsizetype got = 0;
    while (got < size + 1) {
        const ssize_t n = ::read(file.fd, bytes->data() + got, static_cast<size_t>(size + 1 - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return refuse(failure, Reason::ReadError, errno);
        if (n == 0)
            break;
        got += n;
    }
    if (got != size) // a file that changed its size while it was read is not read as a whole
        return refuse(failure, Reason::ReadError);
    bytes->resize(size);
    return true;
}

// Nothing but JSON's white space, after a byte order mark if there is one.
bool onlyWhiteSpace(const QByteArray& bytes)
{
    const qsizetype from = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return std::all_of(bytes.begin() + from, bytes.end(),
                       [](char b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; });
}

// The bytes with every U+FEFF that opens a string written escaped. Qt's parser drops such a
// character when the rest of the string needs no escape, so a text a script wrote as plain UTF-8
// would lose it; escaped, it stays. Only the bytes right after an opening quote change, so the
// result parses as the bytes do.
QByteArray withOpeningMarksEscaped(const QByteArray& bytes)
{
    const QByteArrayView mark(kMark);
    QByteArray out;
    out.reserve(bytes.size() + 64);
    bool inString = false;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char b = bytes[i];
        if (!inString) {
            inString = b == '"';
            out.append(b);
            if (inString && QByteArrayView(bytes).sliced(i + 1).startsWith(mark)) {
                out.append("\\ufeff");
                i += mark.size();
            }
        } else {
            out.append(b);
            if (b == '\\' && i + 1 < n)
                out.append(bytes[++i]);
            else if (b == '"')
                inString = false;
        }
    }
    return out;
}

// The file's JSON object, or false with the place of the first fault.
bool parseJsonObject(const QByteArray& bytes, QJsonObject* root, Failure* failure)
{
    if (onlyWhiteSpace(bytes))
        return refuse(failure, Reason::EmptyFile);
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A raw control character in a string is reported where it stands, before a later fault.
    const qsizetype parsed = error.error == QJsonParseError::NoError
                                 ? bytes.size()
                                 : std::clamp<qsizetype>(error.offset, 0, bytes.size());
    if (const qsizetype at = rawControlCharacterInString(bytes, parsed); at >= 0) {
        failure->unit = static_cast<unsigned char>(bytes[at]);
        locate(bytes, at, failure);
        return refuse(failure, Reason::RawControlCharacter);
    }
    if (error.error != QJsonParseError::NoError) {
        failure->jsonError = error.error;
        locate(bytes, error.offset, failure);
        return refuse(failure, Reason::InvalidJson);
    }
    // Rare (only a script writes such a file): read again with those marks kept.
    if (mayHaveStringOpeningMark(bytes))
        document = QJsonDocument::fromJson(withOpeningMarksEscaped(bytes));
    if (!document.isObject())
        return refuse(failure, Reason::UnknownFormat);
    *root = document.object();
    return true;
}

// The format name and version, then the columns and rows the file was written for.
bool readHeader(const QJsonObject& root, qint64 (&fileSize)[2], Failure* failure)
{
    const QJsonValue format = root.value(QLatin1String("format"));
    if (!format.isString() || format.toString() != kFormatName)
        return refuse(failure, Reason::UnknownFormat);
    const std::optional<qint64> version = wholeNumber(root.value(QLatin1String("version")));
    if (version != kFormatVersion) {
        failure->number = version.value_or(0);
        return refuse(failure, Reason::UnsupportedVersion);
    }
    const QLatin1String sizeKeys[2] = {QLatin1String("columns"), QLatin1String("rows")};
    for (int k = 0; k < 2; ++k) {
        const std::optional<qint64> n = wholeNumber(root.value(sizeKeys[k]));
        if (!n || *n < 0 || *n > std::numeric_limits<int>::max()) {
            failure->key = sizeKeys[k];
            return refuse(failure, Reason::BadSize);
        }
        fileSize[k] = *n;
    }
    return true;
}

// The entries of the cell list, each [row, column, text] inside both the file's size and the
// grid's, with text that is valid UTF-16.
bool readCells(const QJsonArray& cellArray, const qint64 (&fileSize)[2], int columns, int rows,
               std::vector<LoadedCell>* result, Failure* failure)
{
    const qint64 lastColumn = std::min<qint64>(fileSize[0], columns);
    const qint64 lastRow = std::min<qint64>(fileSize[1], rows);
    result->reserve(static_cast<size_t>(cellArray.size()));
    qint64 entryNumber = 0;
    for (const QJsonValue entry : cellArray) {
        ++entryNumber;
        const QJsonArray cell = entry.toArray();
        const std::optional<qint64> row = wholeNumber(cell.at(0));
        const std::optional<qint64> column = wholeNumber(cell.at(1));
        if (!entry.isArray() || cell.size() != 3 || !cell.at(2).isString() || !row || !column) {
            failure->number = entryNumber;
            return refuse(failure, Reason::BadCellList);
        }
        if (*row < 1 || *row > lastRow || *column < 1 || *column > lastColumn) {
            failure->row = *row;
            failure->column = *column;
            failure->gridRows = rows;
            failure->gridColumns = columns;
            failure->fileRows = fileSize[1];
            failure->fileColumns = fileSize[0];
            return refuse(failure, Reason::CellOutsideGrid);
        }
        const size_t index = static_cast<size_t>(*row - 1) * static_cast<size_t>(columns) +
                             static_cast<size_t>(*column - 1);
        result->push_back({index, cell.at(2).toString()});
        if (const char16_t unit = loneSurrogate(result->back().text)) {
            failure->row = *row;
            failure->column = *column;
            failure->unit = unit;
            return refuse(failure, Reason::InvalidText);
        }
    }
    return true;
}

// False, naming the first cell in row order, when a cell comes twice.
bool eachCellOnce(const std::vector<LoadedCell>& cells, int columns, Failure* failure)
{
    std::vector<size_t> indexes;
    indexes.reserve(cells.size());
    for (const LoadedCell& c : cells)
        indexes.push_back(c.index);
    std::sort(indexes.begin(), indexes.end());
    if (const auto twice = std::adjacent_find(indexes.begin(), indexes.end());
        twice != indexes.end()) {
        failure->row = static_cast<qint64>(*twice / static_cast<size_t>(columns)) + 1;
        failure->column = static_cast<qint64>(*twice % static_cast<size_t>(columns)) + 1;
        return refuse(failure, Reason::DuplicateCell);
    }
    return true;
}

// Parses and checks a whole layout file for a grid of the given size. On success cells holds
// every cell with text, in file order; nothing is changed on failure, and failure says why.
bool parseGridFile(const QByteArray& bytes, int columns, int rows, std::vector<LoadedCell>* cells,
                   Failure* failure)
{
    QJsonObject root;
    if (!parseJsonObject(bytes, &root, failure))
        return false;
    // The size the file was written for; every cell must lie inside it and inside this grid.
    qint64 fileSize[2] = {0, 0};
    if (!readHeader(root, fileSize, failure))
        return false;
    const QJsonValue cellsValue = root.value(QLatin1String("cells"));
    if (!cellsValue.isArray())
        return refuse(failure, Reason::BadCellList);
    std::vector<LoadedCell> result;
    if (!readCells(cellsValue.toArray(), fileSize, columns, rows, &result, failure) ||
        !eachCellOnce(result, columns, failure))
        return false;
    *cells = std::move(result);
    *failure = {};
    return true;
}

} // namespace

bool writeLayoutFile(const QString& path, int columns, int rows, const std::vector<FileCell>& cells,
                     FileFailure* failure)
{
    FileFailure ignored;
    Failure& f = failure ? *failure : ignored;
    f = {};

    qsizetype estimate = 256;
    for (const FileCell& c : cells)
        estimate += 24 + 3 * c.text.size();
    QByteArray out;
    out.reserve(estimate);
    out.append("{\n  \"format\": ");
    appendJsonString(out, kFormatName);
    out.append(",\n  \"version\": ");
    appendNumber(out, kFormatVersion);
    out.append(",\n  \"columns\": ");
    appendNumber(out, columns);
    out.append(",\n  \"rows\": ");
    appendNumber(out, rows);
    out.append(",\n  \"cells\": [");
    for (size_t k = 0; k < cells.size(); ++k) {
        out.append(k == 0 ? "\n    [" : ",\n    [");
        appendNumber(out, cells[k].row);
        out.append(", ");
        appendNumber(out, cells[k].column);
        out.append(", ");
        if (!appendJsonString(out, cells[k].text)) { // a file no load would take back
            f.reason = Reason::InvalidText;
            f.row = cells[k].row;
            f.column = cells[k].column;
            f.unit = loneSurrogate(cells[k].text);
            return false;
        }
        out.append(']');
    }
    out.append(cells.empty() ? "]\n}\n" : "\n  ]\n}\n");

    try {
        savefile::writeAtomically(path, out);
    } catch (const savefile::SaveError& e) {
        // The earlier file is as it was; the caller tells the user.
        f.reason = Reason::WriteError;
        f.systemError = e.systemError();
        f.description = e.description();
        return false;
    }
    return true;
}

bool readLayoutFile(const QString& path, int columns, int rows, std::vector<FileCell>* cells,
                    FileFailure* failure)
{
    FileFailure ignored;
    Failure& f = failure ? *failure : ignored;
    f = {};
    columns = std::max(0, columns);
    rows = std::max(0, rows);
    QByteArray bytes;
    if (!readWhole(path, &bytes, &f))
        return false;
    return detail::readLayoutBytes(bytes, columns, rows, cells, &f);
}

bool detail::readLayoutBytes(const QByteArray& bytes, int columns, int rows,
                             std::vector<FileCell>* cells, FileFailure* failure, bool generalOnly)
{
    FileFailure& f = *failure;
    f = {};
    columns = std::max(0, columns);
    rows = std::max(0, rows);
    // The quick reader takes the files it is sure of; every other file, and every refusal, is
    // Qt's JSON parser's and the checks after it.
    if (!generalOnly && detail::readQuickly(bytes, columns, rows, cells))
        return true;
    std::vector<LoadedCell> loaded;
    if (!parseGridFile(bytes, columns, rows, &loaded, &f))
        return false;
    cells->clear();
    cells->reserve(loaded.size());
    const auto width = static_cast<size_t>(columns);
    for (LoadedCell& c : loaded)
        cells->push_back({static_cast<int>(c.index / width) + 1,
                          static_cast<int>(c.index % width) + 1, std::move(c.text)});
    return true;
}

} // namespace layoutfile
