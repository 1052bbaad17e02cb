/*
 * Routes the opening of addresses through one replaceable object: ApriIndirizzo asks instance(),
 * which falls back to the static desktop opener while g_seam is null, so a valid object is there
 * before anything is installed.
 */
#include "frame/core/UrlOpenSeam.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

class DesktopUrlOpen final : public UrlOpenSeam
{
public:
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

DesktopUrlOpen g_desktop;
UrlOpenSeam* g_seam = nullptr;

} // namespace

UrlOpenSeam::~UrlOpenSeam() = default;

UrlOpenSeam& UrlOpenSeam::instance() { return g_seam ? *g_seam : g_desktop; }

UrlOpenSeam* UrlOpenSeam::setInstance(UrlOpenSeam* seam)
{
    UrlOpenSeam* previous = g_seam;
    g_seam = seam;
    return previous;
}

bool ApriIndirizzo(const QUrl& url) { return UrlOpenSeam::instance().open(url); }
