/*
 * Puts the button in a new horizontal row appended to the given layout, with a stretch before it
 * that pushes it right. The dialog owns the button.
 */
#include "DialogButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

QPushButton* AddCloseButton(QDialog& dialog, QBoxLayout& layout, const QString& text)
{
    auto* close = new QPushButton(text, &dialog);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    layout.addLayout(row);
    return close;
}
