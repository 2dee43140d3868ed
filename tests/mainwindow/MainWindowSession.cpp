/*
 * Opens a main window over a fresh copy of the scenario template. The copy is installed, the
 * connection sequence connects at start-up, and then the data module and window are built on that
 * connection. Close destroys them in the reverse order of creation, and the destructor calls it.
 * OpenActivated also activates the window and clears the transcript, so tests see only what
 * follows.
 */
#include "MainWindowSession.h"

#include "../connection/ConnectionFixtures.h"
#include "TfrmMain.h"
#include "connection/TConnectSequence.h"
#include "datamodule/TdmVelda.h"

TMainWindowSession::TMainWindowSession() = default;

TMainWindowSession::~TMainWindowSession() { Close(); }

bool TMainWindowSession::Open(const TScratch& scratch, TTestUserInterface& ui, ISleeper& sleeper, const IClock& clock)
{
    db = scratch.CopyDatabase(DataDir() + "/scenario_template.fdb", "Window.fdb");
    InstallInto(scratch, db);
    ui.ExpectAny(TAnswer::Yes); // the first-access question of a fresh database
    connection = std::make_unique<TConnectSequence>(ui, sleeper, BinDir());
    if (!connection->ConnectAtStartUp()) {
        ADD_FAILURE() << "not connected to " << db;
        return false;
    }
    dm = std::make_unique<TdmVelda>(ui, clock);
    dm->SetRunDirectory(connection->RunDirectory());
    window = std::make_unique<TfrmMain>(*dm, *connection, ui, clock, BinDir());
    // Any request to terminate during a test is reported as a failure instead of ending the
    // program.
    window->Terminate = [] { ADD_FAILURE() << "terminated"; };
    return true;
}

void TMainWindowSession::Close()
{
    window.reset();
    dm.reset();
    connection.reset();
}

bool TMainWindowSession::OpenActivated(const TScratch& scratch, TTestUserInterface& ui, ISleeper& sleeper,
                                       const IClock& clock)
{
    if (!Open(scratch, ui, sleeper, clock))
        return false;
    window->FormActivate();
    ui.ClearTranscript();
    return true;
}
