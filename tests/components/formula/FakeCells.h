// Cells held in a map, as the evaluation context of a formula reads them, with a count of the
// single-cell reads so that a test can see a range read through cellsIn.
#pragma once

#include "Evaluate.h"

#include <map>
#include <utility>

struct FakeCells {
    std::map<std::pair<int, int>, fx::Value> cells;
    mutable int singleReads = 0;

    fx::EvalContext context(int row, int column, double now) const
    {
        fx::EvalContext c;
        c.row = row;
        c.column = column;
        c.now = now;
        c.cell = [this](int r, int col) {
            ++singleReads;
            const auto it = cells.find({r, col});
            return it == cells.end() ? fx::Value::empty() : it->second;
        };
        c.cellsIn = [this](int top, int left, int bottom, int right,
                           const std::function<void(int, int, const fx::Value&)>& visit) {
            for (const auto& [at, v] : cells) {
                if (at.first >= top && at.first <= bottom && at.second >= left &&
                    at.second <= right)
                    visit(at.first, at.second, v);
            }
        };
        return c;
    }
};
