// The table of built-in worksheet functions.
#include "Functions.h"

#include <QLatin1StringView>

namespace fx {

const FunctionInfo* findFunction(QStringView)
{
    return nullptr;
}

bool isOutsideFunction(QStringView)
{
    return false;
}

} // namespace fx
