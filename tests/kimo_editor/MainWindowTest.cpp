// The substance editor's main window driven as a user drives it.
#include "EditorWindowFixture.h"

#include "FileHelpers.h"
#include "TDACGUIConnector.h"
#include "TfrmFindInGrid.h"
#include "TSubstanceExports.h"
#include "TfrmMain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>

namespace {

class MainWindowTest : public EditorWindowTest {
protected:
    // select is the GUID of the substance to make current, and askBeforeClosing makes closing ask
    // first. The ',' is the decimal sign the window shows numbers with, as "0,43" below shows.
    std::unique_ptr<TfrmMain> Open(const QString& select = {}, bool askBeforeClosing = false)
    {
        auto window = std::make_unique<TfrmMain>(select, askBeforeClosing, ui, QLatin1Char(','));
        // Records each notes caption instead of showing a dialog. Returning true acts as the
        // user's yes: the host-context test expects the notes then marked shown.
        window->OnShowNotes = [this](const QString& caption, const QString&, bool) {
            notesShown << caption;
            return true;
        };
        // Records the GUID instead of opening the metabolites window, so the tests can see whether
        // and when opening was asked for.
        window->OnOpenMetabolites = [this](const QString& guid) { metabolitesOpened << guid; };
        window->show();
        // Clicks and visibility checks need the window really shown on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // Dereferences the lookup unchecked, so every TfrmMain must have a grdSubstances grid.
    static DacGrid& Grid(TfrmMain& window) { return *window.findChild<DacGrid*>(QStringLiteral("grdSubstances")); }
    static QLineEdit* Edit(TfrmMain& window, const char* column)
    {
        // nullptr when the column's control is not a line edit.
        return qobject_cast<QLineEdit*>(window.Control(QString::fromLatin1(column)));
    }
    // Brings the pages holding the widget to the front, as clicking their tabs does.
    static void ShowPageOf(QWidget* widget)
    {
        // A QTabWidget page sits inside the tab widget's internal stack, so a widget whose
        // grandparent is a QTabWidget is a page. The loop makes each enclosing page current, from
        // the innermost outward.
        for (QWidget* child = widget; child && child->parentWidget(); child = child->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(child->parentWidget()->parentWidget()))
                tabs->setCurrentWidget(child);
    }
    static bool Shown(TfrmMain& window, QWidget* widget)
    {
        ShowPageOf(widget);
        // With its pages in front, the widget can only be hidden by the window's own logic, such
        // as the selected option.
        return widget->isVisibleTo(&window);
    }
    // Returns the columns whose controls are visible, keeping the order they were given in.
    static QStringList VisibleOf(TfrmMain& window, const QStringList& columns)
    {
        QStringList visible;
        for (const QString& column : columns)
            if (Shown(window, window.Control(column)))
                visible << column;
        return visible;
    }

    QStringList notesShown;
    QStringList metabolitesOpened;
};

TEST_F(MainWindowTest, ListsEditsAndSavesASubstance)
{
    auto window = Open(Guid(QStringLiteral("MET1")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("KIMO 1.0.3.2"));
    DacGrid& grid = Grid(*window);
    // At the default size the grid shows a useful number of substances.
    EXPECT_GE(grid.viewport()->height(), 7 * grid.verticalHeader()->defaultSectionSize());
    // Four rows: the header row and the three demonstration substances.
    ASSERT_EQ(grid.RowCount(), 4);
    QStringList codes;
    for (int row = 1; row < grid.RowCount(); ++row)
        codes << grid.Cells(2, row);
    codes.sort();
    EXPECT_EQ(codes, QStringList({"DEMO", "MET1", "MET2"}));
    // Row() is the current row, the one Open selected by GUID.
    EXPECT_EQ(grid.Cells(2, grid.Row()), QStringLiteral("MET1"));
    // Numbers in the host's format.
    EXPECT_EQ(Edit(*window, "CofDifAirRef")->text(), QStringLiteral("0,43"));

    ClickRowWith(grid, QStringLiteral("MET2"));
    // Typed with the comma decimal sign, the value is stored in the database as 12.5.
    TypeInto(Edit(*window, "MolMass"), QStringLiteral("12,5"));
    TypeInto(Edit(*window, "NAME"), QStringLiteral("Renamed"));
    Click(window.get(), QStringLiteral("btnSave"));
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("SELECT MolMass FROM SUBSTANCES WHERE SUBSTANCECODE = 'MET2'")).toDouble(),
                     12.5);
    EXPECT_EQ(Value(QStringLiteral("SELECT NAME FROM SUBSTANCES WHERE SUBSTANCECODE = 'MET2'")).toString(),
              QStringLiteral("Renamed"));
    // Without a host context no model notes are offered.
    EXPECT_TRUE(notesShown.isEmpty());
}

TEST_F(MainWindowTest, CodeTakesOnlyLettersAndDigits)
{
    auto window = Open();
    QLineEdit* code = Edit(*window, "SUBSTANCECODE");
    // The hyphen and the space are refused as they are typed.
    TypeInto(code, QStringLiteral("a-b c"));
    EXPECT_EQ(code->text(), QStringLiteral("abc"));
}

TEST_F(MainWindowTest, EmptyFieldsShowNoValueWhenLeft)
{
    auto window = Open(Guid(QStringLiteral("DEMO")));
    QLineEdit* ksor = Edit(*window, "KsorMph");
    // A cleared field shows the no-value text once focus leaves it, and is empty again when focus
    // returns.
    TypeInto(ksor, QString());
    Edit(*window, "MolMass")->setFocus();
    EXPECT_EQ(ksor->text(), QStringLiteral("<no value given>"));
    ksor->setFocus();
    EXPECT_EQ(ksor->text(), QString());
}

TEST_F(MainWindowTest, OptionsShowTheirGroups)
{
    auto window = Open(Guid(QStringLiteral("DEMO")));
    const QStringList sorption{"KsorEql", "KomEqlAcid", "KomEqlBase", "PhCorrection", "PKA", "KomEql"};
    const QStringList canopy{"DT50DspCrp", "DT50PenCrp", "DT50TraCrp", "DT50VolCrp"};
    // With DEMO's current sorption option, only KomEql of the sorption fields is visible.
    EXPECT_EQ(VisibleOf(*window, sorption), QStringList({"KomEql"}));

    Choose(qobject_cast<QComboBox*>(window->Control(QStringLiteral("OptCofFreCode"))),
           QStringLiteral("Kom, pH-dependent"));
    EXPECT_EQ(VisibleOf(*window, sorption), QStringList({"KomEqlAcid", "KomEqlBase", "PhCorrection", "PKA"}));
    // The group title is the chosen option's text with a space on each side.
    EXPECT_EQ(window->OptionGroup(QStringLiteral("OptCofFreCode"))->title(), QStringLiteral(" Kom, pH-dependent "));

    Choose(qobject_cast<QComboBox*>(window->Control(QStringLiteral("OptDspCrp"))), QStringLiteral("Calculated"));
    EXPECT_EQ(VisibleOf(*window, canopy), QStringList({"DT50PenCrp", "DT50TraCrp"}));
    EXPECT_EQ(window->OptionGroup(QStringLiteral("OptDspCrp"))->title(), QStringLiteral(" Specified "));

    auto* optimum = qobject_cast<QCheckBox*>(window->Control(QStringLiteral("OptCntLiqTraRef")));
    const bool wasChecked = optimum->isChecked();
    // Clicks near the left edge, where the check box indicator is. The CntLiqTraRef field is then
    // shown exactly when the box was checked before the click, that is, unchecked after it.
    QTest::mouseClick(optimum, Qt::LeftButton, {}, QPoint(6, optimum->height() / 2));
    EXPECT_EQ(Shown(*window, window->Control(QStringLiteral("CntLiqTraRef"))), wasChecked);

    Click(window.get(), QStringLiteral("btnSave"));
    // The chosen texts are saved as option codes: "Kom, pH-dependent" as 2 and "Calculated" as 3.
    EXPECT_EQ(Value(QStringLiteral("SELECT OptCofFreCode || '/' || OptDspCrp FROM SUBSTANCES WHERE "
                                   "SUBSTANCECODE = 'DEMO'"))
                  .toString(),
              QStringLiteral("2/3"));
}

TEST_F(MainWindowTest, HostContextMarksDisablesAndRefuses)
{
    // Sets DEMO's sorption option to 1, which the host versions selected next mark as invalid.
    Db().ExecSQL(QStringLiteral("UPDATE SUBSTANCES SET OptCofFreCode = 1 WHERE SUBSTANCECODE = 'DEMO'"));
    TAttributeInfo& info = TAttributeInfo::GetSingleton();
    // Selects two host model versions at once, so requirements from either version apply.
    ASSERT_TRUE(info.SetModelVersions(QStringLiteral("MODEL=VELDA/SHELL=GANDA;1;MODEL=ZOLVAR/SHELL=GANDA;1")));
    auto window = Open(Guid(QStringLiteral("DEMO")));

    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("KIMO 1.0.3.2 - Data required for VELDA for Ganda, ZOLVAR for Ganda"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblRequiredSorption"))->text(),
              QStringLiteral("(* indicates a required property for VELDA for Ganda, ZOLVAR for Ganda)"));
    EXPECT_EQ(window->Label(QStringLiteral("MolMass"))->text(), QStringLiteral("Molar mass (g.mol-1): *"));
    // Velda requires the Kom, Zolvar the sediment Kom: either marks it.
    EXPECT_TRUE(window->Label(QStringLiteral("KomEql"))->text().endsWith(QStringLiteral(" *")));
    EXPECT_TRUE(window->Label(QStringLiteral("KomSed"))->text().endsWith(QStringLiteral(" *")));

    int notRequired = 0;
    // Every control that is neither a fixed column nor required must be disabled and unmarked,
    // with its label hidden and, for a line edit, no text.
    for (const TSubstanceControl& control : SubstanceControls()) {
        const QString column = QString::fromLatin1(control.column);
        if (TdciSubstances::ColumnIndex(column) < KIMO_FIXED_SUBSTANCE_COLUMNS || info.IsRequired(column))
            continue;
        ++notRequired;
        QWidget* input = window->Control(column);
        EXPECT_FALSE(input->isEnabled()) << column;
        EXPECT_FALSE(window->Label(column)->text().endsWith(QStringLiteral(" *"))) << column;
        EXPECT_TRUE(window->Label(column)->isHidden()) << column;
        if (auto* edit = qobject_cast<QLineEdit*>(input)) {
            EXPECT_EQ(edit->text(), QString()) << column;
        }
    }
    // Guards against the loop passing because it checked nothing.
    EXPECT_GT(notRequired, 0);

    auto* sorption = qobject_cast<QComboBox*>(window->Control(QStringLiteral("OptCofFreCode")));
    // Options the host does not accept keep their text with " <- invalid option" added, including
    // the current one, while valid ones stay as they are.
    EXPECT_EQ(sorption->currentText(), QStringLiteral("Kf, user defined <- invalid option"));
    EXPECT_EQ(sorption->itemText(2), QStringLiteral("Kom, pH-dependent <- invalid option"));
    EXPECT_EQ(sorption->itemText(3), QStringLiteral("Kom, pH-independent"));
    // For an invalid option the attribute group is hidden, and a label explaining why is shown in
    // its place.
    EXPECT_FALSE(Shown(*window, window->OptionGroup(QStringLiteral("OptCofFreCode"))));
    QLabel* invalid = window->InvalidOptionLabel(QStringLiteral("OptCofFreCode"));
    EXPECT_TRUE(Shown(*window, invalid));
    EXPECT_EQ(invalid->text(), QStringLiteral("Attributes will not be shown because the selected option is not valid "
                                              "for the current host application"));

    // The Zolvar notes were not shown yet; they are marked shown when the user says so.
    EXPECT_EQ(notesShown, QStringList({"ZOLVAR for Ganda"}));
    // The row for version 2 is marked shown because OnShowNotes returned true.
    EXPECT_EQ(Value(QStringLiteral("SELECT MODELNOTESSHOWN FROM MODELVERSIONS WHERE MODELVERSIONID = 2")).toString(),
              QStringLiteral("Yes"));
    // Clears the selection so the singleton's host context does not reach later tests.
    info.ClearSelection();
}

TEST_F(MainWindowTest, DeleteCountsTheLinksAndAsksOnce)
{
    const QString met1 = Guid(QStringLiteral("MET1"));
    // NewSubstance returns the new GUID, and Link makes it a metabolite of MET1 in water. Together
    // with MET1 -> MET2 that gives the three links the question counts.
    for (const char* code : {"EXTA", "EXTB"})
        Link(met1, NewSubstance(QString::fromLatin1(code)), KIMO_COMPARTMENT_WATER_ID);
    auto window = Open(met1);
    // The answer is queued before the click, because the question is asked during the click.
    ui.Expect(TMsgKind::Confirmation,
              QStringLiteral("Deleting this item will also delete 3 links to metabolites of this substance, do you "
                             "want to continue ?"),
              TAnswer::OK);
    Click(window.get(), QStringLiteral("btnDelete"));
    // Four remain: DEMO, MET2, EXTA and EXTB. The grid shows them below its header row.
    EXPECT_EQ(Count(QStringLiteral("SUBSTANCES")), 4);
    // Its own links and the link that formed it from DEMO are gone.
    EXPECT_EQ(Count(QStringLiteral("METABOLITES")), 0);
    EXPECT_EQ(Grid(*window).RowCount(), 5);

    // Without links the connector asks its own question.
    ClickRowWith(Grid(*window), QStringLiteral("EXTA"));
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Do you really want to delete this substance ?"),
              TAnswer::Cancel);
    // Cancel leaves the substance in place.
    Click(window.get(), QStringLiteral("btnDelete"));
    EXPECT_EQ(Count(QStringLiteral("SUBSTANCES")), 4);
}

