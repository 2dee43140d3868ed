#pragma once
// The engines' own files of one assessment, one page per engine: their inputs,
// their summaries or their error files, in a fixed-pitch view.
#include <QDialog>

class IUserInterface;
class QPushButton;
class QTabWidget;
class TFileTextView;

// Which files the window shows.
enum TResultsMode { rmInput = 0, rmSummary = 1, rmError = 2 };

class TfrmResults : public QDialog {
public:
    // `assessmentDirectory` empty: no assessment, the window stays empty. A mode
    // other than the three raises "Unknown filetype.".
    TfrmResults(IUserInterface& ui, const QString& assessmentDirectory, qint32 assessmentId, int mode,
                QWidget* parent = nullptr);

    // Shows the window modally; nothing happens without an assessment.
    static void ShowResults(IUserInterface& ui, const QString& assessmentDirectory, qint32 assessmentId, int mode,
                            QWidget* parent = nullptr);

    QTabWidget* pgcResults;
    TFileTextView* memVelda;
    TFileTextView* memZolvar;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadPages();

    IUserInterface& m_ui;
    QString m_assessmentDirectory;
    qint32 m_assessmentId;
    int m_mode;
};
