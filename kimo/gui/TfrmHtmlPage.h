#pragma once
// The frame shared by the model-notes and substance-errors windows: a group with
// a page viewer, an optional "do not show again" box and a Close button. When it
// is shown, the content is framed, written to a new temporary file and shown.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class TKimoHtmlBrowser;

class TfrmHtmlPage : public QDialog {
public:
    // The page content is HTML as given: callers escape what they paste into it.
    TfrmHtmlPage(const QString& caption, const QString& groupTitle, const QString& content, QWidget* parent);

    // The temporary file shown (empty before the window was shown, or when it
    // could not be written).
    const QString& PageFile() const { return m_pageFile; }
    TKimoHtmlBrowser* Browser() const { return m_browser; }
    // Builds and shows the page; raises when the file cannot be written.
    void PreparePage();

protected:
    void showEvent(QShowEvent* event) override;

    QCheckBox* m_cbDoNotShow;
    QLabel* m_pnlCover;

private:
    QString m_content;
    QString m_pageFile;
    TKimoHtmlBrowser* m_browser;
    bool m_prepared = false;
};

class TfrmModelNotes : public TfrmHtmlPage {
public:
    explicit TfrmModelNotes(const QString& notes, QWidget* parent = nullptr);
    void SetCheckBoxVisible(bool visible);
    // Read by the caller after the window closed.
    bool DoNotShowNextTime() const;
};

class TfrmSubstanceErrors : public TfrmHtmlPage {
public:
    explicit TfrmSubstanceErrors(const QString& errorsHtml, QWidget* parent = nullptr);
};
