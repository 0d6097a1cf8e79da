// The record set of 不正のみ against a plain sorted list: every place and every record, on
// sets that are empty, full, sparse and dense, across the 512-record blocks.
#include "RecordSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

TEST(RecordSet, AgreesWithASortedList)
{
    std::mt19937 random(26);
    for (const qint64 records : {0, 1, 63, 64, 65, 511, 512, 513, 5000}) {
        for (const double density : {0.0, 0.001, 0.3, 1.0}) {
            std::bernoulli_distribution pick(density);
            std::vector<qint64> list;
            data::RecordSet set(records);
            for (qint64 r = 0; r < records; ++r)
                if (pick(random)) {
                    list.push_back(r);
                    set.append(r);
                }
            set.finish();
            SCOPED_TRACE(testing::Message() << records << " records, density " << density);
            ASSERT_EQ(set.size(), qint64(list.size()));
            for (size_t i = 0; i < list.size(); ++i)
                ASSERT_EQ(set.at(qint64(i)), list[i]);
            EXPECT_EQ(set.at(qint64(list.size())), -1);
            EXPECT_EQ(set.at(-1), -1);
            for (qint64 r = 0; r <= records; ++r) {
                const auto it = std::lower_bound(list.begin(), list.end(), r);
                ASSERT_EQ(set.placeOf(r), qint64(it - list.begin())) << "record " << r;
                ASSERT_EQ(set.contains(r), it != list.end() && *it == r);
            }
        }
    }
}
