#pragma once
// The graph viewer's window: the series of a command file as lines over time or
// depth, with axis titles, a legend, zoom, and saving the picture.
#include "XYSet.h"

#include <QMainWindow>
#include <QPen>

class QChart;
class QChartView;

class XYVeldaWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit XYVeldaWindow(const TXYGraph& graph, QWidget* parent = nullptr);

    QChartView* View() const { return m_view; }
    // Raise EXYSetError when the file cannot be written.
    void SavePng(const QString& path) const;
    void SaveSvg(const QString& path) const;

    void ZoomIn();
    void ZoomOut();
    void ResetZoom();

private:
    void SaveAs();
    void ApplyAxisRanges();

    TXYGraph m_graph;
    QChart* m_chart = nullptr;
    QChartView* m_view = nullptr;
};

// The pen of the series at `index` (from 0): each series of a graph gets a pen of
// its own, told apart by colour, then by line style, then by width.
QPen SeriesPen(int index);

// The series as text, one line each: label, point count, first and last point.
QString DumpText(const TXYGraph& graph);
