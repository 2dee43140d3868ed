#pragma once
// The main window on a copy of the demonstration database, connected as start-up
// does. Each session gets an installation of its own: the embedded engine lets one
// process at a time open the connection-test file, and the window tests run side
// by side.
#include "Sleeper.h"
#include "TestSupport.h"

#include <memory>

class TConnectSequence;
class TdmVelda;
class TfrmMain;

class TMainWindowSession {
public:
    TMainWindowSession();
    ~TMainWindowSession();
    // False, with the test failed, when the connection could not be made.
    bool Open(const TScratch& scratch, TTestUserInterface& ui, ISleeper& sleeper, const IClock& clock);
    // Open, then the window activated as on screen and its start-up messages cleared:
    // where the tests of the window's doors begin.
    bool OpenActivated(const TScratch& scratch, TTestUserInterface& ui, ISleeper& sleeper, const IClock& clock);
    // Window, data module and connection, in that order.
    void Close();

    QString db;
    std::unique_ptr<TConnectSequence> connection;
    std::unique_ptr<TdmVelda> dm;
    std::unique_ptr<TfrmMain> window;
};

// The main window opened and activated before each test, on a session with all it
// stands on: its own scratch folder, the scripted user, no waiting, and the clock of
// the demonstration run. The session is declared last, so the window closes first.
class TMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session.OpenActivated(scratch, ui, sleeper, clock)); }

    TScratch scratch;
    TTestUserInterface ui;
    TNoSleeper sleeper;
    TFixedClock clock{QDateTime(QDate(2012, 5, 1), QTime(9, 0))};
    TMainWindowSession session;
};
