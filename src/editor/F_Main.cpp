// The main window: controls at their fixed positions, menus, start-up, the grid's popup, the
// unsaved-changes question, undo and redo, the caption and the status line.
#include "F_Main.h"

#include "DocumentHistory.h"
#include "F_Syori.h"
#include "LayoutFiles.h"
#include "LayoutGenerator.h"
#include "OutputFormat.h"
#include "PdfOutput.h"
#include "QtChoiceList.h"
#include "QtCommonDialog.h"
#include "QtMessageBox.h"
#include "QtPrintDialog.h"
#include "QxError.h"
#include "QxVersion.h"
#include "RecentFiles.h"
#include "RecoveryCopy.h"
#include "SheetRenderer.h"
#include "SheetWriters.h"
#include "StatusLine.h"
#include "SystemReasons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QUndoStack>

#include <cerrno>
#include <limits>
#include <new>

namespace {

// The format the save dialog chose: the one the typed name's extension names, else the chosen
// filter's.
sheet::OutputFormat chosenFormat(const dialogs::CommonDialog& dialog)
{
    if (const auto typed = sheet::parseOutputFormat(QFileInfo(dialog.fileName()).suffix()))
        return *typed;
    const QList<dialogs::FilterEntry> filters = dialogs::parseFilterList(dialog.filter());
    const qsizetype chosen = dialog.filterIndex() - 1;
    if (chosen >= 0 && chosen < filters.size() && !filters[chosen].patterns.isEmpty())
        return sheet::outputFormatForPath(filters[chosen].patterns.first());
    return sheet::outputFormatForPath(QString());
}

// PDF goes through the renderer, which this program links with Qt Gui anyway; the workbook
// formats through the writers that need Qt Core only.
wb::WorkbookWriter writerOf(sheet::OutputFormat format)
{
    return sheet::outputFormatRow(format).place == sheet::WriterPlace::GuiModule
               ? wb::WorkbookWriter(&render::writePdf)
               : sheet::writerFor(format);
}

} // namespace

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
    m_cmdImport = services.cmdImport ? std::move(services.cmdImport)
                                     : std::make_unique<dialogs::QtCommonDialog>(this);
    m_choices = services.choices ? std::move(services.choices)
                                 : std::make_unique<dialogs::QtChoiceList>(this);
    m_askDataSettings = services.dataSettings ? std::move(services.dataSettings)
                                              : editor::DataSettingsAsker(editor::askDataSettings);
    m_writer = std::move(services.writer);
    m_printer = services.printer ? std::move(services.printer)
                                 : std::make_unique<dialogs::QtPrintDialog>(this);
    m_files =
        std::make_unique<layoutfile::LayoutFiles>(*this, std::move(services.cmdMain), *m_messages);
    m_settings = services.settings ? std::move(services.settings)
                                   : std::make_unique<QSettings>(QStringLiteral("quixa-layout"),
                                                                 QStringLiteral("quixa-layout"));
    m_recent = std::make_unique<editor::RecentFiles>(*m_settings);
    setAcceptDrops(true);

    setObjectName(QStringLiteral("F_Main"));
    setWindowIcon(QIcon(QStringLiteral(":/quixa-layout.png")));
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    buildControls();
    buildStatusLine();
    m_history = std::make_unique<editor::DocumentHistory>(*this);
    buildMenus();

    // A header box edit is one undo step once committed: Enter, or the focus leaving the box.
    for (int f = 1; f <= doc::HeaderCount; ++f) {
        QLineEdit* box = headerBox(f);
        connect(box, &QLineEdit::editingFinished, this, &F_Main::confirmHeaderBoxes);
        box->installEventFilter(this);
    }
    connect(m_history.get(), &editor::DocumentHistory::modifiedChanged, this,
            &F_Main::updateCaption);
    // Every change of the document passes through its history, recorded or (Open) restarted.
    connect(m_history.get(), &editor::DocumentHistory::documentChanged, this, [this] {
        m_refusal.clear();
        m_importSummary.clear();
        m_note.clear();
        updateStatusLine();
    });
    connect(Txt_RecSize, &QLineEdit::textChanged, this, &F_Main::updateStatusLine);
    connect(m_history.get(), &editor::DocumentHistory::cellShown, this,
            [this](int row, int column) {
                Spd_Main->scrollTo(m_fieldGrid->index(row - 1, column - 1));
            });
    connect(Spd_Main, &grid::GridView::editRefused, this, &F_Main::showEditRefusal);
    connect(Spd_Main, &grid::GridView::editEnded, this, [this] {
        if (!m_refusalReverted && !m_refusal.isEmpty()) {
            m_refusal.clear();
            updateStatusLine();
        }
    });
    updateStatusLine();
    setUpRecovery(services.recoveryFolder);
    Form_Load();
}

