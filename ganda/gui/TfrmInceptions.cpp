/*
 * Shows the interception periods of one scenario at a time. The combo lists the scenarios whose ID
 * is above 0. Each change of it reads that scenario's rows through the database connection
 * singleton and refills the grid. FitColumns widens columns to their contents but never below the
 * widths in kColumns, and sizeHint sums those widths so the window starts wide enough for all of
 * them.
 */
#include "TfrmInceptions.h"

#include "DialogButtons.h"
#include "Format.h"
#include "GandaQueries.h"
#include "ScreenFit.h"
#include "TDACDatabase.h"
#include "TDatabaseConnection.h"

#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

using S = ScenariosTable;

namespace {

struct TColumnDef {
    const char* title;
    int width;
};
// The order must match the texts built in ShowScenario, and FitColumns reads this array by grid
// column, so its size must equal the column count.
const TColumnDef kColumns[] = {
    {" BBCH", 60}, {"Description", 150}, {"Begin date", 65}, {"End date", 65}, {"Interception [-]", 80}};

// The day is padded to two characters: day 5 of month 3 gives " 5 - " followed by the month's
// short English name.
QString DayMonth(int day, int month) { return Format(QStringLiteral("%2d - %s"), {day, EnglishMonthShort(month)}); }

} // namespace

TfrmInceptions::TfrmInceptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInceptions"));
    setWindowTitle(QStringLiteral("Interception fraction"));
    cbxScenario = new QComboBox(this);
    cbxScenario->setObjectName(QStringLiteral("cbxScenario"));
    grdInterceptions = new QTableWidget(this);
    grdInterceptions->setObjectName(QStringLiteral("grdInterceptions"));
    grdInterceptions->setColumnCount(int(std::size(kColumns)));
    grdInterceptions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdInterceptions->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdInterceptions->verticalHeader()->hide();
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        grdInterceptions->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(kColumns[c].title)));
        grdInterceptions->setColumnWidth(c, kColumns[c].width);
    }
    grdInterceptions->setFont(QFont(QStringLiteral("Monospace")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbxScenario);
    layout->addWidget(grdInterceptions, 1);
    AddCloseButton(*this, *layout, QStringLiteral("&Close"));

    m_scenarios.FilterAdd(QStringLiteral("scenarioid > %d"), {0});
    m_scenarios.Open();
    for (int i = 0; i < m_scenarios.Count(); ++i)
        cbxScenario->addItem(m_scenarios.ItemAt(i)->get<S::Caption>(), m_scenarios.ItemAt(i)->get<S::ScenarioId>());
    // The handler is connected after the items are added, and setting an unchanged index emits no
    // signal, so the explicit ShowScenario call below fills the grid for the first scenario.
    connect(cbxScenario, &QComboBox::currentIndexChanged, this, [this] { ShowScenario(); });
    cbxScenario->setCurrentIndex(m_scenarios.Count() > 0 ? 0 : -1);
    ShowScenario();
    // Sized after the rows are in, so sizeHint sums the widths FitColumns has already fitted.
    resize(FittingWindowSize(*this, sizeHint()));
}

void TfrmInceptions::ShowScenario()
{
    // Old rows are cleared first, so with no scenario (index -1) the grid is left empty.
    grdInterceptions->setRowCount(0);
    if (cbxScenario->currentIndex() < 0)
        return;
    const auto rows = ReadInterceptionsWithBBCH(TDatabaseConnection::GetSingleton().Database(),
                                                cbxScenario->currentData().toInt());
    grdInterceptions->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const TInterceptionRow& row = rows[std::size_t(r)];
        // The code is padded to eight characters and the fraction to ten with two decimals, so 0.5
        // shows as "      0.50".
        const QString texts[] = {Format(QStringLiteral("%8s"), {row.BBCHCode}), row.BBCHDescription,
                                 DayMonth(row.BeginDay, row.BeginMonth), DayMonth(row.EndDay, row.EndMonth),
                                 Format(QStringLiteral("%10.2f"), {row.InterceptionFraction})};
        for (int c = 0; c < int(std::size(texts)); ++c) {
            auto* cell = new QTableWidgetItem(texts[c]);
            // Only the code column is right-aligned, to line up with its padding.
            if (c == 0)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdInterceptions->setItem(r, c, cell);
        }
    }
    FitColumns();
}

void TfrmInceptions::FitColumns()
{
    // The widths in pixels are only the least: with the fixed-pitch font and the
    // desktop's font size the codes and the titles need what they need.
    for (int c = 0; c < grdInterceptions->columnCount(); ++c) {
        grdInterceptions->resizeColumnToContents(c);
        // Worked example: a column whose contents need 40 pixels keeps its 60-pixel minimum, and
        // one needing 90 gets 90.
        grdInterceptions->setColumnWidth(c, std::max(grdInterceptions->columnWidth(c), kColumns[c].width));
    }
}

QSize TfrmInceptions::sizeHint() const
{
    // Wide enough for every column, so that none starts cut off.
    int width = grdInterceptions->verticalScrollBar()->sizeHint().width() + 2 * grdInterceptions->frameWidth();
    for (int c = 0; c < grdInterceptions->columnCount(); ++c)
        width += grdInterceptions->columnWidth(c);
    const QMargins margins = layout()->contentsMargins();
    return {std::max(480, width + margins.left() + margins.right()), 360};
}

QStringList TfrmInceptions::RowTexts() const
{
    QStringList rows;
    for (int r = 0; r < grdInterceptions->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grdInterceptions->columnCount(); ++c)
            cells << grdInterceptions->item(r, c)->text();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}
