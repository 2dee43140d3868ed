#pragma once
// The graph viewer's window: the series of a command file as lines over time or
// depth, with axis titles, a legend, zoom, and saving the picture.
#include "XYSet.h"

#include <QMainWindow>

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

// The series as text, one line each: label, point count, first and last point.
QString DumpText(const TXYGraph& graph);
