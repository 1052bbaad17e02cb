#pragma once

#include "frame/core/UrlOpenSeam.h"

#include <QList>
#include <QUrl>

/// Records every address handed to the desktop and answers with a fixed result (taken, unless
/// told otherwise). Link frame_core to use it.
class RecordingUrlOpen final : public UrlOpenSeam
{
public:
    explicit RecordingUrlOpen(bool result = true)
        : m_result(result)
    {
        m_previous = UrlOpenSeam::setInstance(this);
    }
    ~RecordingUrlOpen() override { UrlOpenSeam::setInstance(m_previous); }
    RecordingUrlOpen(const RecordingUrlOpen&) = delete;
    RecordingUrlOpen& operator=(const RecordingUrlOpen&) = delete;

    bool open(const QUrl& url) override
    {
        m_opened << url;
        return m_result;
    }
    const QList<QUrl>& opened() const { return m_opened; }

private:
    bool m_result;
    QList<QUrl> m_opened;
    UrlOpenSeam* m_previous = nullptr;
};
