#pragma once

#include "frame/core/Seams.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QUrl>

/// A clock fixed at one date for the life of the object. Link frame_core to use it.
class FixedClock final : public ClockSeam
{
public:
    explicit FixedClock(QDate date)
        : m_date(date)
    {
        m_previous = ClockSeam::setInstance(this);
    }
    ~FixedClock() override { ClockSeam::setInstance(m_previous); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    QDate today() const override { return m_date; }
    void set(QDate date) { m_date = date; }

private:
    QDate m_date;
    const ClockSeam* m_previous = nullptr;
};

/// Records every file and web page the program asks the desktop to open and answers with a fixed
/// result (42, success, unless told otherwise; a web page opens unless told otherwise). Link
/// frame_core to use it.
class RecordingShellOpen final : public ShellOpenSeam
{
public:
    explicit RecordingShellOpen(int result = 42)
        : m_result(result)
    {
        m_previous = ShellOpenSeam::setInstance(this);
    }
    ~RecordingShellOpen() override { ShellOpenSeam::setInstance(m_previous); }
    RecordingShellOpen(const RecordingShellOpen&) = delete;
    RecordingShellOpen& operator=(const RecordingShellOpen&) = delete;

    int open(const QString& path) override
    {
        m_opened << path;
        return m_result;
    }
    bool openUrl(const QUrl& url) override
    {
        m_urls << url;
        return m_urlResult;
    }
    void setResult(int result) { m_result = result; }
    void setUrlResult(bool result) { m_urlResult = result; }
    const QStringList& opened() const { return m_opened; }
    const QList<QUrl>& openedUrls() const { return m_urls; }

private:
    int m_result;
    bool m_urlResult = true;
    QStringList m_opened;
    QList<QUrl> m_urls;
    ShellOpenSeam* m_previous = nullptr;
};