TEST_F(MainWindowTest, CopyTakesTheMetabolitesAlong)
{
    auto window = Open(Guid(QStringLiteral("DEMO")));
    // The copy is named COPY, and the message after it uses \r as its line break.
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Do you really want to copy this substance ?"), TAnswer::Yes);
    Click(window.get(), QStringLiteral("btnCopy"));
    EXPECT_EQ(ui.Transcript().last(),
              QStringLiteral("Information: The substance \"DEMO\" has been copied to \"COPY\".\r\rPlease change the "
                             "substance code into something that is unique\rotherwise future copying of substances "
                             "will fail."));
    // The copy becomes the current row, and DEMO's one metabolite link is copied along with it.
    EXPECT_EQ(Grid(*window).Cells(2, Grid(*window).Row()), QStringLiteral("COPY"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM METABOLITES M JOIN SUBSTANCES S ON S.SUBSTANCEGUID = "
                                   "M.PARENTGUID WHERE S.SUBSTANCECODE = 'COPY'"))
                  .toInt(),
              1);
}

TEST_F(MainWindowTest, MetabolitesOpenOnlyAfterTheChangesAreSaved)
{
    auto window = Open(Guid(QStringLiteral("DEMO")));
    TypeInto(Edit(*window, "MolMass"), QStringLiteral("301"));
    ui.Expect(TMsgKind::Confirmation,
              QStringLiteral("You have to save the changes before you can continue.\rDo you want to continue and save "
                             "changes?"),
              TAnswer::Cancel);
    // Cancel leaves the unsaved change in the form and opens nothing.
    Click(window.get(), QStringLiteral("btnMetabolites"));
    EXPECT_TRUE(metabolitesOpened.isEmpty());
    ui.Expect(TMsgKind::Confirmation,
              QStringLiteral("You have to save the changes before you can continue.\rDo you want to continue and save "
                             "changes?"),
              TAnswer::Yes);
    // Yes saves first and only then asks to open the metabolites of DEMO.
    Click(window.get(), QStringLiteral("btnMetabolites"));
    EXPECT_EQ(metabolitesOpened, QStringList({Guid(QStringLiteral("DEMO"))}));
    EXPECT_EQ(Value(QStringLiteral("SELECT MolMass FROM SUBSTANCES WHERE SUBSTANCECODE = 'DEMO'")).toInt(), 301);
}

