// The data settings and the 形式 column in the layout file: row 2 and column 7 of the field rows
// travel through a save and an open, a text this version does not know comes back as it was, and
// a file written before either opens with the defaults and saves again byte for byte.
#include "GridFile.h"
#include "StagingGrid.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DataSettingsFile, TravelInRowTwoWithTheForms)
{
    QTemporaryDir dir;
    doc::PlainLayoutDocument document;
    const QStringList settings{QStringLiteral("IBM-930"), QStringLiteral("CRLF"), QString(),
                               QStringLiteral("IEEE"), QStringLiteral("zebra")};
    for (int i = 1; i <= doc::DataSettingCount; ++i)
        document.setDataSettingText(i, settings[i - 1]);
    document.fieldGrid().setCellText(3, doc::ColForm, QStringLiteral("S9(9)V99 COMP-3"));
    const QString file = dir.filePath(QStringLiteral("settings.qxf"));
    layoutfile::StagingGrid staging(document);
    ASSERT_TRUE(staging.save(file)) << staging.errorString().toStdString();

    grid::GridModel stored(500, 600);
    ASSERT_TRUE(layoutfile::loadFromFile(stored, file));
    for (int i = 1; i <= doc::DataSettingCount; ++i)
        EXPECT_EQ(stored.cellText(2, i), settings[i - 1]);
    EXPECT_EQ(stored.cellText(103, 7), QStringLiteral("S9(9)V99 COMP-3"));

    doc::PlainLayoutDocument back;
    layoutfile::StagingGrid reader(back);
    ASSERT_TRUE(reader.load(file));
    for (int i = 1; i <= doc::DataSettingCount; ++i)
        EXPECT_EQ(back.dataSettingText(i), settings[i - 1]);
    EXPECT_EQ(back.fieldGrid().cellText(3, doc::ColForm), QStringLiteral("S9(9)V99 COMP-3"));
}

TEST(DataSettingsFile, AFileOfTheEarlierVersionSavesByteForByte)
{
    QTemporaryDir dir;
    // The grid's own writer gives the bytes the program wrote before row 2 and column 7.
    grid::GridModel earlier(500, 600);
    ASSERT_TRUE(
        layoutfile::loadFromFile(earlier, QStringLiteral(QX_SOURCE_DIR "/examples/sample.qxf")));
    const QString sample = dir.filePath(QStringLiteral("sample.qxf"));
    ASSERT_TRUE(layoutfile::saveToFile(earlier, sample));

    doc::PlainLayoutDocument document;
    layoutfile::StagingGrid staging(document);
    ASSERT_TRUE(staging.load(sample));
    for (int i = 1; i <= doc::DataSettingCount; ++i)
        EXPECT_TRUE(document.dataSettingText(i).isEmpty());
    const QString again = dir.filePath(QStringLiteral("again.qxf"));
    ASSERT_TRUE(staging.save(again));
    EXPECT_EQ(bytesOf(again), bytesOf(sample));
}

} // namespace
