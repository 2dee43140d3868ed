#pragma once
// The closing button of a viewing dialog: at the bottom right, the default button,
// accepting the dialog.
#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;

QPushButton* AddCloseButton(QDialog& dialog, QBoxLayout& layout, const QString& text);
