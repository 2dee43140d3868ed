#pragma once
// Chooses a graph template and draws the graphs window's current choice with it.
#include "SlotGuard.h"
#include "UserInterface.h"

#include <QDialog>

class QTableView;
class TdmVelda;
class TfrmDetailedOutputGraphs2;

class TfrmGraphUsingTemplate : public QDialog {
    Q_OBJECT
public:
    TfrmGraphUsingTemplate(TdmVelda& dm, TErrorHandler errorHandler,
                           TfrmDetailedOutputGraphs2& graphs, QWidget* parent = nullptr);
    QTableView* Grid() const { return m_grid; }
    void btnGraphClick();

private:
    TdmVelda& m_dm;
    TErrorHandler m_errorHandler;
    TfrmDetailedOutputGraphs2& m_graphs;
    QTableView* m_grid = nullptr;
};
