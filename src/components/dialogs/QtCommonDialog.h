// The common file dialog shown through Qt's file dialog.
#pragma once

#include "CommonDialog.h"

#include <QPointer>
#include <QWidget>

namespace dialogs {

class QtCommonDialog : public CommonDialog {
public:
    explicit QtCommonDialog(QWidget* parent = nullptr);

protected:
    std::optional<Choice> run(Mode mode) override;

private:
    QPointer<QWidget> m_parent;
    QString m_lastFolder; // the folder of the last file chosen; the next show opens there
};

} // namespace dialogs
