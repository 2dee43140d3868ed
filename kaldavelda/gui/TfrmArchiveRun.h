#pragma once
// The window that archives one run: a directory tree to choose where, the chosen
// directory, and the log of what was copied.
#include "SlotGuard.h"

#include <QDialog>

class QFileSystemModel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeView;
class TRunArchive;
class IUserInterface;

class TfrmArchiveRun : public QDialog {
public:
    TfrmArchiveRun(TRunArchive& archive, qint32 runId, IUserInterface& ui, TErrorHandler errorHandler,
                   QWidget* parent = nullptr);

    // Shows this directory in the tree and in the edit box.
    void SetDirectory(const QString& directory);

    void btnArchiveClick();
    void btnHelpClick();

private:
    void Guard(const std::function<void()>& work);

    TRunArchive& m_archive;
    qint32 m_runId;
    IUserInterface& m_ui;
    TErrorHandler m_errorHandler;
    QFileSystemModel* m_folders;
    QTreeView* m_tree;
    QLineEdit* m_directory;
    QPlainTextEdit* m_log;
    QPushButton* m_close;
};