F_Main::~F_Main()
{
    // The controls outlive the members: what they still signal while they go (an open cell
    // editor closing, a box losing the focus) must not reach this half-destroyed window.
    const QList<QObject*> children = findChildren<QObject*>();
    for (QObject* child : children)
        child->disconnect(this);
    m_fieldGrid->disconnect(this);
    m_history->disconnect(this);
}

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
    // Header values have no length limit (a line edit stops at 32,767 characters by default).
    box->setMaxLength(std::numeric_limits<int>::max());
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

QAction* F_Main::addMenuItem(QMenu* menu, const char* name, const QString& caption,
                             void (F_Main::*handler)())
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (handler)
        connect(a, &QAction::triggered, this, handler);
    return a;
}

QAction* F_Main::addMenuSeparator(QMenu* menu, const char* name)
{
    QAction* a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

void F_Main::buildMenus()
{
    buildFileMenu();
    buildEditMenu();
    buildListMenu();
}

void F_Main::addMenuRows(QMenu* menu, std::initializer_list<MenuRow> rows)
{
    for (const MenuRow& row : rows) {
        if (row.submenu) {
            QMenu* sub = (this->*row.submenu)(menu, QString::fromUtf8(row.caption));
            sub->setObjectName(QString::fromLatin1(row.name));
            continue;
        }
        QAction* a = row.caption
                         ? addMenuItem(menu, row.name, QString::fromUtf8(row.caption), row.handler)
                         : addMenuSeparator(menu, row.name);
        if (!row.shortcut.isEmpty())
            a->setShortcut(row.shortcut);
        this->*row.action = a;
    }
}

// The file menu, a row an item: groups of items separated by lines, a new group a block of its
// own.
void F_Main::buildFileMenu()
{
    Menu_File = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    Menu_File->setObjectName(QStringLiteral("Menu_File"));
    addMenuRows(
        Menu_File,
        {
            {"Menu_File_New", &F_Main::Menu_File_New, "新規作成(&N)", &F_Main::Menu_File_New_Click},
            {"Menu_File_Open", &F_Main::Menu_File_Open, "開く(&O)", &F_Main::Menu_File_Open_Click},
            {"Menu_File_Sep01", &F_Main::Menu_File_Sep01},
            {"Menu_File_NSave", &F_Main::Menu_File_NSave, "名前を付けて保存(&A)",
             &F_Main::Menu_File_NSave_Click},
            {"Menu_File_Save", &F_Main::Menu_File_Save, "上書き保存(&N)",
             &F_Main::Menu_File_Save_Click, QKeySequence::Save},
            {"Menu_File_Sep02", &F_Main::Menu_File_Sep02},
            // Import and export, between Save and Exit.
            {"Menu_File_Import", &F_Main::Menu_File_Import, "インポート(&I)...",
             &F_Main::Menu_File_Import_Click},
            {"Menu_File_Export", &F_Main::Menu_File_Export, "エクスポート(&E)...",
             &F_Main::Menu_File_Export_Click},
            {"Menu_File_SepImport", &F_Main::Menu_File_SepImport},
            // The data settings, after import and export.
            {"Menu_File_Data", &F_Main::Menu_File_Data, "データ形式(&D)...",
             &F_Main::Menu_File_Data_Click},
            {"Menu_File_SepData", &F_Main::Menu_File_SepData},
            // The data viewer, after the data settings.
            {"Menu_File_Viewer", &F_Main::Menu_File_Viewer, "データを開く(&T)...",
             &F_Main::Menu_File_Viewer_Click},
            {"Menu_File_SepViewer", &F_Main::Menu_File_SepViewer},
            // Print preview and printing; no Ctrl+P, which pastes in the grid.
            {"Menu_File_Preview", &F_Main::Menu_File_Preview, "印刷プレビュー(&V)...",
             &F_Main::Menu_File_Preview_Click},
            {"Menu_File_Print", &F_Main::Menu_File_Print, "印刷(&P)...",
             &F_Main::Menu_File_Print_Click},
            {"Menu_File_Sep03", &F_Main::Menu_File_Sep03},
            // The recent files, above Exit.
            {"Menu_File_Recent",
             nullptr,
             "最近使ったファイル(&R)",
             nullptr,
             {},
             &F_Main::addRecentMenu},
            {"Menu_File_SepRecent", &F_Main::Menu_File_SepRecent},
            {"Menu_File_End", &F_Main::Menu_File_End, "終了", &F_Main::Menu_File_End_Click},
        });
}

void F_Main::buildEditMenu()
{
    Menu_Edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    Menu_Edit->setObjectName(QStringLiteral("Menu_Edit"));
    Menu_Edit_Undo = addMenuItem(Menu_Edit, "Menu_Edit_Undo", QStringLiteral("元に戻す(&U)"),
                                 &F_Main::Menu_Edit_Undo_Click);
    Menu_Edit_Undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    Menu_Edit_Redo = addMenuItem(Menu_Edit, "Menu_Edit_Redo", QStringLiteral("やり直し(&R)"),
                                 &F_Main::Menu_Edit_Redo_Click);
    Menu_Edit_Redo->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    const QUndoStack& stack = m_history->stack();
    Menu_Edit_Undo->setEnabled(stack.canUndo());
    Menu_Edit_Redo->setEnabled(stack.canRedo());
    connect(&stack, &QUndoStack::canUndoChanged, Menu_Edit_Undo, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, Menu_Edit_Redo, &QAction::setEnabled);
}

void F_Main::buildListMenu()
{
    Menu_List = new QMenu(QStringLiteral("表"), this);
    Menu_List->setObjectName(QStringLiteral("Menu_List"));
    Menu_List_Cut = addMenuItem(Menu_List, "Menu_List_Cut", QStringLiteral("切り取り(&T)"),
                                &F_Main::Menu_List_Cut_Click);
    Menu_List_Cut->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    Menu_List_Copy = addMenuItem(Menu_List, "Menu_List_Copy", QStringLiteral("ｺﾋﾟｰ(&C)"),
                                 &F_Main::Menu_List_Copy_Click);
    Menu_List_Copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    Menu_List_Paste = addMenuItem(Menu_List, "Menu_List_Paste", QStringLiteral("貼り付け(&P)"),
                                  &F_Main::Menu_List_Paste_Click);
    Menu_List_Paste->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    Menu_List_Sep01 = addMenuSeparator(Menu_List, "Menu_List_Sep01");
    Menu_List_Insert = addMenuItem(Menu_List, "Menu_List_Insert", QStringLiteral("挿入(&I)"),
                                   &F_Main::Menu_List_Insert_Click);
    Menu_List_Delete = addMenuItem(Menu_List, "Menu_List_Delete", QStringLiteral("削除(&D)"),
                                   &F_Main::Menu_List_Delete_Click);
    // The popup's shortcuts act in the field grid whenever it has the focus, not only while the
    // popup is open; elsewhere (a header box, a cell being edited) the keys keep their own work.
    for (QAction* a : {Menu_List_Cut, Menu_List_Copy, Menu_List_Paste}) {
        a->setShortcutContext(Qt::WidgetShortcut);
        Spd_Main->addAction(a);
    }
}

void F_Main::Form_Load()
{
    Lbl_Ver->setText(versionText(qx::VersionMajor, qx::VersionMinor, qx::VersionPatch));
    setWindowTitle(layoutfile::applicationTitle());
}

void F_Main::commitPendingEdits()
{
    Spd_Main->commitOrRevertEdit();
    confirmHeaderBoxes();
}

bool F_Main::confirmUnsavedChanges()
{
    using dialogs::MessageBox;
    commitPendingEdits();
    if (!m_history->isModified())
        return true;
    switch (m_messages->show(QStringLiteral("変更内容を保存しますか？"),
                             MessageBox::Buttons::SaveDiscardCancel, MessageBox::Icon::Question,
                             layoutfile::applicationTitle())) {
    case MessageBox::Answer::Save:
        return saveDocument();
    case MessageBox::Answer::Discard:
        return true;
    default:
        return false;
    }
}

void F_Main::closeEvent(QCloseEvent* event)
{
    if (confirmUnsavedChanges()) {
        m_recovery->remove(); // saved, or not to be kept
        event->accept();
    } else {
        event->ignore();
    }
}

void F_Main::Menu_File_End_Click()
{
    if (!confirmUnsavedChanges())
        return;
    m_recovery->remove();
    emit exitRequested();
    QCoreApplication::exit(0);
}

void F_Main::Menu_Edit_Undo_Click()
{
    commitPendingEdits();
    m_history->undo();
}

void F_Main::Menu_Edit_Redo_Click()
{
    commitPendingEdits();
    m_history->redo();
}

bool F_Main::eventFilter(QObject* object, QEvent* event)
{
    // A file dragged onto a header box opens as on the rest of the window, rather than pasting
    // its name into the box.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
        event->type() == QEvent::Drop) {
        auto* drag = static_cast<QDropEvent*>(event);
        if (qobject_cast<QLineEdit*>(object) && acceptsFileDrag(drag->mimeData())) {
            drag->acceptProposedAction();
            if (event->type() == QEvent::Drop)
                dropFiles(drag->mimeData());
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        for (int f = 1; f <= doc::HeaderCount; ++f)
            if (object == headerBox(f) && headerBoxUndoKey(f, static_cast<QKeyEvent*>(event)))
                return true;
    }
    if (object == Lbl_Status && event->type() == QEvent::Resize)
        fitStatusLine();
    return QMainWindow::eventFilter(object, event);
}

void F_Main::updateCaption()
{
    const QString path = m_files->RecData_FileName();
    if (path.isEmpty()) {
        setWindowTitle(layoutfile::applicationTitle());
        return;
    }
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral("[*] - ") +
                   layoutfile::applicationTitle());
    setWindowModified(m_history->isModified());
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
    // The grid keeps its 500 rows: an insertion pushes the last row out of the layout, so it is
    // refused while that row holds anything, and nothing moves.
    const grid::GridModel& g = *m_fieldGrid;
    const int last = g.maxRows();
    for (int c = 1; c <= g.maxCols(); ++c)
        if (!g.cellText(last, c).isEmpty()) {
            m_refusal = QStringLiteral("%1 行目に入力があるため、行を挿入できません。%1 行目を"
                                       "空にするか削除してから挿入してください。")
                            .arg(last);
            m_refusalReverted = true; // shown until the next change
            updateStatusLine();
            return;
        }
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
    if (!confirmUnsavedChanges())
        return;
    bool opened = false;
    m_history->unrecorded([&] { opened = m_files->Menu_File_Open_Click(); });
    if (opened) {
        m_history->restart(); // a new history for the file opened
        rememberRecent(m_files->RecData_FileName());
    } else
        m_history->record(QStringLiteral("開く")); // nothing changed, as a rule
    updateCaption();
}

