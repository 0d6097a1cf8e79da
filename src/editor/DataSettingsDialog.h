// The データ形式 dialog: the code page, record separator, COMP-5 byte order, floating point and
// zoned-decimal signs of the data files a layout describes.
#pragma once

#include "DataSettings.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;

namespace editor {

// Shows the dialog for the settings; the settings chosen, or none when it was cancelled. Tests
// answer it without a window.
using DataSettingsAsker =
    std::function<std::optional<repr::DataSettings>(const repr::DataSettings&, QWidget* parent)>;
std::optional<repr::DataSettings> askDataSettings(const repr::DataSettings& settings,
                                                  QWidget* parent);

class DataSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit DataSettingsDialog(const repr::DataSettings& settings, QWidget* parent = nullptr);
    repr::DataSettings settings() const;

    // The three settings that follow the code page start with the entry 「文字コードに従う（…）」,
    // which names what the code page chosen gives.
    QComboBox* codePage = nullptr;
    QComboBox* separator = nullptr;
    QComboBox* byteOrder = nullptr;
    QComboBox* floatFormat = nullptr;
    QComboBox* zonedSigns = nullptr;

private:
    void updateDefaults();
};

} // namespace editor
