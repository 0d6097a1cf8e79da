// The print service over our print preview and Qt's print dialog, printing through the system's
// printing (CUPS).
#pragma once

#include "PrintDialog.h"

#include <QPointer>
#include <QWidget>

namespace dialogs {

class QtPrintDialog : public PrintDialog {
public:
    explicit QtPrintDialog(QWidget* parent = nullptr);
    void preview(const PrintJob& job) override;
    bool print(const PrintJob& job) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace dialogs
