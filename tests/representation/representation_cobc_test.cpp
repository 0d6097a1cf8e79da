// The bytes of every 形式 of the table against GnuCOBOL: all of them in one program compiled by
// `cobc -std=ibm` (IBM's layout rules) with a --tsymbols listing, each item's size must be ours;
// and every text we refuse that cobc refuses too, cobc refuses on its own.
#include "DerivedRepresentation.h"
#include "Representation.h"
#include "RepresentationCases.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

QString program(const QStringList& items)
{
    QString text = QStringLiteral("       IDENTIFICATION DIVISION.\n"
                                  "       PROGRAM-ID. SIZES.\n"
                                  "       DATA DIVISION.\n"
                                  "       WORKING-STORAGE SECTION.\n"
                                  "       01  R.\n");
    for (qsizetype i = 0; i < items.size(); ++i)
        text += QStringLiteral("           05  F%1 %2.\n")
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .arg(items[i]);
    return text + QStringLiteral("       PROCEDURE DIVISION.\n           GOBACK.\n");
}

// Compiles the items; the size of each F<n> by the listing, or the compiler's error text.
bool compile(const QStringList& items, std::map<QString, qint64>& sizes, QString& errors)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("sizes.cob"));
    const QString listing = dir.filePath(QStringLiteral("sizes.lst"));
    QFile out(source);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(program(items).toUtf8());
    out.close();
    QProcess cobc;
    cobc.start(QStringLiteral("cobc"),
               {QStringLiteral("-std=ibm"), QStringLiteral("-fsyntax-only"),
                QStringLiteral("--tsymbols"), QStringLiteral("-t"), listing, source});
    if (!cobc.waitForFinished(60000)) {
        errors = QStringLiteral("cobc did not run (is gnucobol3 installed?)");
        return false;
    }
    errors = QString::fromUtf8(cobc.readAllStandardError() + cobc.readAllStandardOutput());
    if (cobc.exitCode() != 0)
        return false;
    QFile list(listing);
    if (!list.open(QIODevice::ReadOnly))
        return false;
    static const QRegularExpression line(QStringLiteral("^(\\d+) +\\S+ +05 +(F\\d{3})\\b"));
    for (const QString& l : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n')))
        if (const QRegularExpressionMatch m = line.match(l); m.hasMatch())
            sizes[m.captured(2)] = m.captured(1).toLongLong();
    return true;
}

QString itemName(qsizetype i)
{
    return QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0'));
}

TEST(RepresentationCobc, EveryTextOfTheTableHasCobcsSize)
{
    QStringList items;
    std::vector<qint64> ours;
    std::vector<QString> texts;
    for (const cases::Good& c : cases::kGood) {
        if (!c.cobc)
            continue;
        const repr::ParseResult r = repr::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(r.ok) << c.text;
        // The text as written and as normalised, both through cobc.
        QString written = QString::fromUtf8(c.text).trimmed();
        if (written.endsWith(QLatin1Char('.')))
            written.chop(1);
        const bool keyword = written.contains(
            QRegularExpression(QStringLiteral("\\b(PIC|PICTURE|USAGE|COMP-[12])\\b"),
                               QRegularExpression::CaseInsensitiveOption));
        items << (keyword ? written : QStringLiteral("PIC ") + written) << r.value.copybookText();
        ours.push_back(r.value.size);
        ours.push_back(r.value.size);
        texts.push_back(QString::fromUtf8(c.text));
        texts.push_back(r.value.copybookText());
    }
    // The COBOL texts of the derived representations, which the copybook export writes.
    for (const char* type : {"Text", "Integer", "Long", "Double", "Date", "Boolen"})
        for (qint64 size : {1, 6, 8, 10}) {
            const repr::Representation v = repr::derive(QString::fromLatin1(type), size);
            items << v.copybookText();
            ours.push_back(size);
            texts.push_back(QStringLiteral("%1 %2: %3")
                                .arg(QLatin1String(type))
                                .arg(size)
                                .arg(v.copybookText()));
        }
    std::map<QString, qint64> sizes;
    QString errors;
    ASSERT_TRUE(compile(items, sizes, errors)) << errors.toStdString();
    for (qsizetype i = 0; i < items.size(); ++i) {
        ASSERT_TRUE(sizes.count(itemName(i))) << items[i].toStdString();
        EXPECT_EQ(sizes[itemName(i)], ours[size_t(i)]) << texts[size_t(i)].toStdString();
    }
}

TEST(RepresentationCobc, TextsWeRefuseCobcRefuses)
{
    for (const cases::Bad& c : cases::kBad) {
        if (!c.cobc)
            continue;
        QString written = QString::fromUtf8(c.text);
        const bool keyword =
            written.contains(QRegularExpression(QStringLiteral("\\b(PIC|PICTURE|USAGE)\\b"),
                                                QRegularExpression::CaseInsensitiveOption));
        if (!keyword)
            written = written.startsWith(QLatin1String("COMP")) ? written
                                                                : QStringLiteral("PIC ") + written;
        std::map<QString, qint64> sizes;
        QString errors;
        EXPECT_FALSE(compile({written}, sizes, errors)) << written.toStdString();
    }
}

} // namespace
