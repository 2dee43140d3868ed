// The stand-in graph programs' side of the command file: what the reader accepts and
// refuses, the CSV the exporter writes, and the viewer window as a user drives it
// (zoom with the mouse and the keys, saving the picture).
#include "TestSupport.h"
#include "XYSet.h"
#include "XYVeldaWindow.h"

#include <QChart>
#include <QChartView>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QSet>
#include <QTest>
#include <QValueAxis>

namespace {

// A small detailed output: two print times, a depth variable at two depths, a
// plain variable, and a profile of two compartments on one date.
const char kOutput[] = "* header\r\n"
                       "* more header\r\n"
                       "Time Date 0.1 0.5\r\n"
                       "  0 01-Jan-2000 ConLiq_A   1.0E-3  2.0E-3\r\n"
                       "  0 01-Jan-2000 GrwLev    -1.5\r\n"
                       "  0 01-Jan-2000 Profile_A -0.05 0.30 -10 12 4E-4 0 0 8E-4 0\r\n"
                       "  0 01-Jan-2000 Profile_A -0.15 0.25 -20 11 3E-4 0 0 6E-4 0\r\n"
                       "  1 02-Jan-2000 ConLiq_A   3.0E-3  4.0E-3\r\n"
                       "  1 02-Jan-2000 GrwLev    -1.4\r\n";

class GraphViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile file(m_scratch.Path("7.out"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOutput);
    }
    // The second argument is the folder that the data file names in the text are read from, so
    // "7.out" means the file SetUp wrote and "missing.out" fails to open.
    TXYGraph Parse(const QString& text) { return ParseXYSet(text, m_scratch.Path()); }
    TScratch m_scratch;
};

TEST_F(GraphViewerTest, SeriesAreTheFilteredColumnsTimesTheirFactors)
{
    const TXYGraph graph = Parse("escape=^\nopen_graph\nno_legendbox\nlegend_columns 1\n"
                                 "data 7.out 1 1000*$5 3 ConLiq_A\r\n"
                                 "data 7.out 2 1*$4 3 GrwLev\r\n"
                                 "title_1 Run 7: \"x\"\ntitle_2 Depth variable(s): Conc (mg.L-1)\nx_text Days from start\n"
                                 "legend '0.5 m' 'Groundwater level (m)'\nwobble 3\n");
    // Two data lines give two series, and the legend's quoted words label them in order.
    ASSERT_EQ(graph.series.size(), 2);
    EXPECT_EQ(graph.series[0].label, "0.5 m");
    EXPECT_EQ(graph.series[0].points, (QVector<QPointF>{{0, 2}, {1, 4}}));
    // A date in the x column counts in days from the first point.
    EXPECT_EQ(graph.series[1].points, (QVector<QPointF>{{0, -1.5}, {1, -1.4}}));
    // The test expects the y-axis title to be the part of title_2 after its colon, since no
    // y1_text is given here.
    EXPECT_EQ(graph.YAxisTitle(), "Conc (mg.L-1)");
    EXPECT_EQ(graph.XAxisTitle(), "Days from start");
    // An unknown command only adds a warning with its line number. The graph is still built from
    // the other lines.
    EXPECT_FALSE(graph.legendBox);
    EXPECT_EQ(graph.warnings, QStringList{"line 11: unknown command wobble, skipped"});

    // Here x is 1000 times column 11 and y is minus column 4, filtered on column 3 and on the date
    // in column 2. Row one gives 8E-4 times 1000 = 0.8 and -(-0.05) = 0.05.
    const TXYGraph profile = Parse("data 7.out 1000*$11 -1.0*$4 3 Profile_A 2 01-Jan-2000\n"
                                   "y1_axis 0.20 0 ! ! ! !\ny1_text Depth (m)\nlegend 'Liquid (mg.L-1)'\n");
    ASSERT_EQ(profile.series.size(), 1);
    EXPECT_EQ(profile.series[0].points, (QVector<QPointF>{{0.8, 0.05}, {0.6, 0.15}}));
    // A y1_axis minimum of 0.20 above its maximum of 0 makes the axis run downward, as a depth
    // axis should.
    EXPECT_TRUE(profile.y1Axis.Reversed());
    EXPECT_EQ(profile.YAxisTitle(), "Depth (m)");

    // Each of these texts must be refused with this exact message. A null message means only the
    // "cannot read data file" prefix is checked.
    struct {
        const char* text;
        const char* error;
    } refused[] = {
        {"data 7.out 1\n", "line 1: data needs a file, two column expressions and pairs of filters"},
        {"data 7.out 1 x*$4\n", "line 1: not a factor: x*$4"},
        {"data 7.out 1 $4 3 A\n", "line 1: not a column expression: $4"},
        {"data 7.out 1 4 3\n", "line 1: data needs a file, two column expressions and pairs of filters"},
        {"data 7.out 1 2*$0\n", "line 1: not a column expression: 2*$0"},
        {"x_axis 0\n", "line 1: x_axis needs a minimum and a maximum"},
        {"data missing.out 1 1*$4\n", nullptr},
    };
    // A text that parses without throwing fails the test. Any exception other than EXYSetError is
    // not caught here and fails the test as well.
    for (const auto& r : refused) {
        try {
            Parse(QString::fromLatin1(r.text));
            ADD_FAILURE() << "accepted: " << r.text;
        } catch (const EXYSetError& e) {
            if (r.error)
                EXPECT_EQ(QString::fromUtf8(e.what()), QLatin1String(r.error));
            else
                EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("cannot read data file")) << e.what();
        }
    }
}