bool F_Main::saveDocument()
{
    if (!m_files->Menu_File_Save_Click())
        return false;
    m_history->markSaved();
    updateCaption();
    rememberRecent(m_files->RecData_FileName());
    return true;
}

void F_Main::Menu_File_NSave_Click()
{
    commitPendingEdits();
    if (m_files->Menu_File_NSave_Click()) {
        m_history->markSaved();
        updateCaption();
        rememberRecent(m_files->RecData_FileName());
    }
}

void F_Main::Menu_File_Save_Click()
{
    commitPendingEdits();
    saveDocument();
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
    commitPendingEdits();
    if (m_messages->show(QStringLiteral("現在編集中のデータを破棄しますか？"),
                         MessageBox::Buttons::OkCancel, MessageBox::Icon::Information,
                         layoutfile::applicationTitle()) != MessageBox::Answer::Ok)
        return;
    // One undo step. The emptied grid differs from the layout file (a following Save writes it
    // there), so it counts as a change that the unsaved-changes question protects.
    m_history->perform(QStringLiteral("新規作成"), [this] {
        clearGrid(*m_fieldGrid);
        clearGrid(Spd_RecData());
    });
}

// Next to the layout file and named after it, with the first filter entry's extension, when
// there is one (the dialog changes the extension with the entry chosen); else the pattern.
QString F_Main::workbookNamePreset() const
{
    const QString extension =
        QLatin1String(sheet::outputFormatsOf(sheet::OutputKind::Sheet).front()->extension);
    const QString current = m_files->RecData_FileName();
    if (current.isEmpty())
        return QStringLiteral("*.") + extension;
    const QFileInfo info(current);
    return QDir::toNativeSeparators(
        info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + extension));
}

