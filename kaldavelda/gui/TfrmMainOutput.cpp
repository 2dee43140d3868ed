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

#include <QPushButton>

QWidget* TfrmMain::DetailedOutputOptionsButton(QWidget* page)
{
    auto* button = new QPushButton(QStringLiteral("Detailed output options ..."), page);
    button->setObjectName(QStringLiteral("btnDetailedOutputOptions"));
    // The click goes through Guard.
    connect(button, &QPushButton::clicked, this, [this] { Guard([this] { DetailedOutputOptionsClick(); }); });
    return button;
}

void TfrmMain::DetailedOutputOptionsClick()
{
    m_dm.PostPendingRun();
    // Without a current run the window is not opened.
    if (Runs().IsEmpty())
        return;
    {
        TfrmDetailedOutputOptions2 window(m_dm, m_ui, ErrorHandler(), this);
        // The window is run with exec itself, not through ExecDialog.
        window.exec();
    }
    // The run is read again after the options window closes.
    RefreshData();
}

void TfrmMain::UserDefinedGraphsClick()
{
    m_dm.PostPendingRun();
    if (Runs().IsEmpty())
        return;
    // The exporter lives next to the program, like the engine.
    TGraphPrograms programs(m_connection.Registry().GraphToolDir(), m_engineFolder);
    // An assigned StartGraphViewer replaces how TGraphPrograms starts the viewer; otherwise its
    // own StartDetached is kept.
    if (StartGraphViewer)
        programs.StartDetached = StartGraphViewer;
    {
        TfrmDetailedOutputGraphs2 window(m_dm, m_ui, ErrorHandler(), m_runs->RunDirectory(), programs, this);
        window.exec();
    }
    RefreshData();
}

// Unlike the other windows here, no run is needed and nothing is refreshed afterwards.
void TfrmMain::GraphTemplatesClick()
{
    TfrmGraphTemplates window(m_dm, ErrorHandler(), this);
    window.exec();
}