TEST_F(MainWindowTest, StatusPageExportsAndClosingAsks)
{
    auto window = Open({}, true);
    QTabWidget* pages = window->Pages();
    // The status page is the last tab and stays hidden until Shift+F12 shows it and brings it to
    // the front.
    EXPECT_FALSE(pages->isTabVisible(pages->count() - 1));
    QTest::keyClick(window.get(), Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(pages->isTabVisible(pages->count() - 1));
    EXPECT_EQ(pages->currentIndex(), pages->count() - 1);

    const QString path = scratch.Path(QStringLiteral("versions.csv"));
    // Queues the path that the save-file dialog answers with, and btnExport3 writes the model
    // versions export there.
    ui.ExpectDialog(path);
    Click(window.get(), QStringLiteral("btnExport3"));
    EXPECT_EQ(ReadTextFileWhole(path),
              ModelVersionsExportText(TAttributeInfo::GetSingleton(), Db().TrueString(), Db().FalseString()));
    // An existing file is replaced only when the user says so.
    WriteTextFile(path, QStringLiteral("keep"));
    ui.ExpectDialog(path);
    // The question names the file, and No leaves its old content unchanged.
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("versions.csv already exists.\rDo you want to replace it?"),
              TAnswer::No);
    Click(window.get(), QStringLiteral("btnExport3"));
    EXPECT_EQ(ReadTextFileWhole(path), QStringLiteral("keep"));

    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Do you want to close the application ?"), TAnswer::No);
    // Because Open was given askBeforeClosing, closing asks first, and No keeps the window open.
    window->close();
    EXPECT_TRUE(window->isVisible());
    ui.Expect(TMsgKind::Confirmation, QStringLiteral("Do you want to close the application ?"), TAnswer::Yes);
    // Escape closes the window through the same question.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

} // namespace