bool F_Main::Input_SaveFileName()
{
    try {
        m_files->MakeSaveData();
        m_cmdSave->setCancelError(true);
        m_cmdSave->setFileName(workbookNamePreset());
        m_cmdSave->setFilter(sheet::saveFilter(sheet::OutputKind::Sheet));
        m_cmdSave->setFilterIndex(1);
        m_cmdSave->setFlags(dialogs::FlagExplorer | dialogs::FlagHideReadOnly);
        m_cmdSave->showSave();
        return !m_cmdSave->chosenFile().isEmpty();
    } catch (const qx::Error&) {
        return false;
    }
}

void F_Main::Btn_Adv_Click()
{
    using dialogs::MessageBox;
    commitPendingEdits();
    if (!Input_SaveFileName()) {
        m_messages->show(QStringLiteral("ファイルの作成を中止しました。"), MessageBox::Buttons::Ok,
                         MessageBox::Icon::Information, layoutfile::applicationTitle());
        return;
    }
    Xls_FileName = m_cmdSave->fileName();
    if (refuseOverwritingInput(Xls_FileName))
        return;

    const QRect place = frameGeometry();
    hide();
    auto progressWindow = std::make_unique<F_Syori>();
    progressWindow->showOver(place);
    emit progressWindowShown(progressWindow.get());
    try {
        LayoutGenerator generator(*this, *progressWindow,
                                  m_writer ? m_writer : writerOf(chosenFormat(*m_cmdSave)));
        generator.run(Xls_FileName);
        m_messages->show(QStringLiteral("レイアウトが完成しました。"), MessageBox::Buttons::Ok,
                         MessageBox::Icon::Information, layoutfile::applicationTitle());
    } catch (const qx::Error& e) {
        // The workbook was discarded unsaved; the layout document is untouched.
        m_messages->show(e.description(), MessageBox::Buttons::Ok, MessageBox::Icon::None,
                         layoutfile::applicationTitle());
    } catch (const std::bad_alloc&) {
        m_messages->show(savefile::systemReason(ENOMEM) +
                             QStringLiteral("レイアウトシートを作成できませんでした。"),
                         MessageBox::Buttons::Ok, MessageBox::Icon::None,
                         layoutfile::applicationTitle());
    }
    progressWindow.reset();
    show();
}

