#pragma once
// Names and codes of the scenario database hold plain ASCII: a character above code
// 127 is dropped as soon as it is typed, and the caret goes back by one, to where
// the user was typing.
class QLineEdit;
class QString;

// For a line edit's textEdited signal. True when something was dropped; the edit
// then still counts as changed by the user.
bool DropNonAsciiTyped(QLineEdit* edit, const QString& text);
