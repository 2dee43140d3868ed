#pragma once
// A read-only, fixed-pitch view of one text file (engine input and output, logs).
// Output files run to tens of megabytes: the first part is shown at once and the
// rest is added in slices between events, so the view fills without delay and the
// window around it stays responsive.
#include <QByteArray>
#include <QPlainTextEdit>
#include <QTimer>

class IUserInterface;

class TFileTextView : public QPlainTextEdit {
public:
    explicit TFileTextView(IUserInterface& ui, QWidget* parent = nullptr);

    // Loads the file at `path` as named; false, with the view emptied, when there
    // is no such file. Raises EInOutError when it exists but cannot be read.
    bool LoadFile(const QString& path);
    // Shows `text` in place of a file.
    void ShowText(const QString& text);
    // True while the rest of a large file is still being added.
    bool Loading() const { return m_next < m_content.size(); }

    // How much is added per slice, in bytes (whole lines).
    static constexpr int kSliceBytes = 1 << 19;

private:
    void AppendSlice();
    QString NextSlice();

    IUserInterface& m_ui;
    QTimer m_slices;
    QByteArray m_content;
    qsizetype m_next = 0;
};
