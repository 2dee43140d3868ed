#pragma once
// A read-only view of one text file (engine input and output, logs) in a window of
// its own.
#include "TFileTextView.h"

#include <QDialog>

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
    bool Loading() const { return m_text->Loading(); }
    QPlainTextEdit* Text() const { return m_text; }

    static constexpr int kSliceBytes = TFileTextView::kSliceBytes;

private:
    IUserInterface& m_ui;
    TFileTextView* m_text;
    QPushButton* m_close;
};
