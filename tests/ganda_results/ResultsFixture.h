#pragma once
// The demonstration installation with the assessments window open, reports going
// to a recorder instead of a browser and the temporary folder inside the scratch
// folder.
#include "GandaWindowFixture.h"
#include "ReportFixtures.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>

class QWidget;

class GandaResultsTest : public GandaWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets columns of the stored assessment before the window loads it.
    void StoreBeforeOpening(qint32 assessmentId, const QString& assignments);
    // Runs the selected assessments as the user does; the window reports "Finished".
    void Calculate();
    // Runs `act` on the modal window of type W once it shows, while `open` opens it.
    template <class W>
    void WithModal(const std::function<void()>& open, const std::function<void(W&)>& act)
    {
        bool seen = false;
        AtNextModal([&](QWidget* modal) {
            W* window = dynamic_cast<W*>(modal);
            seen = window != nullptr;
            if (window)
                act(*window);
            modal->close();
        });
        open();
        EXPECT_TRUE(seen) << "no window of the expected kind opened";
    }
    QString AssessmentDir(qint32 assessmentId) const;
    static QString FileText(const QString& path);

    TRecordingShellOpener opener;

private:
    void AtNextModal(const std::function<void(QWidget*)>& act);
    QByteArray m_oldTmp;
};
