// A shared table object of the data module shown and edited in a QTableView.
#include "DataModuleFixtures.h"

#include "DatasetModel.h"
#include "Format.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace {

// The confirmation asked whenever a changed run is about to be saved.
const QString kSave = QStringLiteral("Save the changed information ?");

class DatasetModelTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Opening project 1 first limits the Runs object to that project's four runs.
        OpenAt(QStringLiteral("Projects"), QStringLiteral("PROJECTID"), 1);
        T(QStringLiteral("Runs")).Open();
        // Each column gives a field name, a header, and optionally true for read-only, as RunID is
        // here.
        model = std::make_unique<DatasetModel>(
            T(QStringLiteral("Runs")),
            QList<DatasetModel::TColumn>{{QStringLiteral("RUNID"), QStringLiteral("RunID"), true},
                                         {QStringLiteral("SELECTEDFOREXECUTION"), QStringLiteral("Selected")},
                                         {QStringLiteral("NAME"), QStringLiteral("Name")},
                                         {QStringLiteral("THETATOL"), QStringLiteral("Theta tolerance")},
                                         {QStringLiteral("TIMSTART"), QStringLiteral("Start")}});
        // Errors go to the errors list instead of a message box, so the tests can read them.
        model->SetErrorHandler([this](const std::exception& error) { errors << QString::fromUtf8(error.what()); });
        view.resize(800, 300);
        model->AttachView(&view);
        view.show();
    }
    void TearDown() override
    {
        // The view is unhooked before the model it shows is destroyed.
        view.setModel(nullptr);
        model.reset();
        DataModuleTest::TearDown();
    }

    QString Cell(int row, int column) const { return model->index(row, column).data().toString(); }
    // Column 2 is the editable Name column, so choosing a row never lands on the read-only RunID.
    void Choose(int row) { view.setCurrentIndex(model->index(row, 2)); }
    int ViewRow() const { return view.currentIndex().row(); }

    QTableView view;
    std::unique_ptr<DatasetModel> model;
    QStringList errors;
};

} // namespace

TEST_F(DatasetModelTest, TheGridShowsTheRunsOfTheProject)
{
    ASSERT_EQ(model->rowCount(), 4);
    ASSERT_EQ(model->columnCount(), 5);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(Cell(0, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(0, 2), Sql(QStringLiteral("SELECT NAME FROM RUNS WHERE RUNID = 1")).toString());
    // THETATOL is shown as a plain decimal, and the date is formatted with ShortDateText.
    EXPECT_EQ(Cell(0, 3), QStringLiteral("0.001"));
    const QDate start = Sql(QStringLiteral("SELECT TIMSTART FROM RUNS WHERE RUNID = 1")).toDate();
    EXPECT_EQ(Cell(0, 4), ShortDateText(start));
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable) << "RunID is read-only";
    EXPECT_TRUE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_EQ(ViewRow(), 0);

    OpenAt(QStringLiteral("Projects"), QStringLiteral("PROJECTID"), 2);
    // Switching to project 2 reloads the grid with that project's two runs; the second one is run
    // 6.
    EXPECT_EQ(model->rowCount(), 2) << "the grid follows the master";
    EXPECT_EQ(Cell(1, 0), QStringLiteral("6"));
}

