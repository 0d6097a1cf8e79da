// The main window: controls at their fixed positions, menus, start-up and the grid's popup.
#include "F_Main.h"

#include "F_Syori.h"
#include "LayoutFiles.h"
#include "LayoutGenerator.h"
#include "QtCommonDialog.h"
#include "QtMessageBox.h"
#include "QxError.h"
#include "XlsWriter.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenuBar>

#ifndef QX_VERSION_MAJOR
#define QX_VERSION_MAJOR 0
#define QX_VERSION_MINOR 0
#define QX_VERSION_PATCH 8
#endif

QString versionText(int major, int minor, int revision)
{
    return QStringLiteral("Ver %1.%2%3").arg(major).arg(minor).arg(revision);
}

F_Main::F_Main(F_MainServices services, QWidget* parent)
    : QMainWindow(parent), m_fieldGrid(doc::makeFieldGrid())
{
    m_messages = services.messages ? std::move(services.messages)
                                   : std::make_unique<dialogs::QtMessageBox>(this);
    if (!services.cmdMain)
        services.cmdMain = std::make_unique<dialogs::QtCommonDialog>(this);
    m_cmdSave = services.cmdSave ? std::move(services.cmdSave)
                                 : std::make_unique<dialogs::QtCommonDialog>(this);
    m_writer =
        services.writer ? std::move(services.writer) : wb::WorkbookWriter(&xls::writeWorkbook);
    m_files =
        std::make_unique<layoutfile::LayoutFiles>(*this, std::move(services.cmdMain), *m_messages);

    setObjectName(QStringLiteral("F_Main"));
    setWindowIcon(QIcon(QStringLiteral(":/quixa-layout.png")));
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    buildControls();
    buildMenus();
    Form_Load();
}

F_Main::~F_Main() = default;

int F_Main::twips(int value) const
{
    return qRound(value * logicalDpiX() / 1440.0);
}

QLabel* F_Main::makeLabel(const QString& caption, int left, int top, int width, int height)
{
    auto* label = new QLabel(caption, centralWidget());
    label->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return label;
}

QLineEdit* F_Main::makeBox(const QString& name, int left, int top, int width, int height)
{
    auto* box = new QLineEdit(centralWidget());
    box->setObjectName(name);
    box->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return box;
}

void F_Main::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    client->setFixedSize(twips(ClientWidthTwips), twips(ClientHeightTwips));

    Label1 = makeLabel(QStringLiteral("ファイル名"), 180, 60, 795, 180);
    Txt_FileName = makeBox(QStringLiteral("Txt_FileName"), 120, 360, 2295, 315);
    Label2 = makeLabel(QStringLiteral("ファイルID"), 2820, 60, 780, 180);
    Txt_FileID = makeBox(QStringLiteral("Txt_FileID"), 2760, 360, 2295, 315);
    Label3 = makeLabel(QStringLiteral("レコードサイズ"), 5340, 60, 1110, 180);
    Txt_RecSize = makeBox(QStringLiteral("Txt_RecSize"), 5280, 360, 1575, 315);
    Label4 = makeLabel(QStringLiteral("作成者"), 480, 840, 540, 180);
    Txt_Name = makeBox(QStringLiteral("Txt_Name"), 420, 1140, 2115, 315);
    Label5 = makeLabel(QStringLiteral("作成日"), 2820, 840, 540, 180);
    Txt_MDate = makeBox(QStringLiteral("Txt_MDate"), 2760, 1140, 2115, 315);
    Label6 = makeLabel(QStringLiteral("最終変更日"), 5520, 840, 900, 180);
    Txt_CDate = makeBox(QStringLiteral("Txt_CDate"), 5460, 1140, 2115, 315);
    Label7 = makeLabel(QStringLiteral("バージョン"), 7860, 840, 795, 180);
    Txt_Ver = makeBox(QStringLiteral("Txt_Ver"), 7800, 1140, 2115, 315);
    const QList<QLabel*> labels{Label1, Label2, Label3, Label4, Label5, Label6, Label7};
    for (int i = 0; i < labels.size(); ++i)
        labels[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));

    Spd_Main = new grid::GridView(client);
    Spd_Main->setObjectName(QStringLiteral("Spd_Main"));
    Spd_Main->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    Spd_Main->setGridModel(m_fieldGrid.get());
    Spd_Main->setGeometry(twips(180), twips(1740), twips(10035), twips(6555));
    connect(Spd_Main, &grid::GridView::RightClick, this, &F_Main::Spd_Main_RightClick);

    Lbl_Ver = new QLabel(client);
    Lbl_Ver->setObjectName(QStringLiteral("Lbl_Ver"));
    QFont versionFont(QStringLiteral("ＭＳ Ｐゴシック"));
    versionFont.setPointSizeF(15.75);
    Lbl_Ver->setFont(versionFont);
    Lbl_Ver->setAlignment(Qt::AlignCenter);
    Lbl_Ver->setFrameStyle(QFrame::Box | QFrame::Plain);
    Lbl_Ver->setLineWidth(1);
    Lbl_Ver->setGeometry(twips(8220), twips(8340), twips(2040), twips(435));

    Btn_Adv = new QPushButton(QStringLiteral("作成"), client);
    Btn_Adv->setObjectName(QStringLiteral("Btn_Adv"));
    Btn_Adv->setGeometry(twips(10320), twips(8340), twips(975), twips(435));
    connect(Btn_Adv, &QPushButton::clicked, this, &F_Main::Btn_Adv_Click);

    // Focus order: the seven boxes, the grid, the button.
    const QList<QWidget*> order{Txt_FileName, Txt_FileID, Txt_RecSize, Txt_Name, Txt_MDate,
                                Txt_CDate,    Txt_Ver,    Spd_Main,    Btn_Adv};
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    Txt_FileName->setFocus();
}

