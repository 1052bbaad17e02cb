#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;
class ScanWindow;

/// Where a finished scan goes: the case folder, the owner prefix and id of the file name, and
/// the JPEG quality of its pages. Asked for when the scan ends, so the page shown then decides.
struct ScanDestination
{
    QString folder;
    QString prefix;
    qint64 id = 0;
    int quality = 75;
};

/// The scanner button of the case window's pages: chooses the scanner (asking when there are
/// several), opens its window and, when that window is closed, saves the pages as one PDF
/// attachment (scanning::assembleScan, scanning::nextScanFileName).
class ScanCommand : public QObject
{
    Q_OBJECT

public:
    /// \a tempRoot: the work path for the session's private folder; \a destination: asked when
    /// the pages are assembled; \a window: the case window (parent of the dialogs).
    ScanCommand(QString tempRoot, std::function<ScanDestination()> destination, QWidget* window);
    ~ScanCommand() override;

    /// The scanner button. Without scanners it says so and does nothing else; a session already
    /// open is brought to the front.
    void start();

    /// The open scanner window, or null.
    ScanWindow* scanWindow() const;

signals:
    /// The PDF \a path was saved: the page's attachment list (or the register) is to be refreshed
    /// and the case marked as changed.
    void saved(const QString& path);

private:
    void assemble();

    QString m_tempRoot;
    std::function<ScanDestination()> m_destination;
    QWidget* m_parent = nullptr;
    QPointer<ScanWindow> m_window;
};