TEST_F(DatasetModelTest, EditingACellAndChoosingAnotherRowSavesTheRun)
{
    Choose(1);
    EXPECT_EQ(T(QStringLiteral("Runs")).Integer(QStringLiteral("RUNID")), 2) << "choosing a row moves the cursor";

    // setData puts the run into Edit, but nothing reaches the database until the row is left. The
    // vertical header marks the row being edited with I.
    EXPECT_TRUE(model->setData(model->index(1, 2), QStringLiteral("typed in the grid")));
    EXPECT_TRUE(model->setData(model->index(1, 3), QStringLiteral("2E-3")));
    EXPECT_EQ(T(QStringLiteral("Runs")).State(), TDatasetState::Edit);
    EXPECT_EQ(model->headerData(1, Qt::Vertical).toString(), QStringLiteral("I"));
    EXPECT_EQ(Cell(1, 3), QStringLiteral("0.002"));
    EXPECT_NE(Sql(QStringLiteral("SELECT NAME FROM RUNS WHERE RUNID = 2")).toString(), QStringLiteral("typed in the grid"));

    // Leaving the row asks; Cancel keeps the row and the edit.
    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Cancel);
    // Answering Cancel keeps the current row at 1 and leaves the run in Edit.
    Choose(3);
    EXPECT_EQ(ViewRow(), 1);
    EXPECT_EQ(T(QStringLiteral("Runs")).State(), TDatasetState::Edit);

    ui.Expect(TMsgKind::Confirmation, kSave, TAnswer::Yes);
    // Answering Yes posts the run and moves both the view and the cursor to the fourth run.
    Choose(3);
    EXPECT_EQ(ViewRow(), 3);
    EXPECT_EQ(T(QStringLiteral("Runs")).Integer(QStringLiteral("RUNID")), 4);
    EXPECT_EQ(Sql(QStringLiteral("SELECT NAME FROM RUNS WHERE RUNID = 2")).toString(), QStringLiteral("typed in the grid"));
    EXPECT_EQ(Sql(QStringLiteral("SELECT THETATOL FROM RUNS WHERE RUNID = 2")).toDouble(), 0.002);
    EXPECT_EQ(Cell(1, 2), QStringLiteral("typed in the grid"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n'));
}

TEST_F(DatasetModelTest, APredefinedRecordCannotBeEditedInTheGrid)
{
    // Locking the project makes its runs predefined, so the grid refuses to edit them.
    Exec(QStringLiteral("UPDATE PROJECTS SET LOCKED = 'Yes' WHERE PROJECTID = 1"));
    T(QStringLiteral("Projects")).Refresh();
    const QString before = Cell(2, 2);
    EXPECT_FALSE(model->setData(model->index(2, 2), QStringLiteral("not allowed")));
    EXPECT_EQ(ui.Transcript(), QStringList{QStringLiteral("Error: Record is locked because it is a predefined record")});
    EXPECT_EQ(T(QStringLiteral("Runs")).State(), TDatasetState::Browse);
    EXPECT_EQ(Cell(2, 2), before);
    EXPECT_EQ(ViewRow(), 2) << "the grid shows the record it tried";
    // The refusal was already shown through the UI, so it does not also reach the error handler.
    EXPECT_TRUE(errors.isEmpty()) << "a refusal already explained is not reported twice";

    // With the row locked, the bad number is never parsed, and the error list stays empty.
    EXPECT_FALSE(model->setData(model->index(0, 3), QStringLiteral("1,5")));
    EXPECT_EQ(errors.size(), 0) << "the lock is checked before the value";
}

TEST_F(DatasetModelTest, AMalformedNumberGoesToTheErrorHandler)
{
    EXPECT_FALSE(model->setData(model->index(0, 3), QStringLiteral("1,5")));
    EXPECT_EQ(errors, QStringList{QStringLiteral("'1,5' is not a valid floating point value")});
    EXPECT_EQ(Cell(0, 3), QStringLiteral("0.001"));
    // Cancel drops any edit the failed setData left open on the shared Runs object.
    T(QStringLiteral("Runs")).Cancel();
}

TEST_F(DatasetModelTest, TheGridFollowsTheCursorThroughInsertAndCancel)
{
    TDataset& runs = T(QStringLiteral("Runs"));
    runs.Last();
    EXPECT_EQ(ViewRow(), 3);
    // Inserting adds a fifth row at the current position, with the default name Run 7 and a star
    // in its header.
    runs.Insert();
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(ViewRow(), 3) << "the new record takes the place of the current one";
    EXPECT_EQ(Cell(3, 2), QStringLiteral("Run 7"));
    EXPECT_EQ(model->headerData(3, Qt::Vertical).toString(), QStringLiteral("*"));
    // Cancel removes the new row, and the view stays on row 3, which again holds run 4.
    runs.Cancel();
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(ViewRow(), 3);
    EXPECT_EQ(Cell(3, 0), QStringLiteral("4"));
    runs.First();
    EXPECT_EQ(ViewRow(), 0);
}
