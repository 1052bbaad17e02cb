/*
 * Shows one picture in a tool window and lets viewerGeometry() choose from its size between two
 * layouts: the form's own window size with scrolling, or a window resized for the picture with the
 * scroll bars switched off.
 */
#include "case/ViewImg.h"

#include "case/core/SmallDialogRules.h"
#include "ui_ViewImg.h"

#include <QAction>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>

TViewImgForm::TViewImgForm(const QImage& picture, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TViewImgForm>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::Tool);
    ui->Image1->setPixmap(QPixmap::fromImage(picture));
    const smalldialogs::ViewerGeometry geometry = smalldialogs::viewerGeometry(picture.size());
    if (geometry.keepWindowSize) {
        // The label keeps the picture's size, so the area scrolls over all of it.
        ui->scrollArea->setWidgetResizable(false);
        ui->Image1->resize(picture.size());
    } else {
        ui->scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ui->scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        resize(geometry.windowSize);
    }
    auto* chiudi = new QAction(QStringLiteral("Chiudi"), this);
    chiudi->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(chiudi);
    // With this policy the dialog's own actions form its context menu, so the one added action
    // serves both the menu and the Esc shortcut.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(chiudi, &QAction::triggered, this, &TViewImgForm::reject);
}

TViewImgForm::~TViewImgForm() = default;

QLabel* TViewImgForm::image() const { return ui->Image1; }
QScrollArea* TViewImgForm::scrollArea() const { return ui->scrollArea; }
