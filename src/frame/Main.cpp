#include "Main.h"

#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QStatusBar>

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent)
    , m_mdiArea(new QMdiArea(this))
    , m_progressBar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("MainForm"));
    setCentralWidget(m_mdiArea);
    m_progressBar->setObjectName(QStringLiteral("cxProgressBar1"));
    m_progressBar->setVisible(false);
    statusBar()->addPermanentWidget(m_progressBar);
    statusBar()->addWidget(new QLabel(QStringLiteral("v. 1.01b"), this));
    resize(1024, 720);
}

TMainForm::~TMainForm() = default;
