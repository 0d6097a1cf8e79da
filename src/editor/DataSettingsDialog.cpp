// The データ形式 dialog.
#include "DataSettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor {

namespace {

// Lets the user edit data settings through five combo boxes and reads the result back from them.
// Each entry carries its enum value as item data, so selection and reading never depend on the
// captions. In the three boxes that can follow the code page, entry 0 carries -1 and stands for no
// choice of their own. The constructor fills the boxes, updateDefaults rewords entry 0 whenever
// another code page is chosen, and settings turns the boxes into a value again.
QString byteOrderCaption(repr::ByteOrder order)
{
    return order == repr::ByteOrder::Big ? QStringLiteral("ビッグエンディアン")
                                         : QStringLiteral("リトルエンディアン");
}

QString floatCaption(repr::FloatFormat format)
{
    return format == repr::FloatFormat::Ieee ? QStringLiteral("IEEE 754")
                                             : QStringLiteral("IBM 16 進浮動小数点");
}

QString signsCaption(repr::ZonedSigns signs)
{
    return signs == repr::ZonedSigns::Ebcdic ? QStringLiteral("EBCDIC（ゾーン C/D/F）")
                                             : QStringLiteral("ASCII（GnuCOBOL の既定）");
}

QString followsCaption(const QString& what)
{
    return QStringLiteral("文字コードに従う（%1）").arg(what);
}

// An entry for each choice after the one that follows the code page (data -1).
template <typename T>
QComboBox* choiceBox(std::initializer_list<T> values, QString (*caption)(T),
                     const std::optional<T>& chosen)
{
    // Created without a parent: the form layout it is later added to hands it to the dialog, which
    // then owns it.
    auto* box = new QComboBox;
    // The caption stays empty until updateDefaults writes it, since it depends on the code page.
    box->addItem(QString(), -1);
    for (T v : values)
        box->addItem(caption(v), int(v));
    box->setCurrentIndex(chosen ? box->findData(int(*chosen)) : 0);
    return box;
}

template <typename T> std::optional<T> choiceOf(const QComboBox* box)
{
    // The -1 of entry 0 comes back as no value, so an enum used here must not have negative
    // values.
    const int v = box->currentData().toInt();
    return v < 0 ? std::nullopt : std::optional<T>(T(v));
}

} // namespace

DataSettingsDialog::DataSettingsDialog(const repr::DataSettings& s, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DataSettingsDialog"));
    setWindowTitle(QStringLiteral("データ形式"));
    codePage = new QComboBox;
    for (const cp::CodePageInfo& info : cp::codePages())
        codePage->addItem(QString::fromUtf8(info.label), int(info.page));
    codePage->setCurrentIndex(codePage->findData(int(s.effectiveCodePage())));
    separator = new QComboBox;
    separator->addItem(QStringLiteral("なし（固定長）"), int(repr::RecordSeparator::None));
    separator->addItem(QStringLiteral("LF"), int(repr::RecordSeparator::Lf));
    separator->addItem(QStringLiteral("CR LF"), int(repr::RecordSeparator::CrLf));
    separator->setCurrentIndex(separator->findData(int(s.effectiveSeparator())));
    byteOrder =
        choiceBox({repr::ByteOrder::Big, repr::ByteOrder::Little}, byteOrderCaption, s.byteOrder);
    floatFormat = choiceBox({repr::FloatFormat::Ieee, repr::FloatFormat::IbmHex}, floatCaption,
                            s.floatFormat);
    zonedSigns =
        choiceBox({repr::ZonedSigns::Ebcdic, repr::ZonedSigns::Ascii}, signsCaption, s.zonedSigns);

    auto* form = new QFormLayout;
    const QStringList captions = repr::DataSettings::captions();
    // Label and box are paired by index, so this order must be that of
    // repr::DataSettings::captions().
    QComboBox* boxes[] = {codePage, separator, byteOrder, floatFormat, zonedSigns};
    // The digit becomes the label's mnemonic: i = 0 gives (&1), so Alt+1 moves to the code page
    // box.
    for (int i = 0; i < repr::DataSettings::TextCount; ++i)
        form->addRow(captions[i] + QStringLiteral("(&%1):").arg(i + 1), boxes[i]);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Connected after the boxes have been filled, since updateDefaults writes to three of them;
    // the call that follows gives their first entries their initial captions.
    connect(codePage, &QComboBox::currentIndexChanged, this, &DataSettingsDialog::updateDefaults);
    updateDefaults();
}

void DataSettingsDialog::updateDefaults()
{
    // Holds nothing but the page, so the effective values below are what the page alone gives,
    // whatever the user has picked in the other boxes.
    repr::DataSettings page;
    page.codePage = cp::CodePage(codePage->currentData().toInt());
    byteOrder->setItemText(0, followsCaption(byteOrderCaption(page.effectiveByteOrder())));
    floatFormat->setItemText(0, followsCaption(floatCaption(page.effectiveFloatFormat())));
    zonedSigns->setItemText(0, followsCaption(signsCaption(page.effectiveZonedSigns())));
}

repr::DataSettings DataSettingsDialog::settings() const
{
    repr::DataSettings s;
    // The defaults are stored as no text, so that a layout left at them stays as it was.
    const auto page = cp::CodePage(codePage->currentData().toInt());
    if (page != cp::DefaultCodePage)
        s.codePage = page;
    const auto sep = repr::RecordSeparator(separator->currentData().toInt());
    if (sep != repr::RecordSeparator::None)
        s.separator = sep;
    s.byteOrder = choiceOf<repr::ByteOrder>(byteOrder);
    s.floatFormat = choiceOf<repr::FloatFormat>(floatFormat);
    s.zonedSigns = choiceOf<repr::ZonedSigns>(zonedSigns);
    return s;
}

std::optional<repr::DataSettings> askDataSettings(const repr::DataSettings& settings,
                                                  QWidget* parent)
{
    DataSettingsDialog dialog(settings, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.settings();
}

} // namespace editor
