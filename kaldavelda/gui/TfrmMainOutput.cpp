// The main window's doors to the detailed output windows.
#include "TfrmMain.h"

#include "TfrmDetailedOutputGraphs2.h"
#include "TfrmDetailedOutputOptions2.h"
#include "TfrmGraphTemplates.h"
#include "connection/TConnectSequence.h"
#include "database/TDataset.h"
#include "datamodule/TdmVelda.h"
#include "operations/TRunOperations.h"
#include "output/TGraphPrograms.h"

#include <QAction>
#include <QPushButton>

void TfrmMain::ConnectOutputWindows()
{
    if (auto* options = findChild<QAction*>(QStringLiteral("DetailedOutputOptions1"))) {
        options->setEnabled(true);
        connect(options, &QAction::triggered, this, [this] { Guard([this] { DetailedOutputOptionsClick(); }); });
    }
}

void TfrmMain::ConnectGraphsButton()
{
    if (auto* graphs = findChild<QPushButton*>(QStringLiteral("btnGraphs"))) {
        graphs->setEnabled(true);
        connect(graphs, &QPushButton::clicked, this, [this] { Guard([this] { UserDefinedGraphsClick(); }); });
    }
}

QWidget* TfrmMain::DetailedOutputOptionsButton(QWidget* page)
{
    auto* button = new QPushButton(QStringLiteral("Detailed output options ..."), page);
    button->setObjectName(QStringLiteral("btnDetailedOutputOptions"));
    connect(button, &QPushButton::clicked, this, [this] { Guard([this] { DetailedOutputOptionsClick(); }); });
    return button;
}

void TfrmMain::DetailedOutputOptionsClick()
{
    m_dm.PostPendingRun();
    if (Runs().IsEmpty())
        return;
    {
        TfrmDetailedOutputOptions2 window(m_dm, m_ui, [this](const std::exception& e) { HandleError(e); }, this);
        window.exec();
    }
    RefreshData();
}

void TfrmMain::UserDefinedGraphsClick()
{
    m_dm.PostPendingRun();
    if (Runs().IsEmpty())
        return;
    // The exporter lives next to the program, like the engine.
    TGraphPrograms programs(m_connection.Registry().GraphToolDir(), m_engineFolder);
    if (StartGraphViewer)
        programs.StartDetached = StartGraphViewer;
    {
        TfrmDetailedOutputGraphs2 window(m_dm, m_ui, [this](const std::exception& e) { HandleError(e); },
                                         m_runs->RunDirectory(), programs, this);
        window.exec();
    }
    RefreshData();
}

void TfrmMain::GraphTemplatesClick()
{
    TfrmGraphTemplates window(m_dm, [this](const std::exception& e) { HandleError(e); }, this);
    window.exec();
}
