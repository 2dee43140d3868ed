#pragma once
// A read-only view of one text file (engine input and output, logs). Output files
// run to tens of megabytes: the first part is shown at once and the rest is added
// in slices between events, so the window opens without delay and stays responsive.
#include <QByteArray>
#include <QDialog>
#include <QTimer>

class IUserInterface;
class QPlainTextEdit;
class QPushButton;

class TfrmFileView : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFileView(IUserInterface& ui, QWidget* parent = nullptr);

    // Creates the viewer, loads the file, shows it modally and frees it when closed.
    static void ShowFile(const QString& fullName, IUserInterface& ui, QWidget* parent = nullptr);

    // Loads `fullName` (its name matched ignoring letter case); a missing file is
    // reported and leaves the view empty. False when missing.
    bool LoadFile(const QString& fullName);
    // True while the rest of a large file is still being added.
    bool Loading() const { return m_next < m_content.size(); }
    QPlainTextEdit* Text() const { return m_text; }

    // How much is added per slice, in bytes (whole lines).
    static constexpr int kSliceBytes = 1 << 19;

private:
    void AppendSlice();
    QString NextSlice();

    IUserInterface& m_ui;
    QPlainTextEdit* m_text;
    QPushButton* m_close;
    QTimer m_slices;
    QByteArray m_content;
    qsizetype m_next = 0;
};
