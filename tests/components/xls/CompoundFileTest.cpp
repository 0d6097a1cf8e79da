// Our compound file around the "Workbook" stream is byte for byte the file libgsf writes for the
// same stream, at every size where the layout changes: the 4,096-byte floor, a part sector, the
// last size whose FAT the header maps alone, and the DIFAT sectors past it.
#include "XlsWriter.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <gtest/gtest.h>

namespace xls {
namespace {

QByteArray libgsfFile(const QByteArray& stream)
{
    gsf_init();
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(memory);
    GsfOutput* child = gsf_outfile_new_child(ole, "Workbook", FALSE);
    QByteArray padded = stream;
    if (padded.size() < 4096)
        padded.append(QByteArray(4096 - padded.size(), '\0'));
    gsf_output_write(child, gsf_off_t(padded.size()),
                     reinterpret_cast<const guint8*>(padded.constData()));
    gsf_output_close(child);
    g_object_unref(child);
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    const QByteArray bytes(
        reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
        qsizetype(gsf_output_size(memory)));
    g_object_unref(memory);
    return bytes;
}

QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 1);
    return bytes;
}

class CompoundFileSize : public ::testing::TestWithParam<qsizetype> {};

TEST_P(CompoundFileSize, IsTheFileLibgsfWrites)
{
    const QByteArray stream = patterned(GetParam());
    const QByteArray ours = compoundFile(stream);
    const QByteArray theirs = libgsfFile(stream);
    ASSERT_EQ(ours.size(), theirs.size());
    // The first differing byte, rather than two megabytes of both.
    qsizetype at = 0;
    while (at < ours.size() && ours[at] == theirs[at])
        ++at;
    EXPECT_EQ(at, ours.size()) << "first difference at byte " << at;
}

// 13,842 sectors of stream are the most that 109 FAT sectors map with the directory and
// themselves; one sector more needs a 110th FAT sector and the first DIFAT sector; 20 MB need two
// DIFAT sectors, chained.
INSTANTIATE_TEST_SUITE_P(Sizes, CompoundFileSize,
                         ::testing::Values(0, 1, 4095, 4096, 4097, 5000, 65536, 1673987,
                                           13842 * 512, 13842 * 512 + 1, 13843 * 512 + 1, 20000000),
                         [](const ::testing::TestParamInfo<qsizetype>& size) {
                             return "Bytes" + std::to_string(size.param);
                         });

} // namespace
} // namespace xls
