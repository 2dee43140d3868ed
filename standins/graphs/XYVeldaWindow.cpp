/*
 * Builds a chart window for a TXYGraph. Each series becomes a line series on one shared bottom X
 * axis and one left Y axis, with its own pen from SeriesPen. Axis ranges come from the graph's
 * axis settings where given and from the data's extent otherwise. ApplyAxisRanges sets them at
 * construction and again after a zoom reset. The toolbar actions zoom, reset and save, and SavePng
 * and SaveSvg both draw the chart view widget.
 */
#include "XYVeldaWindow.h"

#include "Format.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QLegend>
#include <QLineSeries>
#include <QMessageBox>
#include <QPainter>
#include <QSvgGenerator>
#include <QToolBar>
#include <QValueAxis>

#include <iterator>

namespace {

std::pair<double, double> DataRange(const TXYGraph& graph, bool x)
{
    double lo = 0, hi = 0;
    bool any = false;
    for (const TXYSeries& s : graph.series)
        for (const QPointF& p : s.points) {
            const double v = x ? p.x() : p.y();
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
    if (hi == lo) { // a flat line still needs an axis with some length
        lo -= 0.5;
        hi += 0.5;
    }
    return {lo, hi};
}

// Given bounds win over the data's. Reversal is set before the order check, so a min above max is
// swapped into ascending order and only Reversed() sets the direction. Equal bounds get a width of
// one, so min 5 and max 5 give 5 to 6.
void SetRange(QValueAxis* axis, const TXYAxis& given, std::pair<double, double> data)
{
    double lo = given.min.value_or(data.first);
    double hi = given.max.value_or(data.second);
    axis->setReverse(given.Reversed());
    if (lo > hi)
        std::swap(lo, hi);
    if (lo == hi)
        hi = lo + 1;
    axis->setRange(lo, hi);
    // Rounded tick values are applied only when at least one end came from the data, so fully
    // given bounds stay exact.
    if (!given.min || !given.max)
        axis->applyNiceNumbers();
}

} // namespace

QPen SeriesPen(int index)
{
    // Ten colours far enough apart to be named; after them the same colours again,
    // dashed, dotted and so on, and after all styles a broader line.
    static const QRgb kColours[] = {0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e, 0x9467bd,
                                    0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf};
    static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                           Qt::DashDotDotLine};
    constexpr int kColourCount = int(std::size(kColours));
    constexpr int kStyleCount = int(std::size(kStyles));
    // Example: index 23 gives colour 23 % 10 = 3, style (23 / 10) % 5 = 2 (dotted) and width 2 +
    // 23 / 50 = 2. Index 50 comes back to the first colour and a solid line at width 3.
    QPen pen(QColor::fromRgb(kColours[index % kColourCount]));
    pen.setStyle(kStyles[(index / kColourCount) % kStyleCount]);
    pen.setWidthF(2.0 + index / (kColourCount * kStyleCount));
    return pen;
}

