#pragma once

class QUrl;

/// Handing an address (a "mailto:" link, a web page) to the desktop. Tests put a recording
/// instance in place (tests/support/RecordingUrlOpen.h).
class UrlOpenSeam
{
public:
    virtual ~UrlOpenSeam();
    /// True when the desktop took the address.
    virtual bool open(const QUrl& url) = 0;

    /// The current instance; the desktop (QDesktopServices) until another is installed.
    static UrlOpenSeam& instance();
    /// Installs \a seam (not owned; nullptr puts the desktop back); returns the previous one.
    static UrlOpenSeam* setInstance(UrlOpenSeam* seam);
};

/// Opens \a url through the seam.
bool ApriIndirizzo(const QUrl& url);
