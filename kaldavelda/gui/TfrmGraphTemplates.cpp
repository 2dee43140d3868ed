/*
 * Edits the XYGraphTemplates table. A field binder ties the name, code, axis limits, divisions,
 * use flags and free text to the dataset's current row, and a grid and a navigator bar move
 * through that same dataset and insert, delete, post or cancel rows. Each time the window is shown
 * it opens or refreshes the table and reloads the binder. Closing first asks the dataset to leave
 * editing, and the window stays open if that is refused or fails. Every error from these steps
 * goes to the handler passed in.
 */
#include "TfrmGraphTemplates.h"

#include "DatasetModel.h"
#include "Format.h"
#include "ScreenFit.h"
#include "TFieldBinder.h"
#include "TOutputSelectionWindow.h"
#include "connection/TConnectSequence.h"
#include "datamodule/TdmVelda.h"
#include "WidgetNames.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Codes and names stay within 7-bit characters: they end up in files the outside
// programs read.
void DropAbove127(QLineEdit* edit)
{
    // Filtering on textEdited reacts only to typing and pasting by the user, not to setText, so
    // writing the filtered text back does not re-enter this handler.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        QString kept;
        // The caret moves left once for each dropped character that stood before it. For example,
        // "aéb" with the caret at 3 keeps "ab" with the caret at 2.
        int caret = edit->cursorPosition();
        for (int i = 0; i < text.size(); ++i) {
            if (text[i].unicode() < 128)
                kept += text[i];
            else if (i < caret)
                --caret;
        }
        // Plain 7-bit input is left alone. setText would clear the edit's undo history and reset
        // the caret, so it is called only when something was dropped.
        if (kept != text) {
            edit->setText(kept);
            edit->setCursorPosition(caret);
        }
    });
}

} // namespace

TfrmGraphTemplates::TfrmGraphTemplates(TdmVelda& dm, TErrorHandler errorHandler, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_errorHandler(std::move(errorHandler))
{
    setObjectName(QStringLiteral("frmGraphTemplates"));
    setWindowTitle(Format("%s - Graph Templates", {ProductVersionText()}));
    setProperty("helpContext", 915);
    // The binder must exist before any control is made, because every edit, check box and memo
    // below registers itself with it.
    m_binder = new TFieldBinder(Templates(), m_errorHandler, this);

    auto* fields = new QFormLayout;
    auto edit = [&](QFormLayout* form, const char* name, const char* label, const char* column) {
        auto* e = Named(new QLineEdit(this), name);
        form->addRow(QLatin1String(label), e);
        m_binder->BindEdit(e, QLatin1String(column));
        return e;
    };
    DropAbove127(edit(fields, "edtName", "Template name:", "NAME"));
    DropAbove127(edit(fields, "edtCode", "Template code:", "GRAPHTEMPLATECODE"));
    auto* axes = new QHBoxLayout;
    // Both axes use the same four limit edits and one use check box. Each tuple gives the group
    // name, title, object-name prefix and five column names, so in the Y group, for example,
    // edtYMin is bound to Y1MIN and edtYUse to YUSE.
    for (const auto& [group, title, prefix, min, max, major, minor, use] :
         {std::tuple{"grpXAxis", " Time Axis settings ", "edtX", "XMIN", "XMAX", "XMAJORDIV", "XMINORDIV", "XUSE"},
          std::tuple{"grpYAxis", " Y-Axis settings ", "edtY", "Y1MIN", "Y1MAX", "Y1MAJORDIV", "Y1MINORDIV", "YUSE"}}) {
        auto* box = Named(new QGroupBox(QLatin1String(title), this), group);
        auto* form = new QFormLayout(box);
        const QString p = QLatin1String(prefix);
        // Object names are built from the prefix and the suffix, so the X group gets edtXMin,
        // edtXMax, edtXMajor and edtXMinor.
        for (const auto& [suffix, label, column] : {std::tuple{"Min", "Starts at:", min}, std::tuple{"Max", "Ends at:", max},
                                                    std::tuple{"Major", "Major divisions:", major},
                                                    std::tuple{"Minor", "Minor divisions:", minor}}) {
            auto* e = new QLineEdit(box);
            e->setObjectName(p + QLatin1String(suffix));
            form->addRow(QLatin1String(label), e);
            m_binder->BindEdit(e, QLatin1String(column));
        }
        auto* useBox = new QCheckBox(box);
        useBox->setObjectName(p + QStringLiteral("Use"));
        form->addRow(QStringLiteral("Use axis:"), useBox);
        m_binder->BindYesNo(useBox, QLatin1String(use));
        axes->addWidget(box);
    }
    auto* memo = Named(new QPlainTextEdit(this), "memFreeText");
    m_binder->BindMemo(memo, QStringLiteral("FREETEXT"));

    m_grid = Named(new QTableView(this), "grdTemplates");
    // The grid shows only the code and the name. The model and the binder both work on the dataset
    // returned by Templates(), so moving in the grid and editing the fields act on the same table.
    auto* model = new DatasetModel(Templates(), {{QStringLiteral("GRAPHTEMPLATECODE"), QStringLiteral("Code"), true},
                                                 {QStringLiteral("NAME"), QStringLiteral("Name"), true}},
                                   this);
    model->SetErrorHandler(m_errorHandler);
    model->AttachView(m_grid);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    QWidget* navigator = NavigatorBar(this, "navTemplates",
                                      {{"first", "|<"}, {"last", ">|"}, {"insert", "+"}, {"delete", "-"},
                                       {"post", "Post"}, {"cancel", "Cancel"}},
                                      [this](const QString& action) { NavigatorClick(action); }, m_errorHandler);
    auto* close = Named(new QPushButton(QStringLiteral("&Close"), this), "btnClose");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(axes);
    layout->addWidget(new QLabel(QStringLiteral("Kurvo commands to be inserted in Kurvo command file:"), this));
    layout->addWidget(memo);
    layout->addWidget(m_grid);
    layout->addWidget(navigator);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(FittingWindowSize(*this, {700, 650}));
}

TDataset& TfrmGraphTemplates::Templates() const { return m_dm.Table(QStringLiteral("XYGraphTemplates")); }

void TfrmGraphTemplates::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Refreshing on every show picks up template changes made while the window was closed. Reload
    // then refills the bound controls, and any error goes to the handler instead of leaving the
    // show event.
    GuardedCall([this] { Templates().OpenOrRefresh(); m_binder->Reload(); }, m_errorHandler);
}

void TfrmGraphTemplates::NavigatorClick(const QString& action)
{
    // Every action except post, including cancel, goes straight to NavigatorAction on the
    // templates dataset.
    if (action != QLatin1String("post"))
        return NavigatorAction(Templates(), action);
    // The post button saves without the usual question.
    TPromptsOff quiet(m_dm);
    // The quiet object lives only until this method returns, so it covers only this one Post.
    Templates().Post();
}

void TfrmGraphTemplates::done(int result)
{
    // A refused or cancelled save keeps the window open on the record.
    try {
        // EAbort ends the close quietly, and any other exception is passed to the handler. In both
        // cases QDialog::done is skipped, so both accept and reject leave the dialog open.
        Templates().CheckBrowseMode();
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        m_errorHandler(e);
        return;
    }
    QDialog::done(result);
}
