// The files an import takes: the kind of a path by its extension, and the texts that name the
// kinds (the import dialog's filter list, the refusal of another file, --record's refusal), each
// made from the one table of import formats and held here against the texts the user reads.
#include "ImportedLayout.h"
#include "QxError.h"

#include <gtest/gtest.h>

namespace {

using importer::ImportKind;

TEST(ImportFormats, KindOfAPathByItsExtension)
{
    const struct {
        const char* path;
        ImportKind kind;
    } cases[] = {
        {"/home/u/juchu.cpy", ImportKind::Copybook},
        {"JUCHU.CBL", ImportKind::Copybook},
        {"a.cob", ImportKind::Copybook},
        {"a.Copy", ImportKind::Copybook},
        {"受注.csv", ImportKind::Csv},
        {"a.CSV", ImportKind::Csv},
        {"a.qxf", ImportKind::None},
        {"a.cpy.bak", ImportKind::None},
        {"a.co", ImportKind::None},
        {"cpy", ImportKind::None},
        {"folder.cpy/notes", ImportKind::None},
        {"", ImportKind::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(importer::importKindOf(QString::fromUtf8(c.path)), c.kind);
        const importer::InputFile input(QString::fromUtf8(c.path));
        EXPECT_EQ(input.kind, c.kind);
        EXPECT_EQ(input.isImport(), c.kind != ImportKind::None);
    }
}

TEST(ImportFormats, TextsThatNameTheKinds)
{
    EXPECT_EQ(importer::importFilter().toStdString(),
              std::string("COBOL コピー句と CSV (*.cpy *.cbl *.cob *.copy *.csv)|"
                          "*.cpy;*.cbl;*.cob;*.copy;*.csv|"
                          "COBOL コピー句 (*.cpy *.cbl *.cob *.copy)|*.cpy;*.cbl;*.cob;*.copy|"
                          "CSV (*.csv)|*.csv"));
    EXPECT_EQ(importer::importKindText(ImportKind::Copybook).toStdString(),
              "COBOL のコピー句 (.cpy, .cbl, .cob, .copy)");
    EXPECT_EQ(importer::importKindText(ImportKind::Csv).toStdString(), "CSV (.csv)");
    // A file of no kind is refused by its name, before anything is read.
    try {
        importer::importFile(importer::InputFile(QStringLiteral("/no/such/folder/notes.txt")), {});
        ADD_FAILURE() << "notes.txt was imported";
    } catch (const qx::Error& e) {
        EXPECT_EQ(e.description().toStdString(),
                  std::string("notes.txt は取り込めません。取り込めるのは COBOL "
                              "のコピー句 (.cpy, .cbl, .cob, .copy) と CSV "
                              "(.csv) です。"));
    }
}

} // namespace
