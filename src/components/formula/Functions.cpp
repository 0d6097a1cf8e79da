// The table of built-in worksheet functions the engine evaluates. Numbers and parameter classes
// are those of the .xls function table.
#include "Functions.h"

#include <QLatin1StringView>

#include <iterator>

namespace fx {

namespace {

// clang-format off
const FunctionInfo functions[] = {
    // name, number, min, max, fixed, parameter classes, volatile
    {"COUNT",       0,   0, 30, false, "R",    false},
    {"IF",          1,   2, 3,  false, "VRR",  false},
    {"ISNA",        2,   1, 1,  true,  "V",    false},
    {"ISERROR",     3,   1, 1,  true,  "V",    false},
    {"SUM",         4,   0, 30, false, "R",    false},
    {"AVERAGE",     5,   1, 30, false, "R",    false},
    {"MIN",         6,   1, 30, false, "R",    false},
    {"MAX",         7,   1, 30, false, "R",    false},
    {"ROW",         8,   0, 1,  false, "R",    false},
    {"COLUMN",      9,   0, 1,  false, "R",    false},
    {"NA",          10,  0, 0,  true,  "",     false},
    {"PI",          19,  0, 0,  true,  "",     false},
    {"SQRT",        20,  1, 1,  true,  "V",    false},
    {"ABS",         24,  1, 1,  true,  "V",    false},
    {"INT",         25,  1, 1,  true,  "V",    false},
    {"SIGN",        26,  1, 1,  true,  "V",    false},
    {"ROUND",       27,  2, 2,  true,  "VV",   false},
    {"REPT",        30,  2, 2,  true,  "VV",   false},
    {"MID",         31,  3, 3,  true,  "VVV",  false},
    {"LEN",         32,  1, 1,  true,  "V",    false},
    {"VALUE",       33,  1, 1,  true,  "V",    false},
    {"TRUE",        34,  0, 0,  true,  "",     false},
    {"FALSE",       35,  0, 0,  true,  "",     false},
    {"AND",         36,  1, 30, false, "R",    false},
    {"OR",          37,  1, 30, false, "R",    false},
    {"NOT",         38,  1, 1,  true,  "V",    false},
    {"MOD",         39,  2, 2,  true,  "VV",   false},
    {"TEXT",        48,  2, 2,  true,  "VV",   false},
    {"DATE",        65,  3, 3,  true,  "VVV",  false},
    {"TIME",        66,  3, 3,  true,  "VVV",  false},
    {"DAY",         67,  1, 1,  true,  "V",    false},
    {"MONTH",       68,  1, 1,  true,  "V",    false},
    {"YEAR",        69,  1, 1,  true,  "V",    false},
    {"WEEKDAY",     70,  1, 2,  false, "VV",   false},
    {"HOUR",        71,  1, 1,  true,  "V",    false},
    {"MINUTE",      72,  1, 1,  true,  "V",    false},
    {"SECOND",      73,  1, 1,  true,  "V",    false},
    {"NOW",         74,  0, 0,  true,  "",     true},
    {"LOWER",       112, 1, 1,  true,  "V",    false},
    {"UPPER",       113, 1, 1,  true,  "V",    false},
    {"LEFT",        115, 1, 2,  false, "VV",   false},
    {"RIGHT",       116, 1, 2,  false, "VV",   false},
    {"EXACT",       117, 2, 2,  true,  "VV",   false},
    {"TRIM",        118, 1, 1,  true,  "V",    false},
    {"REPLACE",     119, 4, 4,  true,  "VVVV", false},
    {"SUBSTITUTE",  120, 3, 4,  false, "VVVV", false},
    {"FIND",        124, 2, 3,  false, "VVV",  false},
    {"ISERR",       126, 1, 1,  true,  "V",    false},
    {"ISTEXT",      127, 1, 1,  true,  "V",    false},
    {"ISNUMBER",    128, 1, 1,  true,  "V",    false},
    {"ISBLANK",     129, 1, 1,  true,  "V",    false},
    {"COUNTA",      169, 0, 30, false, "R",    false},
    {"ISLOGICAL",   198, 1, 1,  true,  "V",    false},
    {"ROUNDUP",     212, 2, 2,  true,  "VV",   false},
    {"ROUNDDOWN",   213, 2, 2,  true,  "VV",   false},
    {"TODAY",       221, 0, 0,  true,  "",     true},
    {"CONCATENATE", 336, 0, 30, false, "V",    false},
    {"POWER",       337, 2, 2,  true,  "VV",   false},
};

// Functions that fetch data from outside the workbook, follow links or run code. The spreadsheet
// knows them, but a layout file from someone else must not make the workbook reach outside
// itself when it is opened.
const char* const outsideFunctions[] = {
    "INDIRECT", "HYPERLINK", "CALL",     "REGISTER",  "REGISTER.ID", "EXEC",
    "EXECUTE",  "WEBSERVICE", "FILTERXML", "RTD",     "DDE",         "INITIATE",
    "REQUEST",  "POKE",      "TERMINATE", "IMAGE",    "STOCKHISTORY",
};
// clang-format on

} // namespace

const FunctionInfo* findFunction(QStringView name)
{
    for (const FunctionInfo& f : functions) {
        if (name.compare(QLatin1StringView(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

bool isOutsideFunction(QStringView name)
{
    for (const char* f : outsideFunctions) {
        if (name.compare(QLatin1StringView(f), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace fx
