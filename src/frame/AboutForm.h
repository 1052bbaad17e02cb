#pragma once

#include "frame/core/About.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TAboutForm;
}

/// "Informazioni sul prodotto": the program's title and version, the maker's address and
/// contacts; a click on one of the two e-mail addresses opens a message to it.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutForm(const TestiAbout& testi, QWidget* parent = nullptr);
    ~TAboutForm() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TAboutForm> ui;
    TestiAbout m_testi;
};

/// Shows the about box modally.
void MostraAbout(QWidget* parent = nullptr);
