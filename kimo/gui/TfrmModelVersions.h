#pragma once
// The host model versions the editor works for. Stand-alone the user may check
// and uncheck them and OK makes the checked ones the new selection; inside a host
// the host's choice stands and the list only shows it.
#include <QDialog>

class IUserInterface;
class QListWidget;
class TAttributeInfo;

class TfrmModelVersions : public QDialog {
public:
    TfrmModelVersions(TAttributeInfo& info, bool standAlone, const QString& applicationTitle, IUserInterface& ui,
                      QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    // The identifiers of the checked entries, in list order.
    QList<qint32> CheckedIDs() const;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TAttributeInfo& m_info;
    bool m_standAlone;
    QString m_applicationTitle;
    IUserInterface& m_ui;
    QListWidget* m_list;
    bool m_told = false;
};
