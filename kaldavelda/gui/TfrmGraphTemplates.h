#pragma once
// Graph templates: fixed axis settings and free viewer commands added to a graph's
// command file.
#include "SlotGuard.h"
#include "UserInterface.h"

#include <QDialog>

class QTableView;
class TDataset;
class TFieldBinder;
class TdmVelda;

class TfrmGraphTemplates : public QDialog {
    Q_OBJECT
public:
    TfrmGraphTemplates(TdmVelda& dm, TErrorHandler errorHandler, QWidget* parent = nullptr);
    QTableView* Grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    TDataset& Templates() const;
    void NavigatorClick(const QString& action);

    TdmVelda& m_dm;
    TErrorHandler m_errorHandler;
    TFieldBinder* m_binder = nullptr;
    QTableView* m_grid = nullptr;
};