void F_Main::Menu_File_Preview_Click()
{
    printSheet(false);
}

void F_Main::Menu_File_Print_Click()
{
    printSheet(true);
}

void F_Main::printSheet(bool toPrinter)
{
    using dialogs::MessageBox;
    commitPendingEdits();
    try {
        progress::NullProgressReporter progress;
        LayoutGenerator generator(*this, progress, {});
        const std::unique_ptr<wb::Workbook> book = generator.draw();
        render::SheetRenderer renderer(book->sheet());
        const QString file = m_files->RecData_FileName();
        dialogs::PrintJob job;
        job.documentName =
            file.isEmpty() ? layoutfile::applicationTitle() : QFileInfo(file).completeBaseName();
        job.pageLayout = renderer.pageSetupLayout();
        job.pageCount = renderer.pageCount();
        job.paint = [&renderer](QPagedPaintDevice& device, int first, int last) {
            return render::paintPages(device, renderer, first, last);
        };
        job.paintPage = [&renderer](QPainter& painter, int page, const QSizeF& paper) {
            render::paintPageOnPaper(painter, renderer, page, paper);
        };
        if (toPrinter)
            m_printer->print(job);
        else
            m_printer->preview(job);
    } catch (const qx::Error& e) {
        m_messages->show(e.description(), MessageBox::Buttons::Ok, MessageBox::Icon::None,
                         layoutfile::applicationTitle());
    }
}

void F_Main::buildStatusLine()
{
    // Under the client area, whose size is fixed: the window grows by the line's height.
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    Lbl_Status = new QLabel(statusBar());
    Lbl_Status->setObjectName(QStringLiteral("Lbl_Status"));
    Lbl_Status->setTextFormat(Qt::RichText);
    Lbl_Status->setContentsMargins(twips(120), 0, 0, 0); // under the grid's left edge
    // However long its messages, the line never widens the window: what does not fit is cut.
    Lbl_Status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Lbl_Status->installEventFilter(this);
    statusBar()->addWidget(Lbl_Status, 1);
}

void F_Main::showEditRefusal(int row, int column, const QString& text, bool reverted)
{
    QString message = doc::editRefusal(row, column, text);
    if (reverted)
        message += QStringLiteral("（元の値に戻しました）");
    m_refusal = message;
    m_refusalReverted = reverted;
    updateStatusLine();
}

void F_Main::updateStatusLine()
{
    editor::StatusLine line = editor::statusLine(*m_fieldGrid, Txt_RecSize->text());
    if (!m_importSummary.isEmpty())
        line.summary = m_importSummary; // with its counts of what was left out
    QStringList html = line.htmlParts();
    QStringList plain = line.textParts();
    if (!m_note.isEmpty()) {
        html.prepend(m_note.toHtmlEscaped());
        plain.prepend(m_note);
    }
    if (!m_refusal.isEmpty()) {
        html.prepend(QStringLiteral("<span style=\"color:#c00000\">%1</span>")
                         .arg(m_refusal.toHtmlEscaped()));
        plain.prepend(m_refusal);
    }
    showStatusParts(html, plain);
}