TEST_F(GraphViewerTest, CsvSideBySideForOneTimeAxisOtherwiseOneRowPerPoint)
{
    // Both series take their x from column 1, so they share one time column. The label 'a, "b"'
    // holds a comma and quotes, so it is written in quotes with each quote doubled. 1000 times
    // 1.0E-3 gives 1, and 1000 times 2.0E-3 gives 2.
    EXPECT_EQ(SeriesCsv(Parse("data 7.out 1 1000*$4 3 ConLiq_A\ndata 7.out 1 1000*$5 3 ConLiq_A\n"
                              "x_text Days from start\nlegend '0.1 m' 'a, \"b\"'\n")),
              "Days from start,0.1 m,\"a, \"\"b\"\"\"\r\n0,1,2\r\n1,3,4\r\n");
    // A profile mixed with a time series has no common x, so each point gets a row of its own. The
    // third heading comes from y1_text. 4E-4 times 1000 gives 0.4 at depth 0.05.
    EXPECT_EQ(SeriesCsv(Parse("data 7.out 1000*$8 -1.0*$4 3 Profile_A 2 01-Jan-2000\ndata 7.out 1 1*$4 3 GrwLev\n"
                              "y1_text Depth (m)\nlegend 'P (mg.L-1)' 'G (m)'\n")),
              "series,Value (units in the legend),Depth (m)\r\nP (mg.L-1),0.4,0.05\r\nP (mg.L-1),0.3,0.15\r\n"
              "G (m),0,-1.5\r\nG (m),1,-1.4\r\n");
    // Runs compared over time with other output times share the time column; a run
    // without a value at a time leaves its cell empty.
    QFile other(m_scratch.Path("8.out"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // 8.out prints at times 1 and 2, against times 0 and 1 in 7.out. The union 0, 1, 2 becomes the
    // time column.
    other.write("* header\r\nTime Date 0.1 0.5\r\n  1 02-Jan-2000 ConLiq_A 5.0E-3 0\r\n  2 03-Jan-2000 ConLiq_A 6.0E-3 0\r\n");
    other.close();
    EXPECT_EQ(SeriesCsv(Parse("data 7.out 1 1000*$4 3 ConLiq_A\ndata 8.out 1 1000*$4 3 ConLiq_A\n"
                              "x_text Days from start\nlegend 'Run 7: C' 'Run 8: C'\n"))
                  .toStdString(),
              "Days from start,Run 7: C,Run 8: C\r\n0,1,\r\n1,3,5\r\n2,,6\r\n");
    // Only the outer quotes are removed; the space inside the path stays.
    EXPECT_EQ(WithoutSingleQuotes("'/tmp/a b.txt'"), "/tmp/a b.txt");
}

TEST_F(GraphViewerTest, TheWindowZoomsAndSavesItsPicture)
{
    // "x_axis 0 1" fixes the horizontal range that the first checks read and that Home returns to.
    XYVeldaWindow window(Parse("data 7.out 1 1000*$4 3 ConLiq_A\ndata 7.out 1 1000*$5 3 ConLiq_A\n"
                               "x_axis 0 1 ! !\ntitle_1 Run 7\nx_text Days from start\nlegend '0.1 m' '0.5 m'\n"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QChart* chart = window.View()->chart();
    auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
    auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->titleText(), "Days from start");
    EXPECT_EQ(x->min(), 0);
    EXPECT_EQ(x->max(), 1);
    EXPECT_EQ(chart->series().size(), 2);

    // A rectangle dragged over the plot zooms into it; Home goes back.
    const QRectF plot = chart->plotArea();
    QWidget* viewport = window.View()->viewport();
    // The drag runs from a quarter to half of the plot's width. On the range 0 to 1 that is about
    // 0.25 to 0.5; the bounds 0.2 and 0.55 allow for pixel rounding.
    const QPoint from = plot.topLeft().toPoint() + QPoint(plot.width() / 4, plot.height() / 4);
    const QPoint to = plot.topLeft().toPoint() + QPoint(plot.width() / 2, plot.height() / 2);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    EXPECT_GT(x->min(), 0.2);
    EXPECT_LT(x->max(), 0.55);
    // Home restores the range set by x_axis, undoing the rectangle zoom.
    QTest::keyClick(&window, Qt::Key_Home);
    EXPECT_EQ(x->min(), 0);
    EXPECT_EQ(x->max(), 1);
    // Ctrl+Plus zooms in, which moves the minimum off 0.
    QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_GT(x->min(), 0);

    window.SavePng(m_scratch.Path("g.png"));
    const QImage png(m_scratch.Path("g.png"));
    // The PNG is drawn at the size of the chart view widget.
    EXPECT_EQ(png.size(), window.View()->size());
    window.SaveSvg(m_scratch.Path("g.svg"));
    QFile svg(m_scratch.Path("g.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray drawing = svg.readAll();
    EXPECT_TRUE(drawing.contains("<svg"));
    EXPECT_TRUE(drawing.contains("0.5 m")); // the legend
}

// Nine depths and more: no two series of one graph look alike, in the plot or
// in the legend (which draws each series with its own pen).
TEST_F(GraphViewerTest, EverySeriesOfAGraphHasAPenOfItsOwn)
{
    QString text;
    QString legend = "legend";
    // 64 is far more series than the ten distinct colours checked below.
    constexpr int kSeries = 64;
    for (int i = 0; i < kSeries; ++i) {
        // Each series gets its own factor, so the 64 lines are also different data.
        text += "data 7.out 1 " + QString::number(i + 1) + "*$4 3 ConLiq_A\n";
        legend += QString(" '%1 m'").arg(i);
    }
    XYVeldaWindow window(Parse(text + legend + "\n"));
    const QList<QAbstractSeries*> series = window.View()->chart()->series();
    ASSERT_EQ(series.size(), kSeries);
    QSet<QString> looks;
    QSet<QRgb> firstColours;
    for (int i = 0; i < kSeries; ++i) {
        auto* line = qobject_cast<QLineSeries*>(series[i]);
        ASSERT_TRUE(line);
        const QPen pen = line->pen();
        // The window must take each pen from SeriesPen by the series' index.
        EXPECT_EQ(pen, SeriesPen(i)) << i;
        // Colour, line style and width together must differ for every series; the set would merge
        // any two alike.
        looks.insert(QString("%1 %2 %3").arg(pen.color().name()).arg(int(pen.style())).arg(pen.widthF()));
        if (i < 10)
            firstColours.insert(pen.color().rgb());
    }
    EXPECT_EQ(looks.size(), kSeries);
    EXPECT_EQ(firstColours.size(), 10); // the first ten differ in colour alone
}

} // namespace
