// File names kept byte for byte through a QString, and the same-file check of an output against
// its input.
#include "LocalPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(LocalPath, EveryNameComesBackByteForByte)
{
    const QByteArray names[] = {
        "plain.qxf",
        "受注.xls",             // UTF-8
        "\x8c\xda\x8b\x71.cpy", // 顧客 in CP932: a lead byte alone, then a pair valid as UTF-8
        "\xef\xbb\xbf"
        "bom",                   // a byte order mark is part of a name
        "\xc0\xaf",              // an overlong slash
        "\xed\xa0\x80",          // a surrogate written as UTF-8
        "\xf4\x90\x80\x80",      // past U+10FFFF
        "cut\xe5\x8f",           // a sequence cut short
        "\xf0\x9f\x98\x80 \xff", // a character outside the BMP, and a byte no UTF-8 has
    };
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.toHex().toStdString());
        const QString decoded = savefile::decodePath(name);
        EXPECT_EQ(savefile::encodePath(decoded), name);
        // Valid UTF-8 decodes as UTF-8 does; only the other bytes become lone surrogates.
        if (QString::fromUtf8(name).toUtf8() == name && !name.startsWith("\xef\xbb\xbf")) {
            EXPECT_EQ(decoded, QString::fromUtf8(name));
        }
    }
    EXPECT_EQ(savefile::decodePath("\x8c\xda\x8b\x71"), QString::fromUtf16(u"\xdc8c\x068bq"));
    // A lone surrogate that no byte gave is written as Qt's encoder writes it.
    EXPECT_EQ(savefile::encodePath(QString(QChar(0xD800))), QByteArray("?"));
}

TEST(LocalPath, TheSameFileByNameLinkOrHardLink)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("顧客.qxf"));
    const QString other = dir.filePath(QStringLiteral("other.qxf"));
    for (const QString& p : {input, other}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("same bytes");
    }
    const QString symlink = dir.filePath(QStringLiteral("link.xls"));
    const QString hardLink = dir.filePath(QStringLiteral("hard.xls"));
    ASSERT_EQ(::symlink("顧客.qxf", QFile::encodeName(symlink).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(input).constData(), QFile::encodeName(hardLink).constData()),
              0);
    EXPECT_TRUE(savefile::isSameFile(input, input));
    EXPECT_TRUE(savefile::isSameFile(input, dir.filePath(QStringLiteral("./顧客.qxf"))));
    EXPECT_TRUE(savefile::isSameFile(input, symlink));
    EXPECT_TRUE(savefile::isSameFile(symlink, hardLink));
    EXPECT_FALSE(savefile::isSameFile(input, other)); // the same content is another file
    EXPECT_FALSE(savefile::isSameFile(input, dir.filePath(QStringLiteral("new.xls"))));
    EXPECT_FALSE(savefile::isSameFile(dir.filePath(QStringLiteral("gone.qxf")),
                                      dir.filePath(QStringLiteral("gone.qxf"))));
    EXPECT_FALSE(savefile::isSameFile(QString(), input));
}

} // namespace
