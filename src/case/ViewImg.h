#pragma once

#include <QDialog>
#include <QImage>
#include <memory>

class QLabel;
class QScrollArea;

namespace Ui {
class TViewImgForm;
}

/// "Visualizzatore immagini": one picture in a tool window that fits small pictures and scrolls
/// over large ones (smalldialogs::viewerGeometry). "Chiudi" (context menu or Esc) closes it.
class TViewImgForm : public QDialog
{
    Q_OBJECT

public:
    explicit TViewImgForm(const QImage& picture, QWidget* parent = nullptr);
    ~TViewImgForm() override;

    QLabel* image() const;
    QScrollArea* scrollArea() const;

private:
    std::unique_ptr<Ui::TViewImgForm> ui;
};
