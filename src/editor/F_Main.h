// The main window: the seven header boxes, the field grid, the Create button, the version label,
// the file menu and the field grid's popup menu. It holds the layout document in its controls.
#pragma once

#include "GridView.h"
#include "LayoutDocument.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>

#include <memory>

// "Ver " + major + "." + minor + revision, each in plain decimal digits.
QString versionText(int major, int minor, int revision);

class F_Main : public QMainWindow, public doc::LayoutDocument {
    Q_OBJECT
public:
    explicit F_Main(QWidget* parent = nullptr);
    ~F_Main() override;

    // doc::LayoutDocument
    QString headerText(int field) const override;
    void setHeaderText(int field, const QString& text) override;
    grid::GridModel& fieldGrid() override { return *m_fieldGrid; }

    // Converts twips (1/1440 inch) to pixels at this window's logical resolution.
    int twips(int value) const;
    static constexpr int ClientWidthTwips = 11370;
    static constexpr int ClientHeightTwips = 8895;

    void Form_Load();
    void Menu_File_End_Click();
    void Spd_Main_RightClick(int clickType, int column, int row, int mouseX, int mouseY);
    void Menu_List_Cut_Click();
    void Menu_List_Copy_Click();
    void Menu_List_Paste_Click();
    void Menu_List_Insert_Click();
    void Menu_List_Delete_Click();

    // Controls, named as the window's design names them.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Txt_FileName = nullptr;
    QLineEdit* Txt_FileID = nullptr;
    QLineEdit* Txt_RecSize = nullptr;
    QLineEdit* Txt_Name = nullptr;
    QLineEdit* Txt_MDate = nullptr;
    QLineEdit* Txt_CDate = nullptr;
    QLineEdit* Txt_Ver = nullptr;
    grid::GridView* Spd_Main = nullptr;
    QLabel* Lbl_Ver = nullptr;
    QPushButton* Btn_Adv = nullptr;

    QMenu* Menu_File = nullptr;
    QAction* Menu_File_New = nullptr;
    QAction* Menu_File_Open = nullptr;
    QAction* Menu_File_Sep01 = nullptr;
    QAction* Menu_File_NSave = nullptr;
    QAction* Menu_File_Save = nullptr;
    QAction* Menu_File_Sep02 = nullptr;
    QAction* Menu_File_End = nullptr;

    QMenu* Menu_List = nullptr; // not in the menu bar: the field grid's popup menu
    QAction* Menu_List_Cut = nullptr;
    QAction* Menu_List_Copy = nullptr;
    QAction* Menu_List_Paste = nullptr;
    QAction* Menu_List_Sep01 = nullptr;
    QAction* Menu_List_Insert = nullptr;
    QAction* Menu_List_Delete = nullptr;

    // Header boxes in the order of their positions 1..7.
    QLineEdit* headerBox(int field) const;

private:
    void buildControls();
    void buildMenus();
    QLabel* makeLabel(const QString& caption, int left, int top, int width, int height);
    QLineEdit* makeBox(const QString& name, int left, int top, int width, int height);

    std::unique_ptr<grid::GridModel> m_fieldGrid;
};
