// The message box service interface.
#include "MessageBox.h"

namespace dialogs {

MessageBox::~MessageBox() = default;

} // namespace dialogs
