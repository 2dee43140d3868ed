#pragma once
// The values a new record of a scenario table starts with, set right after the
// insert and before the user edits it. Codes and names are placeholders the user
// replaces. The values are data (InsertDefaults.cpp, one array per table) walked by
// ApplyInsertDefaults; the data module only decides when.
#include <QDate>
#include <QString>

#include <functional>
#include <span>

class TDataset;

enum class TDefaultKind {
    Text,    // the text
    Integer, // the number, as an integer
    Real,    // the number
    Today,   // the clock's date
    NewKey,  // the key drawn for the new record (MAX + 1 over the key column)
    KeyText, // the text followed by the drawn key, e.g. "Run 17"
    // The text in every column of the table except this one (the print options of a
    // run: every variable off).
    TextInEveryOtherColumn,
};

struct TColumnDefault {
    const char* column; // upper case, as the schema names it
    TDefaultKind kind;
    const char* text = nullptr;
    double number = 0;
};

struct TTableDefaults {
    const char* table; // upper case
    std::span<const TColumnDefault> columns;
    // Where a drawn key comes from (the arguments of TdmVelda::NewID); null when the
    // table draws none.
    const char* keyTable = nullptr;
    const char* keyColumn = nullptr;

    bool DrawsKey() const { return keyTable != nullptr; }
    // The column of the record that holds the drawn key; null when none.
    const char* KeyField() const;
};

// The defaults of a table (name in any letter case); null when it has none.
const TTableDefaults* FindInsertDefaults(const QString& tableName);

// Sets the defaults on the record being inserted, in table order and only where the
// table has the column. When the table draws a key, `drawKey` is called once, before
// any value is set; it raises to refuse the insert.
void ApplyInsertDefaults(TDataset& record, const TTableDefaults& defaults, const QDate& today,
                         const std::function<int()>& drawKey);

// After the key drawn for the record being inserted has been taken by someone else:
// puts `newKey` into the key column, and into every value made from the key that
// still holds what the old key made of it (a name the user typed stays).
void RedrawInsertKey(TDataset& record, const TTableDefaults& defaults, int oldKey, int newKey);
