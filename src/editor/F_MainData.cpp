// The main window's データ形式 command: the data settings of the layout, one undo step.
#include "DocumentHistory.h"
#include "F_Main.h"

void F_Main::Menu_File_Data_Click()
{
    commitPendingEdits();
    std::array<QString, repr::DataSettings::TextCount> before;
    for (int i = 1; i <= doc::DataSettingCount; ++i)
        before[size_t(i - 1)] = dataSettingText(i);
    QList<int> unknown;
    const repr::DataSettings current = repr::DataSettings::fromTexts(before, &unknown);
    const std::optional<repr::DataSettings> chosen = m_askDataSettings(current, this);
    if (!chosen)
        return;
    std::array<QString, repr::DataSettings::TextCount> after = chosen->texts();
    // A text this program does not know (from a newer version) stays while its setting is left
    // at the default it reads as.
    for (int i : unknown)
        if (after[size_t(i - 1)].isEmpty())
            after[size_t(i - 1)] = before[size_t(i - 1)];
    m_history->perform(QStringLiteral("データ形式"), [&] {
        for (int i = 1; i <= doc::DataSettingCount; ++i)
            setDataSettingText(i, after[size_t(i - 1)]);
    });
}