XYVeldaWindow::XYVeldaWindow(const TXYGraph& graph, QWidget* parent) : QMainWindow(parent), m_graph(graph)
{
    setObjectName(QStringLiteral("frmXYVelda"));
    setWindowTitle(QStringLiteral("XYVelda - ") + (graph.title1.isEmpty() ? QStringLiteral("graph") : graph.title1));
    m_chart = new QChart;
    // A second title line is joined with an HTML line break.
    m_chart->setTitle(graph.title2.isEmpty() ? graph.title1 : graph.title1 + QStringLiteral("<br>") + graph.title2);
    auto* xAxis = new QValueAxis;
    auto* yAxis = new QValueAxis;
    xAxis->setObjectName(QStringLiteral("xAxis"));
    yAxis->setObjectName(QStringLiteral("yAxis"));
    xAxis->setTitleText(graph.XAxisTitle());
    yAxis->setTitleText(graph.YAxisTitle());
    m_chart->addAxis(xAxis, Qt::AlignBottom);
    m_chart->addAxis(yAxis, Qt::AlignLeft);
    for (const TXYSeries& s : graph.series) {
        auto* line = new QLineSeries;
        line->setName(s.label);
        line->replace(s.points);
        m_chart->addSeries(line);
        // After addSeries: adding a series applies the chart theme's pen, whose few
        // colours come round again from the sixth series on.
        line->setPen(SeriesPen(int(m_chart->series().size()) - 1));
        line->attachAxis(xAxis);
        line->attachAxis(yAxis);
    }
    // Called once every series is attached, because it looks the axes up in the chart and reads
    // the ranges from m_graph.
    ApplyAxisRanges();
    m_chart->legend()->setVisible(true);
    m_chart->legend()->setAlignment(Qt::AlignBottom);

    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("chartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    // Dragging a rectangle zooms into it; Home or the Reset zoom action undoes this.
    m_view->setRubberBand(QChartView::RectangleRubberBand);
    setCentralWidget(m_view);

    QToolBar* tools = addToolBar(QStringLiteral("Graph"));
    // `slot` is a member function of this window connected to the action; the object name lets the
    // action be found by name.
    auto add = [&](const char* name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = tools->addAction(text, this, slot);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
    };
    add("actZoomIn", QStringLiteral("Zoom in"), QKeySequence::ZoomIn, &XYVeldaWindow::ZoomIn);
    add("actZoomOut", QStringLiteral("Zoom out"), QKeySequence::ZoomOut, &XYVeldaWindow::ZoomOut);
    add("actResetZoom", QStringLiteral("Reset zoom"), QKeySequence(Qt::Key_Home), &XYVeldaWindow::ResetZoom);
    add("actSave", QStringLiteral("Save picture..."), QKeySequence::Save, &XYVeldaWindow::SaveAs);
    resize(1000, 650);
}

void XYVeldaWindow::ApplyAxisRanges()
{
    // Takes the first horizontal and vertical axis, which are the two the constructor added.
    SetRange(qobject_cast<QValueAxis*>(m_chart->axes(Qt::Horizontal).value(0)), m_graph.xAxis, DataRange(m_graph, true));
    SetRange(qobject_cast<QValueAxis*>(m_chart->axes(Qt::Vertical).value(0)), m_graph.y1Axis, DataRange(m_graph, false));
}

void XYVeldaWindow::ZoomIn() { m_chart->zoomIn(); }
void XYVeldaWindow::ZoomOut() { m_chart->zoomOut(); }

void XYVeldaWindow::ResetZoom()
{
    // The chart's own reset comes first and the computed ranges after it, so the axes end on the
    // ranges from m_graph.
    m_chart->zoomReset();
    ApplyAxisRanges();
}

void XYVeldaWindow::SavePng(const QString& path) const
{
    // Grabs the view at its current size; the headless path in main resizes the view before
    // saving.
    if (!m_view->grab().save(path, "PNG"))
        throw EXYSetError(QStringLiteral("cannot write %1").arg(path));
}

void XYVeldaWindow::SaveSvg(const QString& path) const
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(m_view->size());
    // The view box in widget pixels matches the size, so the drawing is not scaled.
    svg.setViewBox(m_view->rect());
    // Points become pixels as on the screen, or every text comes out smaller.
    svg.setResolution(m_view->logicalDpiX());
    svg.setTitle(m_graph.title1);
    QPainter painter;
    if (!painter.begin(&svg))
        throw EXYSetError(QStringLiteral("cannot write %1").arg(path));
    // The widget's render, as for the PNG, not the graphics view's own: that one
    // draws the scene as it is, and a window never shown (the headless run) has not
    // laid out its chart yet, so the little chart would be blown up to the page.
    static_cast<QWidget*>(m_view)->render(&painter);
    painter.end();
}

void XYVeldaWindow::SaveAs()
{
    QString filter;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save picture as"), QDir::homePath(),
                                                      QStringLiteral("PNG picture (*.png);;SVG drawing (*.svg)"), &filter);
    if (path.isEmpty())
        return;
    try {
        // Either a .svg ending or the SVG filter picks SVG; anything else, including a name
        // without an ending under the PNG filter, is saved as PNG.
        if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) || filter.contains(QLatin1String("svg")))
            SaveSvg(path);
        else
            SavePng(path);
    } catch (const EXYSetError& e) {
        // A failed write is reported in a dialog instead of leaving the slot by exception.
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

// Example: a series "Theta" with 365 points gives its label, a tab, 365, then the first and the
// last point as "x y" pairs. A series with no points gives only its label and count.
QString DumpText(const TXYGraph& graph)
{
    QStringList lines;
    for (const TXYSeries& s : graph.series) {
        QString line = s.label + QLatin1Char('\t') + QString::number(s.points.size());
        if (!s.points.isEmpty())
            line += Format("\t%s %s\t%s %s", {GeneralFloat(s.points.first().x()), GeneralFloat(s.points.first().y()),
                                              GeneralFloat(s.points.last().x()), GeneralFloat(s.points.last().y())});
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}