void F_Main::buildMenus()
{
    Menu_File = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    Menu_File->setObjectName(QStringLiteral("Menu_File"));
    auto add = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    auto separator = [](QMenu* menu, const char* name) {
        QAction* a = menu->addSeparator();
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    Menu_File_New = add(Menu_File, "Menu_File_New", QStringLiteral("新規作成(&N)"));
    Menu_File_Open = add(Menu_File, "Menu_File_Open", QStringLiteral("開く(&O)"));
    Menu_File_Sep01 = separator(Menu_File, "Menu_File_Sep01");
    Menu_File_NSave = add(Menu_File, "Menu_File_NSave", QStringLiteral("名前を付けて保存(&A)"));
    Menu_File_Save = add(Menu_File, "Menu_File_Save", QStringLiteral("上書き保存(&N)"));
    Menu_File_Sep02 = separator(Menu_File, "Menu_File_Sep02");
    Menu_File_End = add(Menu_File, "Menu_File_End", QStringLiteral("終了"));
    connect(Menu_File_End, &QAction::triggered, this, &F_Main::Menu_File_End_Click);
    connect(Menu_File_New, &QAction::triggered, this, &F_Main::Menu_File_New_Click);
    connect(Menu_File_Open, &QAction::triggered, this, &F_Main::Menu_File_Open_Click);
    connect(Menu_File_NSave, &QAction::triggered, this, &F_Main::Menu_File_NSave_Click);
    connect(Menu_File_Save, &QAction::triggered, this, &F_Main::Menu_File_Save_Click);

    Menu_List = new QMenu(QStringLiteral("表"), this);
    Menu_List->setObjectName(QStringLiteral("Menu_List"));
    Menu_List_Cut = add(Menu_List, "Menu_List_Cut", QStringLiteral("切り取り(&T)"));
    Menu_List_Cut->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    Menu_List_Copy = add(Menu_List, "Menu_List_Copy", QStringLiteral("ｺﾋﾟｰ(&C)"));
    Menu_List_Copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    Menu_List_Paste = add(Menu_List, "Menu_List_Paste", QStringLiteral("貼り付け(&P)"));
    Menu_List_Paste->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    Menu_List_Sep01 = separator(Menu_List, "Menu_List_Sep01");
    Menu_List_Insert = add(Menu_List, "Menu_List_Insert", QStringLiteral("挿入(&I)"));
    Menu_List_Delete = add(Menu_List, "Menu_List_Delete", QStringLiteral("削除(&D)"));
    connect(Menu_List_Cut, &QAction::triggered, this, &F_Main::Menu_List_Cut_Click);
    connect(Menu_List_Copy, &QAction::triggered, this, &F_Main::Menu_List_Copy_Click);
    connect(Menu_List_Paste, &QAction::triggered, this, &F_Main::Menu_List_Paste_Click);
    connect(Menu_List_Insert, &QAction::triggered, this, &F_Main::Menu_List_Insert_Click);
    connect(Menu_List_Delete, &QAction::triggered, this, &F_Main::Menu_List_Delete_Click);
    // The popup's shortcuts act in the field grid whenever it has the focus, not only while the
    // popup is open; elsewhere (a header box, a cell being edited) the keys keep their own work.
    for (QAction* a : {Menu_List_Cut, Menu_List_Copy, Menu_List_Paste}) {
        a->setShortcutContext(Qt::WidgetShortcut);
        Spd_Main->addAction(a);
    }
}

void F_Main::Form_Load()
{
    Lbl_Ver->setText(versionText(QX_VERSION_MAJOR, QX_VERSION_MINOR, QX_VERSION_PATCH));
    setWindowTitle(layoutfile::applicationTitle());
}

void F_Main::Menu_File_End_Click()
{
    QCoreApplication::exit(0);
}

QLineEdit* F_Main::headerBox(int field) const
{
    switch (field) {
    case doc::HeaderFileName:
        return Txt_FileName;
    case doc::HeaderFileId:
        return Txt_FileID;
    case doc::HeaderRecSize:
        return Txt_RecSize;
    case doc::HeaderAuthor:
        return Txt_Name;
    case doc::HeaderCreated:
        return Txt_MDate;
    case doc::HeaderChanged:
        return Txt_CDate;
    case doc::HeaderVersion:
        return Txt_Ver;
    default:
        return nullptr;
    }
}

QString F_Main::headerText(int field) const
{
    QLineEdit* box = headerBox(field);
    return box ? box->text() : QString();
}

void F_Main::setHeaderText(int field, const QString& text)
{
    if (QLineEdit* box = headerBox(field))
        box->setText(text);
}

void F_Main::Spd_Main_RightClick(int clickType, int column, int row, int mouseX, int mouseY)
{
    Q_UNUSED(clickType);
    Q_UNUSED(column);
    grid::GridModel& g = *m_fieldGrid;
    // The head row, or a place below the last row: no row to act on, so no menu.
    if (row < 1 || row > g.maxRows())
        return;
    g.setRow(row);
    g.setCol(0);
    g.action(grid::ActionActivateCell);
    g.setCol(0);
    g.setRow(row);
    g.setCol2(doc::FieldColumns);
    g.setRow2(row);
    g.action(grid::ActionSelectBlock);
    // At the place the grid reports, in its viewport: the pointer, or the current cell when the
    // menu key asked.
    Menu_List->popup(Spd_Main->viewport()->mapToGlobal(QPoint(mouseX, mouseY)));
}

void F_Main::Menu_List_Cut_Click()
{
    m_fieldGrid->action(grid::ActionClipboardCut);
}

void F_Main::Menu_List_Copy_Click()
{
    m_fieldGrid->action(grid::ActionClipboardCopy);
}

void F_Main::Menu_List_Paste_Click()
{
    m_fieldGrid->action(grid::ActionClipboardPaste);
}

void F_Main::Menu_List_Insert_Click()
{
    m_fieldGrid->action(grid::ActionInsertRow);
}

void F_Main::Menu_List_Delete_Click()
{
    m_fieldGrid->action(grid::ActionDeleteRow);
}

grid::GridModel& F_Main::Spd_RecData()
{
    return m_files->Spd_RecData();
}

dialogs::CommonDialog& F_Main::Cmd_Main()
{
    return m_files->Cmd_Main();
}

void F_Main::Menu_File_Open_Click()
{
    m_files->Menu_File_Open_Click();
}

void F_Main::Menu_File_NSave_Click()
{
    m_files->Menu_File_NSave_Click();
}

void F_Main::Menu_File_Save_Click()
{
    m_files->Menu_File_Save_Click();
}

// Empties every data cell of a grid with one repaint; heads, kinds, widths and counts stay.
void F_Main::clearGrid(grid::GridModel& g)
{
    g.setReDraw(false);
    g.setCol(1);
    g.setRow(1);
    g.setCol2(g.maxCols());
    g.setRow2(g.maxRows());
    g.setBlockMode(true);
    g.action(grid::ActionClearText);
    g.setBlockMode(false);
    g.setChangeMade(false);
    g.setReDraw(true);
}

void F_Main::Menu_File_New_Click()
{
    using dialogs::MessageBox;
    if (m_messages->show(QStringLiteral("現在編集中のデータを破棄しますか？"),
                         MessageBox::Buttons::OkCancel, MessageBox::Icon::Information,
                         layoutfile::applicationTitle()) != MessageBox::Answer::Ok)
        return;
    clearGrid(*m_fieldGrid);
    clearGrid(Spd_RecData());
}

int16_t F_Main::Input_SaveFileName()
{
    try {
        m_files->MakeSaveData();
        m_cmdSave->setCancelError(true);
        m_cmdSave->setFileName(QStringLiteral("*.xls"));
        m_cmdSave->setFilter(QStringLiteral("xlsﾌｧｲﾙ(*.xls)|*.xls"));
        m_cmdSave->setFilterIndex(1);
        m_cmdSave->setFlags(dialogs::FlagExplorer | dialogs::FlagHideReadOnly);
        m_cmdSave->showSave();
        return 0;
    } catch (const qx::Error&) {
        return -1;
    }
}

void F_Main::Btn_Adv_Click()
{
    using dialogs::MessageBox;
    if (Input_SaveFileName() == -1) {
        m_messages->show(QStringLiteral("ファイルの作成を中止しました。"), MessageBox::Buttons::Ok,
                         MessageBox::Icon::Information, layoutfile::applicationTitle());
        return;
    }
    Xls_FileName = m_cmdSave->fileName();

    hide();
    auto progressWindow = std::make_unique<F_Syori>();
    progressWindow->showCentred();
    emit progressWindowShown(progressWindow.get());
    try {
        LayoutGenerator generator(*this, *progressWindow, m_writer);
        generator.run(Xls_FileName);
        m_messages->show(QStringLiteral("レイアウトが完成しました。"), MessageBox::Buttons::Ok,
                         MessageBox::Icon::Information, layoutfile::applicationTitle());
    } catch (const qx::Error& e) {
        // The workbook was discarded unsaved; the layout document is untouched.
        m_messages->show(e.description(), MessageBox::Buttons::Ok, MessageBox::Icon::None,
                         layoutfile::applicationTitle());
    }
    progressWindow.reset();
    show();
}
