// Copybook sizes against GnuCOBOL: each copybook of the table is compiled by `cobc -std=ibm`
// (IBM's layout rules) with a --tsymbols listing, and the field rows the import gives must be
// exactly the elementary items cobc lays out (REDEFINES left out, OCCURS repeated), with the same
// sizes, and the record size must be cobc's record length.
#include "Copybook.h"
#include "QxError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

enum class Encoding { Utf8, Utf8Bom, Cp932 };

struct CobcCase {
    const char* name;
    const char* file; // from tests/import
    Encoding encoding;
    const char* record; // empty: the first
};

const CobcCase kCases[] = {
    {"fixed_form_utf8", "copybooks/fixed-form.cpy", Encoding::Utf8, ""},
    {"fixed_form_utf8_bom", "copybooks/fixed-form.cpy", Encoding::Utf8Bom, ""},
    {"fixed_form_cp932", "copybooks/fixed-form.cpy", Encoding::Cp932, ""},
    {"usages_and_signs", "copybooks/usages.cpy", Encoding::Utf8, ""},
    {"edited_pictures", "copybooks/edited.cpy", Encoding::Utf8, ""},
    {"occurs_redefines_depending_on", "copybooks/occurs.cpy", Encoding::Utf8, ""},
    {"free_form_utf8", "copybooks/free-form.cpy", Encoding::Utf8, ""},
    {"free_form_cp932", "copybooks/free-form.cpy", Encoding::Cp932, ""},
    {"segment_without_01", "copybooks/segment.cpy", Encoding::Utf8, ""},
    {"first_of_several_records", "copybooks/records.cpy", Encoding::Utf8, ""},
    {"second_record_chosen", "copybooks/records.cpy", Encoding::Utf8, "body-rec"},
    {"record_that_redefines_another", "copybooks/records.cpy", Encoding::Utf8, "BODY-REC-ALT"},
    {"level_77_item", "copybooks/records.cpy", Encoding::Utf8, "WORK-COUNT"},
    {"whole_program", "copybooks/program.cbl", Encoding::Utf8, ""},
    {"readme_example", "../../examples/juchu.cpy", Encoding::Utf8, ""},
};

QByteArray encoded(const QByteArray& utf8, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return utf8;
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + utf8;
    case Encoding::Cp932: {
        QStringEncoder encoder("windows-31j");
        const QByteArray bytes = encoder.encode(QString::fromUtf8(utf8));
        EXPECT_FALSE(encoder.hasError());
        return bytes;
    }
    }
    return {};
}

// One entry of cobc's symbol listing.
struct Symbol {
    int level = 0;
    QString name;
    qint64 size = 0; // an elementary item's one occurrence; a record's whole length
    qint64 occurs = 1;
    bool redefines = false;
    std::vector<Symbol> children;
};

// Reads the listing's symbol table: SIZE, TYPE, LVL, NAME and PICTURE in the columns its own
// head line gives them, and builds the tree of items by their level numbers.
std::vector<Symbol> readListing(const QString& listing)
{
    std::vector<Symbol> records;
    std::vector<Symbol*> open;
    const QStringList lines = listing.split(QLatin1Char('\n'));
    qsizetype type = -1, level = -1, name = -1;
    static const QRegularExpression occursRe(QStringLiteral("OCCURS (\\d+)(?: TO (\\d+))?"));
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("SIZE  TYPE"))) {
            type = line.indexOf(QLatin1String("TYPE"));
            level = line.indexOf(QLatin1String("LVL"));
            name = line.indexOf(QLatin1String("NAME"));
            continue;
        }
        if (type < 0 || line.size() <= name)
            continue;
        bool sizeOk = false, levelOk = false;
        Symbol s;
        s.size = line.left(5).toLongLong(&sizeOk);
        s.level = line.mid(level, 2).toInt(&levelOk);
        if (!sizeOk || !levelOk || s.level == 66 || s.level == 88)
            continue;
        // A group's REDEFINES follows its name ("B, REDEFINES A"), an item's its picture.
        const QString rest = line.mid(name);
        s.name = rest.section(QLatin1Char(','), 0, 0).section(QLatin1Char(' '), 0, 0);
        s.redefines = rest.contains(QLatin1String("REDEFINES"));
        if (const QRegularExpressionMatch m = occursRe.match(rest); m.hasMatch())
            s.occurs = (m.captured(2).isEmpty() ? m.captured(1) : m.captured(2)).toLongLong();
        if (s.level == 1 || s.level == 77) {
            records.push_back(std::move(s));
            open = {&records.back()};
            continue;
        }
        while (open.size() > 1 && open.back()->level >= s.level)
            open.pop_back();
        if (open.empty())
            continue;
        open.back()->children.push_back(std::move(s));
        open.push_back(&open.back()->children.back());
    }
    return records;
}

