#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

/// Adds to \a layout a right-aligned row with the confirming button \a okText (`cxButtonOK`) and
/// "Annulla" (`cxButtonANNULLA`, which rejects \a dialog); returns the confirming button.
inline QPushButton* addOkAnnulla(QDialog* dialog, QBoxLayout* layout, const QString& okText)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(okText, dialog);
    ok->setObjectName(QStringLiteral("cxButtonOK"));
    auto* cancel = new QPushButton(QStringLiteral("Annulla"), dialog);
    cancel->setObjectName(QStringLiteral("cxButtonANNULLA"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}
