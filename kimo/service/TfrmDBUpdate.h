#pragma once
// The version check of the substances database on connect, and the upgrade of an
// older one: a backup first, then the numbered steps from its version up to the
// current one, each logged, then a log the user closes before the database opens.
// Never a window of its own: the log goes through an IUpgradeLog, questions through
// the user-interface service.
#include "KimoUpgradeSteps.h"

#include "UserInterface.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TDACDatabase;

// Where the lines of an upgrade go while it runs.
class IUpgradeLog {
public:
    virtual ~IUpgradeLog() = default;
    // Appends one line; the log becomes visible with its first line.
    virtual void Add(const QString& line) = 0;
    // The upgrade has ended: the user reads the log and goes on.
    virtual void WaitForContinue() = 0;
};
using TUpgradeLogFactory = std::function<std::unique_ptr<IUpgradeLog>(const QString& caption)>;

// Log lines on standard error, for hosts without a window system.
class TConsoleUpgradeLog : public IUpgradeLog {
public:
    void Add(const QString& line) override;
    void WaitForContinue() override {}
};

class TfrmDBUpdate {
public:
    TfrmDBUpdate(IUserInterface& ui, TUpgradeLogFactory logFactory,
                 std::vector<TKimoUpgradeStep> steps = KimoUpgradeSteps());

    // "Database update log for KIMO..."
    static QString LogCaption();

    // The database's OnCheckVersion: whether it may be used at this version.
    bool CheckVersion(TDACDatabase& database, qint32 version, bool autoUpgrade);

private:
    bool Upgrade(TDACDatabase& database, qint32 version);

    IUserInterface& m_ui;
    TUpgradeLogFactory m_logFactory;
    std::vector<TKimoUpgradeStep> m_steps;
};