// The elementary items of a record as cobc lays them out: "NAME SIZE", REDEFINES left out,
// each OCCURS repeated.
QStringList elementaryItems(const Symbol& record)
{
    QStringList items;
    std::function<void(const Symbol&)> walk = [&](const Symbol& s) {
        for (qint64 k = 0; k < s.occurs; ++k) {
            if (s.children.empty())
                items << QStringLiteral("%1 %2").arg(s.name).arg(s.size);
            for (const Symbol& c : s.children)
                if (!c.redefines)
                    walk(c);
        }
    };
    walk(record);
    return items;
}

QString wrapperProgram(const QString& copybook, bool segment)
{
    QString program = QStringLiteral("       IDENTIFICATION DIVISION.\n"
                                     "       PROGRAM-ID. SIZES.\n"
                                     "       DATA DIVISION.\n"
                                     "       WORKING-STORAGE SECTION.\n");
    if (segment)
        program += QStringLiteral("       01  WRAPPED-SEGMENT.\n");
    program += QStringLiteral("       COPY \"%1\".\n").arg(copybook);
    // A free-form copybook leaves the source in free form; fixed form again for the rest.
    program += QStringLiteral("       >>SOURCE FORMAT IS FIXED\n"
                              "       PROCEDURE DIVISION.\n"
                              "           GOBACK.\n");
    return program;
}

struct CobcRun {
    bool ran = false;
    int exitCode = -1;
    std::string errors;
};

// `cobc -std=ibm -fsyntax-only` on the program, with the symbol listing written to listingPath
// when one is given; copybooks are found in dir.
CobcRun runCobc(const QTemporaryDir& dir, const QString& program, const QString& listingPath = {})
{
    QStringList args{QStringLiteral("-std=ibm"), QStringLiteral("-fsyntax-only")};
    if (!listingPath.isEmpty())
        args << QStringLiteral("--tsymbols") << QStringLiteral("-t") << listingPath;
    args << QStringLiteral("-I") << dir.path() << program;
    QProcess cobc;
    cobc.setWorkingDirectory(dir.path());
    cobc.start(QStringLiteral("cobc"), args);
    CobcRun run;
    run.ran = cobc.waitForFinished(60000) && cobc.exitStatus() == QProcess::NormalExit;
    run.exitCode = cobc.exitCode();
    run.errors = cobc.readAllStandardError().toStdString();
    return run;
}

class CobcSizes : public testing::TestWithParam<CobcCase> {};

TEST_P(CobcSizes, FieldSizesAndRecordLengthAreCobcs)
{
    const CobcCase& c = GetParam();
    QFile fixture(QStringLiteral(QX_FIXTURES "/") + QLatin1String(c.file));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly)) << c.file;
    const QByteArray bytes = encoded(fixture.readAll(), c.encoding);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = QFileInfo(fixture).fileName();
    const QString source = dir.filePath(fileName);
    {
        QFile out(source);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    importer::ImportedLayout layout;
    try {
        layout = importer::Copybook::read(bytes).layout(QLatin1String(c.record));
    } catch (const qx::Error& e) {
        FAIL() << "import refused: " << e.what();
    }
    const bool segment = layout.fileId.isEmpty();
    const bool program = fileName.endsWith(QLatin1String(".cbl"));

    QString compiled = source;
    if (!program) {
        compiled = dir.filePath(QStringLiteral("wrapper.cob"));
        QFile out(compiled);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(wrapperProgram(fileName, segment).toUtf8());
    }
    const QString listingPath = dir.filePath(QStringLiteral("listing.txt"));
    const CobcRun run = runCobc(dir, compiled, listingPath);
    ASSERT_TRUE(run.ran) << "cobc did not run (is gnucobol3 installed?)";
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    QFile listingFile(listingPath);
    ASSERT_TRUE(listingFile.open(QIODevice::ReadOnly));
    const std::vector<Symbol> records = readListing(QString::fromUtf8(listingFile.readAll()));

    const QString recordName = segment ? QStringLiteral("WRAPPED-SEGMENT") : layout.fileId;
    const Symbol* record = nullptr;
    for (const Symbol& r : records)
        if (r.name.compare(recordName, Qt::CaseInsensitive) == 0)
            record = &r;
    ASSERT_NE(record, nullptr) << "cobc lists no record " << recordName.toStdString();

    QStringList imported;
    for (const importer::FieldRow& row : layout.rows) {
        QString id = row[3];
        id.truncate(id.indexOf(QLatin1Char('(')) < 0 ? id.size() : id.indexOf(QLatin1Char('(')));
        imported << QStringLiteral("%1 %2").arg(id.toUpper(), row[5]);
    }
    QStringList expected = elementaryItems(*record);
    for (QString& item : expected)
        item = item.toUpper();
    EXPECT_EQ(imported.join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());
    ASSERT_TRUE(layout.recordSize.has_value());
    EXPECT_EQ(layout.recordSize->toLongLong(), record->size);
}