namespace {

TEST_F(MainWindowTest, InformationButtonsAndMenusFollowTheContext)
{
    auto window = Open(Guid(QStringLiteral("DEMO")));
    // The information button opens the frmAttributes dialog, titled with the attribute's display
    // name.
    Click(window.get(), QStringLiteral("btnInfoMolMass"));
    auto* info = window->findChild<QDialog*>(QStringLiteral("frmAttributes"));
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->windowTitle(), QStringLiteral("Information on \"Molar mass\""));
    QStringList menus;
    for (QAction* action : window->findChild<QMenuBar*>()->actions())
        menus << action->text();
    EXPECT_EQ(menus, QStringList({"File", "Edit", "Help"}));

    // A second window opened with a host version selected has no Edit menu.
    TAttributeInfo::GetSingleton().SetModelVersions(QStringLiteral("TEST;1"));
    auto hosted = Open();
    menus.clear();
    for (QAction* action : hosted->findChild<QMenuBar*>()->actions())
        menus << action->text();
    EXPECT_EQ(menus, QStringList({"File", "Help"}));
    // Clears the host selection for later tests.
    TAttributeInfo::GetSingleton().ClearSelection();
}

} // namespace

namespace {

TEST_F(MainWindowTest, LockedSubstanceIsMarkedAndReadOnly)
{
    Db().ExecSQL(QStringLiteral("UPDATE SUBSTANCES SET LOCKED = 'Yes' WHERE SUBSTANCECODE = 'MET1'"));
    auto window = Open(Guid(QStringLiteral("MET1")));
    DacGrid& grid = Grid(*window);
    for (int row = 1; row < grid.RowCount(); ++row)
        EXPECT_EQ(grid.CellIcon(1, row).isNull(), grid.Cells(2, row) != QStringLiteral("MET1")) << row;
    // A locked substance's text fields are read-only, its option box and delete button disabled.
    EXPECT_TRUE(Edit(*window, "MolMass")->isReadOnly());
    EXPECT_TRUE(Edit(*window, "SUBSTANCECODE")->isReadOnly());
    EXPECT_FALSE(window->Control(QStringLiteral("OptCofFreCode"))->isEnabled());
    EXPECT_FALSE(window->findChild<QAbstractButton*>(QStringLiteral("btnDelete"))->isEnabled());
}

} // namespace
