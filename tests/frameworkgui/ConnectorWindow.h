/*
 * Builds a Qt window that edits a TdcSpecimens list through a TDACGUIConnector: the grid on the
 * left shows one row per item, and the three editors on the right show the current item. The
 * constructor gives the connector its grid, the list and three callbacks, then attaches the
 * editors. The connector calls those callbacks later, so they rely on the widget pointers set
 * earlier in the constructor. The list is held by reference and must outlive the window; the
 * connector and widgets are public so tests can drive them directly.
 */
#pragma once
// A small editing window over the specimens list, written the way the editor
// windows use the connector: a grid, a code, an amount and an active box.
#include "ItemsDbFixture.h"

#include "DacGrid.h"
#include "TDACGUIConnector.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

class TSpecimenWindow : public QWidget {
public:
    // colCount (4) comes after the last real column and gives the grid's column count; colItemID
    // gets no header text.
    enum Column { colItemID = 0, colCode, colAmount, colActive, colCount };

    TSpecimenWindow(TdcSpecimens& list, IUserInterface& ui)
        : connector(QStringLiteral("specimen"), ui), m_list(list)
    {
        // Each widget gets an object name so tests can find it with findChild.
        grdSpecimens = new DacGrid(this);
        grdSpecimens->setObjectName(QStringLiteral("grdSpecimens"));
        edtCode = new QLineEdit(this);
        edtCode->setObjectName(QStringLiteral("edtCode"));
        edtAmount = new QLineEdit(this);
        edtAmount->setObjectName(QStringLiteral("edtAmount"));
        cbActive = new QCheckBox(QStringLiteral("Active"), this);
        cbActive->setObjectName(QStringLiteral("cbActive"));
        auto* edits = new QVBoxLayout;
        edits->addWidget(edtCode);
        edits->addWidget(edtAmount);
        edits->addWidget(cbActive);
        auto* layout = new QHBoxLayout(this);
        // Stretch factor 1 gives the grid all extra width, while the edit column keeps its natural
        // size.
        layout->addWidget(grdSpecimens, 1);
        layout->addLayout(edits);
        resize(700, 300);

        connector.SetGrid(grdSpecimens);
        connector.SetObjectList(&m_list);
        connector.SetInitGridSetter([this] {
            grdSpecimens->SetColCount(colCount);
            // Header texts go in row 0 of the grid.
            grdSpecimens->SetCells(colCode, 0, QStringLiteral("Code"));
            grdSpecimens->SetCells(colAmount, 0, QStringLiteral("Amount"));
            grdSpecimens->SetCells(colActive, 0, QStringLiteral("Active"));
        });
        connector.SetPopulateGridRow([this](int row, TDACDatabaseClassItem* item) {
            auto* specimen = static_cast<TdciSpecimens*>(item);
            grdSpecimens->SetCells(colCode, row, specimen->get<SpecimensTable::Code>());
            grdSpecimens->SetCells(colAmount, row, DacFloatToDisplay(specimen->get<SpecimensTable::Amount>()));
            grdSpecimens->SetCells(colActive, row, YesNoText(specimen->get<SpecimensTable::Active>()));
            // A locked item gets the lock icon in its code cell; any other item gets an empty
            // QIcon, which clears an icon set earlier in that cell.
            grdSpecimens->SetCellIcon(colCode, row, specimen->IsLocked() ? DacGrid::LockIcon() : QIcon());
        });
        connector.SetObjectControlsInterchange([this](int direction, TDACDatabaseClassItem* item) {
            auto* specimen = static_cast<TdciSpecimens*>(item);
            // Object to controls: a null item blanks the editors and makes them read-only, and so
            // does an item whose CanEdit is false.
            if (direction == icObjectToControls) {
                const bool editable = specimen && specimen->CanEdit();
                connector.SetTEdit(edtCode, specimen ? specimen->get<SpecimensTable::Code>() : QString(), editable);
                connector.SetTEdit(edtAmount,
                                   specimen ? connector.FloatToEditText(specimen->get<SpecimensTable::Amount>())
                                            : QString(),
                                   editable);
                // Left enabled on purpose: the connector must refuse the change itself.
                connector.SetTCheckBox(cbActive, specimen && specimen->get<SpecimensTable::Active>(), true);
            } else {
                // Controls back to object: all three values are written into the item, which is
                // dereferenced without a check, so this direction needs a non-null item.
                specimen->set<SpecimensTable::Code>(edtCode->text());
                specimen->set<SpecimensTable::Amount>(
                    connector.ReadFloat(edtAmount, TDACGUIConnector::EnabledColor()));
                specimen->set<SpecimensTable::Active>(cbActive->isChecked());
            }
        });
        connector.AttachControl(edtCode);
        connector.AttachControl(edtAmount);
        connector.AttachControl(cbActive);
    }

    TDACGUIConnector connector;
    DacGrid* grdSpecimens;
    QLineEdit* edtCode;
    QLineEdit* edtAmount;
    QCheckBox* cbActive;

private:
    // A reference, so the window edits the caller's list in place.
    TdcSpecimens& m_list;
};