INSTANTIATE_TEST_SUITE_P(Copybooks, CobcSizes, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CobcCase>& param) {
                             return std::string(param.param.name);
                         });

// Entries cobc refuses are refused by the import too, naming the line.
struct CobcRefusalCase {
    const char* name;
    const char* entries; // under "01  R.", one a line, written from column 12
    const char* message;
};

class CobcRefusals : public testing::TestWithParam<CobcRefusalCase> {};

TEST_P(CobcRefusals, RefusedByCobcAndByTheImport)
{
    const CobcRefusalCase& c = GetParam();
    QByteArray copybook = "       01  R.\n";
    for (const QByteArray& line : QByteArray(c.entries).split('\n'))
        copybook += "           " + line + '\n';

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& [name, text] :
         {std::pair{QStringLiteral("r.cpy"), copybook},
          std::pair{QStringLiteral("wrapper.cob"),
                    wrapperProgram(QStringLiteral("r.cpy"), false).toUtf8()}}) {
        QFile out(dir.filePath(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    const CobcRun run = runCobc(dir, dir.filePath(QStringLiteral("wrapper.cob")));
    ASSERT_TRUE(run.ran) << "cobc did not run (is gnucobol3 installed?)";
    EXPECT_NE(run.exitCode, 0) << "cobc accepted it";

    std::string refusal = "(imported)";
    try {
        importer::Copybook::read(copybook).layout();
    } catch (const qx::Error& e) {
        refusal = e.description().toStdString();
    }
    EXPECT_EQ(refusal, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, CobcRefusals,
    testing::Values(
        CobcRefusalCase{"sign_on_packed", "05  A PIC S9(5) COMP-3 SIGN LEADING SEPARATE.",
                        "2 行目: USAGE COMP-3 の「A」に SIGN は書けません（SIGN は USAGE DISPLAY "
                        "の項目に書きます）。"},
        CobcRefusalCase{"sign_on_binary", "05  A PIC S9(4) BINARY SIGN TRAILING.",
                        "2 行目: USAGE BINARY の「A」に SIGN は書けません（SIGN は USAGE DISPLAY "
                        "の項目に書きます）。"},
        CobcRefusalCase{"sign_on_comp5", "05  A PIC S9(9) COMP-5 SIGN IS LEADING.",
                        "2 行目: USAGE COMP-5 の「A」に SIGN は書けません（SIGN は USAGE DISPLAY "
                        "の項目に書きます）。"},
        CobcRefusalCase{"sign_on_comp1", "05  A COMP-1 SIGN LEADING.",
                        "2 行目: USAGE COMP-1 の「A」に SIGN は書けません（SIGN は USAGE DISPLAY "
                        "の項目に書きます）。"},
        CobcRefusalCase{"sign_under_packed_group",
                        "05  G COMP-3.\n    10  A PIC S9(5) SIGN LEADING.",
                        "3 行目: USAGE COMP-3 の「A」に SIGN は書けません（SIGN は USAGE DISPLAY "
                        "の項目に書きます）。"}),
    [](const testing::TestParamInfo<CobcRefusalCase>& param) {
        return std::string(param.param.name);
    });

} // namespace
